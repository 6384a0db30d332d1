/*
 * Edits the live employees in a list. FillList loads them through LoadLivePersons, the first five
 * columns open a text box on edit, and each finished edit goes straight to UpdatePersonField,
 * whose outcome decides what the cell shows. The delete button removes the single selected
 * employee from the database and then from the list. Each row's item data holds the employee id,
 * which both storing and deleting read.
 */
#include "actualcost/gui/DeFactoPersonsDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/TimeSheetModel.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/TimeSheetIds.h"
#include "core/Dates.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Initial widths of the seven columns, in column order.
constexpr int kWidths[] = {80, 80, 50, 50, 150, 60, 70};
// Columns 0 to 4 get the editable flags 0x102; columns 5 and 6 are read-only.
constexpr int kEditableColumns = 5;

} // namespace

CDeFactoPersonsDlg::CDeFactoPersonsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsPersonsDlg));
    setSizeGripEnabled(true);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcPsList));
    m_list->SetListStyle(0, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_list->EnableOwnerDraw(true);
    m_list->SetSortColumn(false, 1);
    QFont font = m_list->font();
    int special = 0;
    CreateInputFont(font, special);
    if (special)
        m_list->setFont(font);
    for (int column = 0; column < 7; ++column) {
        m_list->InsertColumn(column, LoadString(kIdsPersonColumns[column]), LVCFMT_LEFT, kWidths[column]);
        m_list->SetColumnFlags(column, column < kEditableColumns ? 0x102 : kColumnReadOnly);
    }
    auto *remove = new QPushButton(LoadString(kIdsPersonsDlg + 1), this);
    remove->setObjectName(QString::number(kIdcPsDelete));
    remove->setAutoDefault(false);
    auto *close = new QPushButton(LoadString(kIdsPersonsDlg + 2), this);
    close->setObjectName(QStringLiteral("1"));
    close->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(remove);
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    resize(560, 260);
    new CDialogPlacement(this, kDialogId);
    connect(remove, &QPushButton::clicked, this, &CDeFactoPersonsDlg::OnDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { OnBeginLabelEdit(row, column); });
    FillList();
}

void CDeFactoPersonsDlg::FillList()
{
    m_list->DeleteAllItems();
    for (const PersonRow &person : LoadLivePersons(DeFactoConnection())) {
        const int row = m_list->InsertItem(m_list->GetItemCount(), person.name);
        m_list->SetItemText(row, 1, person.surname);
        m_list->SetItemText(row, 2, person.code);
        // The rate is shown through FormatNumber with 10, the same form a stored rate gets after
        // an edit.
        m_list->SetItemText(row, 3, FormatNumber(person.rate, 10));
        m_list->SetItemText(row, 4, person.comment);
        m_list->SetItemText(row, 5, person.addedUser);
        m_list->SetItemText(row, 6,
                            person.addedDate.isValid() ? FormatDate(person.addedDate, dsFromProfile) : QString());
        m_list->SetItemData(row, person.id);
    }
    // After a reload the first row is selected, when there is one.
    if (m_list->GetItemCount() > 0)
        ListCtrlSelectItem(m_list, 0, true);
}

// Any open editor is closed before the checks, even when no new one opens. Rows out of range,
// columns 5 and above and read-only columns are rejected.
bool CDeFactoPersonsDlg::OnBeginLabelEdit(int row, int column)
{
    EndInPlaceEdit(m_editor);
    if (row < 0 || row >= m_list->GetItemCount() || column < 0 || column >= kEditableColumns ||
        (m_list->GetColumnFlags(column) & kColumnReadOnly))
        return false;
    QRect rect;
    if (!m_list->GetEditRect(rect, row, column))
        return false;
    auto *editor = new CInPlaceEdit(m_list->viewport(), rect, ES_LEFT, kIdcPsList, row, column,
                                    m_list->GetItemText(row, column), VK_END);
    // The personal code and the comment have their columns' lengths.
    if (column == 2)
        editor->setMaxLength(12);
    else if (column == 4)
        editor->setMaxLength(1024);
    connect(editor, &CInPlaceEdit::EditEnded, this, &CDeFactoPersonsDlg::OnEndLabelEdit);
    m_editor = editor;
    return true;
}

void CDeFactoPersonsDlg::OnEndLabelEdit(const InPlaceEditNotify &notify)
{
    // The editor has ended, so it is forgotten before any early return.
    m_editor = nullptr;
    const int row = notify.item;
    const int column = notify.subItem;
    // Escape or a cell out of range stores nothing and leaves the cell unchanged.
    if (notify.endKey == VK_ESCAPE || row < 0 || row >= m_list->GetItemCount() || column < 0 ||
        column >= kEditableColumns)
        return;
    // The column index is passed as PersonColumn, so the list's column order must match that enum.
    const int id = int(m_list->GetItemData(row));
    switch (UpdatePersonField(DeFactoConnection(), id, PersonColumn(column), notify.text)) {
    // An invalid entry also does not move the edit on to the next column.
    case PersonEdit::Invalid:
        // Not a number: the cell keeps the stored rate.
        VelmMessageBox(kIdsEnterNumber, MB_OK | MB_ICONWARNING);
        return;
    // A failed store clears the cell instead of keeping the typed text.
    case PersonEdit::Failed:
        m_list->SetItemText(row, column, QString());
        break;
    // A stored rate is parsed again and shown in the FillList format; other columns show the text
    // as typed.
    case PersonEdit::Stored: {
        double rate = 0;
        m_list->SetItemText(row, column,
                            PersonColumn(column) == PersonColumn::Rate && ParseDecimal(notify.text, rate)
                                ? FormatNumber(rate, 10)
                                : notify.text);
        break;
    }
    }
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_list->MoveEditColumn(1);
}

// Acts only when exactly one row is selected and the user answers Yes. The row leaves the list
// only when DeletePerson succeeds.
void CDeFactoPersonsDlg::OnDelete()
{
    EndInPlaceEdit(m_editor);
    if (m_list->GetSelectedCount() != 1)
        return;
    const int row = m_list->GetFirstSelectedItem();
    if (VelmMessageBox(kIdsDeleteSelectedDocument, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (DeletePerson(DeFactoConnection(), int(m_list->GetItemData(row))))
        m_list->DeleteItem(row);
    else
        DfShowFailure(DfFailure::Delete);
}
