#pragma once

#include "document/CostAmounts.h"

#include <QString>
#include <pugixml.hpp>

// What the walks over the estimate tree leave for one printed item.
struct CReportItemData
{
    // Amounts of the item's whole quantity and per unit, by cost component.
    CCostAmounts totalAmounts;
    CCostAmounts unitAmounts;
    // The printed sequence number, for example "2.3.".
    QString number;
    // Depth in the tree, 0 for the top level.
    int level = 0;
    // One-based index of the item's footnote, 0 for none.
    int noteIndex = 0;
    double unitHours = 0;
    double totalHours = 0;
    double hourlyRate = 0;
};

// The three values of one cost record that the report shows.
struct CRecordValues
{
    double price = 0;
    // Value per unit of the work.
    double unitValue = 0;
    double total = 0;
};

// The attributes of an item or cost record element that the report reads,
// found in one look at all of them; each null when the element has none. Of
// two attributes of one name the first counts, as a lookup by name finds it.
struct CElementAttributes
{
    // The element's attributes; a name in the print language is the name's
    // attribute with the language's suffix (which may be empty).
    void Read(pugi::xml_node element, const char *printSuffix);

    const char *type = nullptr;
    const char *order = nullptr;
    const char *lcid = nullptr;
    // The name and the second name, plain and in the print language.
    const char *name = nullptr;
    const char *printName = nullptr;
    const char *name2 = nullptr;
    const char *printName2 = nullptr;
    const char *code = nullptr;
    const char *codeNorms = nullptr;
    const char *comment = nullptr;
    const char *motive = nullptr;
    const char *unit = nullptr;
    const char *unitId = nullptr;
    // item_fmt, then its switches _prn_exp, _prn_sal, _prn_mat, _prn_amo
    // and _prn_oth.
    const char *format[6] = {};

    // The language id as XmlGetLcid reads it, -1 for none.
    int Lcid() const;
};

// The format of a report row. A child starts from its parent's and takes
// every format attribute its own element has; item_fmt itself is never
// inherited.
class CItemFormat
{
public:
    // item_fmt bits.
    enum : int {
        kPageBreak = 0x01,
        kTextColour = 0x04,
        kBackColour = 0x08,
        kOnComment = 0x10,
        kOffComment = 0x20,
        kAltComment = 0x40,
        kHeading = 0x80,
    };

    // The item's format bits from item_fmt, 0 when absent.
    void Read(pugi::xml_node node);
    // Read, and the print switches the element has.
    void ReadElement(pugi::xml_node node);
    // The same from the element's attributes read before.
    void ReadElement(const CElementAttributes &attributes);

    int itemFmt = 0;
    int alternative = 0;
    // Set by the change-act tables for the rows they hand down.
    int changeAct = 0;
    // 1: the children are not printed.
    int prnExp = 0;
    // 2: the cost kind's amount is left out of the consumption values.
    int prnSal = 0;
    int prnMat = 0;
    int prnAmo = 0;
    int prnOth = 0;
};
