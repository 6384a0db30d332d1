// Bringing an opened document up to the present format.

#include "core/Dates.h"
#include "core/DocumentKind.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/IncomeLines.h"
#include "document/LoadSteps.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/Progress.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "records/PrintSettings.h"

#include <QDate>
#include <cstring>
#include <utility>
#include <vector>

namespace {
constexpr int kCurrentMajor = 2004;
constexpr int kCurrentMinor = 3;
constexpr const char *kMilestone = "performance_milestone";

void ShowOverProgress(IProgress *progress, const QString &text, unsigned type)
{
    if (progress)
        progress->Hide();
    VelmMessageBox(text, type);
    if (progress)
        progress->Show();
}

// Every work-performance entry of the document, in document order. Old ones
// lie one level below the item or subitem they belong to and have no id.
std::vector<pugi::xml_node> FindMilestones(pugi::xml_node root)
{
    std::vector<pugi::xml_node> found;
    XmlForEachElement(root, false, [&](pugi::xml_node n) {
        if (std::strcmp(n.name(), kMilestone) == 0)
            found.push_back(n);
    });
    return found;
}

bool HasText(pugi::xml_node node, const char *name)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a && *a.value();
}

// The day of an old entry; invalid when a part is missing or the date
// does not exist.
QDate OldEntryDate(pugi::xml_node entry)
{
    if (!HasText(entry, "day") || !HasText(entry, "month") || !HasText(entry, "year"))
        return QDate();
    return QDate(LeadingInt(entry.attribute("year").value()), LeadingInt(entry.attribute("month").value()),
                 LeadingInt(entry.attribute("day").value()));
}

// A print element that used the common settings gets a copy of the user's.
bool ImportPrintSettings(pugi::xml_node document)
{
    const pugi::xml_node print = GeneralPrintElement(document);
    if (!print)
        return true;
    bool ok = true;
    if (!print.child("print_custom_strings"))
        ok = bool(XmlCreateElement(print, "print_custom_strings", QString(), false, true));
    if (const pugi::xml_attribute common = print.attribute("use_common")) {
        const bool used = LeadingInt(common.value()) == 1;
        ok = XmlRemoveAttr(print, "use_common", true) && ok;
        if (used) {
            CPrintSettings settings;
            settings.Load();
            settings.Save(document);
        }
    }
    return ok;
}

bool StampCreation(pugi::xml_node document)
{
    const pugi::xml_node header = document.root().child("data_file").child("general").child("document");
    if (!header || header.attribute("doc_created"))
        return true;
    return XmlSetAttr(header, "doc_created", FormatNumber(OleDateNow(), 10), false);
}
} // namespace

bool CVelmDoc::CreateGeneralElements(pugi::xml_node document)
{
    const pugi::xml_node general = document.root().child("data_file").child("general");
    if (!general)
        return true;
    bool ok = true;
    for (const char *name : {"performance", "sch_settings", "alt_settings"})
        if (!general.child(name) && !XmlCreateElement(general, name, QString(), false, true))
            ok = false;
    return ok;
}

bool CVelmDoc::ImportSettingsNodes(IProgress *progress)
{
    if (!m_pDom)
        return false;
    const pugi::xml_node document = *m_pDom;
    // The conversion's writes mark this document: it differs from its file.
    bool failed = false;
    RunDocumentStep(failed, [&] {
        ConvertOldIncome(document, true);
        return true;
    });
    RunDocumentStep(failed, [&] { return UpgradeVersion(document, progress); });
    RunDocumentStep(failed, [&] { return ImportPrintSettings(document); });
    RunDocumentStep(failed, [&] { return StampCreation(document); });
    RunDocumentStep(failed, [&] { return CreateGeneralElements(document); });
    if (failed)
        ShowOverProgress(progress, LoadString(kIdsUpgradeIncomplete), MB_ICONWARNING);
    return !failed;
}

bool CVelmDoc::UpgradeVersion(pugi::xml_node document, IProgress *progress)
{
    // Found without XPath: short of memory, a query fails as if there were
    // no general block, and the version would not be written.
    const pugi::xml_node general = document.root().child("data_file").child("general");
    const pugi::xml_attribute major = general.attribute("version_major");
    const int minor = LeadingInt(general.attribute("version_minor").value());
    // A newer format than ours is left alone, not downgraded.
    if (major && std::pair(LeadingInt(major.value()), minor) >= std::pair(kCurrentMajor, kCurrentMinor))
        return true;

    const std::vector<pugi::xml_node> milestones = FindMilestones(document);
    if (milestones.empty())
        return true;
    ShowOverProgress(progress, LoadString(kIdsPerformanceDataConverted), MB_OK);

    // Everything the conversion adds, so that a failure takes it all back:
    // a half-converted document would be converted again on the next open.
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> created;
    const XmlSavedAttr oldMinor = XmlRememberAttr(general, "version_minor");
    const XmlSavedAttr oldMajor = XmlRememberAttr(general, "version_major");
    const auto rollBack = [&] {
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            it->first.remove_child(it->second);
        if (general) {
            XmlRestoreAttr(general, oldMinor);
            XmlRestoreAttr(general, oldMajor);
        }
        XmlNoteChange(document);
    };

    int undated = 0;
    try {
        for (const pugi::xml_node old : milestones) {
            if (old.attribute("id"))
                continue;
            const pugi::xml_node owner = old.parent().parent();
            if (owner.type() != pugi::node_element)
                continue;
            const QDate date = OldEntryDate(old);
            if (!date.isValid()) {
                ++undated;
                continue;
            }
            const pugi::xml_node entry = XmlCreateElement(owner, kMilestone, QString(), true, true);
            if (!entry) {
                rollBack();
                return false;
            }
            created.emplace_back(owner, entry);
            bool ok = XmlSetAttr(entry, "id", QString::number(DayNumber(date)), true);
            ok = XmlSetAttr(entry, "percentage", QStringLiteral("1"), true) && ok;
            if (const pugi::xml_attribute amount = old.attribute("amount"))
                ok = XmlSetAttr(entry, "amount", QString::fromUtf8(amount.value()), true) && ok;
            if (!ok) {
                rollBack();
                return false;
            }
        }
        if (general && !(XmlSetAttr(general, "version_minor", QString::number(kCurrentMinor), true) &&
                         XmlSetAttr(general, "version_major", QString::number(kCurrentMajor), true))) {
            rollBack();
            return false;
        }
    } catch (...) {
        rollBack();
        throw;
    }

    if (undated) {
        QString text = LoadString(kIdsPerformanceEntriesWithoutDate);
        text.replace(QLatin1String("%i"), QString::number(undated));
        ShowOverProgress(progress, text, MB_ICONWARNING);
    }
    return true;
}
