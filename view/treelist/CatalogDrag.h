#pragma once

#include <QString>

class CTreeDragDropCtrl;
class QTreeWidgetItem;

// Source kinds of a dragged tree record.
inline constexpr int kDragSourceEstimateTree = 0;

// Starts the drag of one tree record, as the catalogue panes do it: the
// catalogue installs its implementation; the trees that start drags only
// call BeginCatalogDrag.
class ICatalogDrag
{
public:
    virtual ~ICatalogDrag() = default;
    // True when the drag was started.
    virtual bool BeginCatalogDrag(int sourceKind, const QString &format, CTreeDragDropCtrl *tree, QTreeWidgetItem *item,
                                  const QString &extra) = 0;
};

// The installed implementation (none by default); null uninstalls.
void InstallCatalogDrag(ICatalogDrag *drag);
ICatalogDrag *InstalledCatalogDrag();

// Starts the drag through the installed implementation; false when none
// is installed or it did not start.
bool BeginCatalogDrag(int sourceKind, const char *format, CTreeDragDropCtrl *tree, QTreeWidgetItem *item,
                      const QString &extra = QString());
