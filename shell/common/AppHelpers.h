#pragma once

#include "platform/XmlDom.h"

#include <QMargins>
#include <QString>
#include <pugixml.hpp>

class CDocView;
class CListCtrlExHelper;
class CMultiTree;
class CTreeDragDropCtrl;
class CVelmDoc;
class QTreeWidgetItem;
class QWidget;

// What the whole program uses to reach the active document and its view,
// to name and test texts, and to work on lists and trees.

// The document and the view of the main frame's active document window;
// none while no document window is open or there is no main frame.
CVelmDoc *GetActiveDoc();
CDocView *GetActiveView();
// Gives the keyboard focus back to the control the active view names.
void FocusActiveView();
// A change mark for the active document; nothing for code 0 or no document.
void MarkActiveDocModified(int changeCode);

// The kind of a document file (1 estimate ... 5 object estimate) from its
// root element; 0 for a missing file, a file that is no XML, or XML of
// another kind.
int ProbeDocumentKind(const QString &path);
// The name a new row gets: "Starpsumma" for a subtotal (kind 2), else "nenosaukts".
QString DefaultItemName(int kind);
// Whether a quantity text is a formula: after leading "=" and blanks and
// trailing blanks, anything but digits, "," and "."; an empty rest is none.
bool IsFormulaText(const QString &text);
// A file filter of the string table ("Text (*.a;*.b)|*.a;*.b||", pairs of
// description and patterns) in Qt's form "Text (*.a *.b)", the filters
// joined by ";;": Qt separates the patterns by blanks only.
QString QtFileFilter(const QString &resourceFilter);
// A line edit, a text edit or a combo box's edit.
bool IsEditControl(const QWidget *widget);

// Sizes a report list's columns to their texts (an italic font, bold when
// asked, plus 16 pixels) when one is too narrow or they do not fit: the
// last to the second take what they need, the first what is left, at most
// its need. When less than 16 pixels are left, the first column still
// takes its need and the list scrolls sideways.
void FitListColumns(CListCtrlExHelper *list, bool bold);
// The element of the tree item (its item data is the element id) with
// that element name, in the DOM (none: the active one); null when absent.
pugi::xml_node GetTreeItemNode(const CTreeDragDropCtrl *tree, const QTreeWidgetItem *item, const char *elementName,
                               const XmlDocPtr &dom = XmlDocPtr());
// Of several selected items keeps the last selected alone; the caret item
// (none for no tree).
QTreeWidgetItem *KeepLastSelectedItem(CMultiTree *tree);
// Asks the list's host for an editor over the cell, as the F2 key does;
// nothing for a negative row.
void BeginListCellEdit(CListCtrlExHelper *list, int row, int column);

// Page margins: each to the nearest multiple of 10, halves away from zero.
void RoundMargins(QMargins &margins);
// Each of the four as value x numerator / denominator, rounded to nearest.
void ScaleMargins(QMargins &destination, const QMargins &source, int numerator, int denominator);
int MulDiv(int number, int numerator, int denominator);
