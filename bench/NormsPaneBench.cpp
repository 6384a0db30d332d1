// The norms pane on a generated catalogue of 20,000 norms (20 sections of
// 1,000, eight expenses each), in the XML documents and in SQLite tables:
// FillTree, and the expansion of one section (labels, placeholders, tree
// inserts) set against a bare cursor walk of the same children reading the
// same fields, in the same run. Goals: the expansion within 3 times the
// walk, FillTree under 300 ms.
#include "bench/CatalogSetup.h"
#include "bench/MedianTime.h"
#include "catalog/gui/TreeNormativi.h"
#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const CCatalogShape kShape = TypedNormsCatalogue();

int BareWalk()
{
    CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
    QString value;
    int count = 0;
    if (!cursor.Query(CatalogNorms, QueryChildren, FolderId(0)))
        return 0;
    for (; !cursor.IsEof(); cursor.MoveNext()) {
        for (const char *field : {"id", "type", "name", "crypted", "code", "code_norms", "unit"})
            cursor.GetField(field, value);
        ++count;
    }
    return count;
}

bool Run(const char *name)
{
    CTreeNormativi pane;
    pane.resize(400, 600);
    const double fill = Median(5, {}, [&] { pane.FillTree(); });
    QTreeWidgetItem *section = pane.topLevelItem(0);
    if (!section)
        return false;
    const auto reset = [&] {
        section->setExpanded(false);
        qDeleteAll(section->takeChildren());
        auto *placeholder = new QTreeWidgetItem(QStringList{LoadString(kIdsPleaseWaitReading)});
        placeholder->setData(0, Qt::UserRole, qint64(0));
        section->addChild(placeholder);
    };
    const double expand = Median(7, reset, [&] { section->setExpanded(true); });
    const int children = section->childCount();
    int walked = 0;
    const double walk = Median(7, {}, [&] { walked = BareWalk(); });
    std::printf("%-7s FillTree %8.1f ms (goal < 300)   expand %d norms %8.2f ms   bare walk of %d %8.2f ms   "
                "ratio %.2f (goal <= 3)\n",
                name, fill, children, expand, walked, walk, walk > 0 ? expand / walk : 0.0);
    return children == kShape.normsPerFolder && walked == kShape.normsPerFolder;
}

} // namespace

int main(int argc, char **argv)
{
    CCatalogBenchProgram<QApplication> program(argc, argv);
    if (!program.started)
        return 1;
    return RunOnXmlAndSqlite(program.dir, kShape, Run) ? 0 : 1;
}
