#include "ViewEditFixture.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

TEST(VelmViewCommands, RecalcVariableFormulasTakesOnlyItemsThatUseThemAndNamesTheBrokenOnce)
{
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general><document nr=\"1\">"
        "<global_variable id=\"2\" value=\"4\"/></document></general>"
        "<item id=\"2\" type=\"0\" order=\"0\" name=\"Ar mainīgo\" amount=\"1\" amount_ex=\"gv3*2\"/>"
        "<item id=\"3\" type=\"0\" order=\"1\" name=\"Bez mainīgā\" amount=\"1\" amount_ex=\"1+1\"/>"
        "<item id=\"4\" type=\"0\" order=\"2\" name=\"Salauzts\" amount=\"1\" amount_ex=\"GV3*(\"/>"
        "<item id=\"5\" type=\"0\" order=\"3\" name=\"Resursā\" amount=\"1\">"
        "<subitem id=\"50\" type=\"32\" name=\"Alga\" count=\"1\" count_ex=\"gv3+1\" price=\"2\"/></item>"
        "<item id=\"6\" type=\"0\" order=\"4\" name=\"Vēl salauzts\" amount=\"1\" amount_ex=\"(gv3\"/>"
        "</data_file>";
    CViewEditFixture f(DocFromXml(xml));
    f.doc->SetModifiedFlag(false);
    f.view->RecalcVariableFormulas();
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(2), "amount"), QStringLiteral("8"));
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(3), "amount"), QStringLiteral("1"));
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(50), "count"), QStringLiteral("5"));
    ASSERT_EQ(f.messages.Count(), 1);
    const QString text = f.messages.LastText();
    EXPECT_TRUE(text.startsWith(LoadString(kIdsVariableFormulasFailed))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\n  Salauzts")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QString::fromUtf8("\n  Vēl salauzts")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8("Ar mainīgo")));
    EXPECT_TRUE(f.doc->IsModified());
}
