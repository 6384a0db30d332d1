/*
 * Lists the saved presets of a CImportParamsModel, leaving out id 0, and deletes the selected ones
 * through the model after a yes/no question; the Delete button and the Delete key share OnDelete.
 * The model is held by reference, so the parameters page sees the deletions when it refills its
 * preset combo after the dialog.
 */
#include "exchange/gui/ImportPresetsDlg.h"

#include "exchange/ExchangeStringIds.h"
#include "exchange/ImportParamsModel.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/controls/ListCtrlEx.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(int n)
{
    return LoadString(kIdsImportPresetsDlg + unsigned(n));
}

// Message ids for the one-row and several-row confirmation questions.
constexpr unsigned kIdsDeleteCurrentRecord = 139;
constexpr unsigned kIdsDeleteSelectedRecords = 140;

} // namespace

CImportPresetsDlg::CImportPresetsDlg(CImportParamsModel &model, QWidget *parent) : QDialog(parent), m_model(model)
{
    setObjectName(QString::number(kIddImportPresets));
    setWindowTitle(Text(0));
    auto *layout = new QVBoxLayout(this);
    auto *help = new QLabel(Text(1), this);
    help->setWordWrap(true);
    layout->addWidget(help);
    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcPresetsList));
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_pList->InsertColumn(0, LoadString(kIdsPresetNameColumn), LVCFMT_LEFT, 250);
    layout->addWidget(m_pList);
    auto *row = new QHBoxLayout;
    auto *remove = new QPushButton(Text(2), this);
    remove->setObjectName(QString::number(kIdcPresetsDelete));
    auto *close = new QPushButton(Text(3), this);
    close->setObjectName(QStringLiteral("1"));
    row->addWidget(remove);
    row->addStretch(1);
    row->addWidget(close);
    layout->addLayout(row);
    connect(remove, &QPushButton::clicked, this, &CImportPresetsDlg::OnDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    Fill();
}

void CImportPresetsDlg::Fill()
{
    m_pList->DeleteAllItems();
    int row = 0;
    for (const CImportChoice &preset : m_model.Presets()) {
        // The entry with id 0 is not listed, so it cannot be deleted here.
        if (preset.id == 0)
            continue;
        m_pList->InsertItem(row, preset.name);
        m_pList->SetItemData(row, preset.id);
        ++row;
    }
}

void CImportPresetsDlg::OnDelete()
{
    const QList<int> selected = m_pList->GetSelectedItems();
    if (selected.isEmpty())
        return;
    const unsigned question = selected.size() == 1 ? kIdsDeleteCurrentRecord : kIdsDeleteSelectedRecords;
    if (VelmMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    int last = -1;
    // Rows are removed walking the selection from its end, which keeps earlier row indices valid
    // when the selection is in ascending order.
    for (int i = int(selected.size()) - 1; i >= 0; --i) {
        const int row = selected[i];
        // A row is removed only when the model deletes its preset. last ends as the earliest
        // deleted row, so deleting rows 2 and 5 selects whatever row now sits at 2.
        if (m_model.DeletePreset(long(m_pList->GetItemData(row)))) {
            m_pList->DeleteItem(row);
            last = row;
        }
    }
    if (last < 0 || m_pList->GetItemCount() == 0)
        return;
    // Clamps to the new end: deleting row 3 of 4 leaves 3 rows and selects row 2.
    last = std::min(last, m_pList->GetItemCount() - 1);
    m_pList->SetItemState(last, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pList->setFocus();
}

void CImportPresetsDlg::keyPressEvent(QKeyEvent *event)
{
    // Delete runs the same path as the button; other keys go to QDialog.
    if (event->key() == Qt::Key_Delete) {
        OnDelete();
        return;
    }
    QDialog::keyPressEvent(event);
}
