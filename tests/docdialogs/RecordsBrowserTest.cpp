#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"
#include "core/DatabaseSchema.h"
#include "core/Language.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "docdialogs/RecordsBrowserDlg.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/RecordsTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "shell/printoptions/OptionsPrintDlg.h"
#include "shell/printoptions/PrintOptionIds.h"

#include "core/gui/ComboHelpers.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

XmlDocPtr Doc(const char *xml)
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadXml(doc.get(), xml));
    return doc;
}

std::unique_ptr<CRecordsBrowserDlg> Browser(int kind, const XmlDocPtr &doc, bool markModified = false)
{
    return std::make_unique<CRecordsBrowserDlg>(kind, nullptr,
                                                std::make_unique<CXmlRecordStore>(kind, doc, markModified));
}

bool Enabled(const CRecordsBrowserDlg &dlg, int command)
{
    QAction *action = dlg.Command(command);
    EXPECT_TRUE(action) << command;
    return action && action->isEnabled();
}

void Edit(CRecordsBrowserDlg &dlg, int row, int column, const QString &text, int endKey = 0)
{
    InPlaceEditNotify notify;
    notify.mask = InPlaceEditNotify::MaskText;
    notify.item = row;
    notify.subItem = column;
    notify.text = text;
    notify.endKey = endKey;
    dlg.StoreEdit(notify);
}

// The row's texts of one column, top to bottom.
QStringList Column(const CRecordsBrowserDlg &dlg, int column)
{
    QStringList out;
    for (int row = 0; row < dlg.GetList()->GetItemCount(); ++row)
        out << dlg.GetList()->GetItemText(row, column);
    return out;
}

TEST(RecordsBrowser, EmptyStorageShowsTheHintAndOnlyNewIsOn)
{
    XmlDocPtr doc = Doc("<settings><customers/></settings>");
    auto dlg = Browser(kRecordsCustomers, doc);
    EXPECT_EQ(dlg->GetList()->GetItemCount(), 0);
    EXPECT_FALSE(dlg->GetList()->GetEmptyText().isEmpty());
    EXPECT_EQ(dlg->GetList()->GetColumnCount(), 9);
    EXPECT_TRUE(Enabled(*dlg, kCmdNewRecord));
    for (int command : {kCmdDeleteRecord, kCmdPrintData, kCmdExportData})
        EXPECT_FALSE(Enabled(*dlg, command)) << command;

    dlg->NewRecord();
    EXPECT_EQ(dlg->GetList()->GetItemCount(), 1);
    for (int command : {kCmdDeleteRecord, kCmdPrintData, kCmdExportData})
        EXPECT_TRUE(Enabled(*dlg, command)) << command;
    dlg->show();
    SaveScreenshot(dlg.get(), QStringLiteral("records_browser_customers"));
}

TEST(RecordsBrowser, PrintAndExportSwitchedOffStayOffAfterAdding)
{
    XmlDocPtr doc = Doc("<settings><general><company/></general></settings>");
    auto dlg = Browser(kRecordsBanks, doc);
    dlg->EnablePrintExport(false);
    dlg->NewRecord();
    dlg->NewRecord();
    EXPECT_TRUE(Enabled(*dlg, kCmdDeleteRecord));
    EXPECT_FALSE(Enabled(*dlg, kCmdPrintData));
    EXPECT_FALSE(Enabled(*dlg, kCmdExportData));
    EXPECT_EQ(XmlSelectNodes(*doc, "//company/bank").size(), 2u);
}

TEST(RecordsBrowser, AStoredWidthBelowFiveOpensAsFive)
{
    XmlDocPtr doc = Doc("<settings><customers/></settings>");
    const QString key = Browser(kRecordsCustomers, doc)->GetList()->ColumnWidthKey(1);
    ScopedProfileValue width(key, 3, QString::fromLatin1(kListColumnWidthSection));
    EXPECT_EQ(Browser(kRecordsCustomers, doc)->GetList()->GetColumnWidth(1), 5);
    EXPECT_EQ(Browser(kRecordsCustomers, doc)->GetList()->GetColumnWidth(0), 100);
}

TEST(RecordsBrowser, OrderOfAPrintTextIsStoredAsAPositiveNumberOrEmpty)
{
    XmlDocPtr doc = Doc("<settings><print_custom_strings><print_custom_string id='5' order='3'/>"
                        "</print_custom_strings></settings>");
    auto dlg = Browser(kRecordsPrintTexts, doc);
    ASSERT_EQ(dlg->GetList()->GetItemCount(), 1);
    const struct
    {
        const char *typed;
        const char *stored;
    } cases[] = {{"0", ""}, {"-2", ""}, {"abc", ""}, {"12ab", "12"}, {"7", "7"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Edit(*dlg, 0, 4, QString::fromUtf8(c.typed));
        EXPECT_EQ(XmlAttr(XmlSelectFirst(*doc, "//print_custom_string"), "order"), QString::fromUtf8(c.stored));
        EXPECT_EQ(dlg->GetList()->GetItemText(0, 4), QString::fromUtf8(c.stored));
    }
    // Esc changes nothing.
    Edit(*dlg, 0, 4, QStringLiteral("9"), VK_ESCAPE);
    EXPECT_EQ(XmlAttr(XmlSelectFirst(*doc, "//print_custom_string"), "order"), QStringLiteral("7"));
}

TEST(RecordsBrowser, NumericColumnsSortBy64BitValuesAndTheSelectionSurvives)
{
    XmlDocPtr doc = Doc("<settings><customers>"
                        "<customer id='1' name='Bērziņš' number='40003012345'/>"
                        "<customer id='2' name='ozols' number='9'/>"
                        "<customer id='3' name='Cīrulis' number='500'/>"
                        "</customers></settings>");
    auto dlg = Browser(kRecordsCustomers, doc);
    // By name at first, without regard to case.
    EXPECT_EQ(Column(*dlg, 1), (QStringList{"40003012345", "500", "9"}));
    ListCtrlSelectItem(dlg->GetList(), 1, true);
    dlg->SortByColumn(1);
    EXPECT_EQ(Column(*dlg, 1), (QStringList{"9", "500", "40003012345"}));
    EXPECT_EQ(dlg->GetList()->GetSelectedItems(), QList<int>{1});
    EXPECT_EQ(dlg->GetList()->GetItemData(1), 3);
    dlg->SortByColumn(1);
    EXPECT_EQ(Column(*dlg, 1), (QStringList{"40003012345", "500", "9"}));
    EXPECT_EQ(dlg->GetList()->GetItemData(dlg->GetList()->GetFirstSelectedItem()), 3);

    // Editing the sort column sorts again.
    Edit(*dlg, 0, 1, QStringLiteral("1"));
    EXPECT_EQ(Column(*dlg, 1), (QStringList{"500", "9", "1"}));
}

TEST(RecordsBrowser, DeletingAsksAndRemovesTheSelectedRows)
{
    XmlDocPtr doc = Doc("<settings><operators><operator id='1' name='A'/><operator id='2' name='B'/>"
                        "<operator id='3' name='C'/></operators></settings>");
    auto dlg = Browser(kRecordsEstimators, doc);
    CScriptedMessages messages;
    messages.Answer(IDNO);
    ListCtrlSelectItem(dlg->GetList(), -1, false);
    dlg->DeleteSelected();
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(dlg->GetList()->GetItemCount(), 3);

    messages.Answer(IDYES);
    dlg->DeleteSelected();
    EXPECT_EQ(dlg->GetList()->GetItemCount(), 0);
    EXPECT_EQ(XmlSelectNodes(*doc, "//operator").size(), 0u);
    EXPECT_FALSE(Enabled(*dlg, kCmdDeleteRecord));
    EXPECT_EQ(messages.Messages()[0].text, LoadString(kIdsDeleteSelectedEntries));
}

TEST(RecordsBrowser, TheOpenDocumentsPrintTextsMarkThatDocument)
{
    XmlDocPtr dom = Doc("<document><print_custom_strings/></document>");
    CTestDocument document(dom);
    ScopedAppState state;
    state.SetActiveDocument(&document);
    CRecordsBrowserDlg dlg(kRecordsDocTexts, nullptr);
    ASSERT_TRUE(dlg.Store());
    dlg.NewRecord();
    EXPECT_TRUE(document.IsModified());
    document.ResetMarks();
    Edit(dlg, 0, 2, QStringLiteral("Piezīme"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(XmlAttr(XmlSelectFirst(*dom, "//print_custom_string"), "text"), QStringLiteral("Piezīme"));
}

TEST(RecordsBrowser, NoActiveDocumentLeavesTheDocumentKindsEmpty)
{
    ScopedAppState state;
    for (int kind : {kRecordsDocBanks, kRecordsDocTexts}) {
        CRecordsBrowserDlg dlg(kind, nullptr);
        EXPECT_EQ(dlg.Store(), nullptr);
        dlg.NewRecord();
        EXPECT_EQ(dlg.GetList()->GetItemCount(), 0);
        EXPECT_FALSE(Enabled(dlg, kCmdNewRecord));
    }
}

// On the database a failed update reports and keeps the cell's text.
TEST(RecordsBrowser, AFailedDatabaseUpdateReportsAndKeepsTheCell)
{
    CScratchDatabase scratch(SqlEngine::SQLite);
    CADODatabase db;
    ASSERT_TRUE(db.Open(scratch.ConnectionString()));
    ASSERT_TRUE(EnsureSchema(db));
    CRecordsBrowserDlg dlg(kRecordsCustomers, nullptr,
                           std::make_unique<CSqlRecordStore>(kRecordsCustomers, &db, QStringLiteral("u")));
    dlg.NewRecord();
    ASSERT_EQ(dlg.GetList()->GetItemCount(), 1);
    Edit(dlg, 0, 0, QStringLiteral("O'Brien \"Āre\""));
    EXPECT_EQ(dlg.GetList()->GetItemText(0, 0), QStringLiteral("O'Brien \"Āre\""));

    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM [tblCustomers]")));
    CScriptedMessages messages;
    Edit(dlg, 0, 0, QStringLiteral("Cits"));
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(dlg.GetList()->GetItemText(0, 0), QStringLiteral("O'Brien \"Āre\""));
}

TEST(RecordsBrowser, EachKindKeepsItsOwnPlacementAndTheListTakesTheInputFont)
{
    XmlDocPtr doc = Doc("<settings><customers/><operators/></settings>");
    const QString customers = CRecordsBrowserDlg::PlacementSectionOfKind(kRecordsCustomers);
    EXPECT_EQ(customers, QStringLiteral("ID=0x0000009a_2_"));
    {
        auto dlg = Browser(kRecordsCustomers, doc);
        dlg->show();
        dlg->setGeometry(40, 50, 610, 420);
        dlg->hide();
    }
    EXPECT_EQ(GetProfileInt(customers, QStringLiteral("Right"), 0), 650);
    {
        auto again = Browser(kRecordsCustomers, doc);
        again->show();
        EXPECT_EQ(again->size(), QSize(610, 420));
        auto other = Browser(kRecordsEstimators, doc);
        other->show();
        EXPECT_NE(other->size(), QSize(610, 420));
    }
    WriteProfileInt(customers, QStringLiteral("(valid)"), 0);

    // Cyrillic input on a Latvian system gives the list the input font;
    // Latvian input does not.
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::Latvian));
    QFont inputFont;
    for (int lcid : {1049, 1062}) {
        ScopedProfileValue input(QStringLiteral("opt_lcid_ui_input"), lcid);
        int special = 0;
        if (lcid == 1049) {
            CreateInputFont(inputFont, special);
            ASSERT_EQ(special, 1);
        }
        auto dlg = Browser(kRecordsCustomers, doc);
        EXPECT_EQ(dlg->GetList()->font() == inputFont, lcid == 1049) << lcid;
    }
    QLocale::setDefault(locale);
}

TEST(RecordsBrowser, TabAndEnterMoveOnAndEnterInTheListKeepsTheDialogOpen)
{
    XmlDocPtr doc = Doc("<settings><customers><customer id='1' name='A'/></customers></settings>");
    auto dlg = Browser(kRecordsCustomers, doc);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    CListCtrlEx *list = dlg->GetList();
    list->setFocus();
    ListCtrlSelectItem(list, 0, true);
    list->SetEditColumn(0);
    for (int key : {VK_TAB, VK_RETURN}) {
        const int before = list->GetEditCursor();
        Edit(*dlg, 0, before, QStringLiteral("x"), key);
        EXPECT_EQ(list->GetEditCursor(), before + 1) << key;
    }
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->IsPrintRequested());
    // Esc closes an open editor first, not the dialog.
    if (QWidget *editor = list->viewport()->findChild<QWidget *>())
        QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
}

TEST(RecordsBrowser, ThePrintTextTypeIsChosenFromItsList)
{
    XmlDocPtr doc = Doc("<settings><print_custom_strings>"
                        "<print_custom_string id='5' type='Koptāmēs' type_id='20' text='T'/>"
                        "</print_custom_strings></settings>");
    auto dlg = Browser(kRecordsPrintTexts, doc);
    dlg->show();
    CListCtrlEx *list = dlg->GetList();
    list->setFocus();
    emit list->BeginLabelEdit(0, 0, list->GetItemText(0, 0), 0);
    auto *editor = list->viewport()->findChild<CInPlaceList *>();
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->count(), 5);
    EXPECT_EQ(editor->currentText(), QStringLiteral("Koptāmēs"));
    editor->setCurrentIndex(editor->findText(QStringLiteral("Forma 2")));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    const pugi::xml_node text = XmlSelectFirst(*doc, "//print_custom_string");
    EXPECT_EQ(XmlAttr(text, "type_id"), QStringLiteral("30"));
    EXPECT_EQ(XmlAttr(text, "type"), QStringLiteral("Forma 2"));
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("Forma 2"));
}

TEST(RecordsBrowser, TheContextMenuOffersDeleteOnlyForASelectedRow)
{
    XmlDocPtr doc = Doc("<settings><customers><customer id='1' name='A'/></customers></settings>");
    auto dlg = Browser(kRecordsCustomers, doc);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    CListCtrlEx *list = dlg->GetList();
    list->setFocus();
    QApplication::setActiveWindow(dlg.get());
    const auto deleteEnabled = [&]() -> int {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1));
        QApplication::sendEvent(list, &event);
        QMenu *menu = list->GetContextMenu();
        if (!menu)
            return -1;
        int enabled = -1;
        for (QAction *action : menu->actions())
            if (action->data().toInt() == kCmdDeleteRecord)
                enabled = action->isEnabled() ? 1 : 0;
        menu->close();
        return enabled;
    };
    ListCtrlSelectItem(list, 0, true);
    EXPECT_EQ(deleteEnabled(), 1);
    list->selectionModel()->clearSelection();
    EXPECT_EQ(deleteEnabled(), 0);
}

// The frame's commands and the print option page run the editor modally;
// a print request from it reaches the frame.
TEST(RecordsBrowser, TheFrameAndThePrintOptionPageRunTheEditor)
{
    ScopedAppState state;
    ScopedMainSource source("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<settings><customers>"
                            "<customer id='1' name='A'/></customers><print_custom_strings/></settings>");
    ASSERT_TRUE(source.Loaded());
    RegisterRecordsBrowser(Commands());
    QStringList seen;
    const auto answer = [&](bool print) {
        QTimer::singleShot(0, [&, print] {
            auto *dlg = qobject_cast<CRecordsBrowserDlg *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            seen << QString::number(dlg->Kind()) + (dlg->Command(kCmdPrintData)->isEnabled() ? "p" : "");
            if (print)
                dlg->Print();
            else
                dlg->reject();
        });
    };
    answer(true);
    const CFrameServices::Requests requests =
        Commands().Run(kCmdCustomers, CCommandContext()).value_or(CCommandResult()).output;
    EXPECT_TRUE(requests.print);
    EXPECT_FALSE(requests.exportHtml);
    answer(false);
    COptionsPrintDlg page;
    page.SetDefaultsMode(true);
    FindControl<QPushButton>(&page, kIdcPrintCustomInfo)->click();
    EXPECT_EQ(seen, (QStringList{"2p", "8"}));
}

TEST(RecordsBrowser, ClosingWritesTheUserSettingsForTheSettingsKinds)
{
    ScopedMainSource source("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<settings><customers>"
                            "<customer id='1' name='A'/></customers></settings>");
    ASSERT_TRUE(source.Loaded());
    const QString file =
        GetProfileString(QString::fromLatin1(kLocalSettings), QStringLiteral("file_path_user_settings"), QString()) +
        QStringLiteral("/velm_settings_user.bin");
    const auto stored = [&] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    };
    CRecordsBrowserDlg dlg(kRecordsCustomers, nullptr);
    Edit(dlg, 0, 0, QStringLiteral("Bērziņš"));
    EXPECT_FALSE(stored().contains(QStringLiteral("Bērziņš")));
    dlg.accept();
    EXPECT_TRUE(stored().contains(QStringLiteral("Bērziņš")));
}

} // namespace
