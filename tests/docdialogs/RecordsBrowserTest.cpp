#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"
#include "core/DatabaseSchema.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "docdialogs/RecordsBrowserDlg.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/ResourceIds.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"

#include "core/gui/ComboHelpers.h"

#include <QAction>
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

} // namespace
