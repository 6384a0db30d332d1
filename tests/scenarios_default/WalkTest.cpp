// The walks before the body: numbers, footnotes, which columns the report
// keeps, and the sums of categories and subtotals.
#include "ReportTestSupport.h"
#include "document/NodeInfo.h"

#include <gtest/gtest.h>

namespace {

// A work with one labour record of the price; its order among its
// siblings is given, as the tree orders items by it.
QByteArray Work(const char *id, int order, const char *attributes = "", const char *price = "10")
{
    return QByteArray("<item id=\"") + id + "\" order=\"" + QByteArray::number(order) + "\" type=\"0\" name=\"W" + id +
           "\" amount=\"1\" unit=\"m\" " + attributes + "><subitem id=\"-" + id +
           "\" order=\"0\" type=\"32\" unit=\"c/h\" count=\"1\" price=\"" + price + "\"/></item>";
}

struct Walked
{
    std::unique_ptr<CReportFixture> fixture;
    std::unique_ptr<CEstimateTableReport> report;
    int printed = 0;

    QString Number(int id) const
    {
        const CReportItemData *data = report->GetItemData(id);
        return data ? data->number : QStringLiteral("(none)");
    }
    double Total(int id) const
    {
        const CReportItemData *data = report->GetItemData(id);
        return data ? data->totalAmounts.Total() : -1;
    }
};

Walked Walk(const QByteArray &xml, SubcontractorSelection *filter = nullptr)
{
    Walked w;
    w.fixture = std::make_unique<CReportFixture>(xml);
    EXPECT_TRUE(w.fixture->loaded);
    w.fixture->param.pSubcontractorFilter = filter;
    w.report = w.fixture->Builder(rmLbn, 0);
    EXPECT_EQ(w.report->Prepare(), 1);
    w.fixture->calc.Calculate();
    w.printed = w.report->NumberItems(*w.fixture->tree, TVI_ROOT, 0, QString());
    w.report->SumItems(*w.fixture->tree, TVI_ROOT, nullptr, &w.report->rootItem, false);
    return w;
}

QByteArray Items(std::initializer_list<QByteArray> items)
{
    QByteArray out;
    for (const QByteArray &item : items)
        out += item;
    return out;
}

} // namespace

TEST(WalkTest, AlternativesTakeALetterAfterTheirNumber)
{
    const Walked w = Walk(EstimateXml(Items({Work("11", 0), Work("12", 1), Work("13", 2, "item_fmt=\"64\""),
                                             Work("14", 3, "item_fmt=\"64\""), Work("15", 4)})));
    EXPECT_EQ((QStringList{w.Number(11), w.Number(12), w.Number(13), w.Number(14), w.Number(15)}),
              (QStringList{"1.", "2.", "2A.", "2B.", "3."}));
    EXPECT_EQ(w.printed, 5);
}

TEST(WalkTest, NumbersBelowTheFirstLevelTakeTheParentsAsPrefix)
{
    const QByteArray items = QByteArray(R"(<item id="1" order="0" type="1" name="K">)") + Work("11", 0) +
                             Work("12", 1) + "</item>" + R"(<item id="2" order="1" type="1" name="L">)" +
                             Work("21", 0) + "</item>";
    const Walked numbered = Walk(EstimateXml(items));
    EXPECT_EQ((QStringList{numbered.Number(1), numbered.Number(11), numbered.Number(12), numbered.Number(2),
                           numbered.Number(21)}),
              (QStringList{"1.", "1.1.", "1.2.", "2.", "2.1."}));

    const Walked plain = Walk(EstimateXml(items, "no_numbers_on_first_level=\"1\""));
    EXPECT_EQ((QStringList{plain.Number(1), plain.Number(11), plain.Number(12), plain.Number(2), plain.Number(21)}),
              (QStringList{"", "1.", "2.", "", "1."}));
}

TEST(WalkTest, AnItemNotOnYetRepeatsTheNumberBeforeIt)
{
    // Switched on from a day far ahead.
    const Walked w = Walk(EstimateXml(Items(
        {Work("11", 0), Work("12", 1, R"(item_fmt="16" item_fmt_tim_on_is_date="1" item_fmt_tim_on_date="99999")"),
         Work("13", 2)})));
    EXPECT_EQ((QStringList{w.Number(11), w.Number(12), w.Number(13)}), (QStringList{"1.", "1.", "2."}));
}

TEST(WalkTest, FilteredCategoriesDoNotBringTheirCodeColumn)
{
    const QByteArray items = QByteArray(R"(<item id="1" order="0" type="1" name="K" code="K-1">)") +
                             Work("11", 0, R"(subcontractor="SIA Jumiķi")") + "</item>" +
                             R"(<item id="2" order="1" type="1" name="L">)" + Work("21", 0) + "</item>";
    // The filter takes the works without a subcontractor only.
    SubcontractorSelection ownWork{{0u, QStringLiteral("Pašu darbi")}};
    const Walked filtered = Walk(EstimateXml(items), &ownWork);
    EXPECT_EQ(filtered.report->noCode, 1);
    EXPECT_EQ(filtered.printed, 1);

    const Walked all = Walk(EstimateXml(items));
    EXPECT_EQ(all.report->noCode, 0);
    EXPECT_EQ(all.printed, 2);

    // The filter that takes the subcontractor's work.
    auto *work = static_cast<CItemInfo *>(all.fixture->doc->FindCachedNode(11));
    ASSERT_NE(work, nullptr);
    SubcontractorSelection roofers{{work->m_subcontractorKey.GetKey(), QStringLiteral("SIA Jumiķi")}};
    const Walked taken = Walk(EstimateXml(items), &roofers);
    EXPECT_EQ(taken.report->noCode, 0);
    EXPECT_EQ(taken.printed, 1);
}

TEST(WalkTest, ASubtotalShowsEveryWorkBeforeIt)
{
    const QByteArray items = QByteArray(R"(<item id="1" order="0" type="1" name="K">)") + Work("11", 0, "", "10") +
                             Work("12", 1, "item_fmt=\"64\"", "1000") + R"(<item id="13" order="2" type="2"/></item>)" +
                             R"(<item id="2" order="1" type="1" name="L">)" + Work("21", 0, "", "5") +
                             R"(<item id="22" order="1" type="2"/></item>)" +
                             R"(<item id="3" order="2" type="2" name="Visu starpsumma"/>)";
    const Walked w = Walk(EstimateXml(items));
    // The alternative (12) is left out of every sum.
    EXPECT_DOUBLE_EQ(w.Total(13), 10);
    EXPECT_DOUBLE_EQ(w.Total(1), 10);
    EXPECT_DOUBLE_EQ(w.Total(22), 15);
    EXPECT_DOUBLE_EQ(w.Total(2), 5);
    EXPECT_DOUBLE_EQ(w.Total(3), 15);
    EXPECT_DOUBLE_EQ(w.report->rootItem.totalAmounts.Total(), 15);
    EXPECT_DOUBLE_EQ(w.report->rootItem.totalHours, 2);
}

TEST(WalkTest, CategoryHoursFromItsOwnRecordsNeedAnHourCost)
{
    // A category priced by a labour record of its own: 120 of labour.
    const QByteArray items = QByteArray(R"(<item id="1" order="0" type="1" name="K" amount="1">
        <subitem id="-1" order="0" type="32" unit="c/h" count="1" price="120"/>)") +
                             Work("11", 0) + "</item>";
    struct Case
    {
        const char *hourCost;
        double hours;
    };
    for (const Case &c : {Case{"8", 15}, Case{"0", 0}, Case{"-2", 0}}) {
        const QByteArray print = QByteArray("opt_prn_ex_lbn_hour_cost=\"") + c.hourCost + "\"";
        const Walked w = Walk(EstimateXml(items, print.constData()));
        const CReportItemData *category = w.report->GetItemData(1);
        ASSERT_NE(category, nullptr);
        EXPECT_DOUBLE_EQ(category->totalAmounts[ccLabour], 120);
        EXPECT_DOUBLE_EQ(category->totalHours, c.hours) << c.hourCost;
    }
}

TEST(WalkTest, FixedSumsOverNoQuantityAreWorthNothingPerUnit)
{
    // A fixed sum of 50 on a work of quantity 0, and on one of 4.
    const Walked w = Walk(EstimateXml(
        R"(<item id="11" order="0" type="0" name="Nulle" amount="0" unit="m">
             <subitem id="-11" order="0" type="256" unit="r" count="1" price="50" special="2"/></item>
           <item id="12" order="1" type="0" name="Četri" amount="4" unit="m">
             <subitem id="-12" order="0" type="256" unit="r" count="1" price="50" special="2"/></item>)",
        R"(no_amount="2")"));
    const auto values = [&](int id) {
        auto *work = static_cast<CItemInfo *>(w.fixture->doc->FindCachedNode(id));
        const CRecordValues *v = work ? w.report->GetRecordValues(work->m_linked.front()) : nullptr;
        return v ? std::make_pair(v->unitValue, v->total) : std::make_pair(-1.0, -1.0);
    };
    EXPECT_EQ(values(11), std::make_pair(0.0, 50.0));
    EXPECT_EQ(values(12), std::make_pair(12.5, 50.0));
}
