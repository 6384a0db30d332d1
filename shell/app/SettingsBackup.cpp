/*
 * Implements the three start-up duties declared in the header. The backup derives a copy suffix
 * from the autosave mode, and QFile::copy's refusal to overwrite keeps one copy per period.
 * Autosave recovery first takes a per-process lock file that is held until Qt's post routines run,
 * so only one instance of the user asks. Shell registration builds a MIME package and a desktop
 * entry in memory, copies the two templates into the desktop's templates folder, and writes each
 * file only when its bytes differ. The desktop cache tools run only for a part whose file changed.
 */
#include "shell/app/SettingsBackup.h"

#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <map>
#include <memory>

namespace {

QString UserSettingsFolder()
{
    // The profile key takes priority over the user data path. The trailing separator lets callers
    // append file and folder names directly.
    return WithTrailingSeparator(NormalizeSeparators(
        GetProfileString(kLocalSettings, QStringLiteral("file_path_user_settings"), GetUserDataPath())));
}

// The recovery claims this process holds, by lock file; given up when the
// application object goes.
std::map<QString, std::unique_ptr<QLockFile>> &RecoveryClaims()
{
    // Holds one lock per lock-file path for the life of the process; releasing the QLockFile is
    // what frees the claim.
    static std::map<QString, std::unique_ptr<QLockFile>> claims;
    // The lambda runs on the first call only. It registers a post routine that empties the map,
    // releasing every lock, when the application object is destroyed.
    static const bool released = [] {
        qAddPostRoutine([] { RecoveryClaims().clear(); });
        return true;
    }();
    Q_UNUSED(released);
    return claims;
}

bool ClaimRecovery(const QString &folder)
{
    QDir().mkpath(folder);
    const QString path = WithTrailingSeparator(folder) + QStringLiteral("velm-autosave.lock");
    auto &claims = RecoveryClaims();
    // A path this process already holds counts as claimed, so a second call in the same process
    // does not fail against its own lock.
    if (claims.count(path))
        return true;
    auto lock = std::make_unique<QLockFile>(path);
    // Held as long as the program runs: stale only when its owner is gone.
    lock->setStaleLockTime(0);
    // A timeout of 0 tries once and returns at once. It fails while another live process holds the
    // lock.
    if (!lock->tryLock(0))
        return false;
    claims[path] = std::move(lock);
    return true;
}

// Writes the file only when its content differs; true when it was written.
bool WriteIfChanged(const QString &path, const QByteArray &content, QStringList &written)
{
    QFile existing(path);
    // If the file cannot be opened (for example, it does not exist yet), the function falls
    // through and writes it.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return false;
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failed write returns false and leaves the path out of the written list.
    if (!WriteFileBytes(path, content))
        return false;
    written << path;
    return true;
}

QByteArray ReadWhole(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    const QByteArray bytes = file.readAll();
    *ok = bytes.size() == file.size();
    return bytes;
}

// Quoted for a desktop entry's Exec key.
QString DesktopExecQuoted(QString path)
{
    // The backslash comes first in the list, so the backslashes added before the other characters
    // are not escaped a second time. For example, a$b becomes a\$b, not a\\$b.
    for (const QChar c : {QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$')})
        path.replace(c, QStringLiteral("\\") + c);
    // In an Exec value a percent sign starts a field code, so a literal one has to be doubled.
    path.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// The four document types with the string ids of their templates.
struct DocumentType
{
    const char *mimeType;
    const char *extension;
    unsigned templateStrings;
};
constexpr DocumentType kDocumentTypes[] = {
    {"application/x-velm-estimate", "vrv", kIdsTemplateEstimate},
    {"application/x-velm-summary", "vrk", kIdsTemplateSummary},
    {"application/x-velm-report", "vrr", kIdsTemplateReport},
    {"application/x-velm-order", "vro", kIdsTemplateOrder},
};

// The template's file type name; the document name where it has none.
QString FileTypeName(unsigned templateStrings)
{
    // The template string is a newline-separated list. Field 6 is used when it is not blank;
    // otherwise field 1 is used, and an absent field reads as empty.
    const QStringList parts = LoadString(templateStrings).split(QLatin1Char('\n'));
    const QString typeName = parts.value(6).trimmed();
    return typeName.isEmpty() ? parts.value(1).trimmed() : typeName;
}

QByteArray MimePackage()
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    for (const DocumentType &type : kDocumentTypes) {
        xml += QStringLiteral("  <mime-type type=\"%1\">\n").arg(QLatin1String(type.mimeType));
        // The name is escaped because it goes straight into the XML text.
        xml += QStringLiteral("    <comment>%1</comment>\n").arg(FileTypeName(type.templateStrings).toHtmlEscaped());
        xml += QStringLiteral("    <sub-class-of type=\"application/xml\"/>\n");
        xml += QStringLiteral("    <glob pattern=\"*.%1\"/>\n").arg(QLatin1String(type.extension));
        xml += QStringLiteral("  </mime-type>\n");
    }
    xml += QStringLiteral("</mime-info>\n");
    return xml.toUtf8();
}

QByteArray DesktopEntry(const QString &programFile)
{
    QString mimeTypes;
    for (const DocumentType &type : kDocumentTypes)
        mimeTypes += QLatin1String(type.mimeType) + QLatin1Char(';');
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\n");
    entry += QStringLiteral("Name=") + LoadString(kIdsProgramTitle) + QLatin1Char('\n');
    entry += QStringLiteral("Comment=") + LoadString(kIdsAboutFullName) + QLatin1Char('\n');
    // %F asks the desktop to pass each chosen file as a separate argument.
    entry += QStringLiteral("Exec=") + DesktopExecQuoted(programFile) + QStringLiteral(" %F\n");
    entry += QStringLiteral("Terminal=false\nCategories=Office;\n");
    entry += QStringLiteral("MimeType=") + mimeTypes + QLatin1Char('\n');
    return entry.toUtf8();
}

void RunIfInstalled(const QString &tool, const QString &folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    // Both outputs are discarded, the wait is capped at 10000 ms, and the tool's result is
    // ignored.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    process.waitForFinished(10000);
}

} // namespace

void BackupUserSettings(int netUserMode, const QDate &today)
{
    // An unset key means mode 1; mode 0 turns the backup off.
    const int mode = GetProfileInt(kLocalSettings, QStringLiteral("opt_autosave"), 1);
    if (mode == 0)
        return;
    const QString userFolder = UserSettingsFolder();
    const QString folder = userFolder + QStringLiteral("KQNBackup/");
    QDir().mkpath(folder);
    const int counter = GetProfileInt(kLocalSettings, QStringLiteral("opt_autosave_counter"), 0);
    QString suffix;
    switch (mode) {
    case 1:
        // The parts are not zero-padded, so month 3 gives "3", not "03".
        suffix = QStringLiteral(".%1_%2_%3").arg(today.year()).arg(today.month()).arg(today.day());
        break;
    case 2:
        suffix = QStringLiteral(".%1_%2").arg(today.year()).arg(today.month());
        break;
    case 3:
        suffix = QStringLiteral(".%1").arg(counter);
        break;
    default:
        return; // no names, nothing copied
    }
    // QFile::copy refuses an existing target: the first copy of a period stays.
    QFile::copy(GetUserSettingsFile(), folder + QStringLiteral("velm_settings_user") + suffix);
    // The private catalogue is copied only in administrator mode, under the same suffix as the
    // settings copy.
    if (netUserMode == NetUserAdmin)
        QFile::copy(userFolder + QStringLiteral("velm_normativi_st.bin"),
                    folder + QStringLiteral("velm_normativi_st") + suffix);
    // In mode 3 the counter advances on every start, even when a copy was refused. For example,
    // counter 4 gives the suffix ".4" and stores 5.
    if (mode == 3)
        WriteProfileInt(kLocalSettings, QStringLiteral("opt_autosave_counter"), counter + 1);
}

int RecoverAutosaved(const std::function<void(const QString &)> &openDocument, const QString &lockFolder)
{
    const QDir folder(GetAutosaveFolder());
    // The claim is made before the folder is searched, so an instance without the claim never asks
    // the question. An empty lock folder means the profile folder.
    if (!ClaimRecovery(lockFolder.isEmpty() ? ProfileFolder() : lockFolder))
        return 0;
    const QFileInfoList found =
        folder.entryInfoList({QStringLiteral("*.VQX"), QStringLiteral("*.vqx")}, QDir::Files, QDir::Name);
    if (found.isEmpty())
        return 0;
    // One answer covers every copy found.
    if (VelmMessageBox(kIdsRecoverAutosaved, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        for (const QFileInfo &file : found)
            openDocument(file.absoluteFilePath());
    } else {
        for (const QFileInfo &file : found)
            QFile::remove(file.absoluteFilePath());
    }
    // The count is the number found, whichever answer was given.
    return int(found.size());
}

CShellTypeFolders CShellTypeFolders::Current()
{
    CShellTypeFolders folders;
    folders.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    folders.templatesFolder = QStandardPaths::writableLocation(QStandardPaths::TemplatesLocation);
    folders.programFile = QCoreApplication::applicationFilePath();
    folders.programFolder = GetModuleFolderPath();
    return folders;
}

QStringList RegisterShellTypes(const CShellTypeFolders &folders)
{
    QStringList written;
    // Without an XDG data home nothing is written, and the returned list is empty.
    if (folders.dataHome.isEmpty())
        return written;
    const QString data = WithTrailingSeparator(folders.dataHome);
    const bool mimeChanged = WriteIfChanged(data + QStringLiteral("mime/packages/velm.xml"), MimePackage(), written);
    const bool entryChanged =
        WriteIfChanged(data + QStringLiteral("applications/velm.desktop"), DesktopEntry(folders.programFile), written);

    // The desktop's "new document" menu offers what lies in its templates folder.
    if (!folders.templatesFolder.isEmpty() && QFileInfo(folders.templatesFolder).isDir()) {
        const QString target = WithTrailingSeparator(folders.templatesFolder);
        // Each source lies below the program folder; the second value is the file name it gets in
        // the templates folder.
        const std::pair<const char *, QString> templates[] = {
            {"templates/default.bin", QStringLiteral("Tāme.vrv")},
            {"templates/default_multi.bin", QStringLiteral("Koptāme (objekta tāme).vrk")},
        };
        for (const auto &[source, name] : templates) {
            bool ok = false;
            const QByteArray content =
                ReadWhole(WithTrailingSeparator(folders.programFolder) + QLatin1String(source), &ok);
            // A template that is missing or only partly read is skipped, and the others are still
            // copied.
            if (ok)
                WriteIfChanged(target + name, content, written);
        }
    }

    // An unchanged start therefore launches neither tool.
    if (mimeChanged)
        RunIfInstalled(QStringLiteral("update-mime-database"), data + QStringLiteral("mime"));
    if (entryChanged)
        RunIfInstalled(QStringLiteral("update-desktop-database"), data + QStringLiteral("applications"));
    return written;
}
