#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class CCatalogCursor;
class CDataSource;

// The price database as the prices dialog and the price pane show it: node
// images, the price list's columns, the enabling of the dialog's toolbars,
// the visibility of its detail controls per page, the labels, and the reads
// of one tree level and of one record. No widgets.

// Node kinds of the price database rows (their images, TreeImageToKind).
bool IsSectionKind(int kind);
// 9 own resource, 12 provider resource, 11 / 14 price rows, 10 own section,
// 15 own complex section, 13 / 16 provider sections, 17 provider root.
int TreeImageFor(bool section, bool priceRow, bool complex, int providerId, bool providerRoot);
// From the record under the cursor; without one 10 for a section, else 9.
int TreeImageOfRecord(CCatalogCursor *cursor, bool section, bool priceRow);

// Column ids of the price list.
enum PriceColumnId {
    PriceColumnAmount = 0,
    PriceColumnGroup = 1,
    PriceColumnSource = 2,
    PriceColumnDate = 3,
    PriceColumnLastSelected = 4,
    PriceColumnAmountUnit = 0x10,
};
// Column flags: not editable, and the in-place editor in the high byte.
inline constexpr unsigned kPriceColumnReadOnly = 0x1;
inline constexpr unsigned kPriceColumnTextEditor = 0x100;
inline constexpr unsigned kPriceColumnListEditor = 0x400;

struct PriceColumnRow
{
    int set;            // the page that shows it
    int kind;           // 0: any resource kind
    int aux;            // -1: either variant
    unsigned captionId; // string id
    int width;
    unsigned flags;
    int columnId;
};
inline constexpr int kPriceColumnRowCount = 29;
const std::array<PriceColumnRow, kPriceColumnRowCount> &PriceColumnTable();
// Table rows of a set for the dialog's kind and variant, in table order.
std::vector<int> PriceColumnRows(int set, int kind, int aux);
// The id maps of a column set: -1 outside the set.
int PriceColumnOfId(int set, int columnId);
int PriceIdOfColumn(int set, int column);
// Width key under "ListColumnWidth": parent id, list id, set, table row.
QString PriceColumnWidthKey(unsigned parentId, unsigned listId, int set, int row);
inline constexpr int kPriceColumnMinWidth = 5;

// Commands of the dialog's toolbars.
enum PricesDlgCommand {
    kCmdPricesNewRow = 32815,
    kCmdPricesDeleteRow = 32816,
    kCmdPricesRowUp = 32817,
    kCmdPricesRowDown = 32818,
    kCmdPricesRowUpKey = 33043,
    kCmdPricesRowDownKey = 33044,
    kCmdPricesNewCostUnit = 32885,
    kCmdPricesNewSection = 32897,
    kCmdPricesNewComplex = 32996,
    kCmdPricesNewSubCostUnit = 33003,
    kCmdPricesNewSubsection = 32899,
    kCmdPricesNewSubComplex = 33002,
    kCmdPricesDeleteItem = 32840,
    kCmdPricesMoveUp = 32783,
    kCmdPricesMoveDown = 32784,
    kCmdPricesRename = 32886,
    kCmdPricesSort = 33116,
    kCmdPricesPasteSpecial = 57639,
    kCmdPricesRecalcGroups = 32898,
    kCmdPricesPrint = 32796,
    kCmdPricesExport = 33008,
    kCmdPricesMore = 1022,
    kCmdPricesFindInEstimate = 32861,
    kCmdPricesSetColumn = 33006,
    kCmdPricesSavePrice = 32991,
    kCmdPricesDeleteEstimateRecord = 33059,
};
// The mode 0 toolbar buttons in toolbar order (list 156, then tree 220).
inline constexpr int kPricesListToolbar0[] = {kCmdPricesNewRow, kCmdPricesDeleteRow, 0, kCmdPricesRowUp,
                                              kCmdPricesRowDown};
inline constexpr int kPricesTreeToolbar0[] = {
    kCmdPricesNewCostUnit,    kCmdPricesNewSection,    kCmdPricesNewComplex,    0,
    kCmdPricesNewSubCostUnit, kCmdPricesNewSubsection, kCmdPricesNewSubComplex, 0,
    kCmdPricesDeleteItem,     kCmdPricesMoveUp,        kCmdPricesMoveDown,      0,
    kCmdPricesRecalcGroups,   kCmdPricesPrint,         kCmdPricesExport};
inline constexpr int kPricesListToolbar1[] = {kCmdPricesFindInEstimate, 0, kCmdPricesSetColumn, 0, kCmdPricesSavePrice};
inline constexpr int kPricesTreeToolbar1[] = {kCmdPricesDeleteEstimateRecord};

struct PricesToolbarInput
{
    int mode = 0;
    int netUserMode = 0;
    int printRight = 0; // user right 8; 2 is no access
    bool hasItem = false;
    int kind = -1;       // node kind of the selected item
    int page = 0;        // its page
    int parentKind = -1; // node kind of its parent
    int previousKind = -1;
    int nextKind = -1;
    int resourceKind = 64;
    bool auxiliary = false;
    int selectedRows = 0;
    int rowCount = 0;
    int selectedRow = -1; // the first selected row
};
// Whether the toolbar button of the command is enabled; false for commands
// of no toolbar.
bool PricesToolbarEnabled(const PricesToolbarInput &in, int command);

// Detail controls of the dialog.
enum PricesDlgControl {
    kIdcPricesTree = 1014,
    kIdcPricesCode = 1003,
    kIdcPricesComment = 1004,
    kIdcPricesAmount = 1005,
    kIdcPricesExtendedName = 1006,
    kIdcPricesList = 1076,
    kIdcPricesGroupBox = 1077,
    kIdcPricesListToolbar = 1078,
    kIdcPricesTreeToolbar = 1079,
    kIdcPricesTreeLabel = 1134,
    kIdcPricesEstimateLabel = 1135,
    kIdcPricesSplitter = 1151,
    kIdcPricesTotals = 1168,
    kIdcPricesCodeLabel = 1179,
    kIdcPricesUnit = 1181,
    kIdcPricesUnitLabel = 1182,
    kIdcPricesListPlace = 1184,
    kIdcPricesAmountLabel = 1185,
    kIdcPricesNormUnitCombo = 1187,
    kIdcPricesTypeLabel = 1189,
    kIdcPricesTab = 1190,
    kIdcPricesNameLv = 1701,
    kIdcPricesNameEn = 1702,
    kIdcPricesNameRu = 1703,
    kIdcPricesNameLvLabel = 1293,
    kIdcPricesNameEnLabel = 1294,
    kIdcPricesNameRuLabel = 1295,
    kIdcPricesMotive = 1327,
    kIdcPricesNorm = 1328,
    kIdcPricesNormUnit = 1329,
    kIdcPricesMotiveLabel = 1525,
    kIdcPricesNormLabel = 1526,
    kIdcPricesNormUnitLabel = 1527,
    kIdcPricesType = 1528,
    kIdcPricesIcon = 1530,
    kIdcPricesRateInfo = 1531,
    kIdcPricesMonthLabel = 1532,
    kIdcPricesPerDayLabel = 1533,
    kIdcPricesPerDay = 1534,
    kIdcPricesSectionBrowser = 1632,
    kIdcPricesResourceBrowser = 1633,
};
// Detail controls that a page shows or hides (not the tab's own fields,
// nor the browsers, which follow the record and the tab).
inline constexpr int kPricesPageControls[] = {
    kIdcPricesCodeLabel,   kIdcPricesCode,          kIdcPricesMotiveLabel, kIdcPricesMotive,        kIdcPricesUnitLabel,
    kIdcPricesUnit,        kIdcPricesNormLabel,     kIdcPricesNorm,        kIdcPricesNormUnitLabel, kIdcPricesNormUnit,
    kIdcPricesAmountLabel, kIdcPricesAmount,        kIdcPricesList,        kIdcPricesListToolbar,   kIdcPricesTab,
    kIdcPricesTypeLabel,   kIdcPricesType,          kCmdPricesMore,        kIdcPricesIcon,          kIdcPricesPerDay,
    kIdcPricesMonthLabel,  kIdcPricesNormUnitCombo, kIdcPricesPerDayLabel, kIdcPricesRateInfo};
struct PricesControlState
{
    bool shown = false;
    bool enabled = true;
};
// mode 0: the state of one control of kPricesPageControls on the page.
PricesControlState PricesPageControlState(int page, int kind, bool auxiliary, int control);

// Labels of the tree and the list.
QString PriceSectionLabel(const QString &name, const QString &code);
QString PriceResourceLabel(const QString &name, const QString &unit, const QString &code);
// The label of group g from the split list of string 10510, or empty.
QString PriceGroupLabel(const QStringList &labels, int group);
// The amount with two decimals, the group's label above 0, the source.
QString PriceRowLabel(double amount, int group, const QString &source, const QStringList &labels);
// Kind 64 with a complex grandparent: grandparent, parent and item; other
// kinds parent and item.
QString PriceExtendedName(int kind, bool grandparentComplex, const QString &grandparent, const QString &parent,
                          const QString &item);
// Each "%s" of the format in turn gets the next value.
QString FillPercentS(QString format, const QStringList &values);
QString PricePerDayLabel(const QString &unitText);
// Kinds 32 and 128 without aux, with the section's classifier type norm;
// empty otherwise.
QString PriceRateInfo(int kind, bool auxiliary, double typeNorm);

// One node of a tree level as read from the price database.
struct PriceNodeEntry
{
    int id = 0;
    bool section = false;
    int image = 0;
    QString name;  // the dialog's text: sections in the interface language
    QString label; // the pane's text, with unit and code
    bool expanded = false;
    struct Row
    {
        int id = 0;
        int image = 11;
        QString label;
    };
    std::vector<Row> prices; // with ReadPriceLevel's price rows
};
// Sections, then resources under a parent record (0: the top level) or
// under the cursor's record, of the kind bit and variant. Records without
// a name or an id are left out.
std::vector<PriceNodeEntry> ReadPriceLevel(CDataSource *source, int kind, bool auxiliary, int parentId,
                                           CCatalogCursor *parent, bool withPriceRows);
// Writes item_expanded of a section; false when it is not written.
bool StoreSectionExpanded(CDataSource *source, int sectionId, bool expanded);

// The fields of one record as the dialog shows them.
struct PriceRecordDetails
{
    bool found = false;
    QString code, comment, commentHtml, nameLv, nameEn, nameRu;
    QString amountFormula, unit, motive, normUnitUnit;
    int unitId = 0, normUnitUnitId = 0, clxType = 0;
    double norm = 0, normUnit = 0;
    struct Row
    {
        int id = 0;
        QStringList cells; // by table row of the set, as PriceColumnRows gives them
    };
    std::vector<Row> rows;
};
// Reads the record (a section on the section pages, a resource on the
// resource pages) and, on the resource pages, its price rows.
PriceRecordDetails ReadPriceRecordDetails(CDataSource *source, int page, int kind, bool auxiliary, int recordId);
bool IsPriceSectionPage(int page);
bool IsPriceResourcePage(int page);
