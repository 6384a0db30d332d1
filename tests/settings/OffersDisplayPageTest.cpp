/*
 * Tests the offers display page in its two modes. In the first it is attached for defaults only,
 * with no document or model, and reads and writes profile values. In the second it is attached to
 * a price-offers model built over a small in-memory estimate that holds one stored offer.
 * ModelPage creates the document, the tree, the model and the page in that order and builds the
 * model before attaching the page. The tests call the page's handlers directly and answer its
 * message boxes in advance, then check the list rows, the model's offers, its settings record, the
 * document DOM and the profile. Profile keys written by a test are removed at its end.
 */
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/XmlHelpers.h"
#include "docdialogs/PriceOffersData.h"
#include "document/DocTestSupport.h"
#include "document/EstimateTree.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/ColorButton.h"
#include "settings/OptionsOtherAlternativesDlg.h"
#include "settings/SettingsIds.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListStyles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

int OfferId(const char *name)
{
    // An offer's id comes from its name with an empty second key, so renaming an offer also
    // changes its id.
    return int(ResourceKeyOf(QString::fromUtf8(name), QString()));
}

// A work with its own prices and an offer of "Alfa".
const char kEstimate[] = "<data_file type=\"standart\"><general><alt_settings/></general>"
                         "<item id=\"1\" order=\"0\" type=\"0\" amount=\"1\">"
                         "<subitem id=\"10\" order=\"0\" type=\"64\" count=\"1\" price=\"3\"/>"
                         "<item_alt id=\"20\" subcontractor=\"Alfa\"><subitem id=\"21\" order=\"0\" type=\"64\" "
                         "count=\"1\" price=\"4\"/></item_alt></item></data_file>";

// The page attached to a model over the estimate, as the comparison shows it.
struct ModelPage
{
    // Members are built in declaration order, so the app state and the message script exist before
    // the document, and the document exists before the tree that takes it. The model is built
    // before the page is attached, so the page lists the offers on first show.
    ModelPage() : doc(DocFromXml(kEstimate)), tree(*doc)
    {
        model.Attach(doc.get(), nullptr, &tree);
        model.Build();
        page.Attach(false, doc->GetDom(), &model);
        ShowActive(&page);
    }
    CListCtrlEx *List() const { return page.GetList(); }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < List()->GetItemCount(); ++row)
            names << List()->GetItemText(row, 0);
        return names;
    }
    // Returns -1 when no row shows that name.
    int RowOf(const QString &shown) const { return int(Names().indexOf(shown)); }
    // Leaves exactly one row selected. UpdateToolbar is needed because the delete action's enabled
    // state is only recomputed there.
    void Select(int row)
    {
        List()->clearSelection();
        List()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        page.UpdateToolbar();
    }
    // Types a name into the open name editor and ends it with Enter.
    void TypeName(const QString &name)
    {
        auto *editor = qobject_cast<QLineEdit *>(page.GetCellEditor());
        ASSERT_TRUE(editor);
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // EndCellEdit is called after Return as well, so the edit is finished whether or not
        // Return already closed the editor.
        page.EndCellEdit();
        QApplication::processEvents();
    }

    ScopedAppState state;
    CScriptedMessages messages;
    std::unique_ptr<CVelmDoc> doc;
    CDomEstimateTree tree;
    CPriceOffersData model;
    COptionsOtherAlternativesDlg page;
};

} // namespace

TEST(OffersDisplayPage, TheDefaultsHaveNoOffersList)
{
    ScopedAppState state;
    // The profile's minimum colour is overridden for this test only; the button has to show it,
    // while its default stays a separate value.
    const ScopedProfileValue colour(QStringLiteral("clr_min_clr"), 0x00FF00);
    COptionsOtherAlternativesDlg page;
    page.Attach(true, nullptr, nullptr);
    ASSERT_TRUE(ShowActive(&page));
    EXPECT_TRUE(FindControl<QLabel>(&page, kIdcDefaultsNote)->isVisible());
    EXPECT_FALSE(FindControl<QPushButton>(&page, kIdcSetAsDefaults)->isVisible());
    EXPECT_FALSE(page.GetList()->isEnabled());
    EXPECT_FALSE(FindControl<QCheckBox>(&page, kIdcAltCompare)->isEnabled());
    EXPECT_FALSE(FindControl<QCheckBox>(&page, kIdcAltCompare)->isChecked());
    EXPECT_FALSE(FindControl<QToolBar>(&page, kIdrAltToolbar)->isEnabled());
    EXPECT_FALSE(FindControl<QComboBox>(&page, kIdcAltCompare1)->isEnabled());
    EXPECT_TRUE(FindControl<QCheckBox>(&page, kIdcAltMarkNegative)->isEnabled());
    auto *minColour = FindControl<CColorButton>(&page, kIdcAltMinColour);
    EXPECT_EQ(minColour->GetColour(), 0x00FF00);
    EXPECT_EQ(minColour->GetDefaultColour(), 14742501);
    // The colour buttons follow their marks.
    FindControl<QCheckBox>(&page, kIdcAltMarkMin)->click();
    EXPECT_FALSE(minColour->isEnabled());
    EXPECT_FALSE(FindControl<CColorButton>(&page, kIdcAltMinCategoryColour)->isEnabled());
    EXPECT_EQ(FindControl<QComboBox>(&page, kIdcAltTotalsMode)->count(), 3);
    SaveScreenshot(&page, QStringLiteral("offers_display_1593_defaults"));

    FindControl<QLineEdit>(&page, kIdcAltDiffUpPercent)->setText(QStringLiteral("25"));
    // Leaving the page writes to the profile: the typed percentage, and 0 for the minimum mark
    // that was cleared above.
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("compare_clr_diff_up_perc"), 0), 25);
    EXPECT_EQ(GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("clr_min"), 1), 0);
    // Every key the page may have stored is removed, so later tests read the profile without them.
    for (const char *key :
         {"compare_clr_diff_up_perc", "clr_min", "clr_default", "clr_max", "min_max_indep_cat", "clr_default_clr",
          "clr_min_clr_cat", "clr_max_clr", "clr_max_clr_cat", "compare_clr_neg", "compare_clr_neg_clr",
          "compare_clr_diff_up", "compare_clr_diff_up_clr", "compare_clr_diff_down", "compare_clr_diff_down_clr",
          "compare_clr_diff_down_perc", "totals_mode"})
        ProfileRemoveValue(QString::fromLatin1(kLocalSettings), QString::fromLatin1(key));
}

TEST(OffersDisplayPage, StoredOffersKeepTheirNamesAndStay)
{
    ModelPage f;
    EXPECT_FALSE(FindControl<QLabel>(&f.page, kIdcDefaultsNote)->isVisible());
    EXPECT_TRUE(FindControl<QPushButton>(&f.page, kIdcSetAsDefaults)->isVisible());
    ASSERT_EQ(f.List()->GetItemCount(), 2);
    const int alfa = f.RowOf(QStringLiteral("Alfa"));
    ASSERT_GE(alfa, 0);
    EXPECT_GE(f.RowOf(QStringLiteral("{nenosaukts}")), 0);
    // A stored offer's name, in column 0, opens no editor; column 1 does.
    f.page.EditCell(alfa, 0);
    EXPECT_EQ(f.page.GetCellEditor(), nullptr);
    f.page.EditCell(alfa, 1);
    EXPECT_NE(f.page.GetCellEditor(), nullptr);
    f.page.EndCellEdit();
    QApplication::processEvents();

    f.Select(alfa);
    EXPECT_FALSE(f.page.GetToolbarAction(kCmdAltDelete)->isEnabled());
    // Row -1 selects every row. With both rows selected, delete is enabled, yet after a Yes both
    // stored offers are still in the list and in the model.
    f.List()->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    f.page.UpdateToolbar();
    EXPECT_TRUE(f.page.GetToolbarAction(kCmdAltDelete)->isEnabled());
    f.messages.Answer(IDYES);
    f.page.OnDeleteOffers();
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsDeleteSelectedEntries));
    EXPECT_EQ(f.List()->GetItemCount(), 2);
    EXPECT_EQ(f.model.GetOfferCount(), 2);
}

TEST(OffersDisplayPage, NewOffersGetUniqueNames)
{
    ModelPage f;
    f.List()->clearSelection();
    f.page.OnAddOffer();
    f.page.EndCellEdit();
    QApplication::processEvents();
    f.page.OnAddOffer();
    f.page.EndCellEdit();
    QApplication::processEvents();
    // The two new offers follow the two existing rows. The second gets the suffix " 1" so its name
    // stays unique, and no message is shown for that.
    EXPECT_EQ(f.Names().mid(2), QStringList({"nenosaukts", "nenosaukts 1"}));
    EXPECT_EQ(f.messages.Count(), 0);
    // The upper-case lookup finds "nenosaukts 1", so GetOffer matches names without regard to
    // letter case. m_nOrder 3 is the new offer's row.
    ASSERT_NE(f.model.GetOffer(QStringLiteral("NENOSAUKTS 1")), nullptr);
    EXPECT_EQ(f.model.GetOffer(QStringLiteral("NENOSAUKTS 1"))->m_nNew, 1);
    EXPECT_EQ(f.model.GetOffer(QStringLiteral("NENOSAUKTS 1"))->m_nOrder, 3);

    // A name of another offer in other letters gets a number, and the user hears of it.
    f.page.EditCell(3, 0);
    // "ALFA" clashes with "Alfa" when case is ignored, so it is stored as "ALFA 1". The offer's id
    // moves to the new name, and the old name's id finds nothing.
    f.TypeName(QStringLiteral("ALFA"));
    EXPECT_EQ(f.List()->GetItemText(3, 0), QStringLiteral("ALFA 1"));
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsSubcontractorExists));
    CPriceOffer *renamed = f.page.GetRowOffer(3);
    EXPECT_EQ(renamed->GetId(), OfferId("ALFA 1"));
    EXPECT_EQ(f.model.LookupOffer(OfferId("ALFA 1")), renamed);
    EXPECT_EQ(f.model.LookupOffer(OfferId("nenosaukts 1")), nullptr);
    EXPECT_EQ(FindControl<QComboBox>(&f.page, kIdcAltCompare1)->count(), 4);

    // A new offer alone may go.
    f.Select(3);
    EXPECT_TRUE(f.page.GetToolbarAction(kCmdAltDelete)->isEnabled());
    f.messages.Answer(IDYES);
    f.page.OnDeleteOffers();
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsDeleteCurrentEntry));
    EXPECT_EQ(f.Names().size(), 3);
    EXPECT_EQ(f.model.LookupOffer(OfferId("ALFA 1")), nullptr);
    SaveScreenshot(&f.page, QStringLiteral("offers_display_1593"));
}

TEST(OffersDisplayPage, StoringWritesTheOffersMapsIntoTheDocument)
{
    ModelPage f;
    const int alfa = f.RowOf(QStringLiteral("Alfa"));
    // Unchecking Alfa's row marks it hidden: storing gives a hidden map of {Alfa's id: 1},
    // m_nShown 0 and an alt_hidden node in the document.
    f.List()->SetCheck(alfa, false);
    FindControl<QCheckBox>(&f.page, kIdcAltCompare)->click();
    EXPECT_TRUE(FindControl<QComboBox>(&f.page, kIdcAltCompare1)->isEnabled());
    ASSERT_TRUE(f.page.OnKillActive());
    const CAltSettings &record = f.model.GetSettings();
    EXPECT_EQ(record.hidden, (std::map<int, int>{{OfferId("Alfa"), 1}}));
    EXPECT_EQ(record.order.at(OfferId("Alfa")), alfa);
    EXPECT_EQ(record.compare, 1);
    EXPECT_EQ(f.model.LookupOffer(OfferId("Alfa"))->m_nShown, 0);
    const pugi::xml_node stored = XmlSelectFirst(*f.doc->GetDom(), "//alt_settings/alt_hidden");
    EXPECT_EQ(XmlAttr(stored, "id"), QString::number(OfferId("Alfa")));

    // A percentage that is no integer stops the storing.
    FindControl<QLineEdit>(&f.page, kIdcAltDiffDownPercent)->setText(QStringLiteral("7,5"));
    EXPECT_FALSE(f.page.OnKillActive());
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsEnterInteger));
}

TEST(OffersDisplayPage, RestoringShowsTheDefaultsButKeepsTheOffers)
{
    ModelPage f;
    FindControl<QCheckBox>(&f.page, kIdcAltMarkDefault)->setChecked(false);
    FindControl<CColorButton>(&f.page, kIdcAltMaxColour)->SetColour(0x123456);
    FindControl<QCheckBox>(&f.page, kIdcAltCompare)->setChecked(true);
    f.List()->SetCheck(0, false);
    // With the answer No nothing is restored, and the changed colour stays.
    f.messages.Answer(IDNO);
    f.page.OnRestoreDefaults();
    EXPECT_EQ(FindControl<CColorButton>(&f.page, kIdcAltMaxColour)->GetColour(), 0x123456);
    // With Yes the marks, the colours and the compare box return to their defaults, but the offers
    // list keeps both rows and row 0 stays unchecked.
    f.messages.Answer(IDYES);
    f.page.OnRestoreDefaults();
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsRestoreInitialQuestion));
    EXPECT_TRUE(FindControl<QCheckBox>(&f.page, kIdcAltMarkDefault)->isChecked());
    EXPECT_EQ(FindControl<CColorButton>(&f.page, kIdcAltMaxColour)->GetColour(), 15133173);
    EXPECT_FALSE(FindControl<QCheckBox>(&f.page, kIdcAltCompare)->isChecked());
    EXPECT_EQ(f.List()->GetItemCount(), 2);
    EXPECT_FALSE(f.List()->GetCheck(0));

    // Saved as the defaults: the profile takes the record.
    FindControl<CColorButton>(&f.page, kIdcAltMaxColour)->SetColour(0x00ABCD);
    f.messages.Answer(IDYES);
    // Saving as defaults writes the colour both to the profile and to the document's alt_settings;
    // the profile key is removed again afterwards.
    f.page.OnSetAsDefaults();
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsSavedAsDefaults));
    EXPECT_EQ(GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("clr_max_clr"), 0), 0x00ABCD);
    EXPECT_EQ(XmlAttr(XmlSelectFirst(*f.doc->GetDom(), "//alt_settings"), "clr_max_clr"), QString::number(0x00ABCD));
    ProfileRemoveValue(QString::fromLatin1(kLocalSettings), QStringLiteral("clr_max_clr"));
}
