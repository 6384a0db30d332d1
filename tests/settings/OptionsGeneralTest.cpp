/*
 * Tests the company details page in defaults mode, over the application settings, and in document
 * mode, over a document's DOM. kCompany is formatted with a bank id, so the company points to one
 * of its two bank records or to none. The fixture installs that XML as the settings and shows the
 * page, because showing is what loads the controls. OnKillActive writes the controls back into the
 * company element. A replaceable runner lets the bank editor be scripted without a modal loop.
 */
#include "settings/OptionsGeneralDlg.h"

#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "docdialogs/RecordsBrowserDlg.h"
#include "settings/SettingsIds.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The company's bank text differs from every bank record. Bank 12 has no account attribute.
const char kCompany[] = "<settings><general><company id='-1' name='SIA Būvnieks' bank='AS Banka (vecais)' "
                        "bank_id='%1'>"
                        "<bank id='11' name='AS Banka' code='BANKLV2X' account='LV00BANK0000000000001'/>"
                        "<bank id='12' name='Bez konta' code='X'/>"
                        "</company></general></settings>";

class OptionsGeneralTest : public ::testing::Test
{
protected:
    // %1 becomes the bank id; a load failure is reported without stopping the test.
    XmlDocPtr Settings(const char *bankId)
    {
        XmlDocPtr doc = MakeXmlDoc();
        EXPECT_TRUE(XmlLoadXml(doc.get(), QString::fromUtf8(kCompany).arg(QLatin1String(bankId)).toUtf8()));
        return doc;
    }

    // A page of the defaults over the given settings, shown (so loaded).
    std::unique_ptr<COptionsGeneralDlg> DefaultsPage(const XmlDocPtr &settings)
    {
        m_state.SetSettingsXml(settings);
        auto page = std::make_unique<COptionsGeneralDlg>();
        page->show();
        return page;
    }

    // The "<absent>" default tells a missing attribute apart from an empty one.
    static QString Company(const XmlDocPtr &doc, const char *attr)
    {
        return XmlAttr(XmlSelectFirst(*doc, "//general/company"), attr, QStringLiteral("<absent>"));
    }

    ScopedAppState m_state;
};

TEST_F(OptionsGeneralTest, OnlyAccountsWithANumberAreChoicesAndTheStoredOneIsChosen)
{
    auto page = DefaultsPage(Settings("11"));
    QComboBox *bank = page->GetBankCombo();
    // Only bank 11 is offered, because bank 12 has no account. Its text joins the name, code and
    // account, and its item data is the bank id.
    ASSERT_EQ(bank->count(), 1);
    EXPECT_EQ(bank->itemText(0), QStringLiteral("AS Banka (kods: BANKLV2X) konts: LV00BANK0000000000001"));
    EXPECT_EQ(bank->itemData(0).toInt(), 11);
    EXPECT_EQ(bank->currentIndex(), 0);
    EXPECT_EQ(FindControl<QLineEdit>(page.get(), kIdcCompanyName)->text(), QStringLiteral("SIA Būvnieks"));
    SaveScreenshot(page.get(), QStringLiteral("company_requisites_192"));
}

TEST_F(OptionsGeneralTest, AStaleBankIdShowsTheStoredText)
{
    auto page = DefaultsPage(Settings("99"));
    // Id 99 matches no item, so nothing is selected and the edit text falls back to the company's
    // stored bank text.
    EXPECT_EQ(page->GetBankCombo()->currentIndex(), -1);
    EXPECT_EQ(page->GetBankCombo()->currentText(), QStringLiteral("AS Banka (vecais)"));
}

TEST_F(OptionsGeneralTest, TypedBankTextIsStoredWithoutAnId)
{
    XmlDocPtr settings = Settings("11");
    auto page = DefaultsPage(settings);
    // Text that matches no item is stored as the bank name, and bank_id is removed.
    page->GetBankCombo()->setEditText(QStringLiteral("Cita banka 'x'"));
    FindControl<QLineEdit>(page.get(), kIdcBoss)->setText(QStringLiteral("Anna Liepa"));
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(Company(settings, "bank"), QStringLiteral("Cita banka 'x'"));
    EXPECT_EQ(Company(settings, "bank_id"), QStringLiteral("<absent>"));
    EXPECT_EQ(Company(settings, "boss"), QStringLiteral("Anna Liepa"));

    // Choosing the item again stores its id.
    page->GetBankCombo()->setCurrentIndex(0);
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(Company(settings, "bank_id"), QStringLiteral("11"));
}

TEST_F(OptionsGeneralTest, TheNoteShowsForTheDefaultsAlone)
{
    auto defaults = DefaultsPage(Settings("11"));
    EXPECT_TRUE(FindControl<QLabel>(defaults.get(), kIdcDefaultsNote)->isVisible());

    XmlDocPtr dom = Settings("11");
    CTestDocument document(dom);
    // The document-mode page over the document's DOM.
    COptionsGeneralDlg page(dom, false);
    page.show();
    EXPECT_FALSE(FindControl<QLabel>(&page, kIdcDefaultsNote)->isVisible());
    // Showing the page alone does not mark the document modified; writing a change back does.
    EXPECT_FALSE(document.IsModified());
    FindControl<QLineEdit>(&page, kIdcCompanyPhone)->setText(QStringLiteral("67000001"));
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(Company(dom, "phone"), QStringLiteral("67000001"));
    EXPECT_TRUE(document.IsModified());
}

TEST_F(OptionsGeneralTest, AnAccountAddedInTheBankEditorReachesTheCombo)
{
    XmlDocPtr dom = Settings("11");
    CTestDocument document(dom);
    COptionsGeneralDlg page(dom, false);
    page.show();
    int kindSeen = 0;
    bool printOff = false;
    // The runner replaces running the editor and receives the records browser. It adds a record
    // and stores a name in column 0 and an account in column 2, as in-place edits would.
    COptionsGeneralDlg::SetBanksEditorRunner([&](QDialog &dialog) {
        auto &editor = static_cast<CRecordsBrowserDlg &>(dialog);
        kindSeen = editor.Kind();
        editor.NewRecord();
        printOff = !editor.Command(32796)->isEnabled();
        const int row = editor.GetList()->GetFirstSelectedItem();
        for (const auto &[column, text] : {std::pair{0, "Otrā banka"}, std::pair{2, "LV11OTRA0000000000002"}}) {
            InPlaceEditNotify notify;
            notify.item = row;
            notify.subItem = column;
            notify.text = QString::fromUtf8(text);
            editor.StoreEdit(notify);
        }
    });
    page.EditBanks();
    // The runner is set through a static member, so it is reset here to keep it from reaching
    // later tests.
    COptionsGeneralDlg::SetBanksEditorRunner(nullptr);

    EXPECT_EQ(kindSeen, kRecordsDocBanks);
    EXPECT_TRUE(printOff);
    ASSERT_EQ(page.GetBankCombo()->count(), 2);
    // The new bank has no code, so the text between the brackets after "kods:" is empty.
    EXPECT_GE(page.GetBankCombo()->findText(QStringLiteral("Otrā banka (kods: ) konts: LV11OTRA0000000000002")), 0);
    // The chosen account stays chosen.
    EXPECT_EQ(page.GetBankCombo()->currentData().toInt(), 11);
    // The new account is added to the company's bank elements, making three.
    EXPECT_EQ(XmlSelectNodes(*dom, "//general/company/bank").size(), 3u);
}

} // namespace
