// The add-work search on a generated catalogue of 20,000 norms, in the XML
// documents and in SQLite tables, set against a bare loop over the same
// records that upper-cases each name and tests the needle, in the same run.
// Goal: the search within 3 times the loop.
#include "bench/CatalogSetup.h"
#include "bench/MedianTime.h"
#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "view/AddItemFindDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const CCatalogShape kShape = TypedNormsCatalogue();

// Names "Normatīvs 12", "…120" to "…129", "…1200" to "…1299", "…12000" to "…12999".
const QString kNeedle = QString::fromUtf8("tīvs 12");
constexpr int kHits = 1 + 10 + 100 + 1000;

int BareLoop()
{
    CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
    if (!cursor.Query(CatalogNorms, QueryDescendants))
        return 0;
    const QString needle = kNeedle.toUpper();
    int count = 0;
    QString name;
    for (; !cursor.IsEof(); cursor.MoveNext())
        if (cursor.GetName(name) && name.toUpper().contains(needle))
            ++count;
    return count;
}

bool Run(const char *name)
{
    CAddItemFindDlg dialog;
    dialog.OnInitDialog();
    dialog.GetTextField()->setText(kNeedle);
    // The common norms only, by name, as the loop reads them.
    for (const CAddItemFindDlg::SourceOption &source : CAddItemFindDlg::Sources())
        if (QWidget *box = dialog.findChild<QWidget *>(QString::number(source.control)))
            box->setProperty("checked", source.control == 1422);
    for (const char *id : {"1524", "1526"})
        dialog.findChild<QWidget *>(QLatin1String(id))->setProperty("checked", false);
    const double search = Median(5, [&] { dialog.OnSearch(); });
    const int rows = dialog.GetList()->topLevelItemCount();
    int looped = 0;
    const double loop = Median(5, [&] { looped = BareLoop(); });
    std::printf("%-7s search %d of 20000 norms %8.2f ms   bare loop %d %8.2f ms   ratio %.2f (goal <= 3)\n", name, rows,
                search, looped, loop, loop > 0 ? search / loop : 0.0);
    return rows == kHits && looped == kHits;
}

} // namespace

int main(int argc, char **argv)
{
    CCatalogBenchProgram<QApplication> program(argc, argv);
    if (!program.started)
        return 1;
    return RunOnXmlAndSqlite(program.dir, kShape, Run) ? 0 : 1;
}
