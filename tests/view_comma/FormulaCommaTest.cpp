/*
 * Checks quantity formulas when the decimal point is a comma. A global environment installs the
 * comma locale and then sets the parser's separator before any test runs. The one test builds a
 * document whose stored formulas use a point, recalculates its item, evaluates typed amounts and
 * expects no message to be shown.
 */
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/DocTestSupport.h"
#include "document/NodeInfo.h"
#include "platform/MessageBox.h"
#include "view/QuantityFormulas.h"

#include <gtest/gtest.h>

namespace {

// A comma as the decimal point, installed before the parser's separator
// is set, as start-up does in such a locale.
class CommaEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        NumberLocale comma;
        comma.decimalPoint = QLatin1Char(',');
        comma.monetaryPoint = QLatin1Char(',');
        SetNumberLocale(comma);
        SetFormulaDecimalSeparator();
    }
};
// Registered during static initialisation, so the environment is in place before gtest runs any
// test in this binary; gtest takes ownership of it.
[[maybe_unused]] ::testing::Environment *const g_commaEnvironment =
    ::testing::AddGlobalTestEnvironment(new CommaEnvironment);

TEST(FormulasWithADecimalComma, StoredPointsAndTheArgumentSeparator)
{
    ScopedAppState state;
    CScriptedMessages messages;
    std::unique_ptr<CVelmDoc> doc =
        DocFromXml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general/>"
                   "<item id=\"1\" type=\"0\" order=\"0\" name=\"Darbs\" amount=\"2\">"
                   "<subitem id=\"20\" type=\"32\" name=\"Alga\" count=\"1\" count_ex=\"2.5*pa\"/>"
                   "<subitem id=\"21\" type=\"32\" name=\"Alga\" count=\"1\" count_ex=\"max(1;3)\"/>"
                   "</item></data_file>");
    ASSERT_TRUE(doc);
    CQuantityFormulas formulas;
    EXPECT_TRUE(formulas.RecalcNode(*doc, dynamic_cast<CItemInfo *>(doc->FindCachedNode(1)), 0, false));
    EXPECT_EQ(messages.Count(), 0) << messages.LastText().toStdString();
    // The stored 2.5 is still read with a point, though the locale's decimal point is a comma.
    EXPECT_EQ(XmlAttr(doc->GetItemById(20), "count"), QStringLiteral("5"));
    EXPECT_EQ(XmlAttr(doc->GetItemById(21), "count"), QStringLiteral("3"));
    // Arguments are split by a semicolon, and typed text takes the comma as its decimal point:
    // 1,5*2 gives 3.
    EXPECT_DOUBLE_EQ(formulas.EvaluateAmountText(QStringLiteral("max(1;3)")), 3.0);
    EXPECT_DOUBLE_EQ(formulas.EvaluateAmountText(QStringLiteral("1,5*2")), 3.0);
    EXPECT_EQ(messages.Count(), 0);
}

} // namespace
