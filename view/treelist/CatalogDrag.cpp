/*
 * Keeps one process-wide drag implementation and forwards each tree record's drag start to it,
 * with the format name converted from Latin-1.
 */
#include "view/treelist/CatalogDrag.h"

namespace {
ICatalogDrag *g_catalogDrag = nullptr;
} // namespace

void InstallCatalogDrag(ICatalogDrag *drag)
{
    g_catalogDrag = drag;
}

ICatalogDrag *InstalledCatalogDrag()
{
    return g_catalogDrag;
}

bool BeginCatalogDrag(int sourceKind, const char *format, CTreeDragDropCtrl *tree, QTreeWidgetItem *item,
                      const QString &extra)
{
    // A missing implementation, tree or record means no drag, reported as false.
    if (!g_catalogDrag || !tree || !item)
        return false;
    return g_catalogDrag->BeginCatalogDrag(sourceKind, QString::fromLatin1(format), tree, item, extra);
}
