#pragma once

#include "platform/ComObject.h"

#include <QString>

// The interface of the optional catalogue-provider components (plug-ins).
// A component names the catalogue it serves (an XML catalogue's path or a
// database connection description) and turns enciphered stored values into
// plain ones; how it does that is its own business.
class ICatalogProvider : public IUnknown
{
public:
    // {5A70F96E-45D3-4650-94D0-1E2C51788030}
    static constexpr QUuid kIid{0x5A70F96E, 0x45D3, 0x4650, 0x94, 0xD0, 0x1E, 0x2C, 0x51, 0x78, 0x80, 0x30};

    virtual HRESULT GetSourceString(QString *source) = 0;
    // A DataSourceMode: 0 XML file, 1 database.
    virtual HRESULT GetSourceMode(long *mode) = 0;
    virtual HRESULT DecodeValue(const QString &stored, QString *plain) = 0;
    virtual HRESULT GetText1(QString *text) = 0;
    virtual HRESULT GetText2(QString *text) = 0;
};
