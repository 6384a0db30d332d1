#pragma once

#include <QString>
#include <vector>

class CDataSource;

// Changes to the price database as the prices dialog makes them, without
// widgets: records (sections and resources), price rows and the norm-based
// conversion of a price. Every operation takes the source, the dialog's
// resource kind bit and variant, and record ids; on a database source the
// writes of one operation commit together or not at all.

// Tool factor of a tool amortisation resource: units of its unit id in one
// month of 22 days of 8 hours.
double ToolUnitFactor(int unitId);
// Converts a unit price into the price of a norm unit (towardNormUnit) or
// back. False, leaving result alone, for a null result or a kind other than
// 32, 64 and 128. Nothing is rounded.
bool ConvertNormPrice(int kind, int aux, int unitId, double value, bool towardNormUnit, double norm, double normUnit,
                      double *result);
// The same with the norm values of the price database record the estimate
// resource's clx_name_id names (norms of 0 without one).
bool CalcNormUnitPrice(CDataSource *source, int kind, int aux, double value, bool towardNormUnit,
                       const QString &clxNameId, double *result);

// Network user modes 1 and 3 change nothing in the price database.
bool IsPriceDatabaseReadOnly(CDataSource *source);

// Optional fields of a new resource.
struct PriceResourceFields
{
    QString name; // empty: "nenosaukts"
    QString unit;
    int unitId = -1;
    QString code;
    QString amountFormula;
};
// A resource of the copied items (the subitem elements of a copy-paste
// block's text) that paste special adds, with its one price row.
struct PastedPriceResource
{
    PriceResourceFields fields;
    double price = 0;
    int group = -2; // -2: none given
};
// The block's subitems of the kind (a missing type is 256) and variant
// that have a name, in block order; the quantity (count_ex, else count)
// only withAmounts.
std::vector<PastedPriceResource> PastedPriceResources(const QString &blockText, int kind, int aux, bool withAmounts);

// Sibling records of a class (sections or resources) of the kind and
// variant under the parent (0: the top level).
int CountPriceSiblings(CDataSource *source, int kind, bool aux, bool section, int parentId);
// Adds a section (complex: clx = 1) or a resource below the parent (0: the
// top level) at the order, shifting the later siblings of its class; the
// new record's id, or 0.
int AddPriceSection(CDataSource *source, int kind, bool aux, int parentId, int order, bool complex);
int AddPriceResource(CDataSource *source, int kind, bool aux, int parentId, int order,
                     const PriceResourceFields &fields = {});
// Deletes a section or resource with its subtree and then closes the gap in
// its siblings' orders; a refused delete leaves every order as it was. On
// a database source a provider root also takes every record and price row
// of its provider of the kind and variant.
bool DeletePriceRecord(CDataSource *source, int kind, bool aux, bool section, int id);
// Stores the orders of two records of a class together (a move).
bool StorePriceOrders(CDataSource *source, bool section, int firstId, int firstOrder, int secondId, int secondOrder);
// Orders the sections or resources under the parent (0: the top level) by
// their name in the interface language, case-insensitively.
bool SortPriceLevel(CDataSource *source, int kind, bool aux, bool section, int parentId);
// Renames a section or resource (trimmed; the language variant through the
// cursor). False for an empty name or a provider record or root.
bool RenamePriceRecord(CDataSource *source, bool section, int id, const QString &name);

// Price rows of a resource, in order: their ids.
std::vector<int> PriceRowIds(CDataSource *source, int resourceId);
// What a new price row of labour or machinery takes from the classifier
// type of its section: the type's hourly rate as the norm-unit price, and
// that rate converted into the unit price with the resource's norms.
struct PriceRowRate
{
    int kind = 64;
    int aux = 0;
    int sectionId = 0;
    int unitId = 0;
    double norm = 0;
    double normUnit = 0;
};
// A new price row at the order, later rows shifted, stamped; with a group
// >= -1 stored as its price_group. With a rate, kinds 32 and 128 without aux
// whose section names a known classifier type take their prices from it.
// Its id, or 0.
int AddPriceRow(CDataSource *source, int resourceId, int order, double amount, int group = -2,
                const PriceRowRate *rate = nullptr);
// Deletes the rows and numbers the kept ones 0, 1, 2 ... in their order.
bool DeletePriceRows(CDataSource *source, int resourceId, const std::vector<int> &rowIds);
// Exchanges the orders of two price rows.
bool SwapPriceOrder(CDataSource *source, int firstRowId, int secondRowId);
// Gives the row the group and takes it from every other row of the
// resource that held it (they get -1); auto_value 0, stamped.
bool StorePriceGroup(CDataSource *source, int resourceId, int rowId, int group);

// The source text of a row; auto_value 0, stamped.
bool StorePriceSource(CDataSource *source, int rowId, const QString &text);

// A price as typed: a number with a comma or a point, or nothing (0).
bool IsPriceNumber(const QString &text);

// What an edited price cell stores on a resource.
struct PriceCellInput
{
    int kind = 64;
    int aux = 0;
    bool subResource = false; // inside a complex section: the other price follows
    bool unitColumn = false;  // amount_unit was edited, else amount
    int unitId = 0;
    double norm = 0;
    double normUnit = 0;
};
struct PriceCellResult
{
    double value = 0; // rounded to two decimals
    double other = 0; // the other price on sub-resources
};
// Stores a typed price: refused (nothing written) when the text is no
// number; rounded to two decimals, auto_value 0, stamped.
bool StorePriceCell(CDataSource *source, int rowId, const QString &text, const PriceCellInput &in,
                    PriceCellResult *result = nullptr);
// After a norm changed: the other price of each row recomputed from amount
// (fromAmountUnit false) or from amount_unit, rounded to two decimals,
// stamped; values gets the new prices in row order. False, with nothing
// written, for a kind that does not convert.
bool RecalcPriceRows(CDataSource *source, const std::vector<int> &rowIds, bool fromAmountUnit, const PriceCellInput &in,
                     std::vector<double> *values = nullptr);
// The per-day rule of labour and machinery: 8 / v to four decimals, 0 for 0.
double PerDayCounterpart(double value);

// The record fields of the dialog's detail area, as typed.
struct PriceRecordInput
{
    QString code, comment, amountFormula, motive;
    QString names[3]; // name_1062, name_1033, name_1049
    QString norm, normUnit;
    QString unit;
    int unitId = 0;
    QString normUnitUnit;
    int normUnitUnitId = 0;
    int clxType = 0;
};
inline constexpr int kPriceTextLimit = 255;
// 0 when every field the page exchanges is valid, else the control id of
// the first that is not: 1003 / 1004 over 255 characters, 1328 / 1329 no
// number.
int ValidatePriceRecordInput(const PriceRecordInput &in, int page, int kind, int aux);
// Writes the fields the page and kind exchange into the record (unstamped);
// false when the input is invalid, the record is missing, or the user may
// not write.
bool StorePriceRecordFields(CDataSource *source, int page, int kind, int aux, int id, const PriceRecordInput &in);

// The classifier types of a kind and variant (professions or machines with
// their hourly rates, norm and norm_calc), in order.
struct ClassifierTypeRow
{
    int id = 0;
    QString name;
    double norm = 0;
    double normCalc = 0;
    int dateModified = 0; // whole days, 0 when never stamped
};
std::vector<ClassifierTypeRow> ReadClassifierTypes(CDataSource *source, int kind, bool aux);
// A new, unnamed type at the order (later types shifted), stamped; its id or 0.
int AddClassifierType(CDataSource *source, int kind, bool aux, int order);
// Deletes the types and numbers the kept ones 0, 1, 2 ...
bool DeleteClassifierTypes(CDataSource *source, int kind, bool aux, const std::vector<int> &ids);
bool SwapClassifierTypeOrder(CDataSource *source, int firstId, int secondId);
// An edited cell: column 0 the name (with its language variant), 1 norm,
// 2 norm_calc; stamped. A rate that is no number is refused. shown gets the
// text the cell then shows.
bool StoreClassifierTypeCell(CDataSource *source, int id, int column, const QString &text, QString *shown = nullptr);
