// Printing a report into a PDF file without windows: the estimate opened
// and calculated as the estimate view would, the report scenario chosen
// for the print kind, and the print job run on a PDF printer.
#include "app/CommandLine.h"

#include "core/DocumentKind.h"
#include "core/Language.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/ErrorInfo.h"
#include "platform/PluginLoader.h"
#include "print/PrintJob.h"
#include "print/ProgramReportEngine.h"
#include "printer/AppPrinter.h"
#include "records/PageSetup.h"

#include <QPainter>
#include <QPrinter>
#include <QSettings>
#include <QTextStream>
#include <pugixml.hpp>

namespace {

// The parsed command line. scenario and profile come from the --print value split at its first
// colon. kind defaults to pkDocument, and file stays empty until a positional argument fills it.
struct PrintOptions
{
    QString scenario;
    QString profile;
    int kind = pkDocument;
    QString pdf;
    QString file;
};

// Walks the arguments once. The value lambda consumes the next argument by advancing i, so a
// flag's value is never taken for the file. Example: "--print 3:2 --pdf a.pdf est.vrv" gives
// scenario "3", profile "2", pdf "a.pdf" and file "est.vrv". Parsing fails with a message in error
// on any of these: a flag at the end with no value, a kind that is not an integer, an unknown dash
// argument, or a second positional argument.
bool ParseOptions(const QStringList &arguments, PrintOptions &options, QString &error)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const auto value = [&](QString &into) {
            if (i + 1 >= arguments.size()) {
                error = argument + QStringLiteral(" needs a value");
                return false;
            }
            into = arguments[++i];
            return true;
        };
        if (argument == QLatin1String("--print")) {
            QString spec;
            if (!value(spec))
                return false;
            // Section 0 is the text before the first colon. Sections from 1 onward keep any later
            // colons in the profile, and give an empty profile when there is no colon.
            options.scenario = spec.section(QLatin1Char(':'), 0, 0);
            options.profile = spec.section(QLatin1Char(':'), 1);
        } else if (argument == QLatin1String("--kind")) {
            QString kind;
            if (!value(kind))
                return false;
            bool ok = false;
            options.kind = kind.toInt(&ok);
            if (!ok) {
                error = QStringLiteral("not a print kind: ") + kind;
                return false;
            }
        } else if (argument == QLatin1String("--pdf")) {
            if (!value(options.pdf))
                return false;
        } else if (argument.startsWith(QLatin1Char('-')) || !options.file.isEmpty()) {
            error = QStringLiteral("unexpected argument: ") + argument;
            return false;
        } else {
            options.file = argument;
        }
    }
    if (options.scenario.isEmpty()) {
        error = QStringLiteral("--print needs a scenario, or list");
        return false;
    }
    // Only "list" can do without an output file. An empty file falls back to the sample estimate
    // after all checks pass.
    if (options.scenario != QLatin1String("list") && options.pdf.isEmpty()) {
        error = QStringLiteral("--print needs --pdf <file>");
        return false;
    }
    if (options.file.isEmpty())
        options.file = SampleEstimatePath();
    return true;
}

// The open estimate is the active document, with its calculator.
class CCommandLineServices : public CAppServicesScope
{
public:
    // Only a reference is held, so the document must outlive this scope.
    explicit CCommandLineServices(CVelmDoc &doc) : m_doc(doc) {}
    CDocumentBase *GetActiveDocument() override { return &m_doc; }
    // The print job reads the page options from the active DOM.
    XmlDocPtr GetActiveXml() override { return m_doc.GetDom(); }

private:
    CVelmDoc &m_doc;
};

struct ListedScenario
{
    long id = 0;
    QString clsid;
    QString name;
    std::vector<std::pair<long, QString>> profiles;
};

// The scenarios of the print kind's engine type, as the print dialog lists them.
bool ListScenarios(int type, std::vector<ListedScenario> &listed, QString &error)
{
    ComPtr<IReportEngine> engine;
    if (FAILED(GetProgramReportEngine(engine, &error)))
        return false;
    QString list;
    // Any earlier error info is cleared first, so a message read after a failure comes from
    // Initialize or GetScenarios. If there is no message, a fixed text is used instead.
    GetErrorInfo(nullptr, nullptr);
    if (FAILED(engine->Initialize(type)) || FAILED(engine->GetScenarios(g_nUiLcid, &list))) {
        if (!GetErrorInfo(nullptr, &error))
            error = QStringLiteral("the report engine cannot list the scenarios");
        return false;
    }
    // The engine's list is XML: scenarios/scenario elements carrying id, clsid and name, each with
    // profile children carrying id and name. A missing attribute reads as 0 or empty.
    pugi::xml_document doc;
    const QByteArray utf8 = list.toUtf8();
    if (!doc.load_buffer(utf8.constData(), size_t(utf8.size()))) {
        error = QStringLiteral("the report engine's scenario list does not parse");
        return false;
    }
    for (pugi::xml_node s : doc.child("scenarios").children("scenario")) {
        ListedScenario item;
        item.id = s.attribute("id").as_int();
        item.clsid = QString::fromUtf8(s.attribute("clsid").value());
        item.name = QString::fromUtf8(s.attribute("name").value());
        for (pugi::xml_node p : s.children("profile"))
            item.profiles.emplace_back(p.attribute("id").as_int(), QString::fromUtf8(p.attribute("name").value()));
        listed.push_back(item);
    }
    return true;
}

// The class id registered under a program id ("VelmReport_Default.ReportLBN"),
// or under the class name it ends with ("ReportLBN"); empty when none.
QString ClassIdOfName(const QString &name)
{
    // Reads the ProgID group of the plug-in loader's INI registration file. The first key that
    // equals the name, or whose last dot-separated part equals it, supplies the class id.
    QSettings registry(CPluginLoader::Instance().RegistryFile(), QSettings::IniFormat);
    registry.beginGroup(QStringLiteral("ProgID"));
    for (const QString &key : registry.childKeys())
        if (key == name || key.section(QLatin1Char('.'), -1) == name)
            return registry.value(key).toString();
    return {};
}

// The first pass matches three ways: the listing id when the text is a number, the class id
// (braces added when missing, compared case-insensitively), or the exact name. Only when nothing
// matches is the registry consulted. Example: "ReportLBN" matches no id or name, so ClassIdOfName
// turns it into a class id, which is then compared with each listed clsid.
const ListedScenario *FindScenario(const std::vector<ListedScenario> &listed, const QString &wanted)
{
    const QString bare = wanted.trimmed();
    const QString braced = bare.startsWith(QLatin1Char('{')) ? bare : QLatin1Char('{') + bare + QLatin1Char('}');
    bool numeric = false;
    const long number = bare.toLong(&numeric);
    for (const ListedScenario &item : listed)
        if ((numeric && item.id == number) || item.clsid.compare(braced, Qt::CaseInsensitive) == 0 || item.name == bare)
            return &item;
    const QString named = ClassIdOfName(bare);
    for (const ListedScenario &item : listed)
        if (!named.isEmpty() && item.clsid.compare(named, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

// The steps run in a fixed order. The job is set up for the printer before it builds. It is
// paginated before placeholders are replaced, and replacement happens only for document prints.
// Pages are then drawn from 1 to the page count. A painter that cannot begin, a page that cannot
// start, and an end that fails are each reported as an unwritable output file.
bool WritePdf(CPrintJob &job, QPrinter &printer, CPrintRequest &request, QString &error)
{
    job.Setup(printer);
    if (!job.Build(request)) {
        error = job.GetLastError();
        return false;
    }
    job.Paginate();
    if (request.kind == pkDocument)
        job.ReplacePlaceholders(request.Dom());
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QStringLiteral("cannot write ") + printer.outputFileName();
        return false;
    }
    for (int page = 1; page <= job.GetPageCount(); ++page) {
        // newPage is called only between pages, so a one-page report gets no blank page.
        if (page > 1 && !printer.newPage()) {
            error = QStringLiteral("cannot write ") + printer.outputFileName();
            return false;
        }
        job.PrintPage(painter, page);
    }
    if (!painter.end()) {
        error = QStringLiteral("cannot write ") + printer.outputFileName();
        return false;
    }
    return true;
}

} // namespace

int RunPrintCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    PrintOptions options;
    QString error;
    if (!ParseOptions(arguments, options, error)) {
        err << "Velm: " << error << '\n';
        return 2;
    }

    CVelmDoc doc;
    if (!doc.OnOpenDocument(options.file)) {
        err << "Velm: cannot open " << options.file << '\n';
        return 1;
    }
    CDomEstimateTree tree(doc);
    CEstimateCalc calc;
    calc.Attach(&doc, &tree);
    calc.UpdateAllSubcontractors();
    calc.Calculate();
    // The document gets the calculator only after it has calculated. The services scope then makes
    // this document and its DOM the active ones for the print job.
    doc.SetCalculator(&calc);
    CCommandLineServices services(doc);
    const pugi::xml_node dom = *doc.GetDom();

    const int documentKind = GetDocumentKind(dom);
    // Document and acceptance-act prints take the engine type from the document's own kind. Any
    // other kind is passed to the engine as its type directly.
    const int type = options.kind == pkDocument || options.kind == pkAcceptanceActLt ? documentKind : options.kind;
    std::vector<ListedScenario> listed;
    if (!ListScenarios(type, listed, error)) {
        err << "Velm: " << error << '\n';
        return 1;
    }
    // Listing writes one tab-separated row per scenario (id, clsid, name), followed by an indented
    // row for each of its profiles. It needs no PDF.
    if (options.scenario == QLatin1String("list")) {
        for (const ListedScenario &item : listed) {
            out << item.id << '\t' << item.clsid << '\t' << item.name << '\n';
            for (const auto &[id, name] : item.profiles)
                out << "\t" << id << '\t' << name << '\n';
        }
        out.flush();
        return 0;
    }

    const ListedScenario *scenario = FindScenario(listed, options.scenario);
    if (!scenario) {
        err << "Velm: no scenario " << options.scenario << " for this document\n";
        return 2;
    }
    // Without an explicit profile, the scenario's first listed profile is used, or 0 when it lists
    // none. An explicit profile number is not checked against the list.
    long profile = scenario->profiles.empty() ? 0 : scenario->profiles.front().first;
    if (!options.profile.isEmpty()) {
        bool ok = false;
        profile = options.profile.toLong(&ok);
        if (!ok) {
            err << "Velm: not a profile number: " << options.profile << '\n';
            return 2;
        }
    }
    // The open document, whatever the kind, as the active one prints.
    CPrintRequest request;
    // The request keeps the kind given on the command line, even when the engine type above came
    // from the document.
    request.kind = options.kind;
    request.scenario = int(scenario->id);
    request.profile = int(profile);
    request.dom = doc.GetDom();
    request.doc = &doc;

    // The document's page setup reaches the printer through a device mode. The full-page flag and
    // zero margins are set after that.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(options.pdf);
    CPageSetup setup;
    setup.Load(dom);
    CDevMode devMode;
    setup.ApplyToDevMode(&devMode);
    ApplyDevModeToPrinter(devMode, printer);
    // A PDF has no unprintable strip.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));

    CPrintJob job;
    if (!WritePdf(job, printer, request, error)) {
        err << "Velm: " << error << '\n';
        return 1;
    }
    // On success, the output is the PDF path and its page count.
    out << options.pdf << ": " << job.GetPageCount() << '\n';
    out.flush();
    return 0;
}
