#pragma once

#include "platform/ComObject.h"

#include <QString>
#include <QUuid>

// The error record of the calling thread: a failing interface method sets
// it (its text and the interface id of the class that failed) and returns a
// failure code; the caller reads it. Plug-ins carry their own copies of this
// code, so the record lives on the thread object that all modules share.

// Replaces the thread's error record.
void SetErrorInfo(const QUuid &iid, const QString &text);
// Takes the thread's error record, leaving none; false when there is none.
bool GetErrorInfo(QUuid *iid, QString *text);

// Sets the record and returns E_FAIL, as a failing method reports.
inline HRESULT ReportError(const QUuid &iid, const QString &text)
{
    SetErrorInfo(iid, text);
    return E_FAIL;
}

// Answered by objects whose failures set the error record.
class ISupportErrorInfo : public IUnknown
{
public:
    // {DF0B3D60-548F-101B-8E65-08002B2BD119}
    static constexpr QUuid kIid{0xDF0B3D60, 0x548F, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19};

    // S_OK when failures of that interface set the error record, else S_FALSE.
    virtual HRESULT InterfaceSupportsErrorInfo(const QUuid &iid) = 0;
};
