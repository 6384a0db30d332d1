#include "settings/OptionsVariablesDlg.h"

#include "common/TestSupport.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "records/RecordsTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

void Edit(COptionsVariablesDlg &page, int row, int column, const QString &text, int endKey = 0)
{
    InPlaceEditNotify notify;
    notify.mask = InPlaceEditNotify::MaskText;
    notify.item = row;
    notify.subItem = column;
    notify.text = text;
    notify.endKey = endKey;
    page.StoreEdit(notify);
}

QString Var(const XmlDocPtr &doc, int id, const char *attr)
{
    return Attr(*doc, QStringLiteral("//document/global_variable[@id='%1']").arg(id).toUtf8().constData(), attr);
}

TEST(OptionsVariables, WithoutVariablesAllShowOneAndOnlyEditedOnesAreWritten)
{
    XmlDocPtr dom = ParseXml("<data_file><general><document nr='1'/></general></data_file>");
    CTestDocument document(dom);
    COptionsVariablesDlg page;
    page.Attach(false, dom);
    page.show();
    CListCtrlEx *list = page.GetList();
    ASSERT_EQ(list->GetItemCount(), 25);
    for (int row : {0, 24}) {
        EXPECT_EQ(list->GetItemText(row, 0), QStringLiteral("GV%1").arg(row + 1));
        EXPECT_EQ(list->GetItemText(row, 1), QStringLiteral("1"));
        EXPECT_EQ(list->GetItemText(row, 2), QString());
        EXPECT_EQ(list->GetItemData(row), row);
    }
    SaveScreenshot(&page, QStringLiteral("options_variables"));

    // Esc changes nothing; a comment alone creates the element.
    Edit(page, 2, 2, QStringLiteral("Ignored"), VK_ESCAPE);
    Edit(page, 2, 2, QStringLiteral("Augstums 'A'"));
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(XmlSelectNodes(*dom, "//global_variable").size(), 1u);
    EXPECT_EQ(Var(dom, 2, "comment"), QStringLiteral("Augstums 'A'"));
    EXPECT_EQ(ParseNumber(Var(dom, 2, "value")), 1.0);
    EXPECT_FALSE(page.IsFormulasStale());
    EXPECT_TRUE(document.IsModified());

    // Saving again with nothing edited leaves the mark alone.
    document.ResetMarks();
    page.SaveData();
    EXPECT_EQ(document.MarkCount(), 0);
}

TEST(OptionsVariables, ValuesTakeACommaOrAPointAndMakeTheFormulasStale)
{
    const struct
    {
        const char *typed;
        double stored;
    } cases[] = {{"2,5", 2.5}, {"2.5", 2.5}, {"-0,125", -0.125}, {"abc", 0.0}, {"1,23456789012", 1.2345678901}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        XmlDocPtr dom = ParseXml("<data_file><document><global_variable id='4' value='7' comment='k'/>"
                                 "</document></data_file>");
        COptionsVariablesDlg page;
        page.Attach(false, dom);
        page.show();
        EXPECT_EQ(page.GetList()->GetItemText(4, 1), QStringLiteral("7"));
        EXPECT_EQ(page.GetList()->GetItemText(4, 2), QStringLiteral("k"));
        Edit(page, 4, 1, QString::fromUtf8(c.typed));
        EXPECT_EQ(page.GetList()->GetItemText(4, 1), FormatNumber(c.stored, 10));
        EXPECT_FALSE(page.IsFormulasStale());
        page.SaveData();
        EXPECT_TRUE(page.IsFormulasStale());
        CDocumentHeader reread;
        reread.LoadVariables(*dom);
        ASSERT_EQ(reread.variables.count(4), 1u);
        EXPECT_DOUBLE_EQ(reread.variables[4].value, c.stored);
        EXPECT_EQ(reread.variables[4].comment, QStringLiteral("k"));
    }
}

TEST(OptionsVariables, TabAndEnterMoveBetweenValueAndComment)
{
    XmlDocPtr dom = ParseXml("<data_file><document/></data_file>");
    COptionsVariablesDlg page;
    page.Attach(false, dom);
    page.show();
    CListCtrlEx *list = page.GetList();
    EXPECT_EQ(list->GetEditCursor(), 1);
    Edit(page, 0, 1, QStringLiteral("3"), VK_TAB);
    EXPECT_EQ(list->GetEditCursor(), 2);
    // The name column is skipped when the cursor wraps.
    Edit(page, 0, 2, QStringLiteral("c"), VK_RETURN);
    EXPECT_EQ(list->GetEditCursor(), 1);
    // The name column never opens an editor.
    emit list->BeginLabelEdit(0, 0, QStringLiteral("GV1"), 0);
    EXPECT_EQ(list->viewport()->findChild<QLineEdit *>(), nullptr);
    emit list->BeginLabelEdit(0, 1, QStringLiteral("3"), 0);
    EXPECT_NE(list->viewport()->findChild<QLineEdit *>(), nullptr);
}

TEST(OptionsVariables, TheDefaultsGoIntoAPlainDocumentOfTheSettings)
{
    ScopedMainSource source("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<settings><general/></settings>");
    ASSERT_TRUE(source.Loaded());
    XmlDocPtr settings = g_Settings.GetSettingsDom();
    ASSERT_FALSE(XmlSelectNode(*settings, "//document"));
    COptionsVariablesDlg page;
    page.Attach(true, nullptr);
    const pugi::xml_node document = XmlSelectNode(*settings, "/settings/document");
    ASSERT_TRUE(document);
    EXPECT_FALSE(document.attribute("id"));
    EXPECT_FALSE(document.attribute("name"));
    page.show();
    Edit(page, 24, 1, QStringLiteral("12"));
    page.SaveData();
    EXPECT_EQ(ParseNumber(Var(settings, 24, "value")), 12.0);
    EXPECT_TRUE(page.IsFormulasStale());
}

} // namespace
