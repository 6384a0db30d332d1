/*
 * Serves the import component's calls from two XML documents: the shipped scenarios, read once at
 * construction, and the user's kept parameters, which SetScenarioParams replaces per scenario and
 * writes back at once. A caller lists scenarios with GetScenarios and picks one with
 * SelectScenario. The parameter, import and description calls then all work on that selection, so
 * they fail until a valid scenario is selected. ImportData opens the spreadsheet named by the
 * current parameters and hands its cells to BuildImportData. Each failure goes through Error,
 * which reports the text against the IImportEngine interface.
 */
#include "importengine/ImportEngine.h"

#include "core/Files.h"
#include "exchange/SpreadsheetReader.h"
#include "importengine/ImportEngineModule.h"
#include "importengine/ImportRows.h"

#include <QFile>
#include <QSaveFile>
#include <sstream>

namespace {

// Prints the node and its subtree without indentation or line breaks, as one line of XML text.
QString ToText(const pugi::xml_node &node)
{
    std::ostringstream stream;
    node.print(stream, "", pugi::format_raw);
    return QString::fromStdString(stream.str());
}

QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString ParamsFile()
{
    return GetUserDataPath(QStringLiteral("import_params.xml"));
}

// A scenario's text in the language, Latvian when it has none.
QString LocalText(const pugi::xml_node &scenario, const char *what, long lcid)
{
    // Builds the attribute name from the prefix and the number, so "name" with lcid 1033 looks for
    // "name_1033". When that is absent it falls back to "name_1062", and to an empty string when
    // both are absent.
    const QByteArray name = QByteArray(what) + "_" + QByteArray::number(qlonglong(lcid));
    pugi::xml_attribute text = scenario.attribute(name.constData());
    if (!text)
        text = scenario.attribute(QByteArray(QByteArray(what) + "_1062").constData());
    return QString::fromUtf8(text.value());
}

} // namespace

CImportEngine::CImportEngine()
{
    ModuleObjectCreated();
    // A failed or unreadable scenarios file only clears m_loaded. GetScenarios reports it, and the
    // other calls then find no scenario.
    const QByteArray path = QFile::encodeName(GetModuleFolderPath(QStringLiteral("import_scenarios.xml")));
    m_loaded = bool(m_scenarios.load_file(path.constData()));
    // A missing, unreadable or rootless parameters file is replaced by an empty "import_params"
    // root. Later code can then always append under that root without checking for it.
    if (!m_params.load_file(QFile::encodeName(ParamsFile()).constData()) || !m_params.child("import_params")) {
        m_params.reset();
        m_params.append_child("import_params");
    }
}

CImportEngine::~CImportEngine()
{
    ModuleObjectDestroyed();
}

HRESULT CImportEngine::Error(const QString &text)
{
    return ReportError(IImportEngine::kIid, text);
}

HRESULT CImportEngine::InterfaceSupportsErrorInfo(const QUuid &iid)
{
    // Only the IImportEngine interface carries this component's error texts.
    return iid == IImportEngine::kIid ? S_OK : S_FALSE;
}

pugi::xml_node CImportEngine::Scenario(long id) const
{
    // Matches the id attribute as text against the decimal form of id, so an attribute "07" is not
    // found for 7. A null node means there is no such scenario.
    return m_scenarios.child("import_scenarios")
        .find_child_by_attribute("scenario", "id", QByteArray::number(qlonglong(id)).constData());
}

pugi::xml_node CImportEngine::CurrentParams(long id) const
{
    pugi::xml_node kept = m_params.child("import_params")
                              .find_child_by_attribute("scenario", "id", QByteArray::number(qlonglong(id)).constData())
                              .child("scenario_params");
    // A scenario with no kept entry gets its shipped "scenario_params". When it has neither, the
    // result is a null node.
    return kept ? kept : Scenario(id).child("scenario_params");
}

bool CImportEngine::SaveParams()
{
    // Written whole into a temporary file that then replaces the old one,
    // so that a crash never leaves half a file.
    QSaveFile file(ParamsFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::ostringstream stream;
    m_params.save(stream, "  ");
    const std::string text = stream.str();
    file.write(text.data(), qint64(text.size()));
    // Commit fails if any write failed, and the old file is then left as it was.
    return file.commit();
}

HRESULT CImportEngine::GetSheets(const QString &filePath, QString *out)
{
    if (!out)
        return E_POINTER;
    *out = QStringLiteral("<sheets/>");
    CSpreadsheetReader reader;
    if (!reader.Open(filePath))
        return Error(reader.ErrorText());
    QString list = QStringLiteral("<sheets>");
    const QStringList names = reader.SheetNames();
    for (int i = 0; i < names.size(); ++i)
        list += QStringLiteral("<sheet id=\"%1\" name=\"%2\"/>").arg(i + 1).arg(Escaped(names[i]));
    *out = list + QStringLiteral("</sheets>");
    return S_OK;
}

HRESULT CImportEngine::GetScenarios(long lcid, QString *out)
{
    if (!out)
        return E_POINTER;
    if (!m_loaded) {
        *out = QStringLiteral("<scenarios/>");
        return Error(QStringLiteral("The import scenarios file is missing or damaged."));
    }
    // Kept so that GetScenarioDescription answers in the language of this last listing; until it
    // is called, 1062 is used.
    m_lcid = lcid;
    QString list = QStringLiteral("<scenarios>");
    for (pugi::xml_node s : m_scenarios.child("import_scenarios").children("scenario"))
        list += QStringLiteral("<scenario id=\"%1\" type=\"%2\" name=\"%3\"/>")
                    .arg(s.attribute("id").as_int())
                    .arg(s.attribute("type").as_int())
                    .arg(Escaped(LocalText(s, "name", lcid)));
    *out = list + QStringLiteral("</scenarios>");
    return S_OK;
}

HRESULT CImportEngine::SelectScenario(long scenarioId)
{
    if (!Scenario(scenarioId))
        return Error(QStringLiteral("There is no import scenario %1.").arg(scenarioId));
    // Left unchanged when the id is unknown, so an earlier selection stays in force.
    m_selected = scenarioId;
    return S_OK;
}

HRESULT CImportEngine::GetScenarioParams(long kind, QString *out)
{
    if (!out)
        return E_POINTER;
    out->clear();
    if (!Scenario(m_selected))
        return Error(QStringLiteral("No import scenario is selected."));
    // Kind 1 gives the shipped defaults; any other kind gives the kept parameters, falling back to
    // the defaults.
    const pugi::xml_node params = kind == 1 ? Scenario(m_selected).child("scenario_params") : CurrentParams(m_selected);
    *out = ToText(params);
    return S_OK;
}

HRESULT CImportEngine::SetScenarioParams(const QString &xml)
{
    if (!Scenario(m_selected))
        return Error(QStringLiteral("No import scenario is selected."));
    pugi::xml_document given;
    const QByteArray bytes = xml.toUtf8();
    pugi::xml_node params;
    if (given.load_buffer(bytes.constData(), size_t(bytes.size())))
        params = given.select_node("//scenario_params").node();
    if (!params)
        return Error(QStringLiteral("The import parameters are not readable."));
    pugi::xml_node root = m_params.child("import_params");
    const QByteArray id = QByteArray::number(qlonglong(m_selected));
    pugi::xml_node scenario = root.find_child_by_attribute("scenario", "id", id.constData());
    // The old entry is removed and a new one appended, so each scenario keeps at most one entry,
    // which moves to the end.
    if (scenario)
        root.remove_child(scenario);
    scenario = root.append_child("scenario");
    scenario.append_attribute("id").set_value(id.constData());
    scenario.append_copy(params);
    // The new parameters stay in memory even when writing the file fails.
    if (!SaveParams())
        return Error(QStringLiteral("The import parameters cannot be saved."));
    return S_OK;
}

HRESULT CImportEngine::ImportData(pugi::xml_document *doc)
{
    if (!doc)
        return E_POINTER;
    const pugi::xml_node scenario = Scenario(m_selected);
    if (!scenario)
        return Error(QStringLiteral("No import scenario is selected."));
    const pugi::xml_node params = CurrentParams(m_selected);
    CSpreadsheetReader reader;
    if (!reader.Open(QString::fromUtf8(params.attribute("file_path").value())))
        return Error(reader.ErrorText());
    CSheetCells cells;
    // Counted from 1; none below that (any int may stand there).
    const int worksheet = params.attribute("worksheet").as_int(1);
    // Converts the 1-based attribute to a 0-based index: worksheet="3" reads index 2, and any
    // value below 1 passes -1.
    if (!reader.ReadSheet(worksheet >= 1 ? worksheet - 1 : -1, cells))
        return Error(reader.ErrorText());
    pugi::xml_node data = doc->append_child("import_data");
    // The scenario's type attribute chooses how rows become items; the current parameters give the
    // rows and the field mapping.
    BuildImportData(cells, scenario.attribute("type").as_int(), params, data);
    return S_OK;
}

HRESULT CImportEngine::GetScenarioDescription(long kind, QString *out)
{
    if (!out)
        return E_POINTER;
    out->clear();
    const pugi::xml_node scenario = Scenario(m_selected);
    if (!scenario)
        return Error(QStringLiteral("No import scenario is selected."));
    // In the language the scenarios were listed in.
    *out = LocalText(scenario, "description", m_lcid);
    return S_OK;
}
