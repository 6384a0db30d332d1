// A large body is made in parts on several threads and joined: the rows
// must be those made at once, in the same order, whatever the parts.
#include "GoldenDump.h"
#include "ReportTestSupport.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "scenarios/default/ItemPrintName.h"

#include <gtest/gtest.h>
#include <climits>
#include <latch>
#include <thread>
#include <vector>

namespace {

// The builder's part settings for the scope of a test.
class CBodyPartsScope
{
public:
    CBodyPartsScope(int from, int entries, int threads)
        : m_from(CEstimateTableReport::s_bodyPartsFrom), m_entries(CEstimateTableReport::s_bodyPartEntries),
          m_threads(CEstimateTableReport::s_bodyThreads)
    {
        CEstimateTableReport::s_bodyPartsFrom = from;
        CEstimateTableReport::s_bodyPartEntries = entries;
        CEstimateTableReport::s_bodyThreads = threads;
    }
    ~CBodyPartsScope()
    {
        CEstimateTableReport::s_bodyPartsFrom = m_from;
        CEstimateTableReport::s_bodyPartEntries = m_entries;
        CEstimateTableReport::s_bodyThreads = m_threads;
    }
    CBodyPartsScope(const CBodyPartsScope &) = delete;
    CBodyPartsScope &operator=(const CBodyPartsScope &) = delete;

private:
    int m_from;
    int m_entries;
    int m_threads;
};

// VELM_TEST_BODY_PARTS=<threads> makes every body this program builds in
// parts of one entry on that many threads, as the sanitizer pass runs the
// report tests: whatever the threads share shows on every report.
class CForcedBodyParts : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const int threads = qEnvironmentVariableIntValue("VELM_TEST_BODY_PARTS");
        if (threads < 2)
            return;
        CEstimateTableReport::s_bodyPartsFrom = 0;
        CEstimateTableReport::s_bodyPartEntries = 1;
        CEstimateTableReport::s_bodyThreads = threads;
    }
};
[[maybe_unused]] ::testing::Environment *const g_forcedBodyParts =
    ::testing::AddGlobalTestEnvironment(new CForcedBodyParts);

// A work with records of every kind, out of their order, one of them
// without a name and one in another language.
QByteArray Work(int id, int order, const char *extra = "")
{
    const QByteArray n = QByteArray::number(id);
    return "<item id=\"" + n + "\" order=\"" + QByteArray::number(order) + "\" type=\"0\" name=\"Darbs " + n +
           "\" amount=\"" + QByteArray::number(1 + id % 7) + ".5\" unit=\"m2\" code=\"D-" + n + "\" " + extra +
           "><subitem id=\"-" + n + "1\" order=\"3\" type=\"64\" name=\"Smilts\" unit=\"t\" count=\"0.25\" price=\"" +
           QByteArray::number(10 + id % 5) + ".4\"/><subitem id=\"-" + n +
           "2\" order=\"1\" type=\"32\" name=\"Strādnieks\" unit=\"c/h\" count=\"1.5\" price=\"9.75\"/><subitem id=\"-" +
           n + "3\" order=\"2\" type=\"128\" unit=\"maš.st.\" count=\"0.1\" price=\"40\"/><subitem id=\"-" + n +
           "4\" order=\"4\" type=\"256\" name=\"Transports\" lcid=\"1033\" unit=\"reiss\" count=\"1\" price=\"25\"/>"
           "</item>";
}

QByteArray Category(int id, int order, const QByteArray &children, const char *extra = "")
{
    return "<item id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(order) +
           "\" type=\"1\" name=\"Nodaļa " + QByteArray::number(id) + "\" " + extra + ">" + children + "</item>";
}

// Nested categories of a few works each, a large category with its works
// at several levels and a print switch of its own, a subtotal, an
// alternative, a heading, a footnote and a category whose works are not
// printed.
QByteArray Items()
{
    QByteArray items;
    int id = 100;
    for (int c = 0; c < 3; ++c) {
        QByteArray works;
        for (int w = 0; w < 4; ++w)
            works += Work(++id, w, w == 2 ? R"(comment="Piezīme")" : "");
        items += Category(10 + c, c, works);
    }
    QByteArray large;
    for (int s = 0; s < 4; ++s) {
        QByteArray works;
        for (int w = 0; w < 6; ++w)
            works += Work(++id, w, w == 1 ? R"(item_fmt="64")" : w == 4 ? R"(item_fmt="128")" : "");
        large += Category(20 + s, s, works);
    }
    large += Work(++id, 9);
    // Its machinery is left out, not that of the work after it.
    items += Category(30, 3, large, R"(item_fmt_prn_amo="2")");
    items += Work(++id, 4);
    items += "<item id=\"40\" order=\"4\" type=\"2\" name=\"Starpsumma\"/>";
    QByteArray pair = Work(++id, 0);
    pair += Work(++id, 1);
    items += Category(50, 5, pair, R"(item_fmt_prn_exp="1")");
    items += Work(++id, 6);
    return items;
}

// The first line where two dumps differ, with its number; empty when
// they are alike.
std::string FirstDifference(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('\n'));
    const QStringList right = b.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QString l = left.value(i, QStringLiteral("(none)"));
        const QString r = right.value(i, QStringLiteral("(none)"));
        if (l != r)
            return QStringLiteral("line %1: %2 | %3").arg(i + 1).arg(l, r).toStdString();
    }
    return {};
}

} // namespace

TEST(BodyPartsTest, ABodyMadeInPartsIsTheBodyMadeAtOnce)
{
    CPluginStringsScope strings;
    struct Case
    {
        unsigned modes;
        int profile;
        const char *print;
    };
    // The standard and the LBN forms, plain and detailed, with and without
    // the categories' total rows.
    const char *const totals = R"(opt_prn_ex_category_totals_mode="1")";
    for (const Case c : {Case{rmStandard, 0, totals}, Case{rmStandard, 1, ""}, Case{rmLbn, 0, ""},
                         Case{rmLbn, 1, totals}, Case{rmLbn, 1, ""}}) {
        SCOPED_TRACE(testing::Message() << "modes " << c.modes << " profile " << c.profile << " " << c.print);
        CReportFixture fixture(EstimateXml(Items().constData(), c.print));
        ASSERT_TRUE(fixture.loaded);
        int parts = -1;
        const auto build = [&](int from, int entries, int threads) {
            const CBodyPartsScope scope(from, entries, threads);
            fixture.tables.clear();
            std::unique_ptr<CEstimateTableReport> builder = fixture.Builder(c.modes, c.profile);
            EXPECT_EQ(builder->Run(), 1);
            parts = builder->bodyParts;
            return DumpTables(fixture.tables);
        };
        const QString whole = build(INT_MAX, 1, 1);
        EXPECT_EQ(parts, 0);
        ASSERT_TRUE(whole.contains(QStringLiteral("\"Darbs 130\"")));
        // Parts of one entry and more, the large category's own rows and
        // total row apart from its children's, on more threads than parts
        // and on fewer.
        for (const auto &[entries, threads] : {std::pair{1, 3}, std::pair{4, 2}, std::pair{9, 8}, std::pair{40, 3}}) {
            SCOPED_TRACE(testing::Message() << entries << " entries a part, " << threads << " threads");
            EXPECT_EQ(FirstDifference(build(0, entries, threads), whole), "");
            EXPECT_GT(parts, 1);
        }
    }
}

// The first report after the program starts may be a large one: what the
// rows decide on first use (whether there are language modules) is then
// decided by whichever part threads ask first, several of them at once.
TEST(BodyPartsTest, WhatTheRowsDecideOnFirstUseMayBeAskedOnManyThreadsAtOnce)
{
    constexpr int kThreads = 4;
    const int had = g_nHasLangModules;
    g_nHasLangModules = -1;
    std::latch start(kThreads);
    QString names[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            names[t] = NameInPrintLanguage("Siena", "Mūris", kLcidLatvian);
        });
    for (std::thread &thread : threads)
        thread.join();
    const bool modules = HasLanguageModules();
    g_nHasLangModules = had;
    for (const QString &name : names)
        EXPECT_EQ(name, modules ? QStringLiteral("Siena") : QStringLiteral("Mūris"));
}
