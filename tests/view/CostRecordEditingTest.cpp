// The cost records of a work edited in the estimate view: the cells in
// place, the add, move and delete commands, and the item's print
// parameters; every change one undo step.
#include "TreeListTestSupport.h"
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "document/UndoHistory.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TemplatesMenu.h"
#include "view/CostRecordList.h"
#include "view/ItemPrintParamsDlg.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

using F = CCostRecordList::Field;

// The catalogue as the cost records see it: a few classifier entries, the
// templates, and a database that counts what it is asked to store.
class CFakeCatalog : public ICostRecordCatalog
{
public:
    // Only resource 42 is known to this catalogue. The 0.5 that the classifier-name case expects
    // for clx_norm matches clx_norm_unit here, not the 0.25 of clx_norm.
    std::optional<QHash<QString, QString>> FindResource(int id) override
    {
        if (id != 42)
            return std::nullopt;
        return QHash<QString, QString>{
            {"unit", "m3"}, {"unit_id", "12"}, {"clx_norm", "0.25"}, {"clx_norm_unit", "0.5"}};
    }
    // Only type 5 exists. Its 8.4 is what the norm-priced cases expect as price 8.40 and price_ex
    // "8.40*n", and what the price list's "8.40*n | (norma)" entry shows.
    std::optional<CClassifierTypeEntry> FindType(int id) override
    {
        if (id != 5)
            return std::nullopt;
        return CClassifierTypeEntry{5, QStringLiteral("Betonētāji"), 8.4};
    }
    // Category 6 belongs to type 5 and every other category to none (0). The category case expects
    // a labour record to take clx_type_id 5 and, through FindType, the name Betonētāji.
    int FindResourceType(int classifierId) override { return classifierId == 6 ? 5 : 0; }
    // Category 6 averages 12.5 and type 5 averages 3.0, which the materials cases expect as prices
    // 12.50 and 3.00. Any other id gives 0, and the last two parameters are ignored.
    double AverageAmount(int classifierId, int, bool) override
    {
        return classifierId == 6 ? 12.5 : classifierId == 5 ? 3.0 : 0.0;
    }
    // Units that go with those averages: m3 for category 6 and t for type 5, as the materials
    // cases expect in the record's unit. Any other id gives an empty string.
    QString ClassifierUnit(int classifierId, int, bool) override
    {
        return classifierId == 6 ? QStringLiteral("m3") : classifierId == 5 ? QStringLiteral("t") : QString();
    }
    // Null until a test loads a templates document into it.
    XmlDocPtr TemplatesDocument() override { return templates; }
    // Counts each request to store a record and always reports success. The cases compare the
    // count with 0 or 1 to see whether a price reached the database.
    bool AddSubitemToDatabase(pugi::xml_node) override
    {
        ++stored;
        return true;
    }
    // Counts price fill requests and always reports success.
    bool FillSubitemPrice(pugi::xml_node, bool) override
    {
        ++filled;
        return true;
    }

    XmlDocPtr templates;
    // Number of AddSubitemToDatabase calls so far. Each CEditFixture has its own catalogue, so
    // every case starts at 0.
    int stored = 0;
    int filled = 0;
};

// The rights and the network user mode as a report server reads them
// from the profile, for a scope.
class ScopedUserModel
{
public:
    // The ScopedProfileValue members are built before the body runs, so the prices right and the
    // network user mode are already in the profile when the report-server settings are loaded.
    // g_Settings then answers GetUserRight and GetNetUserMode from them.
    ScopedUserModel(int pricesRight, int netUserMode)
        : m_right(QLatin1String(kUserRightNames[UR_PRICES]), pricesRight),
          m_mode(QStringLiteral("net_user_mode"), netUserMode)
    {
        g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
        g_Settings.Load(SourceLoadNone, false, true);
    }
    // Switches the settings back to the program variant and reloads them for the tests that
    // follow.
    ~ScopedUserModel()
    {
        g_Settings.SetVariant(CGlobalSettings::Variant::Program);
        g_Settings.Load(SourceLoadNone, false, true);
    }

private:
    // Profile entry named by kUserRightNames for UR_PRICES.
    ScopedProfileValue m_right;
    ScopedProfileValue m_mode;
};

// Work 2 with three labour records and one of materials; category 1.
QByteArray Items(const QByteArray &first = "type=\"32\" name=\"Alga\" count=\"1.5\" price=\"4\"")
{
    // Record 20 takes the caller's attributes. Records 21 and 22 stay labour records (type 32) and
    // 30 stays the one materials record (type 64), with order attributes 0 to 3 matching the
    // list's rows. With the defaults, record 20 has count 1.5 and price 4 and work 2 has amount 3.
    // A count of 10 then gives a unit total of 10 × 4 = 40.00 and a total price of 40 × 3 =
    // 120.00.
    return "<item id=\"2\" type=\"0\" order=\"0\" name=\"Darbs B\" amount=\"3\">"
           "<subitem id=\"20\" order=\"0\" " +
           first +
           "/>"
           "<subitem id=\"21\" order=\"1\" type=\"32\" name=\"Alga 2\" count=\"2\" price=\"4\"/>"
           "<subitem id=\"22\" order=\"2\" type=\"32\" name=\"Alga 3\" count=\"1\" price=\"1\"/>"
           "<subitem id=\"30\" order=\"3\" type=\"64\" name=\"Bloki\" count=\"1\" price=\"7\"/></item>"
           "<item id=\"1\" type=\"1\" order=\"1\" name=\"Kategorija\" amount=\"1\"/>";
}

// A shown estimate view over a document, with a units table in the settings and the fake catalogue
// registered. Its helpers select items and rows, read cells and count undo steps.
struct CEditFixture
{
    // Parses the given items, by default those of Items, into an estimate and builds the view on
    // it.
    explicit CEditFixture(const QByteArray &items = Items(), int display = 0)
        : CEditFixture(DocFromXml(EstimateWithItems(items)), display)
    {
    }
    // The order matters: the settings and the catalogue are in place, and the document is active,
    // before the view exists. The view gets its document and is shown before OnInitialUpdate. A
    // display other than 0 clicks the radio button that many ids after kIdcDisplayStandard; the
    // classifier cases use 1.
    CEditFixture(std::unique_ptr<CVelmDoc> document, int display)
    {
        qRegisterMetaType<QTreeWidgetItem *>();
        XmlDocPtr settings = MakeXmlDoc();
        // Units table: m2 (id 1, category 2), kg (7, category 3), d'b (9, category 3) and h (503,
        // category 4). The unit cases expect these ids and categories on a record whose typed unit
        // matches one, and the unit list to offer them ordered by name.
        XmlLoadXml(settings.get(), "<settings><units><unit id=\"1\" category=\"2\" name=\"m2\"/>"
                                   "<unit id=\"7\" category=\"3\" name=\"kg\"/>"
                                   "<unit id=\"9\" category=\"3\" name=\"d'b\"/>"
                                   "<unit id=\"503\" category=\"4\" name=\"h\"/></units></settings>");
        state.SetSettingsXml(settings);
        SetCostRecordCatalog(&catalog);
        doc = std::move(document);
        state.SetActiveDocument(doc.get());
        view = new CVelmView(&frame);
        // The frame takes the layout's base size and the view fills the frame.
        frame.resize(view->GetLayout()->GetBaseSize());
        view->resize(frame.size());
        view->SetDocument(doc.get());
        ShowActive(&frame);
        view->OnInitialUpdate();
        if (display != 0)
            FindControl<QRadioButton>(view, kIdcDisplayStandard + display)->click();
        // Processes pending events so the view has settled before a test reads it.
        QApplication::processEvents();
    }
    // The view goes first, while the document it shows still exists. The catalogue is unregistered
    // last, since the fixture's own member is about to be destroyed.
    ~CEditFixture()
    {
        delete view;
        doc.reset();
        SetCostRecordCatalog(nullptr);
    }
    // The work tree, whose items are found by document id.
    CTreeListItemsCtrl *Tree() const { return view->GetTree(); }
    CListCtrlEx *List() const { return FindControl<CListCtrlEx>(view, kIdcCostRecords); }
    CCostRecordList *Costs() const { return view->GetCostRecords(); }
    // Selecting a tree item fills the cost list with that item's records. Processing events lets
    // that finish before rows are read.
    void SelectItem(int id)
    {
        Tree()->SelectItem(Tree()->FindItem(id));
        QApplication::processEvents();
    }
    // ListCtrlSelectItem selects the first row, then every listed row gets the selected state as
    // well.
    void SelectRows(std::initializer_list<int> rows)
    {
        ListCtrlSelectItem(List(), *rows.begin(), true);
        for (int row : rows)
            List()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Every field is mapped to its column through the cost list rather than a fixed index.
    int Column(int field) const { return Costs()->ColumnOfField(field); }
    QString Cell(int row, int field) const { return List()->GetItemText(row, Column(field)); }
    pugi::xml_node Record(int id) const { return doc->GetItemById(id); }
    // A command the view gives no state for counts as disabled.
    bool Enabled(int command) const { return view->CommandEnabled(command).value_or(false); }
    // The undo history's current position. Tests take it before an action and expect it one higher
    // after an action that records a step, unchanged otherwise.
    int Steps() const { return doc->GetUndoHistory().GetCurrent(); }
    const CUndoHistory &History() const { return doc->GetUndoHistory(); }
    // The editor's report of an edit of the row's cell; param -1 for no
    // entry chosen.
    bool End(int row, int field, const QString &text, int param = -1, int endKey = VK_RETURN)
    {
        // Builds the notification the in-place editor sends: the row, the column of the field, the
        // typed text and the key that ended the edit, which is Enter unless given.
        InPlaceEditNotify notify;
        notify.idFrom = 1;
        notify.item = row;
        notify.subItem = Column(field);
        // The param flag is set only for a chosen entry. With -1 the param itself is sent as 0, so
        // entry 0 and no entry differ only by the mask.
        notify.mask = InPlaceEditNotify::MaskText | (param >= 0 ? InPlaceEditNotify::MaskParam : 0);
        notify.param = std::max(param, 0);
        notify.endKey = endKey;
        notify.text = text;
        // Passes on what the view reports. The tests expect false when the text matches what the
        // record already holds.
        return view->EndCostRecordEdit(notify);
    }
    QString Info() const
    {
        auto *info = FindControl<CListCtrlExHelper>(view, kIdcInfoList);
        return info ? info->GetItemText(1, 1) : QString();
    }
    QString Summary() const
    {
        auto *summary = FindControl<CListCtrlExHelper>(view, kIdcCostSummary);
        QStringList cells;
        for (int row = 0; summary && row < summary->GetItemCount(); ++row)
            cells << summary->GetItemText(row, 1);
        return cells.join(QLatin1Char(' '));
    }

    // Declared first, so the application state is restored after every other member is destroyed.
    ScopedAppState state;
    // Scripted message boxes: tests set the answer in advance and read the count and last text
    // afterwards.
    CScriptedMessages messages;
    CFakeCatalog catalog;
    std::unique_ptr<CVelmDoc> doc;
    QWidget frame;
    // A child of frame, but deleted by the destructor before the document goes.
    CVelmView *view = nullptr;
};

// --- ending an edit -------------------------------------------------------------

struct EndCase
{
    // Shown by SCOPED_TRACE when a case fails.
    const char *name;
    // 0 for the standard display; the classifier cases use 1.
    int display;
    const char *record; // attributes of record 20
    // The field whose cell is edited on row 0.
    int field;
    // UTF-8 text as the editor reports it.
    const char *text;
    // Index of a chosen list entry, or -1 for typed text.
    int param;
    // Attribute names with their expected values on record 20 after the edit.
    std::vector<std::pair<const char *, const char *>> expect; // null: absent
    const char *cell;                                          // null: not checked
    // Expected number of AddSubitemToDatabase calls.
    int stored;
};

// Marks an attribute the edit must remove or never write.
const char *const kAbsent = nullptr;

// "2,5" is stored as typed and shown as 2.5, and count_ex is dropped; "2*3" keeps the formula and
// stores 6. The database entry (param 77) sets price 12.50 and is the one case that stores a
// record. The norm entry (param 0) keeps the text before the bar, "8.40*n ", in price_ex, and the
// cell shows 8.40 × clx_norm 2 = 16.80. A unit matching the table takes its id and category; a
// unit outside the table loses both.
const std::vector<EndCase> kEndCases = {
    {"count as number keeps the typed separator",
     0,
     "type=\"32\" name=\"Alga\" count=\"1\" count_ex=\"1+1\" price=\"4\"",
     F::fCount,
     "2,5",
     -1,
     {{"count", "2,5"}, {"count_ex", kAbsent}},
     "2.5",
     0},
    {"count as formula",
     0,
     "type=\"32\" name=\"Alga\" count=\"1\" price=\"4\"",
     F::fCount,
     "2*3",
     -1,
     {{"count_ex", "2*3"}, {"count", "6"}},
     "6",
     0},
    {"price from a database entry",
     0,
     "type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\" price_ex=\"2-1\"",
     F::fPrice,
     "12.50|II|Cenu lapa",
     77,
     {{"price", "12.50"}, {"price_ex", kAbsent}},
     "12.50",
     1},
    {"price from the norm entry",
     0,
     "type=\"32\" name=\"Alga\" count=\"1\" price=\"1\" clx_norm=\"2\" clx_type_id=\"5\" clx_unit=\"h\"",
     F::fPrice,
     "8.40*n | (norma)",
     0,
     {{"price_ex", "8.40*n "}},
     "16.80",
     0},
    {"a price below a cent shows as 0",
     0,
     "type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\"",
     F::fPrice,
     "0.004",
     -1,
     {{"price", "0.004"}, {"price_ex", kAbsent}},
     "0.00",
     0},
    {"a unit of the table",
     0,
     "type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\" unit=\"m2\" unit_id=\"1\" unit_category=\"2\"",
     F::fUnit,
     "kg",
     -1,
     {{"unit", "kg"}, {"unit_id", "7"}, {"unit_category", "3"}},
     "kg",
     0},
    {"a unit the table does not hold",
     0,
     "type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\" unit=\"m2\" unit_id=\"1\" unit_category=\"2\"",
     F::fUnit,
     "gab.",
     -1,
     {{"unit", "gab."}, {"unit_id", kAbsent}, {"unit_category", kAbsent}},
     "gab.",
     0},
    {"a unit with an apostrophe",
     0,
     "type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\" unit=\"m2\"",
     F::fUnit,
     "d'b",
     -1,
     {{"unit", "d'b"}, {"unit_id", "9"}, {"unit_category", "3"}},
     "d'b",
     0},
    {"special mark chosen",
     0,
     "type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\"",
     F::fSpecial,
     "Sedz pasūtītājs",
     1,
     {{"special", "1"}},
     "Sedz pasūtītājs",
     0},
    {"special mark cleared",
     0,
     "type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\" special=\"2\"",
     F::fSpecial,
     "",
     -1,
     {{"special", kAbsent}},
     nullptr,
     0},
    {"a new name forgets the classifier and the price source",
     0,
     "type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\" clx_type=\"T\" clx_type_id=\"5\" clx_cat=\"C\" "
     "clx_cat_id=\"6\" price_group=\"2\" id_db_exp=\"4\"",
     F::fName,
     "Ķieģelis",
     -1,
     {{"name", "Ķieģelis"},
      {"clx_type", kAbsent},
      {"clx_type_id", kAbsent},
      {"clx_cat", kAbsent},
      {"clx_cat_id", kAbsent},
      {"price_group", kAbsent},
      {"id_db_exp", kAbsent}},
     "Ķieģelis",
     0},
    {"a classifier resource chosen as a labour name",
     1,
     "type=\"32\" name=\"Alga\" count=\"1\" price=\"1\" price_group=\"2\"",
     F::fClassifierName,
     "Betonētājs",
     42,
     {{"name", "Betonētājs"},
      {"clx_name_id", "42"},
      {"id_db_exp", "42"},
      {"price_group", kAbsent},
      {"clx_norm", "0.5"},
      {"clx_unit", "m3"},
      {"unit", "m3"},
      {"unit_id", "12"},
      {"clx_unit_id", "12"}},
     "Betonētājs",
     0},
    {"a classifier category gives a labour record its type",
     1,
     "type=\"32\" name=\"Alga\" count=\"1\" price=\"1\"",
     F::fClassifierCategory,
     "Betonēšana",
     6,
     {{"clx_cat", "Betonēšana"}, {"clx_cat_id", "6"}, {"clx_type_id", "5"}, {"clx_type", "Betonētāji"}},
     "Betonēšana",
     0},
    {"a classifier category prices a materials record",
     1,
     "type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\" price_ex=\"1\" unit=\"kg\" unit_id=\"7\"",
     F::fClassifierCategory,
     "Betoni",
     6,
     {{"clx_cat_id", "6"}, {"price", "12.50"}, {"price_ex", kAbsent}, {"unit", "m3"}, {"unit_id", kAbsent}},
     "Betoni",
     0},
    {"a classifier type prices a labour record by its norm",
     1,
     "type=\"32\" name=\"Alga\" count=\"1\" price=\"1\"",
     F::fClassifierType,
     "Betonētāji",
     5,
     {{"clx_type", "Betonētāji"}, {"clx_type_id", "5"}, {"price", "8.40"}, {"price_ex", "8.40*n"}},
     "Betonētāji",
     0},
    {"a classifier type prices a materials record by its average",
     1,
     "type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\" price_ex=\"1\"",
     F::fClassifierType,
     "Smilts",
     5,
     {{"clx_type_id", "5"}, {"price", "3.00"}, {"price_ex", kAbsent}, {"unit", "t"}},
     "Smilts",
     0},
};

// Each case builds a fresh fixture, so catalogue counts and the undo position start clean. Row 0
// must be record 20, and the single End must write the expected attributes, show the expected cell
// and add exactly one resource-edit step.
TEST(CostRecordEditing, EndCellEditWritesEachFieldAsOneStep)
{
    for (const EndCase &c : kEndCases) {
        SCOPED_TRACE(c.name);
        CEditFixture f(Items(c.record), c.display);
        f.SelectItem(2);
        ASSERT_EQ(f.List()->GetItemData(0), 20);
        const int steps = f.Steps();
        ASSERT_TRUE(f.End(0, c.field, QString::fromUtf8(c.text), c.param));
        const pugi::xml_node record = f.Record(20);
        for (const auto &[name, value] : c.expect) {
            // A present value is compared against "(absent)" as the fallback, so a missing
            // attribute fails with a readable value. A null value requires the attribute to be
            // gone and prints what it holds if not.
            if (value)
                EXPECT_EQ(XmlAttr(record, name, QStringLiteral("(absent)")).toStdString(), value) << name;
            else
                EXPECT_FALSE(record.attribute(name)) << name << "=" << record.attribute(name).value();
        }
        if (c.cell)
            EXPECT_EQ(f.Cell(0, c.field).toStdString(), c.cell);
        EXPECT_EQ(f.catalog.stored, c.stored);
        EXPECT_EQ(f.Steps(), steps + 1);
        EXPECT_EQ(f.History().GetLastAction(), uaResourceEdit);
    }
}

// The typed unit before the equals sign is not stored: the unit is what
// the formula gives, and the cell shows it with the formula.
TEST(CostRecordEditing, AUnitWithAFormulaStoresOnlyTheFormula)
{
    // The part typed before the equals sign, kg, must not become the stored unit; only pa*2 goes
    // into unit_ex.
    CEditFixture f(Items("type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\" unit=\"m2\""));
    f.SelectItem(2);
    ASSERT_TRUE(f.End(0, F::fUnit, QStringLiteral("kg=pa*2")));
    const pugi::xml_node record = f.Record(20);
    EXPECT_EQ(XmlAttr(record, "unit_ex"), QStringLiteral("pa*2"));
    EXPECT_NE(XmlAttr(record, "unit"), QStringLiteral("kg"));
    // The cell joins whatever unit the formula gave with "=pa*2".
    EXPECT_EQ(f.Cell(0, F::fUnit), XmlAttr(record, "unit") + QStringLiteral("=pa*2"));
}

// Record 20 starts at count 1.5 and price 4, in work 2 with amount 3.
TEST(CostRecordEditing, ACountEditMovesTheTotalsAndTabSkipsTheSpecialMarks)
{
    CEditFixture f;
    f.SelectItem(2);
    const QString info = f.Info();
    const QString summary = f.Summary();
    // Enter on the column before the special marks lands past them.
    f.List()->SetEditColumn(f.List()->IndexToOrder(f.Column(F::fTotalPrice)));
    // Row 0's count becomes 10, and the edit ends with Tab instead of Enter.
    ASSERT_TRUE(f.End(0, F::fCount, QStringLiteral("10"), -1, VK_TAB));
    // 10 × price 4 = 40.00 per unit of work, and × work amount 3 = 120.00.
    EXPECT_EQ(f.Cell(0, F::fUnitTotal), QStringLiteral("40.00"));
    EXPECT_EQ(f.Cell(0, F::fTotalPrice), QStringLiteral("120.00"));
    // The edit refreshes both the info list and the cost summary.
    EXPECT_NE(f.Info(), info);
    EXPECT_NE(f.Summary(), summary);
    EXPECT_NE(f.List()->OrderToIndex(f.List()->GetEditCursor()), f.Column(F::fSpecial));
}

TEST(CostRecordEditing, TypedPricesGoToTheDatabaseOnlyWhenAllowed)
{
    // Storing needs the option on, a network mode of user or admin, and a prices right of 0 or 1.
    // The option off, the read-only or own-only mode, or right 2 each blocks it.
    const struct
    {
        bool option;
        int netMode;
        int right;
        bool expected;
    } cases[] = {
        {true, NetUserUser, 0, true},      {false, NetUserUser, 0, false},   {true, NetUserAdmin, 0, true},
        {true, NetUserReadOnly, 0, false}, {true, NetUserOwnOnly, 0, false}, {true, NetUserUser, 2, false},
        {true, NetUserUser, 1, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MayStorePriceInDatabase(c.option, c.netMode, c.right), c.expected)
            << c.option << " " << c.netMode << " " << c.right;

    // Each call builds its own fixture, so the store count starts at 0. Row 3 is materials record
    // 30 and the price is typed, not chosen; the price is written in every scope whether or not it
    // is stored.
    const auto typedPrice = [](int stored) {
        CEditFixture f;
        f.SelectItem(2);
        ASSERT_TRUE(f.End(3, F::fPrice, QStringLiteral("9.99")));
        EXPECT_EQ(XmlAttr(f.Record(30), "price"), QStringLiteral("9.99"));
        EXPECT_EQ(f.catalog.stored, stored);
    };
    // With the default profile a typed price is stored once.
    typedPrice(1);
    {
        // Turning the auto-save option off in the profile stops the store but not the write.
        const ScopedProfileValue off(QStringLiteral("opt_auto_save_prices"), 0);
        typedPrice(0);
    }
    {
        // Prices right 2 under the report-server settings. The assertion checks that the setting
        // was read before the edit.
        const ScopedUserModel noPrices(2, NetUserUser);
        ASSERT_EQ(g_Settings.GetUserRight(UR_PRICES), 2);
        typedPrice(0);
    }
    {
        // The read-only network mode with right 0 blocks the store.
        const ScopedUserModel readOnly(0, NetUserReadOnly);
        ASSERT_EQ(g_Settings.GetNetUserMode(), NetUserReadOnly);
        typedPrice(0);
    }
}

// --- starting an edit -----------------------------------------------------------

TEST(CostRecordEditing, BeginCellEditOpensTheColumnsEditor)
{
    // Record 20 gets a count formula a*2 with value 6, labour type 5 with unit h, and special mark
    // 2.
    CEditFixture f(Items("type=\"32\" name=\"Alga\" count=\"6\" count_ex=\"a*2\" price=\"4\" clx_type_id=\"5\" "
                         "clx_unit=\"h\" special=\"2\""));
    f.SelectItem(2);
    // A digit typed on a count with a formula starts with the formula.
    ASSERT_TRUE(f.view->BeginCostRecordEdit(0, f.Column(F::fCount), QStringLiteral("7"), kEditStartChar));
    // A count cell opens a plain text editor.
    auto *edit = qobject_cast<CInPlaceEdit *>(f.view->GetCellEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("a*2"));
    // Escape closes the editor without touching the formula.
    QTest::keyClick(edit, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(XmlAttr(f.Record(20), "count_ex"), QStringLiteral("a*2"));

    // A read-only column opens nothing.
    EXPECT_FALSE(f.view->BeginCostRecordEdit(0, f.Column(F::fTotalPrice), QString(), kEditStartF2));
    EXPECT_EQ(f.view->GetCellEditor(), nullptr);

    // The price list ends with the norm entry of the type; the special
    // marks list shows the record's mark.
    ASSERT_TRUE(f.view->BeginCostRecordEdit(0, f.Column(F::fPrice), f.Cell(0, F::fPrice), kEditStartF2));
    auto *prices = qobject_cast<CInPlaceList *>(f.view->GetCellEditor());
    ASSERT_NE(prices, nullptr);
    // This entry is built from type 5's 8.4.
    EXPECT_GE(prices->findText(QStringLiteral("8.40*n | (norma)")), 0);
    // Moving the focus back to the list ends the open editor before the next one starts.
    f.List()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f.view->BeginCostRecordEdit(0, f.Column(F::fSpecial), f.Cell(0, F::fSpecial), kEditStartF2));
    auto *special = qobject_cast<CInPlaceList *>(f.view->GetCellEditor());
    ASSERT_NE(special, nullptr);
    // The list opens on the entry whose data is the record's special value 2.
    EXPECT_EQ(special->currentData().toInt(), 2);
    f.List()->setFocus();
    QApplication::processEvents();

    // A typed character drops a pick-only list down at once.
    ASSERT_TRUE(f.view->BeginCostRecordEdit(0, f.Column(F::fSpecial), QStringLiteral("s"), kEditStartChar));
    special = qobject_cast<CInPlaceList *>(f.view->GetCellEditor());
    ASSERT_NE(special, nullptr);
    // The popup shows at once. It is hidden before the focus moves, so the next step starts with
    // no open popup.
    EXPECT_TRUE(special->view()->isVisible());
    special->hidePopup();
    f.List()->setFocus();
    QApplication::processEvents();
}

// A labour record named from the classifier chooses between hours and
// the resource's own unit; others from the unit table.
TEST(CostRecordEditing, TheUnitChoicesOfARecord)
{
    // Both records are named from classifier resource 42. For the labour record the list holds h
    // (503) and the resource's m3 (12) from FindResource. For the materials record it holds the
    // whole units table ordered by name, each entry's data being its id.
    const struct
    {
        const char *record;
        const char *entries;
    } cases[] = {
        {"type=\"32\" name=\"Alga\" count=\"1\" price=\"1\" clx_name_id=\"42\" unit=\"h\"", "h:503 m3:12"},
        {"type=\"64\" name=\"Bloks\" count=\"1\" price=\"1\" clx_name_id=\"42\" unit=\"kg\"", "d'b:9 h:503 kg:7 m2:1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record);
        CEditFixture f(Items(c.record));
        f.SelectItem(2);
        ASSERT_TRUE(f.view->BeginCostRecordEdit(0, f.Column(F::fUnit), f.Cell(0, F::fUnit), kEditStartF2));
        auto *units = qobject_cast<CInPlaceList *>(f.view->GetCellEditor());
        ASSERT_NE(units, nullptr);
        QStringList entries;
        // Each entry is written as name:id, so order, names and ids are checked together.
        for (int i = 0; i < units->count(); ++i)
            entries << units->itemText(i) + QLatin1Char(':') + QString::number(units->itemData(i).toInt());
        EXPECT_EQ(entries.join(QLatin1Char(' ')).toStdString(), c.entries);
        f.List()->setFocus();
        QApplication::processEvents();
    }
}

TEST(CostRecordEditing, AnEditEndedWithEscRecordsNothing)
{
    CEditFixture f;
    f.SelectItem(2);
    const int steps = f.Steps();
    ASSERT_TRUE(f.view->BeginCostRecordEdit(0, f.Column(F::fCount), f.Cell(0, F::fCount), kEditStartF2));
    auto *edit = qobject_cast<CInPlaceEdit *>(f.view->GetCellEditor());
    ASSERT_NE(edit, nullptr);
    // Text typed into the editor and then escaped.
    edit->setText(QStringLiteral("99"));
    QTest::keyClick(edit, Qt::Key_Escape);
    QApplication::processEvents();
    // Still the original 1.5, and no step is recorded.
    EXPECT_EQ(XmlAttr(f.Record(20), "count"), QStringLiteral("1.5"));
    EXPECT_EQ(f.Steps(), steps);

    // Typed and ended with Enter: one step.
    ASSERT_TRUE(f.view->BeginCostRecordEdit(0, f.Column(F::fCount), f.Cell(0, F::fCount), kEditStartF2));
    edit = qobject_cast<CInPlaceEdit *>(f.view->GetCellEditor());
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("99"));
    // Return ends the same edit and writes it.
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(XmlAttr(f.Record(20), "count"), QStringLiteral("99"));
    EXPECT_EQ(f.Steps(), steps + 1);
}

// --- adding -----------------------------------------------------------------------

TEST(CostRecordEditing, ANewLabourRecordInTheExtendedDisplayOpensOnItsType)
{
    // Display 1, in which the new record opens on its classifier type column.
    CEditFixture f(Items(), 1);
    f.SelectItem(2);
    // After the selected labour record.
    ListCtrlSelectItem(f.List(), 2, true);
    ASSERT_TRUE(f.view->RunCommand(kCmdNewLabourRecord));
    // The new record lands right after selected row 2, the last labour record.
    const int row = 3;
    const pugi::xml_node record = f.Record(int(f.List()->GetItemData(row)));
    ASSERT_TRUE(record);
    // Defaults of a new labour record: count 1, price 0, hours as both unit and classifier unit
    // with id 503, and a norm of 1. It has no name yet.
    for (const auto &[name, value] : std::vector<std::pair<const char *, const char *>>{{"type", "32"},
                                                                                        {"order", "3"},
                                                                                        {"count", "1"},
                                                                                        {"price", "0"},
                                                                                        {"special", "0"},
                                                                                        {"unit_flags", "2"},
                                                                                        {"unit", "h"},
                                                                                        {"unit_id", "503"},
                                                                                        {"clx_unit", "h"},
                                                                                        {"clx_unit_id", "503"},
                                                                                        {"clx_norm", "1"}})
        EXPECT_EQ(XmlAttr(record, name).toStdString(), value) << name;
    EXPECT_FALSE(record.attribute("name"));
    // Materials record 30 moves from order 3 to 4 to make room.
    EXPECT_EQ(XmlAttr(f.Record(30), "order"), QStringLiteral("4"));
    EXPECT_NE(qobject_cast<CInPlaceList *>(f.view->GetCellEditor()), nullptr);
    // The editor opens as a list on the classifier type column.
    EXPECT_EQ(f.List()->OrderToIndex(f.List()->GetEditCursor()), f.Column(F::fClassifierType));
    // A labour add is recorded as uaAddMaterial + 1, with the new record's id as the step's second
    // data.
    EXPECT_EQ(f.History().GetLastAction(), uaAddMaterial + 1);
    EXPECT_EQ(f.History().GetData2(f.History().GetCurrent()), LeadingInt(record.attribute("id").value()));
}

TEST(CostRecordEditing, AnActiveTemplateGivesItsFirstMainRecordOfTheKind)
{
    CEditFixture f;
    // Template 7 has two main labour records (orders 2 and 1), an auxiliary one with order 0 and a
    // materials record.
    f.catalog.templates = MakeXmlDoc();
    XmlLoadXml(f.catalog.templates.get(),
               "<settings><templates><item id=\"7\">"
               "<subitem id=\"900\" type=\"32\" order=\"2\" name=\"Otrais\" count=\"3\"/>"
               "<subitem id=\"901\" type=\"32\" order=\"1\" name=\"Pirmais\" count=\"2\" price=\"5\"/>"
               "<subitem id=\"902\" type=\"32\" subitem_aux=\"1\" order=\"0\" name=\"Palīgs\"/>"
               "<subitem id=\"903\" type=\"64\" order=\"0\" name=\"Materiāls\"/>"
               "</item></templates></settings>");
    f.SelectItem(2);
    ListCtrlSelectItem(f.List(), 2, true);
    // The global template id is set only around the add and reset to 0, so no later test adds from
    // it.
    g_nCurrentTemplateId = 7;
    const int row = f.view->AddCostRecord(32, false);
    g_nCurrentTemplateId = 0;
    ASSERT_EQ(row, 3);
    const pugi::xml_node record = f.Record(int(f.List()->GetItemData(row)));
    // Pirmais is the main labour record with the lowest order. The auxiliary record's order 0 does
    // not count, and neither does the materials record.
    EXPECT_EQ(XmlAttr(record, "name"), QStringLiteral("Pirmais"));
    EXPECT_EQ(XmlAttr(record, "count"), QStringLiteral("2"));
    // The copy gets a new id and the order of its new place.
    EXPECT_NE(XmlAttr(record, "id"), QStringLiteral("901"));
    EXPECT_EQ(XmlAttr(record, "order"), QStringLiteral("3"));
    // The template keeps its record.
    EXPECT_TRUE(XmlSelectNode(*f.catalog.templates, "//subitem[@id=901]"));
}

// --- the price dialog's and the templates dialog's lists -----------------------

// The host of the price dialog's list, as the estimate view is to it.
class CPriceDialogHost : public ICostRecordHost
{
public:
    // Every record is treated as belonging to item type 0 in the standard display.
    int GetCurrentItemType() const override { return 0; }
    int GetCostListDisplay() const override { return 0; }
    // Counters and lists that let the test see which host calls the cost list made.
    void OnCostRecordChanged(QTreeWidgetItem *) override { ++changed; }
    void OnCostRecordsDeleted(QTreeWidgetItem *) override {}
    void RecalcCostItem(QTreeWidgetItem *) override { ++recalculated; }
    // Records whether each edit was on the host's current item or on another one.
    void OnCostRecordEdited(QTreeWidgetItem *, bool ownItem) override { edited << (ownItem ? "own" : "other"); }
    // Collects the names passed on from an item name edit and accepts them.
    bool SetCostItemName(const QString &name, QTreeWidgetItem *) override
    {
        names << name;
        return true;
    }
    int changed = 0;
    int recalculated = 0;
    QStringList edited;
    QStringList names;
};

// A CCostRecordList on a bare list control with no estimate view, for the templates and price
// dialog modes; the host may be null.
struct CListOnly
{
    CListOnly(int mode, ICostRecordHost *host)
    {
        // The same Items document as the view tests.
        doc = DocFromXml(EstimateWithItems(Items()));
        list = new CListCtrlEx(&frame);
        costs = std::make_unique<CCostRecordList>(mode, doc.get(), host, list);
        costs->SetContext(nullptr, false, 0, false, 0);
        costs->SetupColumns(false);
        // Rows are appended in the order 20, 21, 22, 30, so row index and record match the view's
        // list.
        for (int id : {20, 21, 22, 30})
            costs->InsertRow(doc->GetItemById(id), list->GetItemCount());
        // An edit the list starts goes through BeginCellEdit, and the field of each editor that
        // opens is collected in opened.
        QObject::connect(list, &CListCtrlEx::BeginLabelEdit, list,
                         [this](int row, int column, const QString &text, int reason) {
                             QWidget *editor = nullptr;
                             if (costs->BeginCellEdit(row, column, text, reason, 0, &editor))
                                 opened << costs->FieldOfColumn(column);
                         });
        ShowActive(&frame);
    }
    // Unlike the fixture's End, sends only the text, with no param or end key, and passes the grid
    // item the record belongs to.
    bool End(int row, int field, const QString &text, QTreeWidgetItem *gridItem = nullptr)
    {
        InPlaceEditNotify notify;
        notify.item = row;
        notify.subItem = costs->ColumnOfField(field);
        notify.mask = InPlaceEditNotify::MaskText;
        notify.text = text;
        return costs->EndCellEdit(notify, gridItem);
    }
    ScopedAppState state;
    CScriptedMessages messages;
    std::unique_ptr<CVelmDoc> doc;
    QWidget frame;
    CListCtrlEx *list = nullptr;
    std::unique_ptr<CCostRecordList> costs;
    QList<int> opened;
};

TEST(CostRecordEditing, TheTemplatesDialogsListHasNoViewToCalculate)
{
    CListOnly f(CCostRecordList::kModeTemplates, nullptr);
    // A formula is kept with a value of 0; a unit formula empties the unit.
    ASSERT_TRUE(f.End(0, F::fCount, QStringLiteral("a*2")));
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(20), "count_ex"), QStringLiteral("a*2"));
    // With no view to calculate, the formula's value is stored as 0.
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(20), "count"), QStringLiteral("0"));
    ASSERT_TRUE(f.End(1, F::fUnit, QStringLiteral("kg=pa*2")));
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(21), "unit_ex"), QStringLiteral("pa*2"));
    // The unit is emptied but kept as an attribute.
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(21), "unit"), QString());
    EXPECT_TRUE(f.doc->GetItemById(21).attribute("unit"));
    // A new record goes in its kind's place and its name opens.
    const int row = f.costs->AddRecord(128, false, f.doc->GetItemById(2));
    // Row 4 follows the four existing rows.
    EXPECT_EQ(row, 4);
    EXPECT_EQ(f.opened, QList<int>{F::fName});
    // With no item to add to, AddRecord returns -1.
    EXPECT_EQ(f.costs->AddRecord(128, false, pugi::xml_node()), -1);
}

TEST(CostRecordEditing, ThePriceDialogsListTellsTheViewWhoseRecordChanged)
{
    CPriceDialogHost host;
    CListOnly f(CCostRecordList::kModePrices, &host);
    QTreeWidgetItem own, other;
    // own is the host's current item; an edit passed other is reported as belonging to another
    // item.
    f.costs->SetCurrentItem(&own);
    ASSERT_TRUE(f.End(0, F::fCount, QStringLiteral("3"), &own));
    ASSERT_TRUE(f.End(1, F::fCount, QStringLiteral("4"), &other));
    EXPECT_EQ(host.edited, (QStringList{"own", "other"}));
    EXPECT_GT(host.recalculated, 0);
    // An item name edit goes to the host's SetCostItemName.
    ASSERT_TRUE(f.End(0, F::fItemName, QStringLiteral("Jauns darbs"), &own));
    EXPECT_EQ(host.names, QStringList{"Jauns darbs"});
    // A record that is no longer there changes nothing.
    f.doc->DeleteNode(22);
    EXPECT_FALSE(f.End(2, F::fCount, QStringLiteral("5"), &own));
}

// --- commands ---------------------------------------------------------------------

TEST(CostRecordCommands, MovesStayInsideTheKindsBlock)
{
    // Work 2 lists labour rows 0 to 2 and materials row 3. Row 0 cannot go up, row 2 cannot go
    // down into the materials, row 3 is alone in its block, and two selected rows disable both
    // moves.
    CEditFixture f;
    f.SelectItem(2);
    const struct
    {
        std::vector<int> rows;
        bool up;
        bool down;
    } cases[] = {
        {{0}, false, true}, {{1}, true, true}, {{2}, true, false}, {{3}, false, false}, {{0, 1}, false, false},
    };
    for (const auto &c : cases) {
        ListCtrlSelectItem(f.List(), c.rows.front(), true);
        for (int row : c.rows)
            f.List()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(f.Enabled(kCmdCostRecordUp), c.up) << c.rows.front() << " of " << c.rows.size();
        EXPECT_EQ(f.Enabled(kCmdCostRecordDown), c.down) << c.rows.front() << " of " << c.rows.size();
        // The keyboard up command is expected to be enabled exactly when the toolbar up command
        // is.
        EXPECT_EQ(f.Enabled(kCmdCostRecordUpKey), c.up);
    }
    // On a category there is nothing to move or add.
    f.SelectItem(1);
    EXPECT_FALSE(f.Enabled(kCmdCostRecordUp));
    EXPECT_FALSE(f.Enabled(kCmdNewLabourRecord));
    EXPECT_FALSE(f.Enabled(kCmdNewAuxOtherRecord));
}

// Alt+Up on record 21 at row 1 swaps its order with record 20's and leaves 22 and 30 in place.
TEST(CostRecordCommands, MovingTheSecondLabourRecordUp)
{
    CEditFixture f;
    f.SelectItem(2);
    ListCtrlSelectItem(f.List(), 1, true);
    const int steps = f.Steps();
    QTest::keyClick(f.List(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(XmlAttr(f.Record(21), "order"), QStringLiteral("0"));
    EXPECT_EQ(XmlAttr(f.Record(20), "order"), QStringLiteral("1"));
    EXPECT_EQ(XmlAttr(f.Record(22), "order"), QStringLiteral("2"));
    EXPECT_EQ(XmlAttr(f.Record(30), "order"), QStringLiteral("3"));
    EXPECT_EQ(f.List()->GetItemData(0), 21);
    // The selection follows the moved record to row 0.
    EXPECT_EQ(f.List()->GetFirstSelectedItem(), 0);
    EXPECT_EQ(f.Steps(), steps + 1);
    EXPECT_EQ(f.History().GetLastAction(), uaMoveResource);
    // The step's second data is the moved record's new row: 0 here, and 1 after it moves back.
    EXPECT_EQ(f.History().GetData2(f.History().GetCurrent()), 0);
    // And back down with the toolbar's command.
    f.view->RunCommand(kCmdCostRecordDown);
    EXPECT_EQ(f.List()->GetItemData(1), 21);
    EXPECT_EQ(XmlAttr(f.Record(21), "order"), QStringLiteral("1"));
    EXPECT_EQ(f.History().GetData2(f.History().GetCurrent()), 1);
}

// Ctrl+5 with row 0 selected adds an auxiliary labour record.
TEST(CostRecordCommands, CtrlFiveAddsAnAuxiliaryLabourRecordInItsPlace)
{
    CEditFixture f;
    f.SelectItem(2);
    ListCtrlSelectItem(f.List(), 0, true);
    QTest::keyClick(f.List(), Qt::Key_5, Qt::ControlModifier);
    QApplication::processEvents();
    // After the main labour records, before the materials.
    ASSERT_EQ(f.List()->GetItemCount(), 5);
    // Row 3 follows the three main labour records and precedes materials record 30.
    const pugi::xml_node first = f.Record(int(f.List()->GetItemData(3)));
    EXPECT_EQ(XmlAttr(first, "subitem_aux"), QStringLiteral("1"));
    EXPECT_EQ(XmlAttr(first, "type"), QStringLiteral("32"));
    // Auxiliary labour adds are recorded as uaAddMaterial + 5.
    EXPECT_EQ(f.History().GetLastAction(), uaAddMaterial + 5);
    // Putting the focus on the list ends any name editor the add opened.
    f.List()->setFocus();
    QApplication::processEvents();

    // The next one goes after it.
    ListCtrlSelectItem(f.List(), 0, true);
    f.view->RunCommand(kCmdNewAuxLabourRecord);
    ASSERT_EQ(f.List()->GetItemCount(), 6);
    // The first auxiliary record stays at row 3 and the new one goes to row 4, even though row 0
    // was selected again.
    EXPECT_EQ(f.List()->GetItemData(3), LeadingInt(first.attribute("id").value()));
    EXPECT_EQ(XmlAttr(f.Record(int(f.List()->GetItemData(4))), "subitem_aux"), QStringLiteral("1"));
    EXPECT_EQ(f.List()->GetItemData(5), 30);
    // Order attributes are renumbered to match the rows, 0 to 5.
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(XmlAttr(f.Record(int(f.List()->GetItemData(row))), "order"), QString::number(row));
}

// Ctrl+1 adds a labour record and opens its name: the add is one step,
// and the name left as it is (Enter, or the focus going elsewhere) adds no
// second one. The record's language comes with the add.
TEST(CostRecordCommands, ANewRecordsNameLeftAsItIsIsNoSecondStep)
{
    // Runs once leaving the name with Enter and once by moving the focus to the tree.
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "focus elsewhere");
        CEditFixture f;
        f.SelectItem(2);
        ListCtrlSelectItem(f.List(), 0, true);
        const int steps = f.Steps();
        QTest::keyClick(f.List(), Qt::Key_1, Qt::ControlModifier);
        QApplication::processEvents();
        // The add opens a text editor on the new record's name.
        auto *edit = qobject_cast<CInPlaceEdit *>(f.view->GetCellEditor());
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(f.Steps(), steps + 1);
        // The step's second data is the new record's id.
        const pugi::xml_node record = f.Record(f.History().GetData2(f.History().GetCurrent()));
        ASSERT_EQ(XmlAttr(record, "type"), QStringLiteral("32"));
        EXPECT_EQ(XmlAttr(record, "lcid"), QString::number(g_nUiLcid));
        // Snapshot after the add; leaving the name must neither change it nor record a step.
        const QByteArray added = XmlToUtf8(*f.doc->GetDom());
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            f.Tree()->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f.Steps(), steps + 1);
        EXPECT_EQ(f.History().GetLastAction(), uaAddMaterial + 1);
        EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), added);
    }
}

// Cells of an existing record ended with what they hold: nothing is
// written, nothing recorded.
TEST(CostRecordEditing, AnEditThatChangesNothingRecordsNothing)
{
    CEditFixture f;
    f.SelectItem(2);
    const QByteArray before = XmlToUtf8(*f.doc->GetDom());
    const int steps = f.Steps();
    // Kept to check that the tree item is not rebuilt.
    QTreeWidgetItem *row = f.Tree()->FindItem(2);
    // Each text equals what the record holds: record 20's name Alga and count 1.5, and record 21's
    // price 4.
    EXPECT_FALSE(f.End(0, F::fName, QStringLiteral("Alga")));
    EXPECT_FALSE(f.End(0, F::fCount, QStringLiteral("1.5")));
    EXPECT_FALSE(f.End(1, F::fPrice, QStringLiteral("4")));
    EXPECT_EQ(f.Steps(), steps);
    EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), before);
    // Nothing was put back either: the grid kept its rows and the view its item.
    EXPECT_EQ(f.Tree()->FindItem(2), row);
    EXPECT_EQ(f.view->GetCurrentNode(), f.Record(2));
    // A change is still one step, with the record's language.
    EXPECT_TRUE(f.End(0, F::fName, QStringLiteral("Alga 1")));
    EXPECT_EQ(f.Steps(), steps + 1);
    // The changed record gets the UI language id.
    EXPECT_EQ(XmlAttr(f.Record(20), "lcid"), QString::number(g_nUiLcid));
}

// One selected row asks about the current entry and two ask about the selected entries. Yes
// deletes the rows and records one step; No leaves the rows and the document unchanged. The second
// case deletes with the Del key.
TEST(CostRecordCommands, DeletionAsksFirst)
{
    const struct
    {
        std::vector<int> rows;
        unsigned question;
        int answer;
        int left;
        bool key; // the Del key in the list instead of the command
    } cases[] = {
        {{1}, kIdsDeleteCurrentEntry, IDYES, 3, false},
        {{1, 2}, kIdsDeleteSelectedEntries, IDYES, 2, true},
        {{1, 2}, kIdsDeleteSelectedEntries, IDNO, 4, false},
    };
    for (const auto &c : cases) {
        CEditFixture f;
        f.SelectItem(2);
        ListCtrlSelectItem(f.List(), c.rows.front(), true);
        for (int row : c.rows)
            f.List()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        const int steps = f.Steps();
        const QByteArray before = XmlToUtf8(*f.doc->GetDom());
        // The answer is scripted before the command asks, and exactly one question must be shown.
        f.messages.Answer(c.answer);
        ASSERT_TRUE(f.Enabled(kCmdDeleteCostRecords));
        if (c.key)
            QTest::keyClick(f.List(), Qt::Key_Delete);
        else
            f.view->RunCommand(kCmdDeleteCostRecords);
        ASSERT_EQ(f.messages.Count(), 1);
        EXPECT_EQ(f.messages.LastText(), LoadString(c.question));
        EXPECT_EQ(f.List()->GetItemCount(), c.left);
        if (c.answer == IDYES) {
            EXPECT_EQ(f.Steps(), steps + 1);
            EXPECT_EQ(f.History().GetLastAction(), uaDeleteResource);
            // Row 1, record 21, is selected in every case.
            EXPECT_FALSE(f.Record(21));
        } else {
            EXPECT_EQ(f.Steps(), steps);
            EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), before);
        }
    }
}

// --- item print parameters ------------------------------------------------------

struct PrintRunner
{
    // Installs a function that runs in place of the dialog's own loop and returns its result code.
    explicit PrintRunner(std::function<int(CItemPrintParamsDlg &)> runner)
    {
        CItemPrintParamsDlg::SetRunner(std::move(runner));
    }
    // Clears the runner when the test ends, so no later dialog calls a function whose captures are
    // gone.
    ~PrintRunner() { CItemPrintParamsDlg::SetRunner({}); }
};

// Dialog combos are found by an object name that is their control id as a number.
QComboBox *Combo(CItemPrintParamsDlg &dialog, int id)
{
    return dialog.findChild<QComboBox *>(QString::number(id));
}

// On a work the subordinate-items choice is disabled and fixed to follow the chosen print kind.
// The four record kinds' print modes stay editable, and rejecting ends the test.
TEST(ItemPrintFormats, AWorkCannotChangeTheSubordinateItems)
{
    CEditFixture f;
    f.SelectItem(2);
    bool ran = false;
    const PrintRunner runner([&](CItemPrintParamsDlg &dialog) {
        ran = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Posteņa drukāšanas parametri"));
        QComboBox *subitems = Combo(dialog, kIdcSubitemsMode);
        EXPECT_FALSE(subitems->isEnabled());
        EXPECT_EQ(subitems->currentText(), QStringLiteral("Atbilstoši izvēlētajam izdruku veidam"));
        for (int id : {kIdcLabourPrintMode, kIdcMaterialsPrintMode, kIdcMachineryPrintMode, kIdcOtherPrintMode})
            EXPECT_TRUE(Combo(dialog, id)->isEnabled()) << id;
        return int(QDialog::Rejected);
    });
    f.view->RunCommand(kCmdItemPrintFormats);
    // Proves the runner was called at all.
    EXPECT_TRUE(ran);
}

// A category may choose not to print its subordinate items, which disables the labour and other
// print modes.
TEST(ItemPrintFormats, NotPrintingTheItemsBelowACategory)
{
    CEditFixture f;
    f.SelectItem(1);
    const PrintRunner runner([](CItemPrintParamsDlg &dialog) {
        QComboBox *subitems = Combo(dialog, kIdcSubitemsMode);
        EXPECT_TRUE(subitems->isEnabled());
        subitems->setCurrentIndex(subitems->findText(QStringLiteral("Nedrukāt pakārtotos posteņus")));
        EXPECT_FALSE(Combo(dialog, kIdcLabourPrintMode)->isEnabled());
        EXPECT_FALSE(Combo(dialog, kIdcOtherPrintMode)->isEnabled());
        dialog.show();
        // Screenshot of the dialog in that state.
        SaveScreenshot(&dialog, QStringLiteral("item_print_params_1590"));
        return int(QDialog::Accepted);
    });
    const int steps = f.Steps();
    f.view->RunCommand(kCmdItemPrintFormats);
    const pugi::xml_node item = f.Record(1);
    // Accepting writes item_fmt_prn_exp 1, sets bit 256 of item_fmt and leaves item_fmt_prn_sal
    // unwritten, as one item-edit step.
    EXPECT_EQ(XmlAttr(item, "item_fmt_prn_exp"), QStringLiteral("1"));
    EXPECT_EQ(LeadingInt(item.attribute("item_fmt").value()) & 256, 256);
    EXPECT_FALSE(item.attribute("item_fmt_prn_sal"));
    EXPECT_EQ(f.Steps(), steps + 1);
    EXPECT_EQ(f.History().GetLastAction(), uaItemEdit);
}

TEST(ItemPrintFormats, FirstEntriesRemoveTheAttributesAndUnknownValuesOpenOnTheFirst)
{
    // A category with every print attribute set; item_fmt_prn_sal holds 7.
    CEditFixture f("<item id=\"1\" type=\"1\" order=\"0\" name=\"K\" item_fmt=\"256\" item_fmt_prn_exp=\"1\" "
                   "item_fmt_prn_sal=\"7\" item_fmt_prn_mat=\"2\" item_fmt_prn_amo=\"1\" item_fmt_prn_oth=\"2\"/>");
    f.SelectItem(1);
    const PrintRunner runner([](CItemPrintParamsDlg &dialog) {
        // 7 is no entry's value.
        EXPECT_EQ(Combo(dialog, kIdcLabourPrintMode)->currentIndex(), 0);
        EXPECT_EQ(Combo(dialog, kIdcLabourPrintMode)->currentText(), QStringLiteral("Drukāt pēc nepieciešamības"));
        // item_fmt_prn_mat 2 reads as Nedrukāt.
        EXPECT_EQ(Combo(dialog, kIdcMaterialsPrintMode)->currentText(), QStringLiteral("Nedrukāt"));
        for (int id : {kIdcSubitemsMode, kIdcLabourPrintMode, kIdcMaterialsPrintMode, kIdcMachineryPrintMode,
                       kIdcOtherPrintMode})
            Combo(dialog, id)->setCurrentIndex(0);
        return int(QDialog::Accepted);
    });
    f.view->RunCommand(kCmdItemPrintFormats);
    const pugi::xml_node item = f.Record(1);
    for (const char *name : {"item_fmt_prn_exp", "item_fmt_prn_sal", "item_fmt_prn_mat", "item_fmt_prn_amo",
                             "item_fmt_prn_oth", "item_fmt"})
        EXPECT_FALSE(item.attribute(name)) << name;
}

// Cancel after changing two combos keeps the values that were read and still records an item-edit
// step.
TEST(ItemPrintFormats, CancelWritesBackWhatWasReadAndStillRecords)
{
    CEditFixture f("<item id=\"1\" type=\"1\" order=\"0\" name=\"K\" item_fmt=\"256\" item_fmt_prn_exp=\"1\" "
                   "item_fmt_prn_mat=\"2\"/>");
    f.SelectItem(1);
    const PrintRunner runner([](CItemPrintParamsDlg &dialog) {
        Combo(dialog, kIdcSubitemsMode)->setCurrentIndex(0);
        Combo(dialog, kIdcMaterialsPrintMode)->setCurrentIndex(0);
        return int(QDialog::Rejected);
    });
    const int steps = f.Steps();
    f.view->RunCommand(kCmdItemPrintFormats);
    const pugi::xml_node item = f.Record(1);
    EXPECT_EQ(XmlAttr(item, "item_fmt_prn_exp"), QStringLiteral("1"));
    EXPECT_EQ(XmlAttr(item, "item_fmt_prn_mat"), QStringLiteral("2"));
    EXPECT_EQ(XmlAttr(item, "item_fmt"), QStringLiteral("256"));
    EXPECT_EQ(f.Steps(), steps + 1);
    EXPECT_EQ(f.History().GetLastAction(), uaItemEdit);
}

// --- the sample estimate ----------------------------------------------------------

TEST(CostRecordEditing, TheSampleTakesANewLabourRecordWithACount)
{
    CEditFixture f(OpenDoc(SamplePath(QStringLiteral("sample_estimate.vrv"))), 0);
    // Id of the work in the sample file that the test edits.
    const int work = 1174306011;
    f.SelectItem(work);
    // Totals before any change.
    const QString total = f.Info();
    const QString summary = f.Summary();
    const int rows = f.List()->GetItemCount();
    const QByteArray original = XmlToUtf8(*f.doc->GetDom());

    f.List()->setFocus();
    // Ctrl+1 adds a labour record and opens its name, which Escape leaves empty.
    QTest::keyClick(f.List(), Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(f.List()->GetItemCount(), rows + 1);
    auto *name = qobject_cast<CInPlaceEdit *>(f.view->GetCellEditor());
    ASSERT_NE(name, nullptr);
    QTest::keyClick(name, Qt::Key_Escape);
    QApplication::processEvents();
    // The new record's row is the selected one.
    const int row = f.List()->GetFirstSelectedItem();
    ASSERT_GE(row, 0);
    const int id = int(f.List()->GetItemData(row));
    EXPECT_EQ(XmlAttr(f.Record(id), "type"), QStringLiteral("32"));
    const QByteArray added = XmlToUtf8(*f.doc->GetDom());

    // A price first, so that the count shows in the totals.
    f.List()->SetEditColumn(f.List()->IndexToOrder(f.Column(F::fPrice)));
    // Typing 5 on the price column opens the editor with it, and Return writes it.
    QTest::keyClicks(f.List(), QStringLiteral("5"));
    QApplication::processEvents();
    ASSERT_NE(f.view->GetCellEditor(), nullptr);
    QTest::keyClick(f.view->GetCellEditor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.Cell(row, F::fPrice), QStringLiteral("5.00"));
    const QString priced = f.Info();

    f.List()->SetEditColumn(f.List()->IndexToOrder(f.Column(F::fCount)));
    // Typing 4 on the count column opens the count editor the same way.
    QTest::keyClicks(f.List(), QStringLiteral("4"));
    QApplication::processEvents();
    auto *count = qobject_cast<CInPlaceEdit *>(f.view->GetCellEditor());
    ASSERT_NE(count, nullptr);
    QTest::keyClick(count, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(XmlAttr(f.Record(id), "count"), QStringLiteral("4"));
    EXPECT_EQ(f.Cell(row, F::fCount), QStringLiteral("4"));
    // 4 × price 5 = 20.00.
    EXPECT_EQ(f.Cell(row, F::fUnitTotal), QStringLiteral("20.00"));
    EXPECT_NE(f.Summary(), summary);
    EXPECT_NE(f.Info(), priced);
    EXPECT_NE(f.Info(), total);

    // The edits of one row are one step; the add is another.
    ASSERT_TRUE(f.doc->UndoRedo(true, 1));
    EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), added);
    ASSERT_TRUE(f.doc->UndoRedo(true, 1));
    EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), original);
}

} // namespace
