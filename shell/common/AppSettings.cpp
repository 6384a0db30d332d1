/*
 * Reads and writes the settings files and keeps two process-wide values, the units table and the
 * shared settings document. LoadSettings clears the shared document and loads it, then fills the
 * units table from it. It then upgrades the user's settings document in place and writes the files
 * only when the upgrade added something. SaveUserSettings writes the user file and, for an
 * administrator whose main source is XML, the private catalogue. SaveUserSettingsAtExit wraps that
 * save with a warning to the user.
 */
#include "shell/common/AppSettings.h"

#include "core/DocumentKind.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <iterator>

namespace {

UnitsTable g_units;
XmlDocPtr g_programSettings;

// Sections copied from the shared file when the user's lacks them.
constexpr const char *kCopiedSections[] = {"customers", "operators", "favorites", "salaries", "amortizations"};

// The income block goes where the income record reads and writes it
// (general/income): a block an older file kept elsewhere is moved there,
// a missing one is copied from the shared file or made empty. An empty
// income directly under the root beside it, which older starts added, goes.
bool PlaceUserIncome(pugi::xml_node settings, pugi::xml_node programSettings)
{
    // Tested before any move, so a block found elsewhere is moved and a missing one is created,
    // never both.
    const bool placed = bool(settings.child("general").child("income"));
    bool changed = false;
    if (!placed && IncomeElement(settings)) {
        changed = bool(PlaceIncomeElement(settings, false, false));
    } else if (!placed) {
        pugi::xml_node general = settings.child("general");
        pugi::xml_node copy;
        if (const pugi::xml_node shared = IncomeElement(programSettings))
            copy = XmlAppendNodeCopy(shared, general, false, false, true, false);
        if (!copy)
            general.append_child("income");
        changed = true;
    }
    const pugi::xml_node leftover = settings.child("income");
    // Only an empty root-level income is removed, and only once one sits under general, so no
    // income data is lost.
    if (leftover && !leftover.first_child() && !leftover.first_attribute() &&
        settings.child("general").child("income")) {
        settings.remove_child(leftover);
        changed = true;
    }
    return changed;
}

QString PrivateCatalogFile()
{
    // The folder comes from the profile, with the user data path as its default, and ends in a
    // separator before the file name is added.
    const QString folder = NormalizeSeparators(
        GetProfileString(kLocalSettings, QStringLiteral("file_path_user_settings"), GetUserDataPath()));
    return WithTrailingSeparator(folder) + QStringLiteral("velm_normativi_st.bin");
}

} // namespace

const UnitsTable &GetUnitsTable()
{
    return g_units;
}

void ClearUnitsTable()
{
    g_units.clear();
}

XmlDocPtr GetProgramSettingsDom()
{
    return g_programSettings;
}

bool LoadSettings(CGlobalSettings &settings)
{
    // Cleared first, so after a failed read GetProgramSettingsDom returns null rather than an
    // earlier document.
    g_programSettings.reset();
    XmlDocPtr program = MakeXmlDoc();
    if (!XmlLoadFile(GetSharedSettingsFile(), program))
        return false;
    // Kept even when LoadUnits fails right after.
    g_programSettings = program;
    if (!LoadUnits(*program))
        return false;
    const XmlDocPtr user = settings.GetSettingsDom();
    bool added = false;
    if (!user || !UpgradeUserSettings(*user, *program, &added))
        return false;
    // Written at once when a section was added; an unchanged file is not
    // written again (the exit writes what the run changed).
    return !added || SaveUserSettings(settings);
}

bool LoadUnits(pugi::xml_node programSettings)
{
    if (!programSettings)
        return false;
    for (const pugi::xpath_node &c : XmlSelectNodes(programSettings, "//units/category")) {
        QString categoryId;
        if (!XmlGetAttr(c.node(), "id", categoryId))
            continue;
        // Only the leading number of the id counts; units are matched to it through the XPath
        // variable.
        const int category = LeadingInt(categoryId);
        const pugi::xpath_node_set units =
            XmlSelectNodes(programSettings, "//units/unit[@category=$c]", {{"c", QString::number(category)}});
        std::map<int, QString> &names = g_units[category];
        // Cleared so a repeated category or a second load replaces the names; a unit id seen twice
        // keeps the last name.
        names.clear();
        for (const pugi::xpath_node &u : units) {
            QString id, name;
            if (!XmlGetAttr(u.node(), "id", id) || !XmlGetAttr(u.node(), "name", name))
                continue;
            // May replace the name with its form in the interface language.
            XmlGetLocalizedName(u.node(), name, false);
            names[LeadingInt(id)] = name;
        }
    }
    return true;
}

bool UpgradeUserSettings(pugi::xml_node userSettings, pugi::xml_node programSettings, bool *added)
{
    pugi::xml_node settings = XmlSelectNode(userSettings, "//settings");
    if (!settings)
        return false;
    // Comparing the count of direct children before and after tells whether any section was
    // appended.
    const auto childCount = [&settings] { return std::distance(settings.begin(), settings.end()); };
    const auto before = childCount();
    for (const char *section : kCopiedSections) {
        if (settings.child(section))
            continue;
        pugi::xml_node copy;
        const QByteArray path = QByteArrayLiteral("//settings//") + section;
        if (const pugi::xml_node shared = XmlSelectNode(programSettings, path.constData()))
            copy = XmlAppendNodeCopy(shared, settings, false, false, true, false);
        if (!copy)
            settings.append_child(section);
    }
    if (!settings.child("standart")) {
        pugi::xml_node item = settings.append_child("standart").append_child("item");
        // The new catalogue item gets an id that is unique across both documents.
        XmlSetAttr(item, "id", QString::number(XmlNewCatalogUniqueId(userSettings.root(), programSettings.root())),
                   false);
        XmlSetAttrStr(item, "type", "1", false);
        XmlSetAttrRes(item, "name", kIdsMyNorms, false);
        XmlSetAttrStr(item, "custom", "1", false);
    }
    if (!settings.child("defaults")) {
        // Marked converted, so the one-time conversion of old defaults never runs on it.
        pugi::xml_node defaults = settings.append_child("defaults");
        XmlSetAttrStr(defaults, "converted", "1", false);
        XmlSetAttrStr(defaults, "converted_v_2004_2", "1", false);
    }
    for (const char *section : {"general", "print_custom_strings"})
        if (!settings.child(section))
            settings.append_child(section);
    // After the general block is there.
    const bool incomeChanged = PlaceUserIncome(settings, programSettings);
    // Income is tracked on its own, because moving or dropping it can leave the child count
    // unchanged.
    const bool changed = incomeChanged || childCount() != before;
    if (added)
        *added = changed;
    if (changed)
        XmlNoteChange(settings);
    return true;
}

bool SaveUserSettings(const CGlobalSettings &settings, QString *failedPath)
{
    const int mode = settings.GetNetUserMode();
    // A read-only user writes nothing, and that counts as success.
    if (mode == NetUserReadOnly)
        return true;
    const auto fail = [failedPath](const QString &path) {
        if (failedPath)
            *failedPath = path;
        return false;
    };
    const XmlDocPtr user = settings.GetSettingsDom();
    const QString userFile = GetUserSettingsFile();
    if (!user)
        return fail(userFile);
    if (userFile.isEmpty() || !XmlSaveFile(*user, userFile))
        return fail(userFile.isEmpty() ? GetUserDataPath(QStringLiteral("velm_settings_user.bin")) : userFile);
    const CDataSource *main = settings.GetSource(DataSourceMain);
    // The catalogue is written only for an administrator whose main source is XML; otherwise the
    // user file alone means success.
    if (!main || main->GetMode() != DataSourceXml || mode != NetUserAdmin)
        return true;
    const XmlDocPtr catalog = main->GetCatalogDom();
    const QString catalogFile = PrivateCatalogFile();
    // The busy state surrounds only the catalogue write and is cleared whatever its result.
    AppServices().SetBusy(true);
    const bool saved = catalog && XmlSaveFile(*catalog, catalogFile);
    AppServices().SetBusy(false);
    return saved ? true : fail(catalogFile);
}

void SaveUserSettingsAtExit(const CGlobalSettings &settings)
{
    QString failed;
    if (!SaveUserSettings(settings, &failed))
        VelmMessageBox(LoadString(kIdsUserSettingsNotSaved).replace(QLatin1String("%s"), failed),
                       MB_OK | MB_ICONWARNING);
}
