#pragma once

#include <QObject>
#include <functional>

struct CDeFactoTreeItem;
class CTreeDragDropCtrl;
class QComboBox;
class QDialog;
class QTreeWidgetItem;
class QWidget;

// What the pages and dialogs of the actual-cost sheet share.

// Frees the records under the item (null: every row of the tree) and, for
// an item, its own record first: each record's amounts, then the record;
// the rows' item data become 0. The rows themselves stay. A tree that is
// gone is left alone.
void FreeTreeItemData(CTreeDragDropCtrl *tree, QTreeWidgetItem *item);
// Frees one row's record as FreeTreeItemData does.
void FreeTreeItemRecord(CTreeDragDropCtrl *tree, QTreeWidgetItem *item);

// Refills the combo with the objects (see ObjectComboEntries), the edit
// text cleared, and selects the entry of the object or the first; the
// number of entries. A null combo gives 0.
int FillObjectCombo(QComboBox *combo, int selectId, bool addUndefined, bool addAll, bool onlyVisible);
int FillPartnerCombo(QComboBox *combo, int selectId, bool addAll);
// The item data of the chosen entry: the current one, else the entry the
// type-ahead chose last; 0 for none.
int ComboChosenData(const QComboBox *combo);

// Lets the user choose the objects in active use (dialog 356); after OK
// the combo is refilled as the pages fill it, keeping the chosen object
// when it is still offered. True exactly when the chosen object is no
// longer offered: the caller reloads for the newly chosen entry.
bool ShowObjectFilter(QComboBox *combo);

// Ends the in-place edit of a list, when one is open, as losing the focus
// ends it.
void EndInPlaceEdit(QWidget *editor);

// Refills a page's object combo after the module settings or the objects
// changed, keeping the chosen object (else the first entry).
void RefillObjectCombo(QComboBox *combo);

// Told when the module settings dialog closed: the pages that read its
// values read them again and refill their object combo.
class CDeFactoSettingsNotifier : public QObject
{
    Q_OBJECT
public:
    static CDeFactoSettingsNotifier &Instance();

signals:
    void SettingsClosed();
};

// The module settings dialog (146), then the notice.
void RunDeFactoSettings(QWidget *parent);

// How the module's modal dialogs run (the object filter, the module
// settings, the added documents): exec by default; tests answer them.
using DeFactoDialogRunner = std::function<int(QDialog &dialog)>;
void SetDeFactoDialogRunner(DeFactoDialogRunner runner);
int RunDeFactoDialog(QDialog &dialog);
