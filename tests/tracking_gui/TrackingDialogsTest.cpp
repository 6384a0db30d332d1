#include "TrackingTestSupport.h"
#include "common/FindControl.h"
#include "core/ResourceStrings.h"
#include "core/gui/ComboHelpers.h"
#include "docdialogs/FinancialDocumentsDlg.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "tracking/ActAdditions.h"
#include "tracking/ActsStringIds.h"
#include "tracking/gui/ActAdditionsDlg.h"
#include "tracking/gui/ActsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

QStringList Column(const CListCtrlEx *list, int column)
{
    QStringList out;
    for (int row = 0; row < list->GetItemCount(); ++row)
        out << list->GetItemText(row, column);
    return out;
}

} // namespace

TEST(TrackingStrings, EveryNamedIdHasItsLatvianText)
{
    for (unsigned id : kActsNamedStringIds)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
    for (const StringIdRange &range : kActsNamedStringIdRanges)
        for (unsigned id = range.first; id < range.first + range.count; ++id)
            EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}

TEST(ActsDlg, OpeningAnEstimateWithoutActsCreatesTheHeader)
{
    ScopedAppState state;
    XmlDocPtr doc = TrackingDoc("<data_file><general/></data_file>");
    state.SetActive(doc);
    CActsDlg dlg;
    dlg.SetDocument(doc);
    ASSERT_TRUE(dlg.OnInitDialog());
    EXPECT_TRUE(doc->child("data_file").child("t_o_certificates"));
    EXPECT_GT(state.MarkCount(), 0);
    EXPECT_TRUE(FindControl<QRadioButton>(&dlg, CActsDlg::kIdcScheduleMode)->isChecked());
    EXPECT_FALSE(FindControl<QLineEdit>(&dlg, CActsDlg::kIdcFromDate)->isEnabled());
    // A company without boss or responsible offers nobody.
    EXPECT_EQ(FindControl<QComboBox>(&dlg, CActsDlg::kIdcFromPerson)->count(), 0);

    dlg.show();
    dlg.OnNewAct();
    const CListCtrlEx *list = dlg.GetList();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("1"));
    const QString today = ActsData::DateText(QDate::currentDate());
    for (int column = 1; column <= 3; ++column)
        EXPECT_EQ(list->GetItemText(0, column), today);
    EXPECT_TRUE(qobject_cast<CInPlaceEdit *>(dlg.GetCellEditor()));
}

TEST(ActsDlg, SumModeRemaindersAndReordering)
{
    ScopedDecimalComma comma;
    ScopedAppState state;
    XmlDocPtr doc = TrackingDoc();
    state.SetActive(doc);
    CActsDlg dlg;
    dlg.SetDocument(doc);
    dlg.SetGrandTotal(1000);
    ASSERT_TRUE(dlg.OnInitDialog());
    CListCtrlEx *list = dlg.GetList();
    EXPECT_EQ(list->GetColumnCount(), 8);
    EXPECT_EQ(Column(list, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column(list, 7), (QStringList{"900,00", "850,00", "850,00"}));
    EXPECT_EQ(list->GetItemText(0, 4), QStringLiteral("R.: 05.03.2009 100,00 (x)"));
    EXPECT_TRUE(SaveScreenshot(&dlg, QStringLiteral("ActsDlg")));
    EXPECT_EQ(list->GetItemData(list->GetFirstSelectedItem()), 2);
    // The customer's boss with his title.
    QComboBox *to = FindControl<QComboBox>(&dlg, CActsDlg::kIdcToPerson);
    ASSERT_EQ(to->count(), 1);
    EXPECT_EQ(to->itemData(0).toString(), QStringLiteral("Direktors"));

    // An act moved earlier moves up at once; a sum changes the remainders.
    InPlaceEditNotify date = TextEdit(2, 1, QString());
    date.date = QDate(2009, 1, 1);
    dlg.StoreEdit(date);
    EXPECT_EQ(Column(list, 0), (QStringList{"3", "1", "2"}));
    dlg.StoreEdit(TextEdit(0, 6, QStringLiteral("10.5")));
    EXPECT_EQ(Column(list, 7), (QStringList{"989,50", "889,50", "839,50"}));

    // Unchecking every document removes every link.
    dlg.GetCheckMap().clear();
    dlg.StoreEdit(TextEdit(1, 4, QString()));
    EXPECT_EQ(list->GetItemText(1, 4), QString());
    EXPECT_FALSE(doc->select_node("//t_o_certificate_fin_doc"));

    // Switching the data type keeps the acts and the selection.
    ListCtrlSelectItem(list, 1, true);
    dlg.OnDataTypeChanged(adtSchedule);
    EXPECT_EQ(list->GetColumnCount(), 7);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemData(list->GetFirstSelectedItem()), 1);
    EXPECT_STREQ(dlg.GetHeader().attribute("data_type").value(), "0");
}

TEST(ActsDlg, PrintStoresTheFieldsAndKeepsTheChosenAct)
{
    ScopedAppState state;
    CScriptedMessages messages;
    XmlDocPtr doc = TrackingDoc();
    state.SetActive(doc);
    CActsDlg dlg;
    dlg.SetDocument(doc);
    ASSERT_TRUE(dlg.OnInitDialog());
    QLineEdit *agreement = FindControl<QLineEdit>(&dlg, CActsDlg::kIdcAgreement);
    agreement->setText(QString(256, QLatin1Char('a')));
    dlg.OnPrint();
    EXPECT_FALSE(dlg.IsPrintRequested());
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_FALSE(dlg.GetHeader().attribute("agreement"));

    agreement->setText(QStringLiteral("L-1"));
    FindControl<QPlainTextEdit>(&dlg, CActsDlg::kIdcBodyText)->setPlainText(QStringLiteral("a\nb"));
    ListCtrlSelectItem(dlg.GetList(), -1, true);
    dlg.OnPrint();
    EXPECT_TRUE(dlg.IsPrintRequested());
    EXPECT_STREQ(dlg.GetHeader().attribute("agreement").value(), "L-1");
    EXPECT_STREQ(dlg.GetHeader().attribute("body_text").value(), "a\r\nb");
    EXPECT_STREQ(dlg.GetHeader().attribute("last_selected").value(), "2");
}

TEST(FinancialDocumentsDlg, BalanceOrdersAndLinks)
{
    ScopedDecimalComma comma;
    ScopedAppState state;
    CScriptedMessages messages;
    XmlDocPtr doc = TrackingDoc();
    state.SetActive(doc);
    auto open = [&] {
        auto dlg = std::make_unique<CFinancialDocumentsDlg>();
        dlg->SetDocument(doc);
        EXPECT_TRUE(dlg->OnInitDialog());
        return dlg;
    };
    auto dlg = open();
    CListCtrlEx *invoices = dlg->GetList(fdkInvoice);
    EXPECT_EQ(Column(invoices, 1), (QStringList{"100,00", "50,00"}));
    EXPECT_EQ(Column(invoices, 3), (QStringList{"Rēķins", "Avansa rēķins"}));
    EXPECT_TRUE(SaveScreenshot(dlg.get(), QStringLiteral("FinancialDocumentsDlg")));

    dlg->OnCommand(CFinancialDocumentsDlg::kCmdNewPayment);
    dlg->EndCellEdit();
    dlg->StoreEdit(fdkPayment, TextEdit(0, 1, QStringLiteral("120")));
    EXPECT_EQ(dlg->GetTotals()->text(),
              QStringLiteral("Kopā izsniegtie rēkini: 150,00\nKopā apmaksāts: 120,00\nBilance: -30,00"));

    // A new invoice after the first shifts the second, and stays there.
    ListCtrlSelectItem(invoices, 0, true);
    dlg->OnCommand(CFinancialDocumentsDlg::kCmdNewInvoice);
    dlg->EndCellEdit();
    dlg->StoreEdit(fdkInvoice, ListEdit(1, 3, 1));
    dlg->StoreEdit(fdkInvoice, TextEdit(1, 1, QStringLiteral("7")));
    dlg = open();
    invoices = dlg->GetList(fdkInvoice);
    EXPECT_EQ(Column(invoices, 1), (QStringList{"100,00", "7,00", "50,00"}));
    const pugi::xml_node added = dlg->GetDocuments().Find(fdkInvoice, int(invoices->GetItemData(1)));
    EXPECT_STREQ(added.attribute("type").value(), "1");
    EXPECT_STREQ(added.attribute("order").value(), "1");

    // The linked invoice goes, and so does the act's link.
    messages.Answer(IDYES);
    ListCtrlSelectItem(invoices, 0, true);
    dlg->OnCommand(CFinancialDocumentsDlg::kCmdDeleteInvoices);
    EXPECT_EQ(Column(invoices, 1), (QStringList{"7,00", "50,00"}));
    EXPECT_FALSE(doc->select_node("//t_o_certificate_fin_doc"));
}

TEST(ActAdditionsDlg, LinesEditorsKeysAndOptions)
{
    ScopedAppState state;
    XmlDocPtr doc = TrackingDoc("<data_file><t_o_certificates/></data_file>");
    state.SetActive(doc);
    const pugi::xml_node header = doc->child("data_file").child("t_o_certificates");
    CActAdditionsDlg dlg;
    dlg.SetHeader(header);
    ASSERT_TRUE(dlg.OnInitDialog());
    dlg.show();
    CListCtrlEx *list = dlg.GetList();
    EXPECT_FALSE(dlg.Command(kCmdDeleteOverheadLines)->isEnabled());

    dlg.OnNewLine();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("Avanss (procenti)"));
    EXPECT_EQ(list->GetItemText(0, 3), QStringLiteral("No summas bez PVN"));
    EXPECT_STREQ(header.child("akts_percentage").attribute("order").value(), "0");
    EXPECT_TRUE(qobject_cast<CInPlaceEdit *>(dlg.GetCellEditor()));
    dlg.EndCellEdit();
    dlg.StoreEdit(TextEdit(0, 1, QStringLiteral("first")));
    dlg.OnNewLine();
    dlg.EndCellEdit();
    dlg.StoreEdit(TextEdit(1, 1, QStringLiteral("second")));

    // The type change resets the mode; the value emptied goes.
    dlg.StoreEdit(ListEdit(1, 3, 1));
    dlg.StoreEdit(ListEdit(1, 0, atTotalForPayment));
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("Kopsumma apmaksai"));
    EXPECT_EQ(list->GetItemText(1, 3), QStringLiteral("No summas bez PVN"));
    dlg.StoreEdit(TextEdit(1, 2, QStringLiteral("5,5")));
    EXPECT_EQ(list->GetItemText(1, 2), QStringLiteral("5.5"));
    dlg.StoreEdit(TextEdit(1, 2, QString()));
    EXPECT_EQ(list->GetItemText(1, 2), QString());
    EXPECT_FALSE(ActAdditions::Lines(header)[1].attribute("value"));

    EXPECT_TRUE(SaveScreenshot(&dlg, QStringLiteral("ActAdditionsDlg")));
    // Alt+Up and Alt+Down as the buttons; none moves past the ends.
    ListCtrlSelectItem(list, 1, true);
    EXPECT_FALSE(dlg.Command(kCmdOverheadLineDown)->isEnabled());
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Column(list, 1), (QStringList{"second", "first"}));
    EXPECT_EQ(list->GetFirstSelectedItem(), 0);
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Column(list, 1), (QStringList{"second", "first"}));
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Column(list, 1), (QStringList{"first", "second"}));

    // Esc leaves the options unwritten; OK writes them.
    FindControl<QCheckBox>(&dlg, CActAdditionsDlg::kIdcOnOuter)->setChecked(true);
    dlg.reject();
    EXPECT_FALSE(header.attribute("on_outer"));
    FindControl<QPushButton>(&dlg, 1)->click();
    EXPECT_STREQ(header.attribute("on_outer").value(), "1");
    EXPECT_STREQ(header.attribute("on_inner").value(), "0");
}

TEST(ActsDlg, EnterBreaksTheBodyTextAndMovesOnElsewhere)
{
    ScopedAppState state;
    XmlDocPtr doc = TrackingDoc();
    state.SetActive(doc);
    CActsDlg dlg;
    dlg.SetDocument(doc);
    ASSERT_TRUE(dlg.OnInitDialog());
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    auto *body = FindControl<QPlainTextEdit>(&dlg, CActsDlg::kIdcBodyText);
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("a"));
    QTest::keyClick(body, Qt::Key_Return);
    QTest::keyClicks(body, QStringLiteral("b"));
    EXPECT_EQ(body->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_FALSE(dlg.GetHeader().attribute("body_text"));

    auto *agreement = FindControl<QLineEdit>(&dlg, CActsDlg::kIdcAgreement);
    agreement->setFocus();
    agreement->setText(QStringLiteral("L-2"));
    QTest::keyClick(agreement, Qt::Key_Return);
    EXPECT_STREQ(dlg.GetHeader().attribute("agreement").value(), "L-2");
    EXPECT_STREQ(dlg.GetHeader().attribute("body_text").value(), "a\r\nb");
    EXPECT_FALSE(agreement->hasFocus());
    EXPECT_TRUE(dlg.isVisible());
}
