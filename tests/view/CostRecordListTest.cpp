/*
 * Tests how the cost record list maps record fields to list columns and builds its columns,
 * headings, widths and rows. Each test builds a CListFixture: an estimate document whose work item
 * 10 holds the given subitem records, and a CListCtrlEx inside named form widgets. The fixture
 * drives CCostRecordList against a CFakeHost. Tests call SetupColumns before filling rows, and
 * check cell text through ColumnOfField, so a column move changes no assertion. Document order
 * attributes are read back to check renumbering after inserts and deletes.
 */
#include "view/CostRecordList.h"
#include "TreeListTestSupport.h"
#include "common/ScopedProfileValue.h"
#include "core/ResourceMatching.h"
#include "core/ResourceStrings.h"
#include "core/gui/ComboHelpers.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListItemModel.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>

namespace {

// The host as the estimate view is to the list: its current item's type
// and what it was told.
class CFakeHost : public ICostRecordHost
{
public:
    int GetCurrentItemType() const override { return type; }
    int GetCostListDisplay() const override { return display; }
    // The counters record how many times the list reported a changed row or a deletion, so tests
    // can check that each action told the host exactly once.
    void OnCostRecordChanged(QTreeWidgetItem *) override { ++changed; }
    void OnCostRecordsDeleted(QTreeWidgetItem *) override { ++deleted; }
    int type = 0;
    int display = 0;
    int changed = 0;
    int deleted = 0;
};

// A list in a form, over a document whose work 10 (amount 2) holds the records.
struct CListFixture
{
    // The mode selects the column table and display 1 selects the extended layout, as the column
    // counts in SetupColumnsAgreesWithTheColumnMap show; the fixture passes display to both the
    // host and SetContext.
    explicit CListFixture(const QByteArray &records, int mode = CCostRecordList::kModeView, int display = 0)
    {
        // Work 10 has amount 2, so the expected totals are the record's own totals times two,
        // unless a test notes otherwise.
        doc = DocFromXml(EstimateWithItems("<item id=\"10\" type=\"0\" order=\"0\" name=\"Darbs\" amount=\"2\">" +
                                           records + "</item>"));
        // The form view inside its frame, as the list's keys see it.
        auto *form = new QWidget(&frame);
        // These object names form part of the column width key: 59648 is 0xe900 and 1066 is 0x42a
        // in the key tested in LayoutIdsWidthKeysAndTheSmallestWidth.
        form->setObjectName(QStringLiteral("59648"));
        auto *layout = new QVBoxLayout(form);
        list = new CListCtrlEx(form);
        list->setObjectName(QStringLiteral("1066"));
        layout->addWidget(list);
        host.display = display;
        costs = std::make_unique<CCostRecordList>(mode, doc.get(), &host, list);
        // Profiles off and the display from the constructor; SetupColumns must come after this,
        // because the column map depends on the context.
        costs->SetContext(nullptr, false, display, false, 0);
        costs->SetupColumns(false);
    }
    void Fill()
    {
        // The records are gathered before any row is inserted, because InsertRow can rewrite the
        // order attributes of later records, as the insert test shows.
        std::vector<pugi::xml_node> nodes;
        for (pugi::xml_node s : doc->GetItemById(10).children("subitem"))
            nodes.push_back(s);
        for (pugi::xml_node s : nodes)
            costs->InsertRow(s, list->GetItemCount());
    }
    QString Cell(int row, int field) const { return list->GetItemText(row, costs->ColumnOfField(field)); }
    // Gives "id:order" for each record in document order, joined by spaces, and an empty string
    // when the work holds no records.
    QString Orders() const
    {
        QStringList out;
        for (pugi::xml_node s : doc->GetItemById(10).children("subitem"))
            out << QString::fromUtf8(s.attribute("id").value()) + QLatin1Char(':') +
                       QString::fromUtf8(s.attribute("order").value());
        return out.join(QLatin1Char(' '));
    }

    std::unique_ptr<CVelmDoc> doc;
    QWidget frame;
    CListCtrlEx *list = nullptr;
    CFakeHost host;
    std::unique_ptr<CCostRecordList> costs;
};

using F = CCostRecordList::Field;

// Field -> column, as written in the table of each list mode and layout.
struct MapCase
{
    int mode;
    bool extended;
    bool profiles;
    std::map<int, int> columns;
};

// The extended layout puts fields 18, 17, 16, 19 and 20 ahead of the rest, and profiles put field
// 10 after field 5, shifting the later fields by one. Mode 4 matches mode 1, and mode 2 opens with
// fields 34, 32 and 33.
const MapCase kMapCases[] = {
    {1, false, false, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
    {1, false, true, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {10, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}}},
    {1,
     true,
     false,
     {{18, 0}, {17, 1}, {16, 2}, {19, 3}, {20, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}, {6, 9}, {7, 10}, {8, 11}, {9, 12}}},
    {1,
     true,
     true,
     {{18, 0},
      {17, 1},
      {16, 2},
      {19, 3},
      {20, 4},
      {2, 5},
      {3, 6},
      {4, 7},
      {5, 8},
      {10, 9},
      {6, 10},
      {7, 11},
      {8, 12},
      {9, 13}}},
    {4, false, false, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
    {4,
     true,
     true,
     {{18, 0},
      {17, 1},
      {16, 2},
      {19, 3},
      {20, 4},
      {2, 5},
      {3, 6},
      {4, 7},
      {5, 8},
      {10, 9},
      {6, 10},
      {7, 11},
      {8, 12},
      {9, 13}}},
    {2, false, false, {{34, 0}, {32, 1}, {33, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}}},
    {2,
     false,
     true,
     {{34, 0}, {32, 1}, {33, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {10, 7}, {6, 8}, {7, 9}, {8, 10}, {9, 11}}},
    {2,
     true,
     false,
     {{34, 0},
      {32, 1},
      {33, 2},
      {18, 3},
      {17, 4},
      {19, 5},
      {20, 6},
      {2, 7},
      {3, 8},
      {4, 9},
      {5, 10},
      {6, 11},
      {7, 12},
      {8, 13},
      {9, 14}}},
    {2,
     true,
     true,
     {{34, 0},
      {32, 1},
      {33, 2},
      {18, 3},
      {17, 4},
      {19, 5},
      {20, 6},
      {2, 7},
      {3, 8},
      {4, 9},
      {5, 10},
      {10, 11},
      {6, 12},
      {7, 13},
      {8, 14},
      {9, 15}}},
};

} // namespace

TEST(CostRecordList, ColumnOfFieldAndFieldOfColumnForEveryModeAndLayout)
{
    const int allFields[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20, 32, 33, 34};
    for (const MapCase &c : kMapCases) {
        // Only the mapping is tested, so the list is built with no document, host or control.
        CCostRecordList costs(c.mode, nullptr, nullptr, nullptr);
        costs.SetContext(nullptr, c.profiles, c.extended ? 1 : 0, true, 0);
        for (int field : allFields) {
            const auto it = c.columns.find(field);
            // A field that a layout does not show maps to column 0, so every field missing from
            // the table must give 0.
            EXPECT_EQ(costs.ColumnOfField(field), it == c.columns.end() ? 0 : it->second)
                << "mode " << c.mode << " ext " << c.extended << " prof " << c.profiles << " field " << field;
        }
        for (const auto &[field, column] : c.columns)
            EXPECT_EQ(costs.FieldOfColumn(column), field) << "mode " << c.mode << " column " << column;
        // Column 0 of the standard layout of modes 1 and 4 is the kind, field 0.
        if (!c.extended && c.mode != 2)
            EXPECT_EQ(costs.FieldOfColumn(0), 0);
    }
}

// The columns that SetupColumns makes carry the headings of the fields
// that the map puts there.
TEST(CostRecordList, SetupColumnsAgreesWithTheColumnMap)
{
    // Any field absent from this map (such as field 10 or the mode-2 fields) has no heading check
    // below.
    const std::map<int, unsigned> headingOfField = {
        {F::fName, kIdsColName},
        {F::fCount, kIdsColCount},
        {F::fUnit, kIdsColUnit},
        {F::fPrice, kIdsColUnitPrice},
        {F::fPriceGroup, kIdsColPriceGroup},
        {F::fUnitTotal, kIdsColTotal},
        {F::fTotalCount, kIdsColTotalCount},
        {F::fTotalPrice, kIdsColTotalPrice},
        {F::fSpecial, kIdsColSpecial},
        {F::fClassifierCategory, kIdsColClassifierCategory},
        {F::fClassifierType, kIdsColClassifierType},
        {F::fNorm, kIdsColNorm},
        {F::fNormUnit, kIdsColNormUnit},
        {F::fItemName, kIdsColItemName},
        {F::fSection, kIdsColSection},
        {F::fRowNumber, kIdsColRowNumber},
    };
    // Column counts match the map tables: for example, mode 1 extended uses columns 0 to 12,
    // giving 13, and display 2 gives the same 10 columns as display 0.
    const struct
    {
        int mode;
        int display;
        int columns;
    } cases[] = {{1, 0, 10}, {1, 1, 13}, {1, 2, 10}, {2, 0, 11}, {2, 1, 15}, {4, 0, 10}, {4, 1, 13}};
    for (const auto &c : cases) {
        CListFixture f("", c.mode, c.display);
        ASSERT_EQ(f.list->GetColumnCount(), c.columns) << c.mode << "/" << c.display;
        for (const auto &[field, heading] : headingOfField) {
            const int column = f.costs->ColumnOfField(field);
            // ColumnOfField returns 0 both for a field that really sits in column 0 and for a
            // field not shown, so only the first case is checked.
            if (column == 0 && f.costs->FieldOfColumn(0) != field)
                continue;
            EXPECT_EQ(f.list->ItemModel()->headerData(column, Qt::Horizontal).toString(), LoadString(heading))
                << "mode " << c.mode << " display " << c.display << " field " << field;
        }
        // The kind column of the standard layouts, the classifier's name in the extended one.
        if (c.mode != 2 && c.display != 1)
            EXPECT_EQ(f.list->ItemModel()->headerData(0, Qt::Horizontal).toString(), LoadString(kIdsColKind));
        // In the extended layouts of modes 1 and 4, column 2 holds field 16, and its heading is
        // the name heading.
        if (c.mode != 2 && c.display == 1)
            EXPECT_EQ(f.list->ItemModel()->headerData(2, Qt::Horizontal).toString(), LoadString(kIdsColName));
    }
    // A category shows the subcontractor summary: three columns, no menu.
    CListFixture category("");
    // Passing true builds the three-column summary in place of the record columns.
    category.costs->SetupColumns(true);
    EXPECT_EQ(category.list->GetColumnCount(), 3);
    EXPECT_EQ(category.list->GetContextMenuId(), 0);
    EXPECT_EQ(category.list->GetEmptyText(), LoadString(kIdsSubcontractorSummaryEmpty));
}

TEST(CostRecordList, LayoutIdsWidthKeysAndTheSmallestWidth)
{
    // The expected ids put the mode in the high 16 bits and start the low bits at 1, adding 2, 4
    // and 8 for the three flags; for example, (2, false, true, true) gives 0x20000 + 1 + 4 + 8 =
    // 0x2000D.
    EXPECT_EQ(CCostRecordList::LayoutId(1, false, false, false), 0x10001);
    EXPECT_EQ(CCostRecordList::LayoutId(1, true, false, false), 0x10003);
    EXPECT_EQ(CCostRecordList::LayoutId(2, false, true, true), 0x2000D);
    EXPECT_EQ(CCostRecordList::LayoutId(4, false, false, true), 0x40009);

    // Stored widths below 5 give 5; the key names the form, the list, the layout and the column.
    const QString key0 = QStringLiteral("0x0000e900_0x0000042a_65537_00");
    // 65537 is layout 0x10001 and the last part is the column number, zero-padded to two digits.
    const QString key2 = QStringLiteral("0x0000e900_0x0000042a_65537_02");
    ScopedProfileValue w0(key0, 0, QString::fromLatin1(kListColumnWidthSection));
    ScopedProfileValue w2(key2, 3, QString::fromLatin1(kListColumnWidthSection));
    CListFixture f("");
    EXPECT_EQ(f.list->GetLayoutId(), 0x10001);
    EXPECT_EQ(f.list->ColumnWidthKey(0), key0);
    // Both stored widths, 0 and 3, are below the smallest allowed width and come back as 5.
    EXPECT_EQ(f.list->GetColumnWidth(0), 5);
    EXPECT_EQ(f.list->GetColumnWidth(2), 5);
    // Column 1 has no stored value, so it keeps the width of 80.
    EXPECT_EQ(f.list->GetColumnWidth(1), 80);
    EXPECT_EQ(f.list->GetContextMenuId(), 208);
    EXPECT_EQ(f.list->GetEmptyText(), LoadString(kIdsCostRecordsEmpty));

    // Standard and simplified share a layout: the columns stay.
    const int key = f.costs->GetLastLayoutKey();
    f.list->SetColumnWidth(1, 123);
    f.costs->SetDisplayMode(2);
    f.costs->SetupColumns(false);
    EXPECT_EQ(f.costs->GetLastLayoutKey(), key);
    EXPECT_EQ(f.list->GetColumnWidth(1), 123);
    f.costs->SetDisplayMode(1);
    f.costs->SetupColumns(false);
    EXPECT_EQ(f.list->GetLayoutId(), 0x10009);
    EXPECT_EQ(f.list->GetContextMenuId(), 300);
    EXPECT_TRUE(f.list->GetExtendedStyle() & LVS_EX_GRIDLINES);
}

TEST(CostRecordList, RowTexts)
{
    CListFixture f(
        "<subitem id=\"1\" order=\"0\" type=\"64\" name=\"Bloki\" unit=\"gab.\" count=\"12\" count_ex=\"3*4\" "
        "price=\"1.5\" price_group=\"2\"/>"
        "<subitem id=\"2\" order=\"1\" type=\"64\" name=\"Java\" unit=\"kg\" count=\"12\" count_ex=\"\" "
        "price=\"2\" special=\"1\"/>"
        "<subitem id=\"3\" order=\"2\" type=\"256\" name=\"Transports\" unit=\"reizes\" count=\"3\" "
        "price=\"10\" special=\"2\"/>"
        "<subitem id=\"4\" order=\"3\" type=\"32\" subitem_aux=\"1\" name=\"Palīgs\" unit=\"c/h\" "
        "count=\"0.5\" price=\"8\" price_ex=\"4*2\"/>");
    f.Fill();
    ASSERT_EQ(f.list->GetItemCount(), 4);
    // A record with a count formula shows the count, then "=", then the formula.
    EXPECT_EQ(f.Cell(0, F::fCount), QStringLiteral("12=3*4"));
    EXPECT_EQ(f.Cell(0, F::fPrice), QStringLiteral("1.50"));
    // A price group of 2 is shown as the Roman numeral II.
    EXPECT_EQ(f.Cell(0, F::fPriceGroup), QStringLiteral("II"));
    // Unit total is count times price: 12 × 1.5 = 18.00. The totals are then multiplied by the
    // work amount 2, giving a total count of 24 and a total price of 36.00.
    EXPECT_EQ(f.Cell(0, F::fUnitTotal), QStringLiteral("18.00"));
    EXPECT_EQ(f.Cell(0, F::fTotalCount), QStringLiteral("24"));
    EXPECT_EQ(f.Cell(0, F::fTotalPrice), QStringLiteral("36.00"));
    EXPECT_EQ(f.Cell(0, F::fName), QStringLiteral("Bloki"));
    EXPECT_EQ(f.list->GetItemText(0, 0), LoadString(kIdsMaterialsShort));
    // An empty formula shows the count alone; paid by the customer: no total price.
    EXPECT_EQ(f.Cell(1, F::fCount), QStringLiteral("12"));
    EXPECT_EQ(f.Cell(1, F::fTotalPrice), QString());
    EXPECT_EQ(f.Cell(1, F::fSpecial), GetResListTextByValue(kIdsSpecialMarks, 1));
    EXPECT_EQ(f.Cell(1, F::fPriceGroup), QString());
    // Not multiplied by the item amount.
    EXPECT_EQ(f.Cell(2, F::fTotalCount), QStringLiteral("3"));
    EXPECT_EQ(f.Cell(2, F::fTotalPrice), QStringLiteral("30.00"));
    EXPECT_EQ(f.Cell(3, F::fPrice), QStringLiteral("8.00=4*2"));
    EXPECT_EQ(f.list->GetItemText(3, 0), LoadString(kIdsLabourShort));

    // Without a work current the computed cells stay as they are.
    f.host.type = 1;
    f.list->SetItemText(0, f.costs->ColumnOfField(F::fTotalPrice), QStringLiteral("x"));
    f.costs->UpdateRowTotals(-1, false);
    EXPECT_EQ(f.Cell(0, F::fTotalPrice), QStringLiteral("x"));

    // The simplified display: no kind caption, the image tells the kind.
    CListFixture simple("<subitem id=\"1\" order=\"0\" type=\"32\" subitem_aux=\"1\" name=\"A\" count=\"1\" "
                        "price=\"1\"/>",
                        CCostRecordList::kModeView, 2);
    simple.Fill();
    EXPECT_EQ(simple.list->GetItemText(0, 0), QString());
    // In the simplified display, the kind shows only as the image index that CostKindIndex gives
    // for type 32 with the auxiliary flag.
    EXPECT_EQ(simple.list->AllocItemText(0, 0)->image, CostKindIndex(32, true));

    // Recalculating a row tells the host.
    f.host.type = 0;
    // Even with a null node, recalculating row 0 with the last argument true raises one change
    // notice.
    f.costs->SetRow(pugi::xml_node(), 0, true);
    EXPECT_EQ(f.host.changed, 1);
}

TEST(CostRecordList, InsertRowsKeepOrderAndFindTheirPlace)
{
    CListFixture empty("");
    // An empty list returns -1, meaning there is no row to insert after.
    EXPECT_EQ(empty.costs->FindInsertRow(64, false), -1);

    CListFixture f("<subitem id=\"1\" order=\"0\" type=\"32\" name=\"A\"/>"
                   "<subitem id=\"2\" order=\"1\" type=\"32\" subitem_aux=\"1\" name=\"B\"/>"
                   "<subitem id=\"3\" order=\"2\" type=\"64\" name=\"C\"/>"
                   "<subitem id=\"4\" order=\"3\" type=\"128\" name=\"D\"/>");
    f.Fill();
    const struct
    {
        int type;
        bool aux;
        int row;
    } cases[] = {{32, false, 0},  {32, true, 1},   {64, false, 2}, {64, true, 2},
                 {128, false, 3}, {256, false, 3}, {16, false, -1}};
    // The results give the last row whose kind and auxiliary flag come at or before the requested
    // ones. Type 64 auxiliary falls back to the plain row 2, type 256 follows the type 128 row,
    // and type 16 sorts before every row, giving -1.
    for (const auto &c : cases)
        EXPECT_EQ(f.costs->FindInsertRow(c.type, c.aux), c.row) << c.type << " aux " << c.aux;
    // A selected row of the same kind takes the new record after it.
    ListCtrlSelectItem(f.list, 1, false);
    EXPECT_EQ(f.costs->FindInsertRow(32, true), 1);
    EXPECT_EQ(f.costs->GetSelectedKind(), 32);
    EXPECT_TRUE(f.costs->IsRowAuxiliary(-1));
    EXPECT_EQ(f.costs->GetRowKind(1, 512), 64);
    EXPECT_EQ(f.costs->GetRowKind(1, 256), 32);

    // A new record inserted after its place renumbers the later rows.
    const pugi::xml_node added = f.costs->CreateRecordNode(64, false, f.doc->GetItemById(10));
    ASSERT_TRUE(added);
    EXPECT_EQ(XmlAttr(added, "name"), LoadString(kIdsMaterials));
    // A record without a type gets no row.
    EXPECT_EQ(f.costs->InsertRow(added, 0), -1);
    XmlSetAttr(added, "type", QStringLiteral("64"), true);
    XmlSetAttr(added, "order", QStringLiteral("3"), true);
    // FindInsertRow returns the row to follow, so the new record goes at 2 + 1 = 3. Record 4 then
    // moves down, and its order goes from 3 to 4.
    const int row = f.costs->InsertRow(added, f.costs->FindInsertRow(64, false) + 1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(4), "order"), QStringLiteral("4"));
}

TEST(CostRecordList, DeleteSelectedRenumbersAndSelectsTheNextRow)
{
    const QByteArray three = "<subitem id=\"1\" order=\"0\" type=\"32\" name=\"A\"/>"
                             "<subitem id=\"2\" order=\"1\" type=\"64\" name=\"B\"/>"
                             "<subitem id=\"3\" order=\"2\" type=\"128\" name=\"C\"/>";
    {
        CListFixture f(three);
        f.Fill();
        // Deleting row 0 renumbers the rest from 0 and selects the record that moved into row 0.
        ListCtrlSelectItem(f.list, 0, false);
        EXPECT_TRUE(f.costs->DeleteSelected());
        EXPECT_EQ(f.Orders(), QStringLiteral("2:0 3:1"));
        EXPECT_EQ(f.list->GetSelectedItems(), QList<int>{0});
        EXPECT_EQ(f.host.deleted, 1);
    }
    {
        CListFixture f(three);
        f.Fill();
        // Deleting the last row selects the new last row, 1.
        ListCtrlSelectItem(f.list, 2, false);
        EXPECT_TRUE(f.costs->DeleteSelected());
        EXPECT_EQ(f.Orders(), QStringLiteral("1:0 2:1"));
        EXPECT_EQ(f.list->GetSelectedItems(), QList<int>{1});
    }
    {
        CListFixture f(three);
        f.Fill();
        // Passing -1 selects every row, as the empty list and empty orders after the delete show.
        ListCtrlSelectItem(f.list, -1, false);
        EXPECT_TRUE(f.costs->DeleteSelected());
        EXPECT_EQ(f.list->GetItemCount(), 0);
        EXPECT_EQ(f.Orders(), QString());
        EXPECT_TRUE(f.list->GetSelectedItems().isEmpty());
    }
}
