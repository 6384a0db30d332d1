// The find bar's searches on generated data, each set against its bare part
// in the same run:
// - the price search on SQLite (query, grouping, result tree) against the
//   bare parameterised query with the same LIKE and joins through
//   QSqlQuery, reading every row;
// - the price search on XML against a bare loop that folds and
//   substring-tests the same names;
// - the estimate search over the generated 5,000-work estimate with the
//   view's captions, against a ceiling of 200 ms.
// Catalogue: 50,000 resources with two prices each (100,000 price rows).
#include "bench/CatalogSetup.h"
#include "bench/EstimateViewSetup.h"
#include "bench/MedianTime.h"
#include "catalog/FindSearch.h"
#include "catalog/gui/FindBarForm.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"
#include "shell/controls/TreeDragDropCtrl.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The needle goes to the form unchanged, but the bare XML loop upper-cases it. kHits is the count
// that every search must report.
const QString kNeedle = QStringLiteral("nr. 1234");
// Resources 1234 and 12340-12349, two prices each.
constexpr int kHits = 11;

// Counts the result tree's rows whose hit is not a price. With two prices per resource, a search
// that finds 11 resources gives 11 here rather than 22. Rows without a hit are skipped.
int Entries(const CFindBarForm &form)
{
    int count = 0;
    for (QTreeWidgetItemIterator it(form.GetTree()); *it; ++it)
        if (const CFindResultItem *hit = form.HitOf(*it); hit && !hit->price)
            ++count;
    return count;
}

// Finds the context combo and the text field by object names equal to their control ids. It
// selects the combo's second entry and types the needle. It times the median of five searches,
// then counts the entries left by the last run.
double FormSearch(CFindBarForm &form, int &entries)
{
    form.findChild<QComboBox *>(QString::number(CFindBarForm::kIdcContext))->setCurrentIndex(1);
    form.findChild<QLineEdit *>(QString::number(CFindBarForm::kIdcText))->setText(kNeedle);
    const double time = Median(5, [&] { form.OnSearch(); });
    entries = Entries(form);
    return time;
}

// The form's search is set against a loop that upper-cases each name under settings/defaults and
// tests for the needle. An element with only a code has an empty name and never matches. True only
// when both find kHits.
bool Xml(CFindBarForm &form)
{
    int entries = 0;
    const double search = FormSearch(form, entries);
    int looped = 0;
    const XmlDocPtr settings = g_Settings.GetSource(DataSourceMain)->GetSettingsDom();
    const double loop = Median(5, [&] {
        looped = 0;
        // Upper-casing the needle inside the timed body makes every run pay for it, as the search
        // does.
        const QString needle = kNeedle.toUpper();
        for (const pugi::xpath_node &x : XmlSelectNodes(*settings, "settings/defaults//*[@name or @code]"))
            if (QString::fromUtf8(x.node().attribute("name").value()).toUpper().contains(needle))
                ++looped;
    });
    std::printf("XML     price search %d entries %8.2f ms   bare loop %d %8.2f ms   ratio %.2f (goal <= 3)\n", entries,
                search, looped, loop, loop > 0 ? search / loop : 0.0);
    return entries == kHits && looped == kHits;
}

// The bare query is the SQL the search builds, translated to the main connection's dialect. False
// when the translation or the open fails.
bool Sqlite(CFindBarForm &form, const QString &file)
{
    int entries = 0;
    const double search = FormSearch(form, entries);
    QVariantList params;
    const QString sql = PriceSearchSql(kNeedle, FindOptions(), params);
    QString translated;
    if (!g_Settings.GetMainConnection()->Dialect().Translate(sql, translated))
        return false;
    int rows = 0;
    double bare = 0;
    {
        // A separate connection named "bare" on the same file. The enclosing block ends its
        // QSqlDatabase handle before removeDatabase, which Qt needs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(file);
        if (!db.open())
            return false;
        bare = Median(5, [&] {
            QSqlQuery query(db);
            query.prepare(translated);
            // Parameters are bound by position, in the order PriceSearchSql filled them.
            for (const QVariant &p : params)
                query.addBindValue(p);
            query.exec();
            rows = 0;
            while (query.next()) {
                // Each column's value is read so that fetching every row is part of the time.
                for (int c = 0; c < query.record().count(); ++c)
                    query.value(c);
                ++rows;
            }
        });
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    std::printf("SQLite  price search %d entries %8.2f ms   bare query %d rows %8.2f ms   ratio %.2f (goal <= 3)\n",
                entries, search, rows, bare, bare > 0 ? search / bare : 0.0);
    // Two price rows per resource: 11 hits give 22 rows.
    return entries == kHits && rows == 2 * kHits;
}

bool Estimate()
{
    XmlDocPtr dom = MakeXmlDoc();
    if (!XmlLoadXml(dom.get(), GenerateEstimate(EstimateShape())))
        return false;
    CVelmDoc doc;
    doc.SetDom(dom);
    doc.RecordUndo(uaOpenDocument);
    CVelmView view;
    ShowInView(view, &doc);
    FindEstimate estimate;
    estimate.document = &doc;
    estimate.view = &view;
    // The caption is the view's tree row found by the item's id attribute, or empty when no row
    // has that id.
    estimate.caption = [&view](pugi::xml_node item) -> QString {
        QTreeWidgetItem *row = view.GetTree()->FindItem(item.attribute("id").as_int());
        return row ? view.GetTree()->GetItemCaption(row, true) : QString();
    };
    size_t hits = 0;
    const double time = Median(5, [&] {
        FindResults results = FindInEstimates({estimate}, QStringLiteral("nr. 12"), FindOptions());
        // No result groups count as zero hits.
        hits = results.empty() ? 0 : results[0]->lists[FindItems].size();
    });
    std::printf("estimate search of 5000 works, %zu hits %8.2f ms (goal < 200 ms)\n", hits, time);
    return hits > 0;
}

} // namespace

// The XML catalogue is searched first, then its sources are dropped and the same catalogue is
// loaded into an SQLite file in the temporary folder. Each check runs before "&& ok", so a failure
// skips none of them. The exit code is 0 only when all pass.
int main(int argc, char **argv)
{
    CCatalogBenchProgram<QApplication> program(argc, argv);
    if (!program.started)
        return 1;
    const QTemporaryDir &dir = program.dir;

    if (!LoadXmlCatalogue(g_Settings, false, CCatalogShape(), false))
        return 1;
    bool ok = Estimate();
    {
        // The form is destroyed before the sources it searched are removed.
        CFindBarForm form;
        form.resize(300, 600);
        ok = Xml(form) && ok;
    }
    g_Settings.RemoveAllSources();

    const QString file = dir.path() + QStringLiteral("/catalog.sqlite");
    if (!LoadSqlCatalogue(g_Settings, SqliteConnection(file)))
        return 1;
    {
        CFindBarForm form;
        form.resize(300, 600);
        ok = Sqlite(form, file) && ok;
    }
    g_Settings.RemoveAllSources();
    return ok ? 0 : 1;
}
