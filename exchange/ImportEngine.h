#pragma once

#include "platform/ComObject.h"

#include <QString>
#include <pugixml.hpp>

// The import component: reads spreadsheets by scenarios (a column mapping
// with row range and switches per scenario) into XML. Failures set the
// thread's error record and return a failure code.
class IImportEngine : public IUnknown
{
public:
    // {5E2A7C31-9B04-4D8E-A1F6-3C7D20B9E415}
    static constexpr QUuid kIid{0x5E2A7C31, 0x9B04, 0x4D8E, 0xA1, 0xF6, 0x3C, 0x7D, 0x20, 0xB9, 0xE4, 0x15};

    // Kept so that the operations stay in their slots.
    virtual HRESULT Reserved1() = 0;
    // "<sheets><sheet id='1' name='…'/>…</sheets>"; no sheet for a file
    // that cannot be read (the error record says why).
    virtual HRESULT GetSheets(const QString &filePath, QString *out) = 0;
    // "<scenarios><scenario id type name/>…</scenarios>", names in the language.
    virtual HRESULT GetScenarios(long lcid, QString *out) = 0;
    virtual HRESULT SelectScenario(long scenarioId) = 0;
    // kind 0: the selected scenario's current parameters (presets included),
    // 1: its defaults. Root `scenario_params`.
    virtual HRESULT GetScenarioParams(long kind, QString *out) = 0;
    // Keeps the parameters of the selected scenario for later runs.
    virtual HRESULT SetScenarioParams(const QString &xml) = 0;
    virtual HRESULT Reserved2() = 0;
    // Appends `import_data` with the rows of the selected scenario's file,
    // worksheet and row range to the document.
    virtual HRESULT ImportData(pugi::xml_document *doc) = 0;
    virtual HRESULT GetScenarioDescription(long kind, QString *out) = 0;
};

// {B3D86F10-27C4-4A9B-8E52-D14F6A0C9E73}
inline constexpr QUuid kClsidImportEngine{0xB3D86F10, 0x27C4, 0x4A9B, 0x8E, 0x52, 0xD1, 0x4F, 0x6A, 0x0C, 0x9E, 0x73};

// Scenario types: what a scenario's rows become.
inline constexpr long kImportEstimateItems = 0;
inline constexpr long kImportActualCost = 100;
inline constexpr long kImportPriceOffers = 300;
