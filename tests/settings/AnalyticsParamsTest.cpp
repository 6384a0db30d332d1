// The analytics form's parameters: the heading fields and the two tables
// of free lines, and the dialog over them.

#include "settings/AnalyticsParams.h"
#include "settings/AnalyticsParamsDlg.h"
#include "shell/ShellTestSupport.h"

#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "settings/SettingsIds.h"
#include "shell/controls/ListCtrlEx.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Wraps the markup in data_file/general and loads it. A load failure is recorded by EXPECT_TRUE,
// but the document is still returned.
XmlDocPtr Doc(const char *analytics)
{
    XmlDocPtr doc = MakeXmlDoc();
    const QByteArray xml = QByteArray("<data_file><general>") + analytics + "</general></data_file>";
    EXPECT_TRUE(XmlLoadXml(doc.get(), xml));
    return doc;
}

// Three version lines, two notes, one version line without an order.
constexpr const char *kLines = R"(<analytics number="A-7" part="Jumts" square="abc" square2="12.5">)"
                               R"(<analytics_line type="0" order="2" col_0="C"/>)"
                               R"(<analytics_line type="1" order="0" col_0="N0"/>)"
                               R"(<analytics_line type="0" order="0" col_0="A"/>)"
                               R"(<analytics_line type="0" col_0="loose"/>)"
                               R"(<analytics_line type="0" order="1" col_0="B" col_9="b9"/>)"
                               R"(<analytics_line type="1" order="1" col_0="N1"/>)"
                               R"(</analytics>)";

// The node CAnalyticsParams is built on. In the first test no analytics element exists, and the
// result is passed in anyway.
pugi::xml_node Analytics(const XmlDocPtr &doc)
{
    return XmlSelectFirst(*doc, "//general/analytics");
}

// "order:col_0" of the lines of a type, in document order.
QStringList Lines(const XmlDocPtr &doc, int type)
{
    QStringList out;
    const QByteArray query = "//analytics_line[@type=" + QByteArray::number(type) + "]";
    for (const pugi::xpath_node &x : XmlSelectNodes(*doc, query.constData()))
        out << XmlAttr(x.node(), "order", QStringLiteral("-")) + QLatin1Char(':') + XmlAttr(x.node(), "col_0");
    return out;
}

// Texts of one column over all rows. In the dialog, column 0 is the type and column n + 1 holds
// col_n.
QStringList Column(const CListCtrlEx *list, int column)
{
    QStringList out;
    for (int row = 0; row < list->GetItemCount(); ++row)
        out << list->GetItemText(row, column);
    return out;
}

} // namespace

// Walks every single id and each half-open range [first, first + count). Any id whose LoadString
// text is empty fails with that id shown.
TEST(SettingsStrings, EveryNamedIdHasItsLatvianText)
{
    for (unsigned id : kSettingsNamedStringIds)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
    for (const StringIdRange &range : kSettingsNamedStringIdRanges)
        for (unsigned id = range.first; id < range.first + range.count; ++id)
            EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}

// Every call must be refused without touching the document; MarkCount 0 confirms nothing was
// marked.
TEST(AnalyticsParams, WithoutTheElementNothingIsReadOrMade)
{
    ScopedAppState state;
    XmlDocPtr doc = Doc("<subcontractors/>");
    state.SetActive(doc);
    CAnalyticsParams params(Analytics(doc));
    EXPECT_EQ(params.ReadFields(), AnalyticsParamsFields());
    AnalyticsParamsFields typed;
    typed.number = QStringLiteral("1");
    EXPECT_FALSE(params.StoreFields(typed));
    EXPECT_EQ(params.NewLine(), -1);
    EXPECT_FALSE(XmlSelectFirst(*doc, "//analytics_line"));
    EXPECT_EQ(state.MarkCount(), 0);
}

TEST(AnalyticsParams, FieldsReadAndStoreOnlyWhatChanged)
{
    ScopedAppState state;
    XmlDocPtr doc = Doc(kLines);
    state.SetActive(doc);
    CAnalyticsParams params(Analytics(doc));
    // square holds "abc", which reads as 0. alternative is absent and reads empty.
    AnalyticsParamsFields fields = params.ReadFields();
    EXPECT_EQ(fields.number, QStringLiteral("A-7"));
    EXPECT_EQ(fields.part, QStringLiteral("Jumts"));
    EXPECT_EQ(fields.square, 0.0); // not a number
    EXPECT_EQ(fields.square2, 12.5);
    EXPECT_TRUE(fields.alternative.isEmpty());

    // Writing back what was read marks nothing but the repaired number.
    fields.square = 0;
    ASSERT_TRUE(params.StoreFields(fields));
    // Only the second, identical store is counted after the reset.
    state.ResetMarks();
    ASSERT_TRUE(params.StoreFields(fields));
    EXPECT_EQ(state.MarkCount(), 0);
    fields.alternative = QStringLiteral("B");
    fields.square2 = 1234.25;
    // Changing alternative and square2 must mark the document. A fresh CAnalyticsParams over the
    // same node then reads the same fields back.
    ASSERT_TRUE(params.StoreFields(fields));
    EXPECT_GT(state.MarkCount(), 0);
    EXPECT_EQ(CAnalyticsParams(Analytics(doc)).ReadFields(), fields);
    // alternative is stored in the attribute spelled alternatine.
    EXPECT_EQ(XmlAttr(Analytics(doc), "alternatine"), QStringLiteral("B"));
}

TEST(AnalyticsParams, TheTwoTypesKeepTheirOwnOrders)
{
    ScopedAppState state;
    XmlDocPtr doc = Doc("<analytics/>");
    state.SetActive(doc);
    CAnalyticsParams params(Analytics(doc));
    // NewLine returns the new line's order: 0, then 1, for type 0.
    EXPECT_EQ(params.NewLine(), 0);
    EXPECT_EQ(params.NewLine(), 1);
    // After SetType(1), the rows list only type 1 lines (none yet), and numbering starts again at
    // 0.
    params.SetType(1);
    EXPECT_TRUE(params.Rows().empty());
    EXPECT_EQ(params.NewLine(), 0);
    ASSERT_TRUE(params.SetLineText(0, 9, QStringLiteral("j")));
    EXPECT_FALSE(params.SetLineText(1, 0, QStringLiteral("x"))); // no such line of this type
    // New lines get an order and no col_0 text.
    EXPECT_EQ(Lines(doc, 0), (QStringList{QStringLiteral("0:"), QStringLiteral("1:")}));
    EXPECT_EQ(Lines(doc, 1), QStringList{QStringLiteral("0:")});
    EXPECT_EQ(XmlAttr(XmlSelectFirst(*doc, "//analytics_line[@type=1]"), "col_9"), QStringLiteral("j"));
    // Lines are addressed by type and order only; no id or name attribute is written.
    EXPECT_FALSE(XmlSelectFirst(*doc, "//analytics_line[@id or @name]"));
}

TEST(AnalyticsParams, DeletingAndMovingRenumberWithinTheType)
{
    ScopedAppState state;
    XmlDocPtr doc = Doc(kLines);
    state.SetActive(doc);
    CAnalyticsParams params(Analytics(doc));
    params.Reload();
    ASSERT_EQ(params.Rows(), (std::vector<int>{0, 1, 2})); // the loose line is not shown
    // Deleting order 1 (B) moves C from order 2 to 1. Type 1 lines keep their orders, and the
    // loose line stays without one.
    ASSERT_TRUE(params.DeleteLine(1));
    EXPECT_EQ(params.Rows(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Lines(doc, 0), (QStringList{QStringLiteral("1:C"), QStringLiteral("0:A"), QStringLiteral("-:loose")}));
    EXPECT_EQ(Lines(doc, 1), (QStringList{QStringLiteral("0:N0"), QStringLiteral("1:N1")}));

    // Moving row 1 up swaps its order with row 0, so C becomes 0 and A becomes 1.
    ASSERT_TRUE(params.MoveLine(1, -1));
    EXPECT_EQ(CAnalyticsParams::LineText(params.FindLine(0), 0), QStringLiteral("C"));
    EXPECT_EQ(CAnalyticsParams::LineText(params.FindLine(1), 0), QStringLiteral("A"));
    // Moves past either end of the rows are refused.
    EXPECT_FALSE(params.MoveLine(0, -1));
    EXPECT_FALSE(params.MoveLine(1, 1));
    // A line removed under the rows: nothing moves.
    XmlRemoveSelected(Analytics(doc), "analytics_line[@type=0 and @order=0]", false);
    // No line now has order 0 to swap with, so A keeps order 1.
    EXPECT_FALSE(params.MoveLine(1, -1));
    EXPECT_EQ(Lines(doc, 0), (QStringList{QStringLiteral("1:A"), QStringLiteral("-:loose")}));
}

TEST(AnalyticsParamsDlg, FieldsWaitForOkLinesAreWrittenAtOnce)
{
    ScopedAppState state;
    XmlDocPtr doc = Doc(kLines);
    state.SetActive(doc);
    CScriptedMessages messages;
    CAnalyticsParamsDlg dlg;
    dlg.OnInitDialog();
    ShowActive(&dlg);
    CListCtrlEx *list = FindControl<CListCtrlEx>(&dlg, kIdcAnalyticsLines);
    ASSERT_TRUE(list);
    EXPECT_EQ(FindControl<QLineEdit>(&dlg, kIdcAnalyticsNumber)->text(), QStringLiteral("A-7"));
    EXPECT_EQ(FindControl<QLineEdit>(&dlg, kIdcAnalyticsSquare2)->text(), VariantNumberText(12.5));
    // The list shows type 0 lines by order, not document order, and leaves out the loose line.
    EXPECT_EQ(Column(list, 1), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Column 10 holds col_9, one past its col index, because column 0 is the type.
    EXPECT_EQ(list->GetItemText(1, 10), QStringLiteral("b9"));
    EXPECT_FALSE(dlg.EditCell(0, 0)); // the type column
    // The type column refuses editing and col_0's column accepts it. The edit is ended before the
    // screenshot.
    EXPECT_TRUE(dlg.EditCell(0, 1));
    dlg.EndCellEdit();
    SaveScreenshot(&dlg, QStringLiteral("analytics_params_261"));

    // The notes tab: the fields are stored on the way.
    FindControl<QLineEdit>(&dlg, kIdcAnalyticsPart)->setText(QStringLiteral("Fasāde"));
    // Switching the tab stores the typed part without OK and reloads the list with the type 1
    // notes.
    dlg.GetTabs()->setCurrentIndex(1);
    EXPECT_EQ(Column(list, 1), (QStringList{QStringLiteral("N0"), QStringLiteral("N1")}));
    EXPECT_EQ(XmlAttr(Analytics(doc), "part"), QStringLiteral("Fasāde"));
    // CommitCell writes col_2 of note order 1 into the document at once.
    ASSERT_TRUE(dlg.CommitCell(1, 3, QStringLiteral("c2")));
    EXPECT_EQ(XmlAttr(XmlSelectFirst(*doc, "//analytics_line[@type=1 and @order=1]"), "col_2"), QStringLiteral("c2"));

    // A coefficient that is no number keeps the notes and the tab.
    FindControl<QLineEdit>(&dlg, kIdcAnalyticsSquare)->setText(QStringLiteral("x1"));
    // square is not a number, so going back shows one message and the dialog stays on tab 1. OK
    // then shows a second message and does not close.
    dlg.GetTabs()->setCurrentIndex(0);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(dlg.GetTabs()->currentIndex(), 1);
    EXPECT_EQ(Column(list, 1), (QStringList{QStringLiteral("N0"), QStringLiteral("N1")}));
    FindControl<QPushButton>(&dlg, IDOK)->click();
    EXPECT_EQ(messages.Count(), 2);
    EXPECT_TRUE(dlg.isVisible());

    // Cancel: the line typed stays, the number typed does not.
    FindControl<QLineEdit>(&dlg, kIdcAnalyticsSquare)->setText(QStringLiteral("3,5"));
    FindControl<QLineEdit>(&dlg, kIdcAnalyticsNumber)->setText(QStringLiteral("B-1"));
    // Fields are written only on a tab switch or OK, so Cancel drops the typed number. Cell edits
    // were already written.
    FindControl<QPushButton>(&dlg, IDCANCEL)->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(XmlAttr(Analytics(doc), "number"), QStringLiteral("A-7"));
    EXPECT_EQ(XmlAttr(XmlSelectFirst(*doc, "//analytics_line[@type=1 and @order=1]"), "col_2"), QStringLiteral("c2"));
}

TEST(AnalyticsParamsDlg, ToolbarAndKeysActOnTheCurrentTab)
{
    ScopedAppState state;
    XmlDocPtr doc = Doc(kLines);
    state.SetActive(doc);
    CScriptedMessages messages;
    CAnalyticsParamsDlg dlg;
    dlg.OnInitDialog();
    ShowActive(&dlg);
    CListCtrlEx *list = dlg.GetList();
    // Row 0 is selected: it can move down but not up.
    ListCtrlSelectItem(list, 0, true);
    EXPECT_FALSE(dlg.Command(kCmdAnalyticsMoveUp)->isEnabled());
    EXPECT_TRUE(dlg.Command(kCmdAnalyticsMoveDown)->isEnabled());
    // After Alt+Down the selection follows A to row 1.
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Column(list, 1), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(list->GetFirstSelectedItem(), 1);

    // The new row is appended with item data 3, its order, and is selected. GetEditCursor then
    // gives 1.
    dlg.Command(kCmdAnalyticsNewRow)->trigger();
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemData(3), 3);
    EXPECT_EQ(list->GetFirstSelectedItem(), 3);
    EXPECT_EQ(list->GetEditCursor(), 1);

    // Delete the second row; No first, then Yes.
    ListCtrlSelectItem(list, 1, true);
    // Delete asks first. With No, all four rows stay. With Yes, A is removed, the rows after it
    // close up, and the new line's data drops from 3 to 2.
    messages.Answer(IDNO);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->GetItemCount(), 4);
    messages.Answer(IDYES);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Column(list, 1), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QString()}));
    EXPECT_EQ(list->GetItemData(2), 2);
    // Only type 0 lines are renumbered; the notes keep orders 0 and 1.
    EXPECT_EQ(Lines(doc, 1), (QStringList{QStringLiteral("0:N0"), QStringLiteral("1:N1")}));

    // The last row selected: no move down.
    ListCtrlSelectItem(list, 2, true);
    EXPECT_FALSE(dlg.Command(kCmdAnalyticsMoveDown)->isEnabled());
    // Delete stays enabled on the last row.
    EXPECT_TRUE(dlg.Command(kCmdAnalyticsDeleteRow)->isEnabled());
}
