#include "view/QuantityFormulas.h"
#include "TreeListTestSupport.h"
#include "core/ClassifierCache.h"
#include "document/NodeInfo.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

namespace {

// The parser's decimal point, as the program sets it at start-up.
class FormulaEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { SetFormulaDecimalSeparator(); }
};
[[maybe_unused]] ::testing::Environment *const g_formulaEnvironment =
    ::testing::AddGlobalTestEnvironment(new FormulaEnvironment);

// Work 1 "Darbs" holding the records given, and, with variables, the
// document's global variables.
QByteArray Work(const QByteArray &itemAttributes, const QByteArray &records, const QByteArray &general = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general><document nr=\"1\">" +
           general + "</document></general><item id=\"1\" type=\"0\" order=\"0\" name=\"Darbs\" unit=\"m2\" " +
           itemAttributes + ">" + records + "</item></data_file>";
}

const QByteArray kLabour = "<subitem id=\"20\" order=\"0\" type=\"32\" name=\"Alga\" count=\"1.5\" price=\"5\"/>"
                           "<subitem id=\"21\" order=\"1\" type=\"32\" name=\"Alga 2\" count=\"2\" price=\"2.5\"/>";
// Labour: auxiliary 3, main 5, auxiliary 7.
const QByteArray kMixed =
    "<subitem id=\"20\" order=\"0\" type=\"32\" name=\"P1\" subitem_aux=\"1\" count=\"3\" price=\"1\"/>"
    "<subitem id=\"21\" order=\"1\" type=\"64\" name=\"M\" count=\"11\" price=\"1\"/>"
    "<subitem id=\"22\" order=\"2\" type=\"32\" name=\"G1\" count=\"5\" price=\"1\"/>"
    "<subitem id=\"23\" order=\"3\" type=\"32\" name=\"P2\" subitem_aux=\"1\" count=\"7\" price=\"1\"/>";
const QByteArray kAddins = "<addins><addin id=\"2\" row=\"0\" col=\"2\" value=\"1.5\"/>"
                           "<addin id=\"2\" row=\"0\" col=\"1\" value=\"9\"/></addins>";

struct FormulaCase
{
    const char *name;
    QByteArray xml;
    // Attribute checks: element id, attribute, text.
    std::vector<std::tuple<int, const char *, QString>> expected;
    bool ok = true;
    // The message shown (its beginning), and names it must list.
    unsigned message = 0;
    QStringList listed = {};
};

class QuantityFormulas : public ::testing::TestWithParam<FormulaCase>
{
};

TEST_P(QuantityFormulas, EvaluatesTheItemsFormulas)
{
    const FormulaCase &c = GetParam();
    ScopedAppState state;
    CScriptedMessages messages;
    std::unique_ptr<CVelmDoc> doc = DocFromXml(c.xml);
    ASSERT_TRUE(doc);
    auto *item = dynamic_cast<CItemInfo *>(doc->FindCachedNode(1));
    ASSERT_TRUE(item);
    CQuantityFormulas formulas;
    EXPECT_EQ(formulas.RecalcNode(*doc, item, 0, false), c.ok);
    for (const auto &[id, attribute, text] : c.expected)
        EXPECT_EQ(XmlAttr(doc->GetItemById(id), attribute), text) << id << " " << attribute;
    if (!c.message) {
        EXPECT_EQ(messages.Count(), 0) << messages.LastText().toStdString();
        return;
    }
    ASSERT_EQ(messages.Count(), 1);
    const QString shown = messages.LastText();
    const QString head = LoadString(c.message);
    EXPECT_TRUE(shown.startsWith(head.left(head.indexOf(QLatin1Char('['))))) << shown.toStdString();
    for (const QString &name : c.listed)
        EXPECT_TRUE(shown.contains(QStringLiteral("\n  ") + name)) << shown.toStdString();
    // No infinity or "nan" reaches the document.
    const QByteArray saved = XmlNodeText(doc->GetDom()->document_element()).toUtf8();
    EXPECT_FALSE(saved.contains("inf")) << saved.constData();
    EXPECT_FALSE(saved.contains("nan")) << saved.constData();
}

const FormulaCase kCases[] = {
    {"TwiceTheLabourCounts", Work("amount=\"1\" amount_ex=\"d*2\"", kLabour), {{1, "amount", "7"}}},
    {"FirstLabourOfEitherGroup", Work("amount=\"1\" amount_ex=\"d1\"", kMixed), {{1, "amount", "3"}}},
    {"FirstMainLabour", Work("amount=\"1\" amount_ex=\"gd1\"", kMixed), {{1, "amount", "5"}}},
    {"SecondAuxiliaryLabour", Work("amount=\"1\" amount_ex=\"pd2\"", kMixed), {{1, "amount", "7"}}},
    {"BeyondTheRecordsIsZero", Work("amount=\"1\" amount_ex=\"d4+1\"", kMixed), {{1, "amount", "1"}}},
    {"LabourPricesSummed", Work("amount=\"1\" amount_ex=\"dc\"", kLabour), {{1, "amount", "7.5"}}},
    {"CountFromTheAmount",
     Work("amount=\"10\"", "<subitem id=\"20\" type=\"32\" name=\"Alga\" count=\"1\" count_ex=\"pa*0.5\"/>"),
     {{20, "count", "5"}}},
    {"CircularPair",
     Work("amount=\"3\" amount_ex=\"d\"", "<subitem id=\"20\" type=\"32\" name=\"Alga\" count=\"1\" count_ex=\"pa\"/>"),
     {{1, "amount", "0"}, {20, "count", "0"}},
     false,
     kIdsFormulaCircular,
     {QStringLiteral("Darbs"), QStringLiteral("Alga")}},
    {"CoefficientInEitherCase",
     Work("amount=\"1\"", "<subitem id=\"20\" type=\"32\" name=\"Alga\" count=\"1\" count_ex=\"kd*2\" price=\"1\" "
                          "price_ex=\"KD*3\"/>" +
                              kAddins),
     {{20, "count", "3"}, {20, "price", "4.50"}}},
    {"MixedCaseIsUnknown",
     Work("amount=\"1\"", "<subitem id=\"20\" type=\"32\" name=\"Alga\" count=\"1\" count_ex=\"Kd*2\"/>" + kAddins),
     {{20, "count", "1"}},
     false,
     kIdsFormulaError},
    {"DocumentVariable",
     Work("amount=\"1\" amount_ex=\"gv3*2\"", {}, "<global_variable id=\"2\" value=\"4\"/>"),
     {{1, "amount", "8"}}},
    {"MissingDocumentVariableIsOne",
     Work("amount=\"5\" amount_ex=\"gv3*2\"", {}, "<global_variable id=\"1\" value=\"4\"/>"),
     {{1, "amount", "2"}}},
    {"CoefficientWithoutAddinsIsOne",
     Work("amount=\"1\"", "<subitem id=\"20\" type=\"32\" name=\"Alga\" count=\"7\" count_ex=\"kd\"/>"),
     {{20, "count", "1"}}},
    {"LeadingEqualsIgnored", Work("amount=\"1\" amount_ex=\" =2*3 \"", {}), {{1, "amount", "6"}}},
    {"UnitFormula",
     Work("amount=\"1\"", "<subitem id=\"20\" type=\"32\" name=\"Alga\" unit=\"h\" unit_ex=\"pv\"/>"),
     {{20, "unit", "m2"}}},
    {"DivisionByZeroWritesNothing",
     Work("amount=\"4\" amount_ex=\"1/0\"", {}),
     {{1, "amount", "4"}},
     false,
     kIdsFormulaError},
};

INSTANTIATE_TEST_SUITE_P(Cases, QuantityFormulas, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(QuantityFormulas, TheTableHoldsEveryNameInBothCases)
{
    CQuantityFormulas formulas;
    const auto &table = formulas.GetVariables();
    ASSERT_EQ(table.size(), 274u);
    EXPECT_EQ(table[0]->name, QStringLiteral("pa"));
    EXPECT_EQ(table[9]->name, QStringLiteral("gv1"));
    EXPECT_EQ(table[34]->name, QStringLiteral("d"));
    EXPECT_EQ(table[38]->name, QStringLiteral("dc"));
    EXPECT_EQ(table[58]->name, QStringLiteral("d1"));
    EXPECT_EQ(table.back()->name, QStringLiteral("pcc9"));
    const FormulaVariable *gd3 = formulas.FindVariable(QStringLiteral("GD3"));
    ASSERT_TRUE(gd3);
    EXPECT_EQ(gd3->number, 2);
    EXPECT_TRUE(gd3->includesMain);
    EXPECT_FALSE(gd3->includesAux);
}

TEST(QuantityFormulas, ClassifierPriceFormula)
{
    ClassifierType type;
    type.norm = 12.5;
    const struct
    {
        const char *record;
        const char *expected;
    } cases[] = {
        {"<subitem type=\"32\" clx_unit=\"h\" price=\"0\"/>", "12.50*n"},
        {"<subitem type=\"32\" clx_unit=\"m3\" price=\"0\"/>", "12.50*(8/n)"},
        {"<subitem type=\"32\" clx_unit=\" H \" price=\"12.5\"/>", "12.50*n"},
        // The other standard form follows the unit.
        {"<subitem type=\"32\" clx_unit=\"h\" price=\"3\" price_ex=\"12.50 * (8/N)\"/>", "12.50*n"},
        {"<subitem type=\"32\" clx_unit=\"h\" price=\"14\" price_ex=\"14*n\"/>", "14*n"},
    };
    for (const auto &c : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.record));
        SetClassifierPriceFormula(doc.first_child(), &type);
        EXPECT_EQ(XmlAttr(doc.first_child(), "price_ex"), QLatin1String(c.expected)) << c.record;
    }
    pugi::xml_document doc;
    doc.load_string("<subitem type=\"32\" clx_unit=\"h\" price=\"0\"/>");
    SetClassifierPriceFormula(doc.first_child(), nullptr);
    EXPECT_FALSE(doc.first_child().attribute("price_ex"));
}

TEST(QuantityFormulas, AmountTexts)
{
    ScopedAppState state;
    CScriptedMessages messages;
    CQuantityFormulas formulas;
    EXPECT_DOUBLE_EQ(formulas.EvaluateAmountText(QStringLiteral("2*3")), 6.0);
    EXPECT_DOUBLE_EQ(formulas.EvaluateAmountText(QStringLiteral("max(1;3.5)")), 3.5);
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_DOUBLE_EQ(formulas.EvaluateAmountText(QStringLiteral("pa*2")), 0.0);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_DOUBLE_EQ(formulas.EvaluateAmountText(QStringLiteral("1/0")), 0.0);
    EXPECT_EQ(messages.Count(), 2);
    EXPECT_EQ(SetFormulaText(QStringLiteral("  = 2,5*pa ")), QStringLiteral("2.5*pa"));
    EXPECT_TRUE(SetFormulaText(QStringLiteral("   ")).isEmpty());
}

} // namespace
