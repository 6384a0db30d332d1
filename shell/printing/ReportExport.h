#pragma once

#include <QString>
#include <functional>

class QWidget;
struct CPrintRequest;

// What the export wizard's pages choose: the format (0 = none), the report
// scenario and profile, the output file and whether to open it afterwards.
struct CExportChoices
{
    int formatId = 1;
    int scenarioId = 0;
    int profileId = 0;
    QString path;
    bool openAfterExport = false;
};

// The export formats, one a line: display name, format id, file extension
// and file-dialog filter, separated by "/".
QStringList ExportFormats();

// Writes the request's report, in the scenario and profile chosen (which the
// print kind keeps from then on), as an HTML file from the template
// templates/export.<extension> of the program folder. The owner gets its
// command afterwards, except when no format was chosen.
void ExportReportHtml(const CPrintRequest &request, QWidget *owner, int command, const CExportChoices &choices);

// Where the templates lie; the program folder's "templates" when empty.
void SetExportTemplateFolder(const QString &folder);

// Opens the written file when asked to; the desktop's handler unless set.
using ExportOpener = std::function<void(const QString &path)>;
void SetExportOpener(ExportOpener opener);
