/*
 * Exports a print request's report as an HTML file. A print job builds the report, its tables
 * become an HTML body, and the body is filled into a template together with header and footer
 * texts from the active document. The template folder and the opener used after writing are
 * process-wide, set through their setters.
 */
#include "shell/printing/ReportExport.h"

#include "core/DocumentKind.h"
#include "core/FeatureCounters.h"
#include "core/Files.h"
#include "core/LangModules.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/HtmlExport.h"
#include "print/PrintJob.h"
#include "print/PrintStrings.h"
#include "records/DocumentHeader.h"
#include "records/PrintStyles.h"
#include "shell/printing/ReportOutput.h"

#include <QDesktopServices>
#include <QFile>
#include <QPrinter>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

namespace {

constexpr int kFeatureExport = 1136;

// Function-local static that stays empty until SetExportOpener installs an opener.
ExportOpener &InstalledOpener()
{
    static ExportOpener opener;
    return opener;
}

// While this is empty, ExportReportHtml looks in the program folder's templates.
QString &TemplateFolder()
{
    static QString folder;
    return folder;
}

// Matches the second "/"-separated field against the id. For "Name/2/htm/filter/", section 1 is
// "2". With no match it returns an empty string.
QString FormatString(int formatId)
{
    const QStringList formats = ExportFormats();
    for (const QString &format : formats)
        if (format.section(QLatin1Char('/'), 1, 1).toInt() == formatId)
            return format;
    return {};
}

} // namespace

// A count of 0, or one that is not a number, gives an empty list.
QStringList ExportFormats()
{
    // String 1000 holds the count, the formats follow it one a string.
    QStringList formats;
    const int count = LoadString(kIdsExportFormats).toInt();
    for (int i = 1; i <= count; ++i)
        formats << LoadString(kIdsExportFormats + unsigned(i));
    return formats;
}

void SetExportTemplateFolder(const QString &folder)
{
    TemplateFolder() = folder;
}

void SetExportOpener(ExportOpener opener)
{
    InstalledOpener() = std::move(opener);
}

void ExportReportHtml(const CPrintRequest &request, QWidget *owner, int command, const CExportChoices &choices)
{
    // With no format chosen nothing is written and the owner's command is not posted.
    if (choices.formatId == 0)
        return;

    std::unique_ptr<IProgress> progress = AppServices().CreateProgress(LoadString(kIdsProgramTitle));
    progress->SetText(LoadString(kIdsExportingData));

    // The active DOM feeds both the placeholders and the header texts. With no active document it
    // is a null node.
    const XmlDocPtr active = GetActiveXml();
    const pugi::xml_node activeDom = active ? pugi::xml_node(*active) : pugi::xml_node();
    // This is a copy, so the caller's request keeps its own scenario and profile.
    CPrintRequest chosen = request;
    chosen.scenario = choices.scenarioId;
    chosen.profile = choices.profileId;
    // Kept as the kind's layout (the settings document's for kinds without
    // a document), as the print dialog keeps its choice.
    SetPrintLayout(chosen.Dom(), chosen.kind, chosen.scenario, chosen.profile, true);

    auto job = std::make_unique<CPrintJob>();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        job->Setup(printer);
    }
    // If the user declined to go on after a report error, the run ends with the command posted.
    if (!BuildReport(*job, chosen)) {
        PostOwnerCommand(owner, command);
        return;
    }
    job->ReplacePlaceholders(activeDom);

    const QString body = BuildHtmlBody(job->GetTables(), thePrintStyles, progress.get());

    // Split with the trailing "/": four fields and an empty rest.
    const QStringList fields = FormatString(choices.formatId).split(QLatin1Char('/'));
    if (fields.size() != 5)
        return;
    // The extension field names the template: "htm" gives export.htm.
    const QString templateName = QStringLiteral("export.") + fields[2];
    const QString templatePath = TemplateFolder().isEmpty()
                                     ? GetModuleFolderPath(QStringLiteral("templates/") + templateName)
                                     : TemplateFolder() + QLatin1Char('/') + templateName;

    QFile templateFile(templatePath);
    progress->Hide();
    if (!templateFile.open(QIODevice::ReadOnly)) {
        VelmMessageBox(FillTextArguments(LoadString(kIdsExportTemplateMissing), {templatePath}),
                       MB_OK | MB_ICONWARNING);
    } else {
        // The template is read as Windows-1257 and the output is encoded the same way.
        QStringDecoder decoder("windows-1257");
        const QString text = decoder.decode(templateFile.readAll());

        CDocumentHeader header;
        header.Load(activeDom);
        const QString left =
            EscapeHeaderText(FillTextArguments(LoadLangString(kIdsPrintTitleEstimate), {header.number}));
        const QString right = EscapeHeaderText(header.customer_text);
        const QString footer =
            EscapeHeaderText(FillTextArguments(LoadLangString(kIdsPrintIdentification), {LoadString(kIdsVersionText)}));

        // QSaveFile replaces the target only on commit, so a failed write leaves an existing file
        // as it was.
        QSaveFile out(choices.path);
        const bool written = out.open(QIODevice::WriteOnly) &&
                             out.write(EncodeWindows1257(FillExportTemplate(text, left, right, footer, body))) >= 0 &&
                             out.commit();
        if (!written) {
            VelmMessageBox(FillTextArguments(LoadString(kIdsFileNotWritten), {choices.path}), MB_OK | MB_ICONWARNING);
        } else if (choices.openAfterExport) {
            // An installed opener takes the place of the desktop's handler.
            if (const ExportOpener &opener = InstalledOpener())
                opener(choices.path);
            else
                QDesktopServices::openUrl(QUrl::fromLocalFile(choices.path));
        } else {
            VelmMessageBox(FillTextArguments(LoadString(kIdsExportWritten), {choices.path}), MB_OK);
        }
    }
    job.reset();
    CountFeatureUse(kFeatureExport, 0);
    PostOwnerCommand(owner, command);
}
