// The actual-cost sheet's shared services, its objects page, the module
// settings and the added documents, offscreen over a scratch database of
// either engine.
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoObjectRow.h"
#include "actualcost/DeFactoSeed.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/DocProperties.h"
#include "actualcost/gui/DeFactoAddedDocsDlg.h"
#include "actualcost/gui/DeFactoDocumentsDlg.h"
#include "actualcost/gui/DeFactoObjectFilterDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoSettingsDlg.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "core/Dates.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/InPlaceDateTime.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/MultiTree.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// The message text the tests expect, through messages.LastText(), after a module write fails: the
// object filter's update, a property save on the objects page and a cell edit in the added
// documents dialog.
const QString kFailedConnect = QStringLiteral("Nesekmīga pieslēgšanās datu bāzei!");
// The message text expected after a confirmed delete fails, on the objects page and in the added
// documents dialog alike.
const QString kFailedDelete = QStringLiteral("Nesekmīga dzēšana no datu bāzes!");

// Counts the amounts records alive.
struct CCountedAmounts : CDeFactoAmounts
{
    // The constructor raises the test's counter and the destructor lowers it, so the counter tells
    // how many amounts records FreeTreeItemData has not yet freed; the counter must outlive every
    // instance.
    explicit CCountedAmounts(int &alive) : m_alive(alive) { ++m_alive; }
    ~CCountedAmounts() override { --m_alive; }
    int &m_alive;
};

// The tree built below holds six rows, four of them with counted amounts, and the checks show
// which records each call frees and that the rows themselves stay.
TEST(DeFactoServices, FreeTreeItemDataFreesRecordsAndAmountsKeepingRows)
{
    CMultiTree tree;
    // A null item stands for the whole tree, so this call, made before any row exists, must cope
    // with an empty tree.
    FreeTreeItemData(&tree, nullptr); // an empty tree
    int alive = 0;
    // Inserts a row under the parent (top level for null), attaches a new record, and attaches a
    // counted amounts record only when asked; it returns the item so that calls can nest.
    const auto add = [&](QTreeWidgetItem *parent, bool amounts) {
        QTreeWidgetItem *item = tree.InsertItem(QStringLiteral("row"), 0, 0, parent);
        auto *record = new CDeFactoTreeItem;
        if (amounts)
            record->m_pAmounts = new CCountedAmounts(alive);
        // The record's address is the item data, and it is this value that FreeTreeItemData is
        // expected to zero after freeing the record.
        tree.SetItemData(item, qint64(quintptr(record)));
        return item;
    };
    QTreeWidgetItem *first = add(nullptr, true);
    QTreeWidgetItem *leaf = add(first, true);
    QTreeWidgetItem *sibling = add(first, false);
    QTreeWidgetItem *second = add(nullptr, false);
    // The inner call adds a child of second with amounts, and deep is that child's own child, also
    // with amounts; with first and leaf that makes four counted amounts, since sibling and second
    // have none.
    QTreeWidgetItem *deep = add(add(second, true), true);
    ASSERT_EQ(alive, 4);

    // Leaf has no children, so freeing it frees one amounts record (4 to 3) and leaves the data of
    // its parent and its sibling untouched.
    FreeTreeItemData(&tree, leaf);
    EXPECT_EQ(alive, 3);
    EXPECT_EQ(tree.GetItemData(leaf), 0);
    EXPECT_NE(tree.GetItemData(sibling), 0);
    EXPECT_NE(tree.GetItemData(first), 0);

    // A null item frees every record at any depth but keeps the rows, as the two top-level items
    // and deep's grandparent show afterwards.
    FreeTreeItemData(&tree, nullptr);
    EXPECT_EQ(alive, 0);
    for (QTreeWidgetItem *item : {first, sibling, second, deep})
        EXPECT_EQ(tree.GetItemData(item), 0);
    EXPECT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(deep->parent()->parent(), second);
    // A null tree must be accepted too.
    FreeTreeItemData(nullptr, nullptr);
}

// The module's database on a scratch database, seeded; messages scripted,
// the module's dialogs answered by the test.
class DeFactoGuiTest : public ScratchDatabaseTest
{
protected:
    // Points the profile's de_facto_connection value at the scratch database for the test's
    // lifetime, resets the module's connection so that it opens that database, and seeds it; the
    // tests find rows by the seed's ids.
    void SetUp() override
    {
        ScratchDatabaseTest::SetUp();
        // When the engine is skipped or the base setup failed, the rest of the setup is left
        // undone.
        if (IsSkipped() || HasFatalFailure())
            return;
        connection =
            std::make_unique<ScopedProfileValue>(QStringLiteral("de_facto_connection"), m_scratch->ConnectionString());
        // The reset comes after the profile value changes, so the module's next connection is made
        // from the new value.
        ResetDeFactoConnection();
        ASSERT_NE(DeFactoConnection(), nullptr) << qPrintable(DeFactoConnectionError());
        seed = SeedDeFacto(m_db);
    }
    // The dialog runner is cleared first, so no later test gets this test's answers; the module
    // connection is reset before the scoped profile value ends, the reverse of the order in SetUp.
    void TearDown() override
    {
        SetDeFactoDialogRunner(nullptr);
        ResetDeFactoConnection();
        connection.reset();
    }
    // Reads the first column of the first row of a parameterised query straight from the test's
    // own database, not through the module; a default QVariant comes back when the query fails or
    // finds no row.
    QVariant Stored(const QString &sql, const QVariantList &params)
    {
        CADORecordset rs(&m_db);
        QVariant value;
        if (rs.Open(sql, CADORecordset::openQuery, params) && !rs.IsEOF())
            rs.GetFieldValue(rs.GetFieldName(0), value);
        return value;
    }
    // Finds the list row whose item data equals the id, or -1 if there is none, so the tests do
    // not depend on the list's row order.
    int Row(CListCtrlEx *list, int id)
    {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemData(row) == id)
                return row;
        return -1;
    }

    std::unique_ptr<ScopedProfileValue> connection;
    // Scripted answers for the module's message boxes, plus a record of the texts they showed.
    CScriptedMessages messages;
    // The ids of the seeded objects (named, unnamed, hidden) that the tests look up.
    DeFactoSeed seed;
};

TEST_P(DeFactoGuiTest, ObjectFilterKeepsOrDropsTheChosenObject)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("typed"));
    // The fill returns its entry count, 3, and selects the chosen object at index 2 in place of
    // the typed text; the unnamed object shows its number followed by the unnamed marker.
    EXPECT_EQ(FillObjectCombo(&combo, seed.unnamed, true, false, true), 3);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(combo.currentText(), "B-2 {nenosaukts}");
    // A null combo is filled with nothing and gives 0.
    EXPECT_EQ(FillObjectCombo(nullptr, 0, true, false, true), 0);

    // The dialog lists every numbered object, checked while in use.
    {
        // Three objects are listed; the date cell follows the profile's date style, the first
        // object is checked and the third is not.
        CDeFactoObjectFilterDlg dialog;
        CListCtrlEx *list = dialog.GetList();
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(0, 0), "A-1");
        EXPECT_EQ(list->GetItemText(0, 1), FormatDateFromDays(45000, dsFromProfile));
        EXPECT_EQ(list->GetItemText(1, 2), "{nenosaukts}");
        EXPECT_EQ(list->GetItemText(0, 3), "anna");
        EXPECT_TRUE(list->GetCheck(0));
        EXPECT_FALSE(list->GetCheck(2));
        // Shown before the screenshot so that it paints.
        dialog.show();
        SaveScreenshot(&dialog, QStringLiteral("defacto_object_filter_356"));
    }

    // Answers: OK unchanged, uncheck an object and OK, or Cancel.
    int uncheck = 0;
    bool cancel = false;
    // Stands in for running the filter dialog modally: it either cancels, or unchecks the row with
    // the given id (nothing if no row has it) and accepts; the dialog's result is what
    // ShowObjectFilter receives.
    SetDeFactoDialogRunner([&](QDialog &dialog) {
        auto &filter = dynamic_cast<CDeFactoObjectFilterDlg &>(dialog);
        if (cancel) {
            filter.reject();
        } else {
            const int row = Row(filter.GetList(), uncheck);
            if (row >= 0)
                filter.GetList()->SetCheck(row, false);
            filter.accept();
        }
        return filter.result();
    });

    // Even though the runner accepts with nothing unchecked, the filter returns false and the
    // index stays at 0.
    combo.setCurrentIndex(0); // {Nenoteikts}
    EXPECT_FALSE(ShowObjectFilter(&combo));
    EXPECT_EQ(combo.currentIndex(), 0);

    FillObjectCombo(&combo, seed.unnamed, true, false, true);
    // A cancel keeps all three entries and leaves the unnamed object selected.
    cancel = true;
    EXPECT_FALSE(ShowObjectFilter(&combo));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentData().toInt(), seed.unnamed);

    cancel = false;
    // Unchecking the selected object and accepting returns true, stores visible 0 for it, drops it
    // from the combo (3 entries to 2) and moves the selection to index 0, all without a message.
    uncheck = seed.unnamed;
    EXPECT_TRUE(ShowObjectFilter(&combo));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(Stored("SELECT [visible] FROM [tblDocs] WHERE [id]=?", {seed.unnamed}).toInt(), 0);
    EXPECT_EQ(messages.Count(), 0);

    // A failing update writes nothing, says so and leaves the combo.
    combo.setCurrentIndex(1);
    // With the failure set, unchecking seed.named leaves its stored visible value at 1, and the
    // combo keeps two entries with seed.named still selected.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblDocs"), seed.hidden)); // the last row
    uncheck = seed.named;
    EXPECT_FALSE(ShowObjectFilter(&combo));
    EXPECT_EQ(messages.LastText(), kFailedConnect);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentData().toInt(), seed.named);
    EXPECT_EQ(Stored("SELECT [visible] FROM [tblDocs] WHERE [id]=?", {seed.named}).toInt(), 1);
}

class ObjectsPageTest : public DeFactoGuiTest
{
protected:
    // Builds the documents page over the scratch data and shares the test's properties cache with
    // it; the page is sized and shown, and pending events are processed before the tree and list
    // pointers are taken.
    void SetUp() override
    {
        DeFactoGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        page = std::make_unique<CDeFactoDocumentsDlg>();
        page->SetPropertiesCache(&cache);
        page->resize(900, 500);
        page->show();
        QApplication::processEvents();
        tree = page->GetTreeList()->GetTree();
        list = page->GetList();
    }
    void TearDown() override
    {
        // The page is destroyed before the base TearDown resets the module connection.
        page.reset();
        DeFactoGuiTest::TearDown();
    }
    // Selects each top-level row whose object record has the id, then processes events so the page
    // can respond to the new selection.
    void Select(int id)
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (const CDeFactoObjectRow *row = DeFactoObjectRowOf(tree, tree->topLevelItem(i)); row && row->m_nId == id)
                tree->SelectItem(tree->topLevelItem(i));
        QApplication::processEvents();
    }
    // Starts editing the value of the row and ends it with the key, after
    // choosing the entry of the value (a yes/no) or typing the text.
    void Edit(int row, const QVariant &value, Qt::Key key)
    {
        // Column 1 is the value column; the test stops here if the row cannot be edited.
        ASSERT_TRUE(page->BeginCellEdit(row, 1));
        QWidget *editor = page->GetEditor();
        // A yes/no value is picked by the item data it carries, and findData gives -1 when no
        // entry carries it; any editor other than the list or the edit fails the test.
        if (auto *choice = qobject_cast<CInPlaceList *>(editor))
            choice->setCurrentIndex(choice->findData(value));
        else if (auto *edit = qobject_cast<CInPlaceEdit *>(editor))
            edit->setText(value.toString());
        else
            FAIL() << "no editor";
        // The key ends the edit: Return and Tab store the value and Escape drops it, as the tests
        // below check.
        QTest::keyClick(editor, key);
        QApplication::processEvents();
    }
    // The delete command is looked up on the toolbar by its object name.
    QAction *DeleteButton() const { return page->GetToolbar()->findChild<QAction *>(QStringLiteral("command33104")); }

    // Built with a null argument; SetUp hands it to the page, so the tests read through the same
    // cache what the page stored.
    CDocPropertiesCache cache{nullptr};
    std::unique_ptr<CDeFactoDocumentsDlg> page;
    CTreeListItemsCtrl *tree = nullptr;
    CListCtrlEx *list = nullptr;
};

TEST_P(ObjectsPageTest, ListsObjectsAndEditsTheirProperties)
{
    // Three objects appear, the second being the unnamed one; before any selection there are no
    // property rows and the delete command is off.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    const CDeFactoObjectRow *unnamed = DeFactoObjectRowOf(tree, tree->topLevelItem(1));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->m_strCaption, "B-2");
    EXPECT_EQ(unnamed->m_mapCells.value(1), "{nenosaukts}");
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(DeleteButton()->isEnabled());

    Select(seed.named);
    // Selecting the object fills its 21 property rows and enables delete, but command33105 stays
    // disabled.
    ASSERT_EQ(list->GetItemCount(), 21);
    SaveScreenshot(page.get(), QStringLiteral("defacto_objects_1595"));
    EXPECT_EQ(list->GetItemText(0, 0), "Budžetā iekļaut nostrādātā laika samaksu");
    EXPECT_EQ(list->GetItemText(20, 0), "Nosaukt papildus izmaksu ierakstus \"Citi 10\" kā");
    EXPECT_EQ(list->GetItemText(1, 1), "Nē");
    EXPECT_TRUE(DeleteButton()->isEnabled());
    EXPECT_FALSE(page->findChild<QAction *>(QStringLiteral("command33105"))->isEnabled());

    // Another user of the cache sees a stored yes at once.
    EXPECT_EQ(cache.GetProperty(seed.named, 20102)->m_nValue, 0);
    Edit(1, 1, Qt::Key_Return);
    EXPECT_EQ(list->GetItemText(1, 1), "Jā");
    EXPECT_EQ(cache.GetProperty(seed.named, 20102)->m_nValue, 1);
    // Esc stores nothing.
    Edit(2, 1, Qt::Key_Escape);
    EXPECT_EQ(list->GetItemText(2, 1), "Nē");
    EXPECT_EQ(cache.GetProperty(seed.named, 20202)->m_nValue, 0);
    // Tab stores a text and keeps the edit cursor on the value column.
    Edit(11, QStringLiteral("Transports, O'Neil"), Qt::Key_Tab);
    // The apostrophe and the comma are stored unchanged.
    EXPECT_EQ(cache.GetProperty(seed.named, 30103)->m_strValue, "Transports, O'Neil");
    EXPECT_EQ(list->GetEditCursor(), 1);
    EXPECT_EQ(messages.Count(), 0);

    // A save that fails says so and shows what is stored.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblDocsProperties"), 0, QStringLiteral("INSERT")));
    Edit(11, QStringLiteral("Cits"), Qt::Key_Return);
    EXPECT_EQ(messages.LastText(), kFailedConnect);
    EXPECT_EQ(list->GetItemText(11, 1), "Transports, O'Neil");
}

TEST_P(ObjectsPageTest, DeletesObjectsWholeOrNotAtAll)
{
    Select(seed.named);
    // While tblDocsItems updates fail, a confirmed delete of the selected object shows the delete
    // failure and changes nothing: three objects remain, its 21 rows stay and its deleted flag in
    // tblDocs is still 0.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblDocsItems")));
    // The answer is queued before the call, since the confirmation is asked inside OnDeleteObject.
    messages.Answer(IDYES);
    page->OnDeleteObject();
    EXPECT_EQ(messages.LastText(), kFailedDelete);
    EXPECT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(list->GetItemCount(), 21);
    EXPECT_EQ(Stored("SELECT [deleted] FROM [tblDocs] WHERE [id]=?", {seed.named}).toInt(), 0);

    // A No keeps the object.
    messages.Answer(IDNO);
    page->OnDeleteObject();
    EXPECT_EQ(tree->topLevelItemCount(), 3);

    // Objects without items delete; the last one leaves nothing to act on.
    ASSERT_TRUE(m_db.Execute("DELETE FROM [tblDocsItems]"));
    for (int left = 2; left >= 0; --left) {
        ASSERT_NE(tree->GetFirstSelectedItem(), nullptr);
        messages.Answer(IDYES);
        page->OnDeleteObject();
        EXPECT_EQ(tree->topLevelItemCount(), left);
    }
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(DeleteButton()->isEnabled());
    // Only three seeded documents were listed as objects, so one tblDocs row keeps deleted 0,
    // while no tblDocsItemsExpenses row is left with deleted 0.
    EXPECT_EQ(Stored("SELECT COUNT(*) AS [n] FROM [tblDocs] WHERE [deleted]=0", {}).toInt(), 1); // no number
    EXPECT_EQ(Stored("SELECT COUNT(*) AS [n] FROM [tblDocsItemsExpenses] WHERE [deleted]=0", {}).toInt(), 0);
}

TEST_P(DeFactoGuiTest, AddedDocumentsCorrectAndDeleteObjects)
{
    CDeFactoAddedDocsDlg dialog;
    dialog.show();
    CListCtrlEx *list = dialog.GetList();
    // Three objects are listed, the unnamed one shows the marker in column 2, and column 3 cannot
    // be edited.
    ASSERT_EQ(list->GetItemCount(), 3);
    SaveScreenshot(&dialog, QStringLiteral("defacto_added_documents_145"));
    EXPECT_EQ(list->GetItemText(Row(list, seed.unnamed), 2), "{nenosaukts}");
    EXPECT_FALSE(dialog.BeginCellEdit(0, 3));

    // A name as typed, apostrophe and comma included.
    const int named = Row(list, seed.named);
    // Return stores the typed name exactly as typed, and the list shows the stored text.
    ASSERT_TRUE(dialog.BeginCellEdit(named, 2));
    auto *edit = qobject_cast<CInPlaceEdit *>(dialog.GetEditor());
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("O'Hara, jumts"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Stored("SELECT [name_object] FROM [tblDocs] WHERE [id]=?", {seed.named}).toString(), "O'Hara, jumts");
    EXPECT_EQ(list->GetItemText(named, 2), "O'Hara, jumts");

    // The date picker starts at the stored day, or today; Esc keeps all.
    ASSERT_TRUE(dialog.BeginCellEdit(named, 1));
    auto *picker = qobject_cast<CInPlaceDateTime *>(dialog.GetEditor());
    ASSERT_NE(picker, nullptr);
    // The named object's stored day number 45000 starts the picker; Return stores 45001, and the
    // cell shows it in the profile's date style.
    EXPECT_EQ(picker->date(), DateFromDayNumber(45000));
    picker->setDate(DateFromDayNumber(45001));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(Stored("SELECT [date] FROM [tblDocs] WHERE [id]=?", {seed.named}).toInt(), 45001);
    EXPECT_EQ(list->GetItemText(named, 1), FormatDateFromDays(45001, dsFromProfile));
    const int unnamed = Row(list, seed.unnamed);
    ASSERT_TRUE(dialog.BeginCellEdit(unnamed, 1));
    picker = qobject_cast<CInPlaceDateTime *>(dialog.GetEditor());
    ASSERT_NE(picker, nullptr);
    // The unnamed object's date reads back null, which is why the picker starts at today; after
    // Escape it is still null and no message was shown.
    EXPECT_EQ(picker->date(), QDate::currentDate());
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_TRUE(Stored("SELECT [date] FROM [tblDocs] WHERE [id]=?", {seed.unnamed}).isNull());
    EXPECT_EQ(messages.Count(), 0);

    // A failed update says so; the cell shows what is stored.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblDocs"), seed.named));
    ASSERT_TRUE(dialog.BeginCellEdit(named, 0));
    edit = qobject_cast<CInPlaceEdit *>(dialog.GetEditor());
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("Z-9"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(messages.LastText(), kFailedConnect);
    EXPECT_EQ(list->GetItemText(named, 0), "A-1");

    // Deleting: nothing without a selection; a failure keeps the row.
    list->clearSelection();
    // After the Clear, a message count of 0 shows that without a selection OnDelete asks nothing
    // at all, not even for confirmation.
    messages.Clear();
    dialog.OnDelete();
    EXPECT_EQ(messages.Count(), 0);
    // The tblDocs failure for the named object is still set, so its confirmed delete shows the
    // delete failure and the list keeps three rows.
    ListCtrlSelectItem(list, named, false);
    messages.Answer(IDYES);
    dialog.OnDelete();
    EXPECT_EQ(messages.LastText(), kFailedDelete);
    EXPECT_EQ(list->GetItemCount(), 3);
    // The unnamed object deletes: its row leaves the list and its tblDocsItems rows get deleted 1.
    ListCtrlSelectItem(list, unnamed, false);
    messages.Answer(IDYES);
    dialog.OnDelete();
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(Row(list, seed.unnamed), -1);
    EXPECT_EQ(Stored("SELECT [deleted] FROM [tblDocsItems] WHERE [doc_id]=?", {seed.unnamed}).toInt(), 1);
}

TEST_P(DeFactoGuiTest, SettingsWriteOnOkOnlyAndPagesRefillTheirCombo)
{
    // Each key is read from the local settings section with -1 as the value for nothing stored, so
    // four -1s mean nothing was written.
    const QString section = QString::fromLatin1(kLocalSettings);
    const char *keys[] = {"de_facto_items_with_codes", "de_facto_preserve_data", "de_facto_autoadd_materials",
                          "de_facto_autoadd_partners"};
    const auto values = [&] {
        QList<int> read;
        for (const char *key : keys)
            read << GetProfileInt(section, QLatin1String(key), -1);
        return read;
    };
    ASSERT_EQ(values(), QList<int>({-1, -1, -1, -1}));

    // Esc writes nothing, even after an object was corrected meanwhile.
    SetDeFactoDialogRunner([&](QDialog &dialog) {
        auto &added = dynamic_cast<CDeFactoAddedDocsDlg &>(dialog);
        const int row = Row(added.GetList(), seed.named);
        if (!added.BeginCellEdit(row, 2))
            return int(QDialog::Rejected);
        qobject_cast<CInPlaceEdit *>(added.GetEditor())->setText(QStringLiteral("Jauns"));
        QTest::keyClick(added.GetEditor(), Qt::Key_Return);
        return int(QDialog::Accepted);
    });
    {
        CDeFactoSettingsDlg dialog;
        // Box 1443 is checked and button 1060 opens the added documents through the runner; the
        // reject afterwards writes no setting, but the rename already made is in tblDocs.
        dialog.findChild<QCheckBox *>(QStringLiteral("1443"))->setChecked(true);
        dialog.findChild<QPushButton *>(QStringLiteral("1060"))->click();
        dialog.reject();
    }
    EXPECT_EQ(values(), QList<int>({-1, -1, -1, -1}));
    EXPECT_EQ(Stored("SELECT [name_object] FROM [tblDocs] WHERE [id]=?", {seed.named}).toString(), "Jauns");

    // No values: three boxes off, the disabled one on; OK writes them.
    {
        CDeFactoSettingsDlg dialog;
        dialog.show();
        SaveScreenshot(&dialog, QStringLiteral("defacto_settings_146"));
        // Boxes are found by their numeric object names.
        const auto box = [&](int id) { return dialog.findChild<QCheckBox *>(QString::number(id)); };
        EXPECT_FALSE(box(1443)->isChecked());
        EXPECT_FALSE(box(1609)->isChecked());
        EXPECT_FALSE(box(1610)->isChecked());
        // With no stored values, box 1061 starts checked and disabled.
        EXPECT_TRUE(box(1061)->isChecked());
        EXPECT_FALSE(box(1061)->isEnabled());
        dialog.accept();
    }
    // OK writes all four keys, in the order of keys: only de_facto_preserve_data gets 1 and the
    // other three get 0.
    EXPECT_EQ(values(), QList<int>({0, 1, 0, 0}));
    // The keys are removed, back to the unset state the test began with.
    for (const char *key : keys)
        ProfileRemoveValue(section, QLatin1String(key));

    // A page's combo, refilled after the dialog, keeps its object.
    QComboBox combo;
    FillObjectCombo(&combo, seed.unnamed, true, false, true);
    // Like a page, the combo is refilled whenever the notifier reports that the settings dialog
    // closed.
    QObject::connect(&CDeFactoSettingsNotifier::Instance(), &CDeFactoSettingsNotifier::SettingsClosed, &combo,
                     [&combo] { RefillObjectCombo(&combo); });
    // The object 0-0 is inserted behind the combo's back, so only the refill can bring it in: four
    // entries, with 0-0 Pirmais at index 1, and seed.unnamed still selected.
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblDocs] ([number], [name_object]) VALUES (?, ?)",
                             {QStringLiteral("0-0"), QStringLiteral("Pirmais")}));
    // Returns the dialog's result without any input from the test.
    SetDeFactoDialogRunner([](QDialog &dialog) { return dialog.result(); });
    // The test relies on this run, with a null parent, ending with SettingsClosed, since the combo
    // changes only through that connection.
    RunDeFactoSettings(nullptr);
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.currentData().toInt(), seed.unnamed);
    EXPECT_EQ(combo.itemText(1), "0-0 Pirmais");
}

// Each fixture's tests run once for each engine BothEngines yields, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, DeFactoGuiTest, BothEngines(), EngineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, ObjectsPageTest, BothEngines(), EngineParamName);

} // namespace
