#include "docdialogs/DocChangesReportsDlg.h"

#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "core/Dates.h"
#include "core/XmlHelpers.h"
#include "docdialogs/ChangeActsIds.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/ResourceIds.h"
#include "shell/printoptions/SignatureListCtrl.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two acts: the first with two signatures of its own and one of another
// scenario, the second without any; the second is on 2009.4.1.
const char *const kTwoActs = R"(<data_file><general><company name="SIA A" boss="Jānis Ozols"/></general>
<doc_changes_reports last_selected="21">
<doc_changes_report id="21" name="nenosaukts" number="A-1" date="39877" period_from="39870" period_to="39875">
<signature id="31" scenario="11" type="1" name="Jānis Ozols" title="Valdes loceklis" order="0"/>
<signature id="32" scenario="11" type="0" name="Pēteris Kalns" title="Direktors" order="1"/>
<signature id="33" scenario="12" type="0" name="Cits" order="0"/>
</doc_changes_report>
<doc_changes_report id="22" name="nenosaukts" number="A-2" date="39904"/>
</doc_changes_reports></data_file>)";

struct OpenActs
{
    explicit OpenActs(const char *xml = kTwoActs)
    {
        dom = MakeXmlDoc();
        EXPECT_TRUE(XmlLoadXml(dom.get(), xml));
        state.SetActive(dom);
        dialog = std::make_unique<CDocChangesReportsDlg>();
        ok = dialog->OnInitDialog();
        EXPECT_TRUE(ShowActive(dialog.get()));
        state.ResetMarks();
    }
    CTreeListItemsCtrl *Tree() const { return dialog->GetGrid()->GetTree(); }
    QTreeWidgetItem *Row(int index) const { return Tree()->topLevelItem(index); }
    QDateEdit *Picker(int id) const { return FindControl<QDateEdit>(dialog.get(), id); }
    bool Enabled(int command) const { return dialog->Command(command)->isEnabled(); }
    pugi::xml_node Act(const char *id) const
    {
        return XmlSelectNode(*dom, "data_file/doc_changes_reports/doc_changes_report[@id=$id]",
                             {{"id", QString::fromLatin1(id)}});
    }
    CScriptedMessages messages;
    ScopedAppState state;
    XmlDocPtr dom;
    std::unique_ptr<CDocChangesReportsDlg> dialog;
    bool ok = false;
};

QString Today()
{
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1.%2.%3").arg(today.year()).arg(today.month()).arg(today.day());
}

} // namespace

TEST(ChangeActsStrings, EveryNamedIdHasItsLatvianText)
{
    for (unsigned id : kChangeActsNamedStringIds)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
    for (const StringIdRange &range : kChangeActsNamedStringIdRanges)
        for (unsigned id = range.first; id < range.first + range.count; ++id)
            EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}

TEST(ChangeActsDlg, OpeningWithoutActsCreatesTheElementAndOffersOnlyANewAct)
{
    OpenActs open("<data_file><general/></data_file>");
    ASSERT_TRUE(open.ok);
    const pugi::xml_node reports = open.dom->child("data_file").child("doc_changes_reports");
    ASSERT_TRUE(reports);
    EXPECT_FALSE(reports.attribute("id"));
    EXPECT_FALSE(reports.attribute("name"));
    EXPECT_EQ(open.Tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(open.Picker(kIdcChangeActsDate)->isEnabled());
    EXPECT_FALSE(open.dialog->GetSignatures()->isEnabled());
    EXPECT_TRUE(open.Enabled(kCmdNewRecord));
    for (int command : {kCmdDeleteRecord, kCmdPrintData, kCmdChangeActsExport, kCmdNewCustomerSignature,
                        kCmdNewCompanySignature, kCmdDeleteSignatures, kCmdSignatureUp, kCmdSignatureDown})
        EXPECT_FALSE(open.Enabled(command)) << command;
    // Without a document there is nothing to edit.
    ScopedAppState none;
    CDocChangesReportsDlg empty;
    EXPECT_FALSE(empty.OnInitDialog());
}

TEST(ChangeActsDlg, RowsShowTheNumberAndTheDatesOfTheFirstActLoaded)
{
    OpenActs open;
    ASSERT_TRUE(open.ok);
    ASSERT_EQ(open.Tree()->topLevelItemCount(), 2);
    const DocChangesReportItem *first = open.dialog->ReportOf(open.Row(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_strText1.toStdString(), "A-1");
    EXPECT_EQ(first->m_strText2.toStdString(), "2009.3.5");
    EXPECT_EQ(first->m_strText3.toStdString(), "2009.2.26");
    EXPECT_EQ(first->m_strText4.toStdString(), "2009.3.3");
    EXPECT_EQ(open.Tree()->GetItemCaption(open.Row(0), true).toStdString(), "A-1");
    // Missing period dates read as today.
    EXPECT_EQ(open.dialog->ReportOf(open.Row(1))->m_strText3, Today());
    EXPECT_EQ(open.dialog->SelectedReport(), first);
    EXPECT_EQ(open.Picker(kIdcChangeActsDate)->date(), QDate(2009, 3, 5));
    EXPECT_EQ(open.dialog->GetSignatures()->GetItemCount(), 2);
    EXPECT_EQ(open.dialog->GetSignatures()->GetFirstSelectedItem(), 0);
    EXPECT_TRUE(open.Enabled(kCmdSignatureDown));
    EXPECT_FALSE(open.Enabled(kCmdSignatureUp));
    SaveScreenshot(open.dialog.get(), QStringLiteral("change_acts"));
}

TEST(ChangeActsDlg, ANewActCopiesTheSelectedActsSignaturesAndGetsDatesWhenStored)
{
    OpenActs open;
    ASSERT_TRUE(open.ok);
    open.dialog->OnNewReport();
    ASSERT_EQ(open.Tree()->topLevelItemCount(), 3);
    // Inserted after the selected act, selected, and being renamed.
    const DocChangesReportItem *added = open.dialog->ReportOf(open.Row(1));
    ASSERT_TRUE(added);
    EXPECT_EQ(open.dialog->SelectedReport(), added);
    EXPECT_TRUE(open.Tree()->GetEditControl());
    EXPECT_GT(open.state.MarkCount(), 0);
    const pugi::xml_node act = added->m_node;
    EXPECT_EQ(XmlAttr(act, "name").toStdString(), "nenosaukts");
    EXPECT_TRUE(act.attribute("number"));
    EXPECT_EQ(XmlSelectNodes(act, "signature[@scenario='11']").size(), 2u);
    EXPECT_EQ(XmlSelectNodes(act, "signature").size(), 2u);
    EXPECT_EQ(added->m_strText2, Today());
    EXPECT_FALSE(act.attribute("date"));
    EXPECT_FALSE(act.attribute("period_to"));

    // Its dates are written when it is left.
    open.Tree()->SelectItem(open.Row(2));
    EXPECT_EQ(act.attribute("date").as_int(), DayNumber(QDate::currentDate()));
    EXPECT_EQ(act.attribute("period_to").as_int(), DayNumber(QDate::currentDate()));
    EXPECT_EQ(XmlAttr(open.dom->child("data_file").child("doc_changes_reports"), "last_selected"), XmlAttr(act, "id"));

    // The second act has no signatures: a new act after it has none.
    open.dialog->OnNewReport();
    EXPECT_EQ(open.Tree()->topLevelItemCount(), 4);
    EXPECT_TRUE(open.dialog->SelectedReport()->m_node.child("signature").empty());
    EXPECT_EQ(open.dialog->GetSignatures()->GetItemCount(), 0);
}

TEST(ChangeActsDlg, ADateChangeIsStoredAtOnceAndShownInTheRow)
{
    OpenActs open;
    ASSERT_TRUE(open.ok);
    open.Picker(kIdcChangeActsPeriodTo)->setDate(QDate(2009, 3, 31));
    const DocChangesReportItem *first = open.dialog->SelectedReport();
    EXPECT_EQ(first->m_strText4.toStdString(), "2009.3.31");
    EXPECT_EQ(open.Act("21").attribute("period_to").as_int(), DayNumber(QDate(2009, 3, 31)));
    EXPECT_GT(open.state.MarkCount(), 0);
}

TEST(ChangeActsDlg, PrintingStoresTheSelectedActAsLastSelected)
{
    OpenActs open;
    ASSERT_TRUE(open.ok);
    open.Tree()->SelectItem(open.Row(1));
    EXPECT_EQ(open.Picker(kIdcChangeActsDate)->date(), QDate(2009, 4, 1));
    // Ctrl+P is the print button.
    open.Tree()->setFocus();
    QTest::keyClick(open.Tree(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(open.dialog->IsPrintRequested());
    EXPECT_FALSE(open.dialog->IsExportRequested());
    EXPECT_EQ(open.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(XmlAttr(open.dom->child("data_file").child("doc_changes_reports"), "last_selected").toStdString(), "22");
    EXPECT_EQ(open.Act("22").attribute("period_from").as_int(), DayNumber(QDate::currentDate()));
}

TEST(ChangeActsDlg, RenamingStoresTheNumberAndEscKeepsIt)
{
    OpenActs open;
    ASSERT_TRUE(open.ok);
    struct Case
    {
        const char *typed;
        Qt::Key key;
        const char *number;
    } cases[] = {{"B-7", Qt::Key_Escape, "A-1"}, {"B-7", Qt::Key_Return, "B-7"}, {"", Qt::Key_Return, ""}};
    for (const Case &c : cases) {
        open.dialog->OnRename();
        QLineEdit *editor = open.Tree()->GetEditControl();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text().toStdString(), open.dialog->SelectedReport()->m_strText1.toStdString());
        editor->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(editor, c.key);
        QCoreApplication::processEvents();
        EXPECT_FALSE(open.Tree()->GetEditControl());
        EXPECT_EQ(open.dialog->SelectedReport()->m_strText1.toStdString(), c.number) << c.typed << c.key;
        EXPECT_EQ(XmlAttr(open.Act("21"), "number").toStdString(), c.number);
        EXPECT_TRUE(open.Act("21").attribute("number"));
    }
}

TEST(ChangeActsDlg, DeletingAskedAndTheLastActEmptiesTheRightPane)
{
    OpenActs open("<data_file><doc_changes_reports><doc_changes_report id=\"5\" name=\"n\" number=\"1\">"
                  "<signature id=\"6\" scenario=\"11\" type=\"1\" name=\"X\" order=\"0\"/>"
                  "</doc_changes_report></doc_changes_reports></data_file>");
    ASSERT_TRUE(open.ok);
    ASSERT_EQ(open.dialog->GetSignatures()->GetItemCount(), 1);
    open.messages.Answer(IDNO);
    open.dialog->OnDeleteReport();
    EXPECT_EQ(open.messages.LastText(), LoadString(kIdsChangeActsDeleteQuestion));
    EXPECT_TRUE(open.Act("5"));
    EXPECT_EQ(open.state.MarkCount(), 0);

    open.messages.Answer(IDYES);
    open.Tree()->setFocus();
    QTest::keyClick(open.Tree(), Qt::Key_Delete);
    EXPECT_EQ(open.messages.Count(), 2);
    EXPECT_FALSE(open.Act("5"));
    EXPECT_GT(open.state.MarkCount(), 0);
    EXPECT_EQ(open.Tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(open.Picker(kIdcChangeActsPeriodFrom)->isEnabled());
    EXPECT_EQ(open.dialog->GetSignatures()->GetItemCount(), 0);
    EXPECT_FALSE(open.Enabled(kCmdDeleteRecord));
    EXPECT_TRUE(open.Enabled(kCmdNewRecord));
    // Closing stores nothing of the deleted act.
    FindControl<QPushButton>(open.dialog.get(), 1)->click();
    EXPECT_EQ(open.dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(open.dom->child("data_file").child("doc_changes_reports").attribute("last_selected"));
}

TEST(ChangeActsDlg, ANewCompanySignatureGoesToTheSelectedAct)
{
    OpenActs open;
    ASSERT_TRUE(open.ok);
    open.Tree()->SelectItem(open.Row(1));
    open.dialog->OnCommand(kCmdNewCompanySignature);
    const pugi::xml_node act = open.Act("22");
    ASSERT_EQ(XmlSelectNodes(act, "signature[@scenario='11']").size(), 1u);
    EXPECT_EQ(XmlAttr(act.child("signature"), "type").toStdString(), "1");
    // The fields were stored first.
    EXPECT_TRUE(act.attribute("period_to"));
    EXPECT_EQ(open.dialog->GetSignatures()->GetItemCount(), 1);
    EXPECT_TRUE(open.Enabled(kCmdDeleteSignatures));
}
