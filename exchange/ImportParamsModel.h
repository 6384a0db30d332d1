#pragma once

#include "exchange/ImportEngine.h"
#include "platform/XmlDom.h"

#include <QString>
#include <vector>

// An entry of the page's combo boxes and lists: a name with its id.
struct CImportChoice
{
    long id = 0;
    QString name;
};

// One row of the field list.
struct CImportFieldRow
{
    int id = 0;
    QString caption;
    QString column; // the column's letters, or the "ignore" text
    QString def;
};

// What the import parameters page knows without its widgets: the import
// component, the worksheets and scenarios it offers, the parameters
// document of the chosen scenario with its presets, and the row and switch
// values. The component is never called when it could not be made.
class CImportParamsModel
{
public:
    explicit CImportParamsModel(long scenarioType);

    // Through the plug-in loader; false leaves no component.
    bool CreateEngine();
    void SetEngine(ComPtr<IImportEngine> engine) { m_engine = std::move(engine); }
    IImportEngine *Engine() const { return m_engine.Get(); }
    long ScenarioType() const { return m_type; }

    // The worksheets of the file, sorted by name; asked again only when the
    // file is another than last time. True when the list was refilled.
    bool RefreshSheets(const QString &filePath);
    const std::vector<CImportChoice> &Sheets() const { return m_sheets; }
    // The scenarios of the page's type, sorted by name; asked once.
    bool LoadScenarios(long lcid);
    const std::vector<CImportChoice> &Scenarios() const { return m_scenarios; }

    // Selects the scenario in the component and reads its parameters; false
    // when they cannot be read (the values stay as they were).
    bool LoadScenario(long scenarioId);
    std::vector<CImportFieldRow> Fields() const;
    QString Description() const { return m_description; }
    bool SwitchesEnabled() const { return m_type == kImportEstimateItems; }

    // Writes the values into the parameters and hands them to the component;
    // remembers the preset used with the scenario.
    void Store(const QString &filePath, long worksheetId, long scenarioId, long presetId);

    // The defaults entry (id 0) first, then the saved presets.
    std::vector<CImportChoice> Presets() const;
    // Takes the preset's (or, for 0, the component's default) rows, switches
    // and fields into the parameters; false when there is no such preset.
    bool ApplyPreset(long presetId);
    // A new preset of the current values; its id.
    long SavePreset(const QString &name);
    bool DeletePreset(long presetId);
    // The preset last used with the scenario (profile), 0 for the defaults.
    static long SavedPreset(long scenarioId);

    // 0 ignores the field.
    bool SetFieldColumn(int fieldId, int column);
    bool SetFieldDefault(int fieldId, const QString &text);
    // The column choices of the editor: every column of the worksheet's
    // used range, at least A to Z.
    static int ColumnChoiceCount(const QString &filePath, long worksheetId);
    // "A".. for 1.., the ignore text for 0.
    static QString ColumnText(int column);

    void SetNewSection(const QString &name);

    XmlDocPtr ParamsDoc() const { return m_params; }

    int linesFrom = 1;
    int linesTo = 0;
    bool merge = false;
    bool divide = false;

private:
    pugi::xml_node Root() const;
    void ReadValues(const pugi::xml_node &from);
    void HandOver();

    long m_type;
    ComPtr<IImportEngine> m_engine;
    XmlDocPtr m_params;
    QString m_sheetsFile;
    bool m_sheetsAsked = false;
    bool m_scenariosAsked = false;
    std::vector<CImportChoice> m_sheets;
    std::vector<CImportChoice> m_scenarios;
    QString m_description;
};
