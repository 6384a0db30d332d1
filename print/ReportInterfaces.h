#pragma once

#include "platform/ComObject.h"

#include <QString>
#include <utility>
#include <vector>

class CPrintTable;
struct ReportInParam;

// The report interfaces: the print job and the print dialog talk to the
// report engine (IReportEngine); the engine talks to the report scenarios
// of the plug-ins (IReportInterface). Slot order, ids, result codes and
// error texts are a contract between separately built modules. Nothing
// calls them late-bound, so there is no type library.

// The report engine plug-in's classes.
// {E67475DB-D850-4CE9-84AC-B9E2969AEFE9}
inline constexpr QUuid kClsidReportEngine{0xE67475DB, 0xD850, 0x4CE9, 0x84, 0xAC, 0xB9, 0xE2, 0x96, 0x9A, 0xEF, 0xE9};
// A sample scenario class; registered as a class, never as a scenario.
// {71F9E105-7EEC-4A48-82F2-CFB6E82889A5}
inline constexpr QUuid kClsidReportInterface{0x71F9E105, 0x7EEC, 0x4A48, 0x82, 0xF2, 0xCF,
                                             0xB6,       0xE8,   0x28,   0x89, 0xA5};

// The section of the registration file that lists the scenario classes:
// key the class id braced and in capitals, value the description.
inline constexpr const char *kReportScenariosSection = "ReportScenarios";

class IReportEngine : public IUnknown
{
public:
    // {BDE3FE61-4575-405A-B40D-92F18A5C1C48}
    static constexpr QUuid kIid{0xBDE3FE61, 0x4575, 0x405A, 0xB4, 0x0D, 0x92, 0xF1, 0x8A, 0x5C, 0x1C, 0x48};

    // The scenario list of the current type, "<scenarios>...</scenarios>",
    // with the scenarios' texts in that language. Always S_OK.
    virtual HRESULT GetScenarios(long lcid, QString *out) = 0;
    // Activates a scenario listed earlier by this engine, with a profile.
    virtual HRESULT SetActiveScenario(long scenarioId, long profileId) = 0;
    // The last four forward to the active scenario and return its result.
    virtual HRESULT InitializeScenario(const QString &in) = 0;
    // The scenario type that later listings show. Always S_OK.
    virtual HRESULT Initialize(long type) = 0;
    virtual HRESULT DoScenarioReport(ReportInParam *inParam) = 0;
    virtual HRESULT ShowScenarioProfileOptions() = 0;
    virtual HRESULT IsScenarioOptions(long *isOptions) = 0;
};

class IReportInterface : public IUnknown
{
public:
    // {81D09798-1D26-4292-B0D5-154C176CE059}
    static constexpr QUuid kIid{0x81D09798, 0x1D26, 0x4292, 0xB0, 0xD5, 0x15, 0x4C, 0x17, 0x6C, 0xE0, 0x59};

    // Appends the report's tables to the record's array; may set its
    // placeholder row.
    virtual HRESULT DoReport(ReportInParam *inParam) = 0;
    virtual HRESULT GetDescription(long lcid, QString *out) = 0;
    // A number unique among the registered scenarios.
    virtual HRESULT GetID(long *id) = 0;
    virtual HRESULT GetName(long lcid, QString *out) = 0;
    // Prepares the module for reports; called before every report.
    virtual HRESULT Initialize(const QString &in) = 0;
    virtual HRESULT ShowOptions() = 0;
    virtual HRESULT SetActiveProfile(long profileId) = 0;
    // The document or print kind the scenario serves.
    virtual HRESULT GetType(long *type) = 0;
    // "<profile id='%i' name='%s'/>" per profile, without separators.
    virtual HRESULT GetProfiles(long lcid, QString *out) = 0;
    virtual HRESULT IsOptions(long *isOptions) = 0;
    // The sort key in the print dialog.
    virtual HRESULT GetOrder(long *order) = 0;
};

// The report in pieces: interfaces an object may answer besides those
// above, found through QueryInterface; whoever finds none makes the calls
// above as before, so objects built without them keep working.
//
// The rows of a report's long table that a scenario hands over later, in
// pieces, for a preview that shows its first pages meanwhile. They go into
// one table, in order, at one place: the rows before that place are final,
// those after it (the totals under the body, say) stay after it.
class IReportPendingRows : public IUnknown
{
public:
    // {3C0B7A52-8E0D-4F4B-9A61-2D5E47B1C9E3}
    static constexpr QUuid kIid{0x3C0B7A52, 0x8E0D, 0x4F4B, 0x9A, 0x61, 0x2D, 0x5E, 0x47, 0xB1, 0xC9, 0xE3};

    // The table that takes the rows, one of the report's appended tables.
    virtual HRESULT GetTable(CPrintTable **table) = 0;
    // At least `rows` more rows (fewer at the end) put in their place;
    // `ready` gets the count of the table's rows before that place, `done`
    // 1 once every row is there. A failure (the document closed or changed
    // since the report) leaves the table as it was and ends the rows.
    virtual HRESULT AddRows(long rows, long *ready, long *done) = 0;
};

// Answered by a scenario that can hand over the bulk of a report later.
class IReportInPieces : public IUnknown
{
public:
    // {9F4E21C6-53A7-4D0B-8C3E-6B7A15D8E042}
    static constexpr QUuid kIid{0x9F4E21C6, 0x53A7, 0x4D0B, 0x8C, 0x3E, 0x6B, 0x7A, 0x15, 0xD8, 0xE0, 0x42};

    // DoReport, but the rows of a long table may come later through
    // `pending` (null when the report is whole). The tables are complete
    // once every pending row is added; releasing `pending` before drops the
    // rest.
    virtual HRESULT DoReportInPieces(ReportInParam *inParam, IReportPendingRows **pending) = 0;
};

// Answered by an engine that forwards DoReportInPieces; a scenario without
// it reports whole, as DoScenarioReport.
class IReportEngineInPieces : public IUnknown
{
public:
    // {D27A6B18-0F4C-4E95-B3D1-7C2E98A4F651}
    static constexpr QUuid kIid{0xD27A6B18, 0x0F4C, 0x4E95, 0xB3, 0xD1, 0x7C, 0x2E, 0x98, 0xA4, 0xF6, 0x51};

    virtual HRESULT DoScenarioReportInPieces(ReportInParam *inParam, IReportPendingRows **pending) = 0;
};

// Answered through QueryInterface by every object built against this
// version of the report contract (the interfaces above, the report input
// record and the printable tables). Any change to them takes a new id, so
// a plug-in built for another version answers no longer and the engine
// skips its classes as it skips those that cannot be created.
class IReportContract : public IUnknown
{
public:
    // {5158790E-8EDF-4D93-A716-E664B600EB94}: version 3, cells in their rows' arrays.
    static constexpr QUuid kIid{0x5158790E, 0x8EDF, 0x4D93, 0xA7, 0x16, 0xE6, 0x64, 0xB6, 0x00, 0xEB, 0x94};
};

// The engine's error texts.
inline constexpr const char *kReportErrorNoActiveScenario =
    "ERROR - No active scenario (use SetActiveScenario method)!";
inline constexpr const char *kReportErrorScenarioNotFound = "ERROR - Scenario GUID not found (not a valid ID)!";
inline constexpr const char *kReportErrorCreateFailed = "ERROR - CreateInstance failed for current scenario!";

// Text made safe for an XML attribute in single or double quotes.
QString EscapeXmlAttribute(const QString &text);
// A scenario's profile list, in the order given.
QString FormatProfileList(const std::vector<std::pair<long, QString>> &profiles);
// One element of the engine's scenario list; the profile list is its content.
QString FormatScenarioEntry(long id, const QString &clsid, long order, const QString &name, const QString &description,
                            const QString &profiles);
