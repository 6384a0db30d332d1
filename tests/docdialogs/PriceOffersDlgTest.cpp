/*
 * Drives a shown CPriceOffersDlg over a small document to check several behaviours: its columns
 * and header groups, the list rows it mirrors from the estimate tree, and which cells accept
 * edits. It also checks the question asked before overwriting a summed cell, the settings dialog's
 * cancel and OK paths, and the print and export commands. OpenDialog sets the document as active
 * before the dialog is created, expands the whole tree and refreshes the rows, so every test
 * starts from the same visible rows. Row and Column map item ids and offer columns to list
 * indices.
 */
#include "docdialogs/PriceOffersDlg.h"
#include "shell/ShellTestSupport.h"

#include "common/TestSupport.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "docdialogs/DocDialogIds.h"
#include "docdialogs/PriceOffersListCtrl.h"
#include "document/DocTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/controls/ResourceIds.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

int OfferId(const char *name)
{
    return int(ResourceKeyOf(QString::fromUtf8(name), QString()));
}

// Category 100: work 101 of D's (two labour records) with offer A, and a
// subtotal; then enough works to scroll.
QByteArray OffersXml(const char *settings)
{
    // settings is spliced raw into general, so an empty string leaves no alt_settings at all. The
    // 40 extra works, 200 to 239, join 100, 101 and 102 for 43 rows, more than the 400-pixel
    // dialog shows at once, so the tree scrolls.
    QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general>") +
                     settings +
                     "</general><item id=\"100\" order=\"0\" type=\"1\" name=\"K\">"
                     "<item id=\"101\" order=\"0\" type=\"0\" name=\"W\" amount=\"2\" subcontractor=\"D\">"
                     "<subitem id=\"1011\" order=\"0\" type=\"32\" count=\"2\" price=\"10\"/>"
                     "<subitem id=\"1012\" order=\"1\" type=\"32\" count=\"1\" price=\"4\"/>"
                     "<subitem id=\"1013\" order=\"2\" type=\"64\" count=\"1\" price=\"5\"/>"
                     "<item_alt id=\"1020\" subcontractor=\"A\"><subitem id=\"1021\" order=\"0\" type=\"64\" "
                     "count=\"1\" price=\"8\"/></item_alt></item>"
                     "<item id=\"102\" order=\"1\" type=\"2\" name=\"Starpsumma\"/></item>";
    for (int i = 0; i < 40; ++i)
        xml += "<item id=\"" + QByteArray::number(200 + i) + "\" order=\"" + QByteArray::number(i + 1) +
               "\" type=\"0\" name=\"V\" amount=\"1\" subcontractor=\"D\"><subitem id=\"" +
               QByteArray::number(2000 + i) + "\" order=\"0\" type=\"64\" count=\"1\" price=\"3\"/></item>";
    return xml + "</data_file>";
}

struct OpenDialog
{
    explicit OpenDialog(const char *settings = "<alt_settings totals_mode=\"0\"/>")
        : doc(DocFromXml(OffersXml(settings)))
    {
        state.SetActiveDocument(doc.get());
        dialog = std::make_unique<CPriceOffersDlg>(doc.get(), nullptr, 0);
        dialog->resize(900, 400);
        dialog->show();
        dialog->GetGrid()->GetTree()->expandAll();
        // Rows are refreshed after expanding, so the list includes the expanded children.
        dialog->RefreshRows(true);
    }
    int Row(int id) const
    {
        // Only rows currently in the list are searched, so an item scrolled out of view gives -1.
        CPriceOffersListCtrl *list = dialog->GetList();
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (list->GetItemData(r) == id)
                return r;
        return -1;
    }
    int Column(const char *offer, int type) const
    {
        const auto &columns = dialog->GetColumns();
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].offer && columns[c].offer->GetId() == OfferId(offer) && columns[c].type == type)
                return int(c);
        return -1;
    }
    ScopedAppState state;
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CPriceOffersDlg> dialog;
};

} // namespace

TEST(DocDialogStrings, EveryNamedIdHasItsLatvianText)
{
    // Each named id, and each id in a range from first up to first + count, must load non-empty
    // text.
    for (unsigned id : kDocDialogNamedStringIds)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
    for (const StringIdRange &range : kDocDialogNamedStringIdRanges)
        for (unsigned id = range.first; id < range.first + range.count; ++id)
            EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}

TEST(PriceOffersDlg, OpensWithTheProfilesSettingsAndSevenColumnsPerOffer)
{
    // With no settings in the document, opening the dialog creates the alt_settings node.
    OpenDialog o("");
    EXPECT_TRUE(XmlSelectFirst(*o.doc->GetDom(), "//general/alt_settings"));

    OpenDialog zero;
    std::vector<int> types;
    for (const CPriceOfferColumn &c : zero.dialog->GetColumns())
        if (c.offer && c.offer->GetId() == OfferId("A"))
            types.push_back(c.type);
    EXPECT_EQ(types, (std::vector<int>{3, 4, 5, 1, 7, 9, 11}));
    const int group = zero.dialog->GetModel().LookupOffer(OfferId("A"))->m_nGroupColumn;
    // Offer A's seven columns make a 440 header section, matching the model-level layout.
    EXPECT_EQ(zero.dialog->GetGroupHeader()->sectionSize(group), 440);
    EXPECT_EQ(zero.dialog->GetList()->GetColumnCount(), int(zero.dialog->GetColumns().size()));
    // The work's row shows offer A's materials price.
    const int row = zero.Row(101);
    ASSERT_GE(row, 0);
    EXPECT_EQ(zero.dialog->GetList()->GetItemText(row, zero.Column("A", pocMaterialsUnit)), FormatFixed(8, 2));
    SaveScreenshot(zero.dialog.get(), QStringLiteral("price_offers_358"));
}

TEST(PriceOffersDlg, RowsFollowTheVisibleTreeRows)
{
    OpenDialog o;
    CTreeListItemsCtrl *tree = o.dialog->GetGrid()->GetTree();
    CPriceOffersListCtrl *list = o.dialog->GetList();
    ASSERT_GT(list->GetItemCount(), 2);
    const int rows = list->GetItemCount();
    const qint64 second = list->GetItemData(1);
    // One scroll step moves the former second row to the top; the row count may grow by at most
    // one but stays below the 43 tree rows.
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->value() + 1);
    EXPECT_EQ(list->GetItemData(0), second);
    EXPECT_LE(list->GetItemCount(), rows + 1);
    EXPECT_LT(list->GetItemCount(), 43);
}

TEST(PriceOffersDlg, EditingOnlyWorksAndTheSummedCellQuestion)
{
    OpenDialog o;
    const int materials = o.Column("A", pocMaterialsUnit);
    // Only a work's price columns accept edits: category 100, subtotal 102 and the work's unit
    // total all refuse.
    EXPECT_FALSE(o.dialog->EditCell(o.Row(100), materials));
    EXPECT_FALSE(o.dialog->EditCell(o.Row(102), materials));
    EXPECT_FALSE(o.dialog->EditCell(o.Row(101), o.Column("A", pocUnitTotal)));
    EXPECT_TRUE(o.dialog->EditCell(o.Row(101), materials));
    // The open editor is closed before cells are committed directly.
    o.dialog->EndCellEdit();

    // D's labour rate sums two records: No leaves the document as it was.
    const QByteArray before = XmlToUtf8(*o.doc->GetDom());
    {
        CScriptedMessages messages;
        // D's labour rate comes from two records, 2 × 10 + 1 × 4, so committing asks once;
        // answering IDNO must leave the DOM byte for byte the same.
        messages.Answer(IDNO);
        o.dialog->CommitCell(o.Row(101), o.Column("D", pocLabourRate), QStringLiteral("12"));
        EXPECT_EQ(messages.Count(), 1);
    }
    EXPECT_EQ(XmlToUtf8(*o.doc->GetDom()), before);

    // A price typed into offer A's materials is written at once.
    o.dialog->CommitCell(o.Row(101), materials, QStringLiteral("7,5"));
    const pugi::xml_node price = XmlSelectFirst(*o.doc->GetDom(), "//item[@id=101]/item_alt/subitem[@type=64]");
    EXPECT_EQ(QString::fromUtf8(price.attribute("price").value()), QStringLiteral("7.50"));
    EXPECT_EQ(o.dialog->GetList()->GetItemText(o.Row(101), materials), FormatFixed(7.5, 2));
}

TEST(PriceOffersDlg, SettingsCancelRestoresAndOkRebuildsTheColumns)
{
    OpenDialog o;
    const size_t columns = o.dialog->GetColumns().size();
    bool answer = false;
    // The runner writes totals_mode 2 into the DOM before returning. On false the dialog restores
    // the stored mode 0; on true it rebuilds with mode 2's twelve columns per offer.
    SetPriceOffersSettingsRunner([&answer](QWidget *, CPriceOffersData &model) {
        model.GetSettings().totals_mode = 2;
        model.GetSettings().Save(*model.GetDom());
        return answer;
    });
    o.dialog->OnSettings();
    CAltSettings stored;
    stored.Load(*o.doc->GetDom());
    EXPECT_EQ(stored.totals_mode, 0);
    answer = true;
    o.dialog->OnSettings();
    EXPECT_GT(o.dialog->GetColumns().size(), columns);
    // The runner is cleared so it does not outlive this test.
    SetPriceOffersSettingsRunner({});
}

TEST(PriceOffersDlg, PrintAndExportCloseWithTheirFlags)
{
    OpenDialog o;
    // Ctrl+P sets the print flag and hides the dialog.
    QTest::keyClick(o.dialog.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(o.dialog->IsPrintRequested());
    EXPECT_FALSE(o.dialog->isVisible());
    // A second, fresh dialog checks export alone, with the print flag left unset.
    OpenDialog e;
    e.dialog->GetToolbarAction(kCmdExportData)->trigger();
    EXPECT_TRUE(e.dialog->IsExportRequested());
    EXPECT_FALSE(e.dialog->IsPrintRequested());
    // No import wizard installed: the button is disabled.
    EXPECT_FALSE(e.dialog->GetToolbarAction(kCmdImportOffers)->isEnabled());
}
