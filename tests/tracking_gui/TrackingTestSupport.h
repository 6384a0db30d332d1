#pragma once

#include "common/TestSupport.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"

#include <gtest/gtest.h>

// The estimate of the tracking tests: an acts header in sum mode, three acts
// (two on one date) and two invoices, the first linked to act 1.
inline const char *const kActsEstimate = R"(<data_file type="standart">
<general><company name="SIA A" boss="" responsible=""/><document><customer name="B" boss="Pēteris Kalns" bosstitle="Direktors"/></document></general>
<t_o_certificates data_type="1" last_selected="2">
<t_o_certificate id="1" num="1" date_year="2009" date_month="3" date_day="5" sum="100.00"><t_o_certificate_fin_doc id="11"/></t_o_certificate>
<t_o_certificate id="2" num="2" date_year="2009" date_month="4" date_day="5" sum="50.00"/>
<t_o_certificate id="3" num="3" date_year="2009" date_month="4" date_day="5"/>
</t_o_certificates>
<financial_documents>
<invoice id="12" date="39878" sum="50,00" order="1" type="1"/>
<invoice id="11" date="39877" sum="100,00" desc="x" order="0" type="0"/>
</financial_documents>
</data_file>)";

inline XmlDocPtr TrackingDoc(const char *xml = kActsEstimate)
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadXml(doc.get(), xml));
    return doc;
}

// Numbers with a decimal comma for one test.
struct ScopedDecimalComma
{
    ScopedDecimalComma() { SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')}); }
    ~ScopedDecimalComma() { SetNumberLocale(NumberLocale{}); }
};

inline InPlaceEditNotify TextEdit(int row, int column, const QString &text, int endKey = 0)
{
    InPlaceEditNotify notify;
    notify.mask = InPlaceEditNotify::MaskText;
    notify.item = row;
    notify.subItem = column;
    notify.text = text;
    notify.endKey = endKey;
    return notify;
}

inline InPlaceEditNotify ListEdit(int row, int column, int value)
{
    InPlaceEditNotify notify = TextEdit(row, column, QString());
    notify.mask |= InPlaceEditNotify::MaskParam;
    notify.param = value;
    return notify;
}
