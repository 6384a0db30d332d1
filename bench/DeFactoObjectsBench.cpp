// The actual-cost sheet's object lists on a generated database of 2,000
// objects: the object combo's fill against the bare query that reads the
// same rows, and one object's 21 properties as the objects page reads them.
// SQLite always; the throwaway PostgreSQL too when VELM_TEST_PG_HOST names it.
#include "actualcost/DeFactoObjects.h"
#include "actualcost/DocProperties.h"
#include "bench/ActualCostGenerator.h"
#include "bench/BenchMain.h"
#include "bench/Fixtures.h"
#include "platform/AdoDatabase.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

struct Fixture : CFixtureDatabase
{
    std::vector<int> ids;

    explicit Fixture(bool postgres)
    {
        ActualCostShape shape;
        shape.objects = 2000;
        shape.estimate = {1, 3, 2, 0, 1};
        shape.orders = 0;
        shape.partners = 10;
        shape.materials = 10;
        shape.accountGroups = 1;
        shape.accountsPerGroup = 1;
        shape.pprLines = 0;
        shape.employees = 0;
        shape.timePeriods = 0;
        if (!Generate(postgres, shape))
            return;
        std::vector<DfObjectRecord> objects;
        ReadDfObjects(&db, objects);
        for (const DfObjectRecord &object : objects)
            ids.push_back(object.id);
        // Every object has a stored value of each of the 21 properties.
        db.BeginTransaction();
        for (const int id : ids)
            for (const DfPropertyRow &row : DfObjectPropertyRows()) {
                CDocProperty property(id, row.id);
                property.m_nValue = id % 2;
                property.m_strValue = QStringLiteral("Teksts %1").arg(id);
                property.Save(&db);
            }
        db.CommitTransaction();
        ready = ids.size() == 2000;
    }
};

CFixtures<Fixture> g_fixtures;

// The baseline: the rows and columns the combo needs, read and formatted.
void BareObjectQuery(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    for (auto _ : state) {
        CADORecordset rs(&f->db);
        rs.Open(QStringLiteral("SELECT [id], [number], [name_object], [visible] FROM [tblDocs] WHERE [deleted]=0 "
                               "ORDER BY [number]"),
                CADORecordset::openQuery);
        QStringList texts;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QString number, name;
            int id = 0;
            rs.GetFieldValue(QStringLiteral("id"), id);
            rs.GetFieldValue(QStringLiteral("number"), number);
            rs.GetFieldValue(QStringLiteral("name_object"), name);
            texts << number + QLatin1Char(' ') + name;
        }
        benchmark::DoNotOptimize(texts.size());
    }
}
BENCHMARK(BareObjectQuery)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// The combo's fill into the model a combo box holds.
void FillObjectComboModel(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    QStandardItemModel model;
    for (auto _ : state) {
        int selected = 0;
        benchmark::DoNotOptimize(FillObjectCombo(model, f->ids[1000], true, false, true, &selected, &f->db));
    }
}
BENCHMARK(FillObjectComboModel)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// An object chosen on the objects page: its 21 property records, read.
void ObjectProperties(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    const std::vector<DfPropertyRow> rows = DfObjectPropertyRows();
    size_t next = 0;
    for (auto _ : state) {
        const int id = f->ids[next++ % f->ids.size()];
        std::vector<std::unique_ptr<CDocProperty>> records;
        std::vector<CDocProperty *> pointers;
        for (const DfPropertyRow &row : rows) {
            records.push_back(std::make_unique<CDocProperty>(id, row.id));
            pointers.push_back(records.back().get());
        }
        LoadDocProperties(&f->db, id, pointers);
        QStringList shown;
        for (const auto &record : records)
            shown << record->FormatValue();
        benchmark::DoNotOptimize(shown.size());
    }
}
BENCHMARK(ObjectProperties)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The database drivers need an application object; the scratch server
    // database is dropped while they are there.
    return RunBenchmarksUnder<QCoreApplication>(argc, argv, [] { g_fixtures.Reset(); });
}
