#include "document/IncomeLines.h"
#include "core/XmlHelpers.h"
#include "document/DocTestSupport.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
XmlDocPtr Dom(const QByteArray &xml)
{
    XmlDocPtr dom = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadXml(dom.get(), xml));
    return dom;
}

const QByteArray kIncome = R"(<?xml version="1.0" encoding="utf-8"?>
<data_file type="standart"><general>
<income vat="18,5" vat_on="1" delta_before_vat="10" delta_grand_total="-2.5" is_on_date="1" on_date_day="15" on_date_month="3" on_date_year="2024">
  <percentage id="11" order="2" name="Peļņa" type="0" sal="5" mat="5" special="1" f2="1" interm="0"/>
  <percentage id="10" order="0" name="Virsizdevumi" type="0" type_ex="3" sal="12,5" oth="8" subcontractor_type="-3" subcontractor_id="77"/>
  <percentage id="12" order="1" name="Starpsumma" type="1" sal="99"/>
  <percentage id="13" name="bez kārtas" type="0" sal="1"/>
  <percentage id="14" order="3" name="bez tipa"/>
  <percentage order="4" type="0" name="bez id"/>
  <percentage id="15" order="5" name="Fiksēta" type="2" amo="100" subcontractor_id="-5" interm="2"/>
  <percentage id="16" order="6" name="No starpsummas" type="0" sal="5" interm="2" interm_id="12"/>
</income>
<subcontractors><subcontractor id="-5" own="1" budget="1000"/><subcontractor id="7" own="2"/><subcontractor own="1"/></subcontractors>
</general></data_file>)";

struct ExpectedLine
{
    int id, type, typeEx;
    const char *name;
    std::vector<std::pair<int, double>> components;
    int special, f2, who, whoId, interm, intermId;
};

void ExpectLines(const std::vector<CIncomeLine> &lines, const std::vector<ExpectedLine> &expected)
{
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const CIncomeLine &l = lines[i];
        const ExpectedLine &e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(l.m_nId, e.id);
        EXPECT_EQ(l.m_nType, e.type);
        EXPECT_EQ(l.m_nTypeEx, e.typeEx);
        EXPECT_EQ(l.m_strName, QString::fromUtf8(e.name));
        for (int c = 0; c < 4; ++c) {
            const auto it =
                std::find_if(e.components.begin(), e.components.end(), [&](const auto &p) { return p.first == c; });
            EXPECT_EQ(l.m_bComponent[c], it != e.components.end()) << "component " << c;
            EXPECT_EQ(l.m_dValue[c], it != e.components.end() ? it->second : 0.0) << "component " << c;
        }
        EXPECT_EQ(l.m_nSpecial, e.special);
        EXPECT_EQ(l.m_nF2, e.f2);
        EXPECT_EQ(l.m_nSubcontractorType, e.who);
        EXPECT_EQ(l.m_nSubcontractorId, e.whoId);
        EXPECT_EQ(l.m_nInterm, e.interm);
        EXPECT_EQ(l.m_nIntermId, e.intermId);
    }
}

const std::vector<ExpectedLine> kLoaded = {
    // A type given wins over an id given.
    {10, 0, 3, "Virsizdevumi", {{ilcLabour, 12.5}, {ilcOther, 8}}, 0, 0, ilsOwn, 0, 0, 0},
    // Subtotals carry no components.
    {12, 1, 0, "Starpsumma", {}, 0, 0, ilsNone, 0, 0, 0},
    {11, 0, 0, "Peļņa", {{ilcLabour, 5}, {ilcMaterials, 5}}, 1, 1, ilsNone, 0, 0, 0},
    // An id alone names a single subcontractor; interm 2 without its line is 0.
    {15, 2, 0, "Fiksēta", {{ilcMachinery, 100}}, 0, 0, ilsSingle, -5, 0, 0},
    {16, 0, 0, "No starpsummas", {{ilcLabour, 5}}, 0, 0, ilsNone, 0, 2, 12},
};

struct FakeCombo
{
    std::vector<std::pair<QString, QVariant>> items;
    int current = -1;
    void addItem(const QString &text, const QVariant &data) { items.emplace_back(text, data); }
    int count() const { return int(items.size()); }
    QVariant itemData(int i) const { return items[size_t(i)].second; }
    int currentIndex() const { return current; }
    void setCurrentIndex(int i) { current = i; }
};

CIncomeLine Line(int id, int type, int labourPercent, int special = 0, int interm = 0, int intermId = 0)
{
    CIncomeLine l;
    l.m_nId = id;
    l.m_nType = type;
    l.m_bComponent[ilcLabour] = type == iltPercentage;
    l.m_dValue[ilcLabour] = labourPercent;
    l.m_nSpecial = special;
    l.m_nInterm = interm;
    l.m_nIntermId = intermId;
    return l;
}
} // namespace

TEST(IncomeLines, LoadTakesTheOrderedLinesTheVatAndTheSubcontractors)
{
    const XmlDocPtr dom = Dom(kIncome);
    CIncomeLines lines;
    lines.m_nCalcMode = CalcMode::InPrices;
    ASSERT_TRUE(lines.Load(*dom, false));
    ExpectLines(lines.m_lines, kLoaded);
    EXPECT_EQ(lines.m_nCalcMode, CalcMode::InPrices) << "the calculator's word is not the document's";
    EXPECT_EQ(lines.m_dVat, 18.5);
    EXPECT_EQ(lines.m_dLoadedVat, 18.5);
    EXPECT_EQ(lines.m_nVatOn, vatMaterials);
    EXPECT_EQ(lines.m_dDeltaBeforeVat, 10.0);
    EXPECT_EQ(lines.m_dDeltaGrandTotal, -2.5);
    EXPECT_TRUE(lines.m_bIsOnDate);
    EXPECT_EQ(lines.m_onDate, QDate(2024, 3, 15));

    EXPECT_TRUE(lines.IsOwnSubcontractor(static_cast<uint32_t>(-5)));
    EXPECT_FALSE(lines.IsOwnSubcontractor(7)) << "own only when 1";
    EXPECT_FALSE(lines.IsOwnSubcontractor(12345));
    double budget = 0;
    EXPECT_TRUE(lines.GetSubcontractorBudget(static_cast<uint32_t>(-5), budget));
    EXPECT_EQ(budget, 1000.0);
    EXPECT_FALSE(lines.GetSubcontractorBudget(7, budget));

    // Skipping the corrections leaves them as they were; loading from any
    // node of the document reads the same block.
    CIncomeLines again;
    ASSERT_TRUE(again.Load(dom->child("data_file").child("general"), true));
    EXPECT_EQ(again.m_dDeltaBeforeVat, 0.0);
    EXPECT_EQ(again.m_dDeltaGrandTotal, 0.0);
    ExpectLines(again.m_lines, kLoaded);
}

TEST(IncomeLines, LoadWithoutAnIncomeBlockKeepsTheDefaults)
{
    const XmlDocPtr dom = Dom("<data_file><general/></data_file>");
    CIncomeLines lines;
    EXPECT_TRUE(lines.Load(*dom, false));
    EXPECT_EQ(lines.m_dVat, 21.0);
    EXPECT_EQ(lines.m_nVatOn, vatWhole);
    EXPECT_TRUE(lines.m_lines.empty());
    EXPECT_FALSE(lines.Load(pugi::xml_node(), false));
}

TEST(IncomeLines, SaveWritesWhatLoadReadsBack)
{
    const XmlDocPtr dom = Dom(kIncome);
    CIncomeLines lines;
    ASSERT_TRUE(lines.Load(*dom, false));
    lines.m_mapOwn[7] = 1;
    lines.m_mapOwn[99] = 0;
    lines.m_mapBudget[99] = 500;
    lines.m_dVat = 21;
    ASSERT_TRUE(lines.Save(*dom, false, false));

    const pugi::xml_node income = dom->child("data_file").child("general").child("income");
    std::vector<pugi::xml_node> saved;
    for (pugi::xml_node p : income.children("percentage"))
        saved.push_back(p);
    ASSERT_EQ(saved.size(), 5u) << "lines that did not load are gone";
    EXPECT_STREQ(saved[0].attribute("order").value(), "0");
    EXPECT_STREQ(saved[0].attribute("subcontractor_type").value(), "-3");
    EXPECT_FALSE(saved[0].attribute("subcontractor_id"));
    EXPECT_FALSE(saved[1].attribute("sal")) << "a subtotal keeps no components";
    EXPECT_FALSE(saved[2].attribute("subcontractor_type"));
    EXPECT_FALSE(saved[2].attribute("subcontractor_id"));
    EXPECT_STREQ(saved[3].attribute("subcontractor_id").value(), "-5");
    EXPECT_FALSE(saved[3].attribute("subcontractor_type"));
    EXPECT_FALSE(saved[3].attribute("interm_id"));
    EXPECT_STREQ(saved[4].attribute("interm_id").value(), "12");
    EXPECT_STREQ(income.attribute("vat").value(), "21");
    EXPECT_STREQ(income.attribute("on_date_year").value(), "2024");

    const pugi::xml_node list = dom->child("data_file").child("general").child("subcontractors");
    EXPECT_STREQ(list.find_child_by_attribute("id", "7").attribute("own").value(), "1");
    const pugi::xml_node made = list.find_child_by_attribute("id", "99");
    ASSERT_TRUE(made);
    EXPECT_STREQ(made.attribute("own").value(), "0");
    EXPECT_FALSE(made.attribute("budget")) << "budgets are written by the subcontractor page";

    CIncomeLines reloaded;
    ASSERT_TRUE(reloaded.Load(*dom, false));
    ExpectLines(reloaded.m_lines, kLoaded);
    EXPECT_EQ(reloaded.m_dVat, 21.0);
    EXPECT_EQ(reloaded.m_onDate, QDate(2024, 3, 15));
    EXPECT_TRUE(reloaded.IsOwnSubcontractor(7));
}

TEST(IncomeLines, SaveSkippingCorrectionsLeavesThemInTheDocument)
{
    const XmlDocPtr dom = Dom(kIncome);
    CIncomeLines lines;
    lines.m_dDeltaBeforeVat = 99;
    ASSERT_TRUE(lines.Save(*dom, false, true));
    EXPECT_STREQ(dom->child("data_file").child("general").child("income").attribute("delta_before_vat").value(), "10");
    EXPECT_FALSE(lines.Save(pugi::xml_node(), false, false));
}

TEST(IncomeLines, ConvertOldIncome)
{
    struct Case
    {
        const char *what;
        const char *income;
        int lines;           // percentage children afterwards
        bool oldAttrsRemain; //
    } cases[] = {
        {"old form", R"(<income salary="24,09" transportation="5" business="12"/>)", 5, false},
        {"one old attribute missing", R"(<income salary="24,09" business="12"/>)", 0, false},
        {"already converted", R"(<income salary="1" transportation="2" business="3"><percentage id="5"/></income>)", 1,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const XmlDocPtr dom = Dom(QByteArray("<data_file><general>") + c.income + "</general></data_file>");
        ConvertOldIncome(*dom, false);
        const pugi::xml_node income = dom->child("data_file").child("general").child("income");
        int count = 0;
        for (pugi::xml_node p : income.children("percentage")) {
            (void)p;
            ++count;
        }
        EXPECT_EQ(count, c.lines);
        EXPECT_EQ(bool(income.attribute("salary")), c.oldAttrsRemain);
        EXPECT_EQ(bool(income.attribute("business")), c.oldAttrsRemain);
    }

    const XmlDocPtr dom =
        Dom(R"(<data_file><general><income salary="24,09" transportation="5" business="12"/></general></data_file>)");
    ConvertOldIncome(*dom, false);
    CIncomeLines lines;
    ASSERT_TRUE(lines.Load(*dom, false));
    ASSERT_EQ(lines.m_lines.size(), 5u);
    const char *names[] = {"Sociālais nodoklis", "Transporta izdevumi", "Starpsumma",
                           "Organizācijas visp. saimn. izdevumi", "Kopsumma bez PVN"};
    const int types[] = {0, 0, 1, 0, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lines.m_lines[i].m_strName, QString::fromUtf8(names[i]));
        EXPECT_EQ(lines.m_lines[i].m_nType, types[i]);
        EXPECT_NE(lines.m_lines[i].m_nId, 0) << "a fresh id";
    }
    EXPECT_EQ(lines.m_lines[0].m_dValue[ilcLabour], 24.09);
    EXPECT_FALSE(lines.m_lines[0].m_bComponent[ilcMaterials]);
    EXPECT_EQ(lines.m_lines[1].m_dValue[ilcMaterials], 5.0);
    EXPECT_EQ(lines.m_lines[1].m_dValue[ilcMachinery], 5.0);
    EXPECT_FALSE(lines.m_lines[1].m_bComponent[ilcLabour]);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(lines.m_lines[3].m_dValue[c], 12.0);
    // The value is copied as it was written.
    const pugi::xml_node first = dom->child("data_file").child("general").child("income").child("percentage");
    EXPECT_STREQ(first.attribute("sal").value(), "24,09");
}

TEST(IncomeLines, CommonPercentage)
{
    struct Case
    {
        const char *what;
        int type;
        std::vector<std::pair<int, double>> covered;
        double percentage;
        bool defined;
    } cases[] = {
        {"equal", 0, {{ilcLabour, 10}, {ilcMaterials, 10}}, 10, true},
        {"different", 0, {{ilcLabour, 10}, {ilcMaterials, 12}}, 10, false},
        {"zero is passed over", 0, {{ilcLabour, 0}, {ilcMaterials, 12}}, 12, true},
        {"nothing covered", 0, {}, 0, true},
        {"not a percentage line", 2, {{ilcLabour, 10}}, 0, false},
    };
    for (const Case &c : cases) {
        CIncomeLine line;
        line.m_nType = c.type;
        for (const auto &[component, value] : c.covered) {
            line.m_bComponent[component] = true;
            line.m_dValue[component] = value;
        }
        // A value of a component the line does not cover counts for nothing.
        if (!line.m_bComponent[ilcOther])
            line.m_dValue[ilcOther] = 99;
        double p = -1;
        EXPECT_EQ(line.GetCommonPercentage(p), c.defined) << c.what;
        EXPECT_EQ(p, c.percentage) << c.what;
    }
}

TEST(IncomeLines, ApplyToPriceFollowsSubtotalsAndBases)
{
    CIncomeLines lines;
    lines.m_lines = {Line(1, iltPercentage, 50, 1), Line(2, iltPercentage, 10), Line(7, iltSubtotal, 0),
                     Line(3, iltPercentage, 5, 0, 2, 7)};
    EXPECT_DOUBLE_EQ(ApplyIncomeLinesToPrice(32, 100, lines), 115.5);
    EXPECT_DOUBLE_EQ(ApplyIncomeLinesToPrice(64, 100, lines), 100.0) << "the lines cover labour only";

    // Interm 1 takes the unraised price, whatever the lines before did.
    lines.m_lines.push_back(Line(4, iltPercentage, 10, 0, 1));
    EXPECT_DOUBLE_EQ(ApplyIncomeLinesToPrice(32, 100, lines), 125.5);
    // Interm 2 naming no subtotal reached so far takes the running value.
    lines.m_lines.push_back(Line(5, iltPercentage, 10, 0, 2, 999));
    EXPECT_DOUBLE_EQ(ApplyIncomeLinesToPrice(32, 100, lines), 125.5 + 11.0);

    // Other kinds go through the other-costs component.
    CIncomeLines other;
    CIncomeLine o = Line(1, iltPercentage, 0);
    o.m_bComponent[ilcLabour] = false;
    o.m_bComponent[ilcOther] = true;
    o.m_dValue[ilcOther] = 20;
    other.m_lines = {o};
    EXPECT_DOUBLE_EQ(ApplyIncomeLinesToPrice(512, 50, other), 60.0);
    EXPECT_DOUBLE_EQ(ApplyIncomeLinesToPrice(256, 50, other), 60.0);
    EXPECT_DOUBLE_EQ(ApplyIncomeLinesToPrice(32, 50, other), 50.0);
}

TEST(IncomeLines, VatModeCombo)
{
    CIncomeLines lines;
    lines.m_nVatOn = vatMaterials;
    FakeCombo combo;
    lines.FillVatModeCombo(&combo);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.items[0].first, QString::fromUtf8("Visai tāmei"));
    EXPECT_EQ(combo.items[1].first, QString::fromUtf8("Netiek rēķināts"));
    EXPECT_EQ(combo.items[2].first, QString::fromUtf8("Tikai materiāliem"));
    EXPECT_EQ(combo.itemData(1).toInt(), vatNone);
    EXPECT_EQ(combo.currentIndex(), 2);

    combo.setCurrentIndex(1);
    lines.ReadVatModeCombo(&combo);
    EXPECT_EQ(lines.m_nVatOn, vatNone);
    combo.setCurrentIndex(-1);
    lines.ReadVatModeCombo(&combo);
    EXPECT_EQ(lines.m_nVatOn, vatNone) << "nothing selected changes nothing";
}
