#pragma once

// Report scenarios for tests, in the plug-in libvelm_test_scenarios.so.
// Each appends a small fixture table and records every call it receives
// in a log that the log class reads back.
#include "platform/ComObject.h"

#include <QStringList>

namespace TestScenarios {

// Type 1, number 3, order 10: a name and profiles with ' & < " in them.
inline constexpr QUuid kAwkward{0x0B1A8002, 0x8F75, 0x435A, 0x99, 0xF4, 0xF1, 0xBC, 0x09, 0x08, 0xD5, 0xF9};
// Type 1, number 40, built for another version of the report contract.
inline constexpr QUuid kOtherVersion{0x39F13BBE, 0x45F2, 0x4C58, 0xAA, 0x51, 0xD3, 0x23, 0xC3, 0x26, 0xC7, 0x1E};
// Type 1, number 7, order 20: three profiles, options of its own.
inline constexpr QUuid kEstimate{0x5754F8FA, 0x7FE5, 0x4C2A, 0x89, 0xF5, 0xCA, 0xB2, 0x54, 0xB9, 0x44, 0x75};
// Type 302, number 12, order 5: its report fails with kFailureText.
inline constexpr QUuid kFailing{0xCB85993A, 0x285D, 0x433E, 0x90, 0xA6, 0xE5, 0xCA, 0xE9, 0x2F, 0x8A, 0x26};
// Type 1, number 1, order 15: one profile.
inline constexpr QUuid kSummary{0xF2463FEB, 0xB566, 0x465F, 0xAE, 0x69, 0x94, 0x8F, 0xA1, 0x53, 0x17, 0xB1};
// The call log (registered as a class, not as a scenario).
inline constexpr QUuid kCallLog{0x68C33968, 0x9197, 0x4B43, 0xB4, 0x81, 0x26, 0x19, 0xB3, 0x90, 0xE5, 0x1A};

// The empty interface whose id the failing scenario's errors carry.
// {5EA95A6D-EA7B-4A53-B5BC-DDB022077C0C}
inline constexpr QUuid kFailingErrorIid{0x5EA95A6D, 0xEA7B, 0x4A53, 0xB5, 0xBC, 0xDD, 0xB0, 0x22, 0x07, 0x7C, 0x0C};
inline constexpr const char *kFailureText = "Error while populating data.";

inline constexpr const char *kLibrary = "libvelm_test_scenarios.so";

// The calls the scenarios received, one line each:
// "<number>#<object> <method>[ <argument>]", objects numbered from 1 in
// the order they were made; "<number>#<object> made" and "... ended" mark
// their lives.
class ITestCallLog : public IUnknown
{
public:
    // {18E403C9-45D3-4D4B-AA19-E303AF987169}
    static constexpr QUuid kIid{0x18E403C9, 0x45D3, 0x4D4B, 0xAA, 0x19, 0xE3, 0x03, 0xAF, 0x98, 0x71, 0x69};

    virtual HRESULT GetCalls(QStringList *calls) = 0;
    virtual HRESULT Clear() = 0;
    // Scenario objects alive.
    virtual HRESULT GetLiveObjects(long *count) = 0;
};

} // namespace TestScenarios
