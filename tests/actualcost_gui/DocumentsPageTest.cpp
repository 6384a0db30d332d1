// The actual-cost documents page and the import matching page, offscreen
// over a scratch database of either engine with the documents fixture.
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/DocumentsFixture.h"
#include "actualcost/DocumentsModel.h"
#include "actualcost/gui/DeFactoPPRDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/ImportPage4Dlg.h"
#include "actualcost/gui/PprIds.h"
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "core/Dates.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A LocalSettings value for a scope.
class CScopedLocal
{
public:
    // The value is written at construction. The destructor removes the key rather than restoring
    // any earlier value.
    CScopedLocal(const char *name, int value) : m_name(QLatin1String(name))
    {
        WriteProfileInt(QString::fromLatin1(kLocalSettings), m_name, value);
    }
    ~CScopedLocal() { ProfileRemoveValue(QString::fromLatin1(kLocalSettings), m_name); }

private:
    QString m_name;
};

class DocumentsPageTest : public ScratchDatabaseTest
{
protected:
    // The base set-up may skip or fail, and nothing more is done then. The connection profile
    // value points at the scratch database, and the cached connection is reset so that the next
    // DeFactoConnection call uses it. The seeded ids are kept in f.
    void SetUp() override
    {
        ScratchDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection =
            std::make_unique<ScopedProfileValue>(QStringLiteral("de_facto_connection"), m_scratch->ConnectionString());
        ResetDeFactoConnection();
        ASSERT_NE(DeFactoConnection(), nullptr) << qPrintable(DeFactoConnectionError());
        f = SeedDocuments(m_db);
    }
    // The pages are destroyed while the connection is still live. Only then is the connection
    // dropped and the profile value restored.
    void TearDown() override
    {
        page.reset();
        matching.reset();
        ResetDeFactoConnection();
        connection.reset();
    }
    // The page gets a fixed size, is shown, and pending events are processed before the test looks
    // at its trees.
    void OpenPage()
    {
        page = std::make_unique<CDeFactoPPRDlg>();
        page->resize(1200, 700);
        page->show();
        QApplication::processEvents();
    }
    // The child of the parent (null: the top level) whose record passes.
    static QTreeWidgetItem *Find(CTreeListItemsCtrl *tree, QTreeWidgetItem *parent,
                                 const std::function<bool(const CDeFactoTreeItem &)> &test, bool deep = false)
    {
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *child = parent ? parent->child(i) : tree->topLevelItem(i);
            const auto *record = reinterpret_cast<const CDeFactoTreeItem *>(quintptr(tree->GetItemData(child)));
            if (record && test(*record))
                return child;
            if (deep)
                if (QTreeWidgetItem *found = Find(tree, child, test, true))
                    return found;
        }
        return nullptr;
    }
    // Expanding the node and processing events leaves its children present for the next lookup. A
    // null parent means the top level.
    QTreeWidgetItem *Node(QTreeWidgetItem *parent, const QString &caption)
    {
        CTreeListItemsCtrl *tree = page->GetDocumentTree();
        QTreeWidgetItem *found =
            Find(tree, parent, [&](const CDeFactoTreeItem &r) { return r.m_strCaption == caption; });
        if (found) {
            tree->expandItem(found);
            QApplication::processEvents();
        }
        return found;
    }
    // Falls back to the text of column 0 for items that carry no record.
    QStringList Captions(QTreeWidgetItem *parent)
    {
        QStringList captions;
        CTreeListItemsCtrl *tree = page->GetDocumentTree();
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *child = parent ? parent->child(i) : tree->topLevelItem(i);
            const CDeFactoTreeItem *record = page->GetRecord(child);
            captions << (record ? record->m_strCaption : child->text(0));
        }
        return captions;
    }
    // Searches the whole tree, because resources sit under account nodes.
    QTreeWidgetItem *Resource(CTreeListItemsCtrl *tree, int kind, int id)
    {
        return Find(
            tree, nullptr, [&](const CDeFactoTreeItem &r) { return r.m_nKind == kind && r.m_nId == id; }, true);
    }
    void Choose(QComboBox *combo, int id) { combo->setCurrentIndex(combo->findData(id)); }
    // The section handler follows the object handler, because the section combo depends on the
    // chosen object.
    void ChooseObject(int object)
    {
        Choose(page->GetObjectCombo(), object);
        page->OnObjectChanged();
        page->OnSectionChanged();
    }
    // A complete entry for a line of steel in object A.
    void Fill(const QString &number, int partner, double amount, double price, double discount)
    {
        // The date is always 4 March 2025 and the resource is steel (kind 11). A partner of 0 or
        // less leaves the partner combo as it is.
        page->GetNumberEdit()->setText(number);
        page->GetDateEdit()->setDate(QDate(2025, 3, 4));
        if (partner > 0)
            Choose(page->GetPartnerCombo(), partner);
        ChooseObject(f.objectA);
        Choose(page->GetSectionCombo(), f.sectionA);
        page->OnSectionChanged();
        page->GetResourceTree()->SelectItem(Resource(page->GetResourceTree(), 11, f.steel));
        page->GetAmountEdit()->setText(QString::number(amount));
        page->GetPriceEdit()->setText(QString::number(price));
        page->GetDiscountEdit()->setText(QString::number(discount));
    }
    // Returns the texts of the scripted message boxes in the order they were shown.
    QStringList Shown() const
    {
        QStringList texts;
        for (const CScriptedMessages::Shown &shown : messages.Messages())
            texts << shown.text;
        return texts;
    }
    // Counts live tblPPR rows with the extra condition appended, bound to params. It returns -1
    // when the query fails or yields no row.
    int LiveLines(const QString &where = QStringLiteral("1=1"), const QVariantList &params = {})
    {
        CADORecordset rs(&m_db);
        int n = -1;
        if (rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM [tblPPR] WHERE [deleted]=0 AND ") + where,
                    CADORecordset::openQuery, params) &&
            !rs.IsEOF())
            rs.GetFieldValue(QStringLiteral("n"), n);
        return n;
    }
    // Walks from the year through the month to SIA Koks's R-1 document. Each step is expanded as
    // it goes.
    QTreeWidgetItem *KoksMarch() { return Node(Node(Node(nullptr, "2025"), "3 (Marts)"), "R-1 (2025.3.4) - SIA Koks"); }

    std::unique_ptr<ScopedProfileValue> connection;
    // The scripted message boxes record every message shown, and Answer queues the replies to
    // questions in order.
    CScriptedMessages messages;
    DocumentsFixture f;
    std::unique_ptr<CDeFactoPPRDlg> page;
    std::unique_ptr<CImportPage4Dlg> matching;
};

TEST_P(DocumentsPageTest, DocumentTreeByYearMonthAndDocumentReadOnce)
{
    // A fresh page shows "{Nenoteikts}" as its object and lists the two years that the seeded
    // lines fall in.
    OpenPage();
    EXPECT_EQ(page->GetAction(kCmdPprPrint)->toolTip(), "Drukāt datus.");
    EXPECT_EQ(page->GetAction(kCmdPprImport)->toolTip(), "Importēt datus.");
    EXPECT_EQ(page->GetObjectCombo()->currentText(), "{Nenoteikts}");
    EXPECT_EQ(Captions(nullptr), (QStringList{"2025", "2026"}));
    QTreeWidgetItem *year = Node(nullptr, "2025");
    ASSERT_TRUE(year);
    EXPECT_EQ(Captions(year), (QStringList{"3 (Marts)", "11 (Novembris)"}));
    QTreeWidgetItem *march = Node(year, "3 (Marts)");
    ASSERT_TRUE(march);
    // Two documents share date and number: each partner's is its own.
    EXPECT_EQ(Captions(march).size(), 2);
    EXPECT_TRUE(Captions(march).contains("R-1 (2025.3.4) - SIA Akmens"));
    QTreeWidgetItem *koks = Node(march, "R-1 (2025.3.4) - SIA Koks");
    ASSERT_TRUE(koks);
    EXPECT_EQ(Captions(koks), (QStringList{"Tērauds (Stiegra)", "Cements (atl. 10%)"}));
    // The discounted line: price after discount, its sum, the document's sum.
    const CDeFactoTreeItem *cement = page->GetRecord(koks->child(1));
    // Index 3 is the price after discount and index 4 is the line's sum. The document's 110 is the
    // cement's 90 plus 20 from the steel line priced at 10.
    EXPECT_DOUBLE_EQ(cement->m_dValue[3], 90);
    EXPECT_DOUBLE_EQ(cement->m_dValue[4], 90);
    EXPECT_DOUBLE_EQ(page->GetRecord(koks)->m_dValue[4], 110);
    EXPECT_DOUBLE_EQ(page->GetRecord(koks->child(0))->m_dValue[3], 10);
    // A line without partner: its document's caption has no partner part.
    QTreeWidgetItem *november = Node(year, "11 (Novembris)");
    EXPECT_EQ(Captions(november), (QStringList{"R-2 (2025.11.2)"}));
    SaveScreenshot(page.get(), QStringLiteral("DeFactoPPRDlg"));

    // Opened again, nothing is read again: a line stored meanwhile does
    // not show until the tree is rebuilt.
    const int loads = page->GetLoadCount();
    // The line goes into partner1's R-1 document of 4 March, so after a rebuild that document has
    // 3 lines.
    PprSeedLine(m_db, f.objectA, "R-1", Day(2025, 3, 4), f.partner1, f.sectionA, f.steel, 1, 1, 0);
    // Each node is collapsed and re-expanded from the document outward, and the load counter shows
    // that nothing was read again.
    for (QTreeWidgetItem *node : {koks, march, year}) {
        page->GetDocumentTree()->collapseItem(node);
        page->GetDocumentTree()->expandItem(node);
    }
    EXPECT_EQ(page->GetLoadCount(), loads);
    EXPECT_EQ(koks->childCount(), 2);
    page->RebuildDocumentTree();
    // The document is looked up anew through KoksMarch, because the tree was rebuilt.
    EXPECT_EQ(KoksMarch()->childCount(), 3);

    // The extended view adds the object, section and code columns.
    CTreeListItemsCtrl *tree = page->GetDocumentTree();
    EXPECT_EQ(tree->GetColumnCount(), 5);
    page->GetExtendedCheck()->click();
    EXPECT_EQ(tree->GetColumnCount(), 8);
    // In the extended view, m_strExtra holds the section at index 1 and the code at index 2.
    EXPECT_EQ(page->GetRecord(KoksMarch()->child(0))->m_strExtra[1], "1.1. Pamati");
    EXPECT_EQ(page->GetRecord(KoksMarch()->child(0))->m_strExtra[2], "K-01");
    page->GetExtendedCheck()->click();
    EXPECT_EQ(tree->GetColumnCount(), 5);

    // Column widths are kept for the next page.
    tree->GetHeader()->resizeSection(1, 97);
    // The page is destroyed and recreated, so the width of 97 can only come from what the page
    // stored.
    page.reset();
    OpenPage();
    EXPECT_EQ(page->GetDocumentTree()->GetColumnWidth(1), 97);
}

TEST_P(DocumentsPageTest, FilterBySelectedResourceOrObject)
{
    OpenPage();
    ChooseObject(f.objectA);
    CTreeListItemsCtrl *resources = page->GetResourceTree();
    QTreeWidgetItem *account = resources->topLevelItem(0);
    ASSERT_TRUE(account);
    // Filter index 1 filters by the selected resource. Index 2, used below, filters by the chosen
    // object.
    page->GetFilterCombo()->setCurrentIndex(1);
    // An account node filters nothing.
    resources->SelectItem(account);
    EXPECT_EQ(page->ResourceFilter(), -1);
    page->OnApplyFilter();
    EXPECT_EQ(Captions(nullptr), (QStringList{"2025", "2026"}));
    resources->SelectItem(Resource(resources, 11, f.cement));
    EXPECT_EQ(page->ResourceFilter(), f.cement);
    page->OnApplyFilter();
    // Cement is only booked in 2025, and in the Koks document only the cement line remains.
    EXPECT_EQ(Captions(nullptr), (QStringList{"2025"}));
    EXPECT_EQ(Captions(KoksMarch()), (QStringList{"Cements (atl. 10%)"}));

    page->GetFilterCombo()->setCurrentIndex(2);
    ChooseObject(f.objectB);
    EXPECT_EQ(page->ObjectFilter(), f.objectB);
    page->OnApplyFilter();
    EXPECT_EQ(Captions(nullptr), (QStringList{"2025", "2026"}));
    // With object B, only the SIA Akmens document of March is left, while 2026 still has lines for
    // B.
    EXPECT_EQ(Captions(Node(Node(nullptr, "2025"), "3 (Marts)")), (QStringList{"R-1 (2025.3.4) - SIA Akmens"}));
}

TEST_P(DocumentsPageTest, SectionListsWithAndWithoutCodes)
{
    // A 51-character name is shown cut to its first 50 characters plus "...". An unnamed section
    // shows "{nenosaukts}".
    const QString longName(51, QLatin1Char('x'));
    PprSeedRow(m_db, "tblDocsItems", {{"doc_id", f.objectA}, {"parent_id", 0}, {"npk", "3."}, {"name", longName}});
    // This object is inserted with no sections at all, so its list is empty.
    const int bare = int(PprSeedRow(m_db, "tblDocs", {{"number", "C-3"}, {"name_object", "Gamma"}, {"visible", 1}}));
    const QString cut = QString(50, QLatin1Char('x')) + QStringLiteral("...");
    const struct
    {
        int object;
        bool codes;
        QStringList texts;
    } cases[] = {
        {f.objectA, false, {"1. {nenosaukts}", "1.1. Pamati", "3. " + cut}},
        {f.objectA, true, {"K-01 | 1.1. Pamati"}},
        {bare, false, {}},
    };
    for (const auto &c : cases) {
        QStringList texts;
        for (const PprSectionEntry &e : LoadPprSections(&m_db, c.object, c.codes))
            texts << e.text;
        EXPECT_EQ(texts, c.texts) << c.object << " " << c.codes;
    }

    OpenPage();
    ChooseObject(f.objectA);
    EXPECT_EQ(page->GetSectionCombo()->count(), 3);
    const int resourceRows = page->GetResourceTree()->topLevelItemCount();
    // An object without sections leaves the resource tree as it was.
    ChooseObject(bare);
    EXPECT_EQ(page->GetSectionCombo()->count(), 0);
    EXPECT_EQ(page->GetResourceTree()->topLevelItemCount(), resourceRows);

    // Switching codes on shows on the next activation.
    const CScopedLocal codes("de_facto_items_with_codes", 1);
    ChooseObject(f.objectA);
    page->OnSetActive();
    EXPECT_TRUE(page->WithCodes());
    ASSERT_EQ(page->GetSectionCombo()->count(), 1);
    EXPECT_EQ(page->GetSectionCombo()->itemText(0), "K-01 | 1.1. Pamati");
}

TEST_P(DocumentsPageTest, AddLineRefusesInOrderThenBooksIt)
{
    OpenPage();
    // The lambda clears the messages, tries to add, and returns the first message, or an empty
    // string when there was none.
    const auto add = [&] {
        messages.Clear();
        page->OnAddLine();
        return Shown().value(0);
    };
    const int before = LiveLines();
    // Nothing filled in: the number first.
    page->GetNumberEdit()->clear();
    EXPECT_EQ(add(), LoadString(kIdsPprNoNumber));
    page->GetNumberEdit()->setText("N-1");
    page->GetObjectCombo()->setCurrentIndex(-1);
    EXPECT_EQ(add(), LoadString(kIdsPprNoObject));
    ChooseObject(f.objectA);
    page->GetPartnerCombo()->setCurrentIndex(-1);
    // A typed partner name that is not in the list is refused while auto-adding partners is off.
    page->GetPartnerCombo()->setEditText("SIA Jauns");
    EXPECT_EQ(add(), LoadString(kIdsPprNoPartner));
    page->GetPartnerCombo()->setEditText(QString());
    page->GetSectionCombo()->setCurrentIndex(-1);
    EXPECT_EQ(add(), LoadString(kIdsPprNoSection));
    Choose(page->GetSectionCombo(), f.sectionA);
    page->OnSectionChanged();
    // The top-level node is an account, not a resource, so the add is refused.
    page->GetResourceTree()->SelectItem(page->GetResourceTree()->topLevelItem(0));
    EXPECT_EQ(add(), LoadString(kIdsPprNoResource));
    page->GetAmountEdit()->setText("abc");
    EXPECT_EQ(add(), LoadString(kIdsEnterNumber));
    page->GetAmountEdit()->setText("1");
    // A discount of 101 gives some message, and the count below shows that nothing was booked.
    page->GetDiscountEdit()->setText("101");
    EXPECT_FALSE(add().isEmpty());
    EXPECT_EQ(LiveLines(), before);

    // An empty partner books the line with partner -1, without a message.
    Fill("N-1", 0, 2, 5, 0);
    page->GetPartnerCombo()->setCurrentIndex(-1);
    page->GetPartnerCombo()->setEditText(QString());
    EXPECT_EQ(add(), QString());
    // An empty partner is stored as -1.
    EXPECT_EQ(LiveLines("[number]=? AND [partner_id]=-1", {"N-1"}), 1);
    // It shows selected under its document; the form keeps the header.
    QTreeWidgetItem *selected = page->GetDocumentTree()->selectedItems().value(0);
    ASSERT_TRUE(selected);
    EXPECT_EQ(page->GetRecord(selected)->m_strCaption, "Tērauds");
    EXPECT_EQ(page->GetRecord(selected->parent())->m_strCaption, "N-1 (2025.3.4)");
    EXPECT_EQ(page->GetNumberEdit()->text(), "N-1");
    // The amount is reset to "0" while the number stays for the next line of the same document.
    EXPECT_EQ(page->GetAmountEdit()->text(), "0");
    // Booked against the resource: its accounted amount grew.
    const CDeFactoTreeItem *steel = page->GetResourceRecord(page->GetResourceTree()->selectedItems().value(0));
    ASSERT_TRUE(steel);
    EXPECT_EQ(steel->m_nId, f.steel);

    // A partner not listed is added with a blank code when allowed.
    const CScopedLocal partners("de_facto_autoadd_partners", 1);
    // The page is reopened with the setting in place before the unlisted partner is typed.
    page.reset();
    OpenPage();
    Fill("N-2", 0, 1, 1, 0);
    page->GetPartnerCombo()->setCurrentIndex(-1);
    page->GetPartnerCombo()->setEditText("SIA Jauns");
    EXPECT_EQ(add(), QString());
    CADORecordset rs(&m_db);
    ASSERT_TRUE(
        rs.Open("SELECT [id], [code] FROM [tblPPR_Partners] WHERE [name]=?", CADORecordset::openQuery, {"SIA Jauns"}));
    ASSERT_FALSE(rs.IsEOF());
    int id = 0;
    QString code;
    rs.GetFieldValue(QStringLiteral("id"), id);
    rs.GetFieldValue(QStringLiteral("code"), code);
    // The new partner's code is a single space.
    EXPECT_EQ(code, " ");
    EXPECT_EQ(LiveLines("[number]=? AND [partner_id]=?", {"N-2", id}), 1);
    // After booking, the combo selects the partner that was just added.
    EXPECT_EQ(page->GetPartnerCombo()->currentData().toInt(), id);
}

TEST_P(DocumentsPageTest, ResourceNodeKeepsTheNetSumOnRefresh)
{
    OpenPage();
    Fill("N-3", 0, 1, 50, 10);
    // Returns the resource's booked sum (index 5), or -1 when the steel node is missing.
    const auto booked = [&] {
        const CDeFactoTreeItem *steel = page->GetResourceRecord(Resource(page->GetResourceTree(), 11, f.steel));
        return steel ? steel->m_dValue[5] : -1.0;
    };
    const double before = booked();
    page->GetPartnerCombo()->setCurrentIndex(-1);
    page->GetPartnerCombo()->setEditText(QString());
    page->OnAddLine();
    ASSERT_EQ(LiveLines("[number]=?", {"N-3"}), 1);
    // 1 × 50 less 10 %, as the document counts it, before and after a refresh.
    EXPECT_NEAR(booked(), before + 45, 1e-9);
    // The refresh recomputes from the database and must arrive at the same 45.
    page->RefreshResourceTree();
    EXPECT_NEAR(booked(), before + 45, 1e-9);
}

TEST_P(DocumentsPageTest, AddDuringAnEditAsksToReplaceOnly)
{
    OpenPage();
    QTreeWidgetItem *koks = KoksMarch();
    ASSERT_TRUE(koks);
    page->GetDocumentTree()->SelectItem(koks->child(0));
    page->OnEditLine();
    // The edited line's id is kept until the add handles it, and it is 0 when no edit is pending.
    EXPECT_EQ(page->GetEditedLine(), f.l1);
    EXPECT_EQ(page->GetNumberEdit()->text(), "R-1");
    EXPECT_EQ(page->GetPartnerCombo()->currentData().toInt(), f.partner1);
    EXPECT_EQ(page->GetSectionCombo()->currentData().toInt(), f.sectionA);
    EXPECT_EQ(page->GetNameCombo()->currentText(), "Stiegra");
    const CDeFactoTreeItem *chosen = page->GetResourceRecord(page->GetResourceTree()->selectedItems().value(0));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->m_nId, f.steel);

    // Only the amount changed: no question about the document, only
    // whether to replace; No keeps the old line.
    page->GetAmountEdit()->setText("5");
    messages.Answer(IDNO);
    page->OnAddLine();
    EXPECT_EQ(Shown(), (QStringList{LoadString(kIdsPprReplaceEditedQuestion)}));
    // No keeps l1 and books the new line beside it, so partner1's R-1 grows from 2 lines to 3 and
    // the edit ends.
    EXPECT_EQ(LiveLines("[number]=? AND [partner_id]=?", {"R-1", f.partner1}), 3);
    EXPECT_EQ(page->GetEditedLine(), 0);
    EXPECT_EQ(KoksMarch()->childCount(), 3);

    // Yes replaces it.
    koks = KoksMarch();
    page->GetDocumentTree()->SelectItem(koks->child(0));
    page->OnEditLine();
    page->GetAmountEdit()->setText("7");
    messages.Clear();
    messages.Answer(IDYES);
    page->OnAddLine();
    EXPECT_EQ(Shown(), (QStringList{LoadString(kIdsPprReplaceEditedQuestion)}));
    // Yes deletes l1 and books its replacement, so the count stays at 3.
    EXPECT_EQ(LiveLines("[id]=?", {f.l1}), 0);
    EXPECT_EQ(LiveLines("[number]=? AND [partner_id]=?", {"R-1", f.partner1}), 3);
    EXPECT_EQ(KoksMarch()->childCount(), 3);

    // A changed number asks to move the document, then to replace.
    koks = KoksMarch();
    page->GetDocumentTree()->SelectItem(koks->child(0));
    page->OnEditLine();
    page->GetNumberEdit()->setText("R-1b");
    messages.Clear();
    // The answers are used in order: Yes moves the document to the new number, and No keeps the
    // edited line. All 3 lines move to R-1b, and the new one makes 4.
    messages.Answer(IDYES);
    messages.Answer(IDNO);
    page->OnAddLine();
    EXPECT_EQ(Shown(),
              (QStringList{LoadString(kIdsPprMoveDocumentQuestion), LoadString(kIdsPprReplaceEditedQuestion)}));
    EXPECT_EQ(LiveLines("[number]=? AND [partner_id]=?", {"R-1b", f.partner1}), 4);
    // The other partner's document of the same date and number stays.
    EXPECT_EQ(LiveLines("[id]=? AND [number]=?", {f.l3, "R-1"}), 1);
}

TEST_P(DocumentsPageTest, NewClearsTheFormAndTheDeleteKeyAsks)
{
    OpenPage();
    Fill("N-5", f.partner1, 2, 3, 5);
    page->GetNameCombo()->setEditText("Stiegra");
    // OnNew empties the form and the date falls back to today.
    page->OnNew();
    EXPECT_EQ(page->GetNumberEdit()->text(), "");
    EXPECT_EQ(page->GetAmountEdit()->text(), "0");
    EXPECT_EQ(page->GetDiscountEdit()->text(), "0");
    EXPECT_EQ(page->GetNameCombo()->currentText(), "");
    EXPECT_EQ(page->GetPartnerCombo()->currentText(), "");
    EXPECT_EQ(page->GetDateEdit()->date(), QDate::currentDate());
    // The first object after "{Nenoteikts}".
    EXPECT_EQ(page->GetObjectCombo()->currentIndex(), 1);
    EXPECT_NE(page->GetObjectCombo()->currentData().toInt(), 0);

    page->GetDocumentTree()->SelectItem(KoksMarch()->child(0));
    // The Delete key asks first, and No keeps l1.
    messages.Answer(IDNO);
    QTest::keyClick(page->GetDocumentTree(), Qt::Key_Delete);
    EXPECT_EQ(Shown(), (QStringList{LoadString(kIdsPprDeleteQuestion)}));
    EXPECT_EQ(LiveLines("[id]=?", {f.l1}), 1);
}

TEST_P(DocumentsPageTest, PartnersAndMaterialNamesDialogsRefillTheirLists)
{
    OpenPage();
    Choose(page->GetPartnerCombo(), f.partner2);
    page->GetNameCombo()->setEditText("Jauns nosaukums");
    QStringList opened;
    // The dialogs add a partner and a name meanwhile.
    SetDeFactoDialogRunner([&](QDialog &dialog) {
        opened << dialog.objectName();
        if (opened.size() == 1)
            PprSeedRow(m_db, "tblPPR_Partners", {{"name", "SIA Cits"}, {"code", "C3"}});
        else
            PprSeedRow(m_db, "tblPPR_Materials", {{"name", "Stiegra"}});
        return int(QDialog::Accepted);
    });
    page->OnPartners();
    // The refilled partner list has the new partner, and the choice is kept by its id.
    EXPECT_EQ(page->GetPartnerCombo()->count(), 3);
    EXPECT_EQ(page->GetPartnerCombo()->currentData().toInt(), f.partner2);
    page->OnMaterialNames();
    // The runner is cleared so that later dialogs run normally.
    SetDeFactoDialogRunner(nullptr);
    EXPECT_EQ(opened, (QStringList{"147", "1572"}));
    EXPECT_EQ(page->GetNameCombo()->count(), 1);
    // Nothing was chosen: the typed name stays.
    EXPECT_EQ(page->GetNameCombo()->currentText(), "Jauns nosaukums");
}

TEST_P(DocumentsPageTest, EditOfAHiddenSectionAndDeletesOfLineAndDocument)
{
    {
        const CScopedLocal codes("de_facto_items_with_codes", 1);
        OpenPage();
        QTreeWidgetItem *march = Node(Node(nullptr, "2025"), "3 (Marts)");
        QTreeWidgetItem *akmens = Node(march, "R-1 (2025.3.4) - SIA Akmens");
        // With codes on, the section of the Akmens line is not offered, so editing that line is
        // refused.
        page->GetDocumentTree()->SelectItem(akmens->child(0));
        page->OnEditLine();
        EXPECT_EQ(Shown(), (QStringList{LoadString(kIdsPprSectionGone)}));
        // Not a line: its own message.
        messages.Clear();
        page->GetDocumentTree()->SelectItem(akmens);
        page->OnEditLine();
        EXPECT_EQ(Shown(), (QStringList{LoadString(kIdsPprNotALine)}));
        page.reset();
    }
    OpenPage();
    // The sum returns to where it was after adding and deleting a
    // discounted line.
    const double sum = page->GetRecord(KoksMarch())->m_dValue[4];
    // 3 × 33.33 = 99.99, and less 10 % that is 89.991. The document's sum is expected to grow by
    // 89.99, so the sum is taken to two decimals.
    Fill("R-1", f.partner1, 3, 33.33, 10);
    page->OnAddLine();
    QTreeWidgetItem *added = page->GetDocumentTree()->selectedItems().value(0);
    ASSERT_TRUE(added);
    EXPECT_NEAR(page->GetRecord(added->parent())->m_dValue[4], sum + 89.99, 1e-9);
    messages.Clear();
    messages.Answer(IDYES);
    // The line just added is still selected, so Yes deletes that line.
    page->OnDelete();
    EXPECT_EQ(Shown(), (QStringList{LoadString(kIdsPprDeleteQuestion)}));
    EXPECT_NEAR(page->GetRecord(KoksMarch())->m_dValue[4], sum, 1e-9);

    // A year node is not deleted.
    messages.Clear();
    page->GetDocumentTree()->SelectItem(page->GetDocumentTree()->topLevelItem(0));
    page->OnDelete();
    EXPECT_EQ(Shown(), (QStringList{LoadString(kIdsPprNoNodeSelected)}));

    // Deleting a document leaves the other partner's of the same date and
    // number.
    page->GetDocumentTree()->SelectItem(KoksMarch());
    messages.Answer(IDYES);
    page->OnDelete();
    EXPECT_EQ(LiveLines("[number]=? AND [partner_id]=?", {"R-1", f.partner1}), 0);
    EXPECT_EQ(LiveLines("[id]=?", {f.l3}), 1);
    EXPECT_EQ(Captions(Node(Node(nullptr, "2025"), "3 (Marts)")), (QStringList{"R-1 (2025.3.4) - SIA Akmens"}));
}

TEST_P(DocumentsPageTest, MatchingPageMarksAssignsAndMovesOn)
{
    matching = std::make_unique<CImportPage4Dlg>();
    matching->resize(1000, 600);
    matching->show();
    // Without the wizard's component the list stays empty.
    matching->OnRefresh();
    EXPECT_EQ(matching->GetList()->GetItemCount(), 0);

    pugi::xml_document doc;
    // Row 0 has a decimal comma ("2,5"). Row 1 matches the seeded steel line of SIA Koks's R-1.
    // Row 2 has a date without points. Row 3 has no number.
    ASSERT_TRUE(doc.load_string(R"(<import_data>
        <item name="Smilts" unit="t" date="5.4.2025" doc_num="P-1" partner="SIA Koks" amount="2,5" price="4"/>
        <item name="Stiegra" unit="gab" date="4.3.2025" doc_num="R-1" partner="SIA Koks" amount="2" price="10"/>
        <item name="Grants" unit="t" date="2025" doc_num="P-1" partner="SIA Akmens" amount="1" price="3.5"/>
        <item name="Ķieģelis" doc_num="" amount="1"/>
    </import_data>)"));
    matching->LoadRows(doc.child("import_data"));
    CListCtrlEx *list = matching->GetList();
    ASSERT_EQ(list->GetItemCount(), 4);
    // Column 7 shows the amount with a point.
    EXPECT_EQ(list->GetItemText(0, 7), "2.5");
    EXPECT_EQ(list->GetItemText(1, 9), "!!! Eksistē !!!");
    EXPECT_TRUE(matching->Rows()[1]->exists);
    EXPECT_FALSE(matching->Rows()[0]->exists);

    // Nothing selected.
    matching->OnAssign();
    EXPECT_EQ(Shown(), (QStringList{LoadString(kIdsPprNoRowSelected)}));

    matching->SelectRow(0);
    // Editing takes the row's day.month.year date, its number, and the partner matched by name
    // (SIA Koks is partner1).
    matching->OnEditRow();
    EXPECT_EQ(matching->GetDateEdit()->date(), QDate(2025, 4, 5));
    EXPECT_EQ(matching->GetNumberEdit()->text(), "P-1");
    EXPECT_EQ(matching->GetPartnerCombo()->currentData().toInt(), f.partner1);
    Choose(matching->GetObjectCombo(), f.objectA);
    matching->OnSelchangeObject();
    Choose(matching->GetLineCombo(), f.sectionA);
    matching->OnSelchangeLine();
    CTreeListItemsCtrl *tree = matching->GetTree();
    tree->SelectItem(Resource(tree, 11, f.steel));
    // The number typed replaces the row's.
    matching->GetNumberEdit()->setText("P-1a");
    messages.Clear();
    matching->OnAssign();
    EXPECT_TRUE(Shown().isEmpty()) << qPrintable(Shown().join('|'));
    const CImportPage4Dlg::Row &first = *matching->Rows()[0];
    EXPECT_TRUE(first.marked);
    EXPECT_EQ(first.documentNumber, "P-1a");
    EXPECT_EQ(first.resourceId, f.steel);
    EXPECT_EQ(first.date, DayNumber(QDate(2025, 4, 5)));
    EXPECT_TRUE(list->GetCheck(0));
    // Column 10 shows the assigned section.
    EXPECT_EQ(list->GetItemText(0, 10), "1.1. Pamati");
    // Moving on skips the row that exists; a date without points is today.
    EXPECT_EQ(list->GetSelectedItems(), QList<int>{2});
    EXPECT_EQ(matching->GetDateEdit()->date(), QDate::currentDate());
    // Row 2's partner SIA Akmens is matched to partner2.
    EXPECT_EQ(matching->GetPartnerCombo()->currentData().toInt(), f.partner2);

    // The existing row can still be assigned.
    matching->SelectRow(1);
    matching->OnEditRow();
    matching->OnAssign();
    EXPECT_TRUE(matching->Rows()[1]->marked);

    // A row ticked but never assigned is not imported; an unticked
    // assigned one neither.
    list->SetCheck(2, true);
    list->SetCheck(1, false);
    // Only the rows that are both ticked and assigned make up MarkedLines, which leaves row 0.
    matching->OnWizardFinish();
    const std::vector<PprImportLine> lines = matching->MarkedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].number, "P-1a");
    EXPECT_EQ(lines[0].name, "Smilts");
    EXPECT_DOUBLE_EQ(lines[0].amount, 2.5);
    EXPECT_EQ(lines[0].objectId, f.objectA);
    EXPECT_EQ(lines[0].sectionId, f.sectionA);
    EXPECT_EQ(lines[0].partnerId, f.partner1);
    SaveScreenshot(matching.get(), QStringLiteral("ImportPage4Dlg"));

    // With codes on, uncoded lines are not offered.
    const CScopedLocal codes("de_facto_items_with_codes", 1);
    // A new page is created so that it reads the codes setting.
    matching = std::make_unique<CImportPage4Dlg>();
    Choose(matching->GetObjectCombo(), f.objectA);
    matching->OnSelchangeObject();
    ASSERT_EQ(matching->GetLineCombo()->count(), 1);
    EXPECT_EQ(matching->GetLineCombo()->itemText(0), "K-01 | 1.1. Pamati");
}

// Every test runs once per database engine.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentsPageTest, BothEngines(), EngineParamName);

} // namespace
