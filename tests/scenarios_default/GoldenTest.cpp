// Every printout of the default scenarios, through the plug-in, on each
// fixture: the tables dumped as text against the reviewed references in
// data/golden. A missing or different reference fails; with
// VELM_GOLDEN_REWRITE set the references are written afresh for review.
#include "GoldenDump.h"
#include "PluginTestSupport.h"
#include "ReportTestSupport.h"

#include "core/Dates.h"
#include "core/Language.h"
#include "document/NodeInfo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

struct Fixture
{
    const char *name;
    QString path;
    // The print filter on the works of one subcontractor, and budget prices.
    int filteredWork = 0;
    // Only this scenario class, when given; with `acts` as the acceptance
    // act the print job asks it for.
    const char *onlyClass = nullptr;
    int acts = 0;
};

QString FirstDifference(const QString &expected, const QString &actual)
{
    const QStringList a = expected.split(QLatin1Char('\n'));
    const QStringList b = actual.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString left = i < a.size() ? a[i] : QStringLiteral("(end)");
        const QString right = i < b.size() ? b[i] : QStringLiteral("(end)");
        if (left != right)
            return QStringLiteral("line %1:\n  expected %2\n  actual   %3").arg(i + 1).arg(left, right);
    }
    return {};
}

// A change act without dates, and a document without one, print today's
// date: the references hold a mark in its place.
QString WithTodayMarked(QString dump)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int mode : {dsLong, dsDayMonthYear0, dsYearMonthDay0, dsDayMonthYear, dsYearMonthDay})
        dump.replace(FormatDate(now, mode, 3, g_nPrintLcid), QStringLiteral("(today)"));
    return dump;
}

class GoldenTest : public CPluginTest, public ::testing::WithParamInterface<Fixture>
{
};

// The fixture's estimate with its subcontractor filter and acts flag.
void Prepare(const Fixture &fixture, CReportFixture &estimate, SubcontractorSelection &filter)
{
    ASSERT_TRUE(estimate.loaded) << qPrintable(fixture.path);
    if (fixture.filteredWork) {
        const auto *work = dynamic_cast<const CItemInfo *>(estimate.doc->FindCachedNode(fixture.filteredWork));
        ASSERT_NE(work, nullptr);
        filter.insert(work->m_subcontractorKey.GetKey(), work->m_strSubcontractor);
        estimate.param.pSubcontractorFilter = &filter;
        estimate.param.bBudgetPrices = 1;
    }
    estimate.param.bActs = fixture.acts;
}

} // namespace

TEST_P(GoldenTest, EveryScenarioAndProfileMatchesItsReference)
{
    const Fixture &fixture = GetParam();
    CReportFixture estimate(fixture.path);
    SubcontractorSelection filter;
    ASSERT_NO_FATAL_FAILURE(Prepare(fixture, estimate, filter));
    const bool rewrite = qEnvironmentVariableIsSet("VELM_GOLDEN_REWRITE");
    for (const CScenarioClass &scenarioClass : ScenarioClasses()) {
        if (fixture.onlyClass && qstrcmp(fixture.onlyClass, scenarioClass.className) != 0)
            continue;
        // The time sheet prints no estimate.
        if (scenarioClass.type == 1002)
            continue;
        ComPtr<IReportInterface> scenario = Scenario(scenarioClass.clsid);
        ASSERT_TRUE(scenario);
        ASSERT_EQ(scenario->Initialize(QString()), S_OK);
        QString dump;
        for (const CScenarioProfile &profile : scenarioClass.profiles) {
            estimate.tables.clear();
            ASSERT_EQ(scenario->SetActiveProfile(profile.id), S_OK);
            ASSERT_EQ(scenario->DoReport(&estimate.param), S_OK) << scenarioClass.className << ' ' << profile.id;
            dump += QStringLiteral("== %1 profile %2\n").arg(QLatin1String(scenarioClass.className)).arg(profile.id);
            dump += WithTodayMarked(DumpTables(estimate.tables));
        }
        const QString reference = QStringLiteral(VELM_TEST_DATA_DIR "/golden/%1_%2.txt")
                                      .arg(QLatin1String(fixture.name), QLatin1String(scenarioClass.className));
        QFile file(reference);
        if (rewrite) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(reference);
            file.write(dump.toUtf8());
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no reference " << qPrintable(reference);
        const QString expected = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(expected == dump) << qPrintable(QFileInfo(reference).fileName()) << ", "
                                      << qPrintable(FirstDifference(expected, dump));
    }
}

// The preview's way: the rows a scenario leaves for later, asked for a
// row at a time, go where the whole report has them. The detailed LBN
// estimate leaves its body rows for later, unless something after them
// adds them up or filters them.
TEST_P(GoldenTest, InPiecesEveryScenarioEndsAsItsWholeReport)
{
    const Fixture &fixture = GetParam();
    CReportFixture estimate(fixture.path);
    SubcontractorSelection filter;
    ASSERT_NO_FATAL_FAILURE(Prepare(fixture, estimate, filter));
    bool lbnWaited = false;
    for (const CScenarioClass &scenarioClass : ScenarioClasses()) {
        if ((fixture.onlyClass && qstrcmp(fixture.onlyClass, scenarioClass.className) != 0) ||
            scenarioClass.type == 1002)
            continue;
        ComPtr<IReportInterface> scenario = Scenario(scenarioClass.clsid);
        ComPtr<IReportInPieces> pieces;
        ASSERT_EQ(scenario.As(pieces), S_OK);
        ASSERT_EQ(scenario->Initialize(QString()), S_OK);
        for (const CScenarioProfile &profile : scenarioClass.profiles) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2").arg(QLatin1String(scenarioClass.className)).arg(profile.id).toStdString());
            ASSERT_EQ(scenario->SetActiveProfile(profile.id), S_OK);
            estimate.tables.clear();
            ASSERT_EQ(scenario->DoReport(&estimate.param), S_OK);
            const QString whole = DumpTables(estimate.tables);

            estimate.tables.clear();
            IReportPendingRows *later = nullptr;
            ASSERT_EQ(pieces->DoReportInPieces(&estimate.param, &later), S_OK);
            const ComPtr<IReportPendingRows> pending = ComPtr<IReportPendingRows>::Attach(later);
            if (pending) {
                CPrintTable *table = nullptr;
                ASSERT_EQ(pending->GetTable(&table), S_OK);
                ASSERT_NE(table, nullptr);
                // Header and totals, no body row yet.
                EXPECT_TRUE(RowsOfKind(table, 2).empty());
                lbnWaited = lbnWaited || (qstrcmp(scenarioClass.className, "ReportLBN") == 0 && profile.id == 1);
                long ready = 0, done = 0;
                for (int calls = 0; !done; ++calls) {
                    ASSERT_LT(calls, 100000);
                    const long before = ready;
                    ASSERT_EQ(pending->AddRows(1, &ready, &done), S_OK);
                    // Each call gets somewhere, the last but when nothing was left to print.
                    EXPECT_TRUE(done || ready > before);
                }
            }
            EXPECT_TRUE(DumpTables(estimate.tables) == whole)
                << qPrintable(FirstDifference(whole, DumpTables(estimate.tables)));
        }
    }
    const bool mayWait = !fixture.filteredWork && !fixture.acts && !fixture.onlyClass && qstrcmp(fixture.name, "empty");
    EXPECT_EQ(lbnWaited, mayWait);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, GoldenTest,
    ::testing::Values(
        Fixture{"sample", QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv")},
        Fixture{"a", QStringLiteral(VELM_TEST_DATA_DIR "/estimate_a.vrv")},
        Fixture{"b", QStringLiteral(VELM_TEST_DATA_DIR "/estimate_b.vrv")},
        Fixture{"title", QStringLiteral(VELM_TEST_DATA_DIR "/estimate_title.vrv")},
        Fixture{"empty", QStringLiteral(VELM_TEST_DATA_DIR "/estimate_empty.vrv")},
        Fixture{"parties", QStringLiteral(VELM_TEST_DATA_DIR "/estimate_parties.vrv")},
        Fixture{"signlist", QStringLiteral(VELM_TEST_DATA_DIR "/estimate_signlist.vrv")},
        Fixture{"filtered", QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"), 1059224789},
        Fixture{"changes", QStringLiteral(VELM_TEST_DATA_DIR "/estimate_changes.vrv"), 0, "ReportDocChanges"},
        Fixture{"acts", QStringLiteral(VELM_TEST_DATA_DIR "/estimate_acts.vrv"), 0, "Report", 1}),
    [](const ::testing::TestParamInfo<Fixture> &info) { return std::string(info.param.name); });
