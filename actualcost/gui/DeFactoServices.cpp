/*
 * Helpers shared by the actual-cost pages. They free tree records recursively, fill and read the
 * object and partner combos, and run the object-filter and settings dialogs. Every modal dialog
 * goes through RunDeFactoDialog, which calls the function held by Runner when one is set and
 * otherwise calls exec. SetDeFactoDialogRunner replaces that function. After the settings dialog
 * closes, whatever its result, the notifier singleton emits SettingsClosed.
 */
#include "actualcost/gui/DeFactoServices.h"

#include "actualcost/DeFactoObjects.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/gui/DeFactoObjectFilterDlg.h"
#include "actualcost/gui/DeFactoSettingsDlg.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/TreeDragDropCtrl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTreeWidgetItem>

namespace {

DeFactoDialogRunner &Runner()
{
    // The runner is created on first use and stays empty until SetDeFactoDialogRunner assigns it.
    static DeFactoDialogRunner runner;
    return runner;
}

// The combo's entry with the item data, or -1.
int FindData(const QComboBox *combo, int data)
{
    // This is a linear scan that returns the first row whose data converts to the wanted int.
    for (int row = 0; row < combo->count(); ++row)
        if (combo->itemData(row).toInt() == data)
            return row;
    return -1;
}

} // namespace

void FreeTreeItemRecord(CTreeDragDropCtrl *tree, QTreeWidgetItem *item)
{
    if (!tree || !item)
        return;
    // An item data of 0 means no record is attached, so freeing the same row twice does nothing.
    auto *record = reinterpret_cast<CDeFactoTreeItem *>(quintptr(tree->GetItemData(item)));
    if (!record)
        return;
    delete record->m_pAmounts;
    record->m_pAmounts = nullptr;
    // The data is zeroed before the delete, so the item never keeps the address of freed memory.
    tree->SetItemData(item, 0);
    delete record;
}

void FreeTreeItemData(CTreeDragDropCtrl *tree, QTreeWidgetItem *item)
{
    if (!tree)
        return;
    if (item)
        FreeTreeItemRecord(tree, item);
    // A null item skips the own-record step and walks the top level; recursion depth follows tree
    // depth.
    const int count = item ? item->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i)
        FreeTreeItemData(tree, item ? item->child(i) : tree->topLevelItem(i));
}

int FillObjectCombo(QComboBox *combo, int selectId, bool addUndefined, bool addAll, bool onlyVisible)
{
    if (!combo)
        return 0;
    combo->clearEditText();
    int selected = -1;
    const int count = FillObjectCombo(*combo->model(), selectId, addUndefined, addAll, onlyVisible, &selected);
    // A selected value of -1 leaves the combo with no current entry.
    combo->setCurrentIndex(selected);
    return count;
}

int FillPartnerCombo(QComboBox *combo, int selectId, bool addAll)
{
    if (!combo)
        return 0;
    combo->clearEditText();
    int selected = -1;
    const int count = FillPartnerCombo(*combo->model(), selectId, addAll, &selected);
    combo->setCurrentIndex(selected);
    return count;
}

int ComboChosenData(const QComboBox *combo)
{
    if (!combo)
        return 0;
    int row = combo->currentIndex();
    // For example, with no current entry and the type-ahead last on row 2, the data of row 2 is
    // returned. A row outside the list gives 0.
    if (row < 0)
        if (const auto *autoComplete = qobject_cast<const CAutoCompleteCombo *>(combo))
            row = autoComplete->GetLastFound();
    return row >= 0 && row < combo->count() ? combo->itemData(row).toInt() : 0;
}

bool ShowObjectFilter(QComboBox *combo)
{
    // The chosen object is read before the refill, because the refill resets the selection.
    const int chosen = ComboChosenData(combo);
    CDeFactoObjectFilterDlg dialog(combo ? combo->window() : nullptr);
    if (RunDeFactoDialog(dialog) != QDialog::Accepted || !combo)
        return false;
    // An empty refill returns false, so the caller does not reload.
    if (FillObjectCombo(combo, 0, true, false, true) == 0)
        return false;
    combo->clearEditText();
    const int row = FindData(combo, chosen);
    // For example, when chosen object 7 is no longer offered, row 0 is selected and true is
    // returned.
    combo->setCurrentIndex(row < 0 ? 0 : row);
    return row < 0;
}

void EndInPlaceEdit(QWidget *editor)
{
    if (!editor)
        return;
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    // The event is delivered synchronously, so the edit has ended by the time this returns.
    QCoreApplication::sendEvent(editor, &focusOut);
}

void RefillObjectCombo(QComboBox *combo)
{
    if (!combo)
        return;
    const int chosen = ComboChosenData(combo);
    FillObjectCombo(combo, chosen, true, false, true);
}

CDeFactoSettingsNotifier &CDeFactoSettingsNotifier::Instance()
{
    static CDeFactoSettingsNotifier notifier;
    return notifier;
}

void RunDeFactoSettings(QWidget *parent)
{
    CDeFactoSettingsDlg dialog(parent);
    RunDeFactoDialog(dialog);
    emit CDeFactoSettingsNotifier::Instance().SettingsClosed();
}

void SetDeFactoDialogRunner(DeFactoDialogRunner runner)
{
    Runner() = std::move(runner);
}

int RunDeFactoDialog(QDialog &dialog)
{
    // The runner is checked on every call, so setting or clearing it takes effect for the next
    // dialog.
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}
