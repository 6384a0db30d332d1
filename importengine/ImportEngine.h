#pragma once

#include "exchange/ImportEngine.h"
#include "platform/ErrorInfo.h"

#include <pugixml.hpp>

// The program's import component. Scenarios come from the shipped
// import_scenarios.xml beside the program; each scenario's parameters, as
// the caller last set them, are kept in import_params.xml of the user data
// folder.
class CImportEngine : public CComObject<IImportEngine, ISupportErrorInfo>
{
public:
    CImportEngine();
    ~CImportEngine() override;

    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT GetSheets(const QString &filePath, QString *out) override;
    HRESULT GetScenarios(long lcid, QString *out) override;
    HRESULT SelectScenario(long scenarioId) override;
    HRESULT GetScenarioParams(long kind, QString *out) override;
    HRESULT SetScenarioParams(const QString &xml) override;
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT ImportData(pugi::xml_document *doc) override;
    HRESULT GetScenarioDescription(long kind, QString *out) override;

    HRESULT InterfaceSupportsErrorInfo(const QUuid &iid) override;

private:
    HRESULT Error(const QString &text);
    pugi::xml_node Scenario(long id) const;
    // The kept parameters of a scenario, else its defaults.
    pugi::xml_node CurrentParams(long id) const;
    bool SaveParams();

    pugi::xml_document m_scenarios;
    pugi::xml_document m_params;
    long m_selected = -1;
    long m_lcid = 1062;
    bool m_loaded = false;
};
