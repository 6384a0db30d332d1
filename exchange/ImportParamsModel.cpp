/*
 * Backs the import parameters page with the import engine plugin. After CreateEngine, the sheet
 * and scenario lists are fetched and sorted by name. LoadScenario then copies the chosen
 * scenario's parameters into an XML document rooted at scenario_params. The page edits that
 * document's fields and the member values, and presets live as preset children of the same
 * document. Store or SetNewSection hand the whole document back to the engine, and the last preset
 * of each scenario is kept in the local profile.
 */
#include "exchange/ImportParamsModel.h"

#include "core/ResourceStrings.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "exchange/ExchangeStringIds.h"
#include "exchange/SpreadsheetReader.h"
#include "platform/PluginLoader.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <sstream>

namespace {

QString PresetKey(long scenarioId)
{
    return QStringLiteral("%1_%2").arg(QStringLiteral("import_preset")).arg(scenarioId);
}

void SortByName(std::vector<CImportChoice> &list)
{
    // Sorted as the user's sorted lists are: Latvian letters in their places.
    QCollator collator{QLocale(QLocale::Latvian, QLocale::Latvia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps equal names in the order the engine listed them.
    std::stable_sort(list.begin(), list.end(), [&](const CImportChoice &a, const CImportChoice &b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

bool LoadText(pugi::xml_document &doc, const QString &text)
{
    // Cleared first, so text that is empty or fails to parse leaves no earlier content behind, and
    // the caller gets false.
    doc.reset();
    const QByteArray bytes = text.toUtf8();
    return !bytes.isEmpty() && doc.load_buffer(bytes.constData(), size_t(bytes.size()));
}

QString ToText(const pugi::xml_document &doc)
{
    std::ostringstream stream;
    doc.save(stream, "", pugi::format_raw | pugi::format_no_declaration);
    return QString::fromStdString(stream.str());
}

void SetInt(pugi::xml_node node, const char *name, long value)
{
    XmlSetAttr(node, name, QString::number(value), false);
}

} // namespace

CImportParamsModel::CImportParamsModel(long scenarioType) : m_type(scenarioType), m_params(MakeXmlDoc()) {}

bool CImportParamsModel::CreateEngine()
{
    // Released first, so a failed creation leaves no engine and the calls below that need one do
    // nothing or fail.
    m_engine.Reset();
    return CPluginLoader::Instance().CreateInstance(kClsidImportEngine, m_engine) == S_OK && m_engine;
}

pugi::xml_node CImportParamsModel::Root() const
{
    return m_params->child("scenario_params");
}

bool CImportParamsModel::RefreshSheets(const QString &filePath)
{
    // False means nothing changed because the same file was already asked for, even if that asking
    // failed. Otherwise the result is true, and the list may be empty when the engine is missing,
    // fails or answers unreadable text.
    if (m_sheetsAsked && filePath == m_sheetsFile)
        return false;
    m_sheetsAsked = true;
    m_sheetsFile = filePath;
    m_sheets.clear();
    QString answer;
    if (!m_engine || FAILED(m_engine->GetSheets(filePath, &answer)))
        return true;
    pugi::xml_document doc;
    if (!LoadText(doc, answer))
        return true;
    for (pugi::xpath_node node : doc.select_nodes("//sheet")) {
        const pugi::xml_node sheet = node.node();
        if (sheet.attribute("name") && sheet.attribute("id"))
            m_sheets.push_back({sheet.attribute("id").as_int(), QString::fromUtf8(sheet.attribute("name").value())});
    }
    SortByName(m_sheets);
    return true;
}

bool CImportParamsModel::LoadScenarios(long lcid)
{
    // Asked once per model: later calls return false whatever lcid they pass, and a failed first
    // asking is not repeated.
    if (m_scenariosAsked)
        return false;
    m_scenariosAsked = true;
    m_scenarios.clear();
    QString answer;
    if (!m_engine || FAILED(m_engine->GetScenarios(lcid, &answer)))
        return true;
    pugi::xml_document doc;
    if (!LoadText(doc, answer))
        return true;
    for (pugi::xpath_node node : doc.select_nodes("//scenario")) {
        const pugi::xml_node s = node.node();
        if (s.attribute("name") && s.attribute("id") && s.attribute("type") && s.attribute("type").as_int() == m_type)
            m_scenarios.push_back({s.attribute("id").as_int(), QString::fromUtf8(s.attribute("name").value())});
    }
    SortByName(m_scenarios);
    return true;
}

void CImportParamsModel::ReadValues(const pugi::xml_node &from)
{
    // Missing attributes give 1, 0 and off, so a preset lacking one does not keep the earlier
    // value.
    linesFrom = 1;
    linesTo = 0;
    merge = false;
    divide = false;
    if (from.attribute("lines_from"))
        linesFrom = from.attribute("lines_from").as_int();
    if (from.attribute("lines_to"))
        linesTo = from.attribute("lines_to").as_int();
    merge = from.attribute("merge_nr_title").as_int() == 1;
    divide = from.attribute("resource_multiplyed").as_int() == 1;
}

bool CImportParamsModel::LoadScenario(long scenarioId)
{
    if (!m_engine || FAILED(m_engine->SelectScenario(scenarioId)))
        return false;
    QString answer;
    // On failure the document is emptied and Root() is null. Fields then lists nothing, Presets
    // lists only the defaults entry, and the preset calls fail.
    if (FAILED(m_engine->GetScenarioParams(0, &answer)) || !LoadText(*m_params, answer)) {
        m_params->reset();
        return false;
    }
    ReadValues(Root());
    m_description.clear();
    // Cleared first so the previous scenario's text is not kept; the call's result is not checked.
    m_engine->GetScenarioDescription(0, &m_description);
    return true;
}

std::vector<CImportFieldRow> CImportParamsModel::Fields() const
{
    std::vector<CImportFieldRow> rows;
    QStringList pairs;
    // Actual-cost scenarios take their field captions from another table, and fields lacking an id
    // or column are not listed.
    SplitResString(m_type == kImportActualCost ? kIdsImportCostFieldCaptions : kIdsImportFieldCaptions, pairs);
    for (pugi::xml_node field : Root().children("field")) {
        if (!field.attribute("id") || !field.attribute("column"))
            continue;
        const int id = field.attribute("id").as_int();
        rows.push_back({id, GetPairText(pairs, id), ColumnText(field.attribute("column").as_int()),
                        QString::fromUtf8(field.attribute("default").value())});
    }
    return rows;
}

QString CImportParamsModel::ColumnText(int column)
{
    // Columns count from 1 in the parameters and from 0 in the reader, and a column of 0 or less
    // means the field is ignored.
    return column > 0 ? CSpreadsheetReader::ColumnName(column - 1) : LoadString(kIdsImportIgnoreColumn);
}

int CImportParamsModel::ColumnChoiceCount(const QString &filePath, long worksheetId)
{
    CSpreadsheetReader reader;
    CSheetCells cells;
    // Worksheet ids count from 1 and the reader's sheets from 0. At least 26 columns are offered,
    // also when the file cannot be read.
    if (reader.Open(filePath) && reader.ReadSheet(int(worksheetId) - 1, cells))
        return std::max(26, cells.ColumnCount());
    return 26;
}

void CImportParamsModel::HandOver()
{
    if (m_engine)
        m_engine->SetScenarioParams(ToText(*m_params));
}

void CImportParamsModel::Store(const QString &filePath, long worksheetId, long scenarioId, long presetId)
{
    // The page's values reach the document only here. Without parameters nothing is written, yet
    // the document is still handed over.
    if (pugi::xml_node root = Root()) {
        XmlSetAttr(root, "file_path", filePath, false);
        SetInt(root, "lines_from", linesFrom);
        SetInt(root, "lines_to", linesTo);
        SetInt(root, "merge_nr_title", merge ? 1 : 0);
        SetInt(root, "resource_multiplyed", divide ? 1 : 0);
        if (worksheetId)
            SetInt(root, "worksheet", worksheetId);
    }
    HandOver();
    // The preset is remembered only for a nonzero scenario. A negative preset id stores nothing,
    // while 0 stores the defaults entry.
    if (scenarioId && presetId >= 0)
        WriteProfileInt(QLatin1String(kLocalSettings), PresetKey(scenarioId), int(presetId));
}

long CImportParamsModel::SavedPreset(long scenarioId)
{
    return GetProfileInt(QLatin1String(kLocalSettings), PresetKey(scenarioId), 0);
}

std::vector<CImportChoice> CImportParamsModel::Presets() const
{
    // Entry 0 is the engine's defaults, shown in angle brackets, and a preset with an empty name
    // shows the unnamed text.
    std::vector<CImportChoice> list{{0, QStringLiteral("<%1>").arg(LoadString(kIdsImportDefaults))}};
    for (pugi::xml_node preset : Root().children("preset")) {
        if (!preset.attribute("id") || !preset.attribute("name"))
            continue;
        const QString name = QString::fromUtf8(preset.attribute("name").value());
        list.push_back({preset.attribute("id").as_int(), name.isEmpty() ? LoadString(kIdsUnnamed) : name});
    }
    return list;
}

bool CImportParamsModel::ApplyPreset(long presetId)
{
    pugi::xml_node root = Root();
    if (!root || !m_engine)
        return false;
    pugi::xml_document defaults;
    pugi::xml_node preset;
    // Id 0 takes the defaults from the engine (kind 1) into a local document, which lives until
    // the fields are copied out of it.
    if (presetId == 0) {
        QString answer;
        if (FAILED(m_engine->GetScenarioParams(1, &answer)) || !LoadText(defaults, answer))
            return false;
        preset = defaults.child("scenario_params");
    } else {
        preset = root.find_child_by_attribute("preset", "id", QByteArray::number(qlonglong(presetId)).constData());
    }
    if (!preset)
        return false;
    ReadValues(preset);
    // The root's fields are replaced wholesale by the preset's. The row range and switches go only
    // to the members and reach the document at the next Store.
    XmlRemoveAllSelected(root, "field", false);
    for (pugi::xml_node field : preset.children("field"))
        root.append_copy(field);
    return true;
}

long CImportParamsModel::SavePreset(const QString &name)
{
    pugi::xml_node root = Root();
    if (!root)
        return 0;
    const int id = XmlNewUniqueId(m_params->document_element());
    pugi::xml_node preset = root.append_child("preset");
    XmlSetAttr(preset, "name", name, false);
    SetInt(preset, "id", id);
    // Copies the attributes as stored on the root, which carry the page's values only after Store
    // wrote them. The id returned is 0 when there are no parameters.
    for (const char *name : {"lines_from", "lines_to", "merge_nr_title", "resource_multiplyed"})
        if (pugi::xml_attribute a = root.attribute(name))
            preset.append_attribute(name).set_value(a.value());
    for (pugi::xml_node field : root.children("field"))
        preset.append_copy(field);
    return id;
}

bool CImportParamsModel::DeletePreset(long presetId)
{
    pugi::xml_node root = Root();
    pugi::xml_node preset =
        root.find_child_by_attribute("preset", "id", QByteArray::number(qlonglong(presetId)).constData());
    return preset && root.remove_child(preset);
}

bool CImportParamsModel::SetFieldColumn(int fieldId, int column)
{
    pugi::xml_node field = Root().find_child_by_attribute("field", "id", QByteArray::number(fieldId).constData());
    // The comma expression yields true once the attribute is set, and false when no field has that
    // id.
    return field && (SetInt(field, "column", column), true);
}

bool CImportParamsModel::SetFieldDefault(int fieldId, const QString &text)
{
    pugi::xml_node field = Root().find_child_by_attribute("field", "id", QByteArray::number(fieldId).constData());
    return field && (XmlSetAttr(field, "default", text, false), true);
}

void CImportParamsModel::SetNewSection(const QString &name)
{
    pugi::xml_node root = Root();
    if (!root)
        return;
    // An empty name removes the attribute; either way the engine gets the document at once.
    if (name.isEmpty())
        XmlRemoveAttr(root, "new_section", false);
    else
        XmlSetAttr(root, "new_section", name, false);
    HandOver();
}
