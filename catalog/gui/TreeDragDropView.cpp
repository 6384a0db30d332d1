/*
 * Sets up the catalogue tree with a hidden header, expandable decorated rows and single selection,
 * and copies the active highlight colours into the inactive palette so the selection stays
 * visible.
 */
#include "catalog/gui/TreeDragDropView.h"

CTreeDragDropView::CTreeDragDropView(QWidget *parent) : CTreeDragDropCtrl(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection keeps its colour when the focus goes elsewhere.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
}
