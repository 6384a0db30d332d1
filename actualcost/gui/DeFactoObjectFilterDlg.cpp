/*
 * Shows the stored objects in a report list with check boxes and writes the ticked state back. The
 * constructor builds the six columns, sizes and places the dialog and calls FillObjects.
 * FillObjects turns each object record into one row whose item data is the object id and whose
 * check box is the object's visible flag. accept walks the rows in order and hands the id and
 * check state of every row, changed or not, to SetDfObjectsVisible in one call.
 */
#include "actualcost/gui/DeFactoObjectFilterDlg.h"

#include "actualcost/DeFactoDb.h"
#include "actualcost/DeFactoObjects.h"
#include "core/Dates.h"
#include "core/Language.h"
#include "core/gui/ComboHelpers.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/ListCtrlEx.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Pixel widths of the six list columns, in the order of the captions loaded from
// kIdsObjectColumns.
constexpr int kColumnWidths[] = {80, 80, 150, 60, 70, 70};

} // namespace

CDeFactoObjectFilterDlg::CDeFactoObjectFilterDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsObjectFilterDlg));
    setSizeGripEnabled(true);
    auto *label = new QLabel(LoadString(kIdsObjectFilterDlg + 1), this);
    label->setObjectName(QString::number(kIdcLabel));
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcList));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES, LVS_REPORT | LVS_SHOWSELALWAYS);
    QFont font = m_list->font();
    int special = 0;
    // CreateInputFont reports through special whether it changed the font; only then is the list's
    // font replaced.
    CreateInputFont(font, special);
    if (special)
        m_list->setFont(font);
    for (int column = 0; column < 6; ++column)
        m_list->InsertColumn(column, LoadString(kIdsObjectColumns + unsigned(column)), LVCFMT_LEFT,
                             kColumnWidths[column]);
    auto *ok = new QPushButton(LoadString(kIdsObjectFilterDlg + 2), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(LoadString(kIdsObjectFilterDlg + 3), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(560, 320);
    new CDialogPlacement(this, kDialogId);
    FillObjects();
}

void CDeFactoObjectFilterDlg::FillObjects()
{
    // The list is cleared first, so calling FillObjects again shows the current records without
    // duplicates.
    m_list->DeleteAllItems();
    std::vector<DfObjectRecord> objects;
    ReadDfObjects(nullptr, objects);
    for (const DfObjectRecord &object : objects) {
        const int row = m_list->InsertItem(m_list->GetItemCount(), object.number);
        m_list->SetItemText(row, 1, FormatDateFromDays(object.date, dsFromProfile));
        m_list->SetItemText(row, 2, DfObjectName(object));
        m_list->SetItemText(row, 3, object.addedUser);
        m_list->SetItemText(row, 4, object.addedDate);
        m_list->SetItemText(row, 5, object.modifiedDate);
        // The object id kept as item data is what accept sends back; the row order itself carries
        // no meaning.
        m_list->SetItemData(row, object.id);
        m_list->SetCheck(row, object.visible);
    }
    // The first row is selected when there is any; an empty result leaves nothing selected.
    if (m_list->GetItemCount() > 0)
        ListCtrlSelectItem(m_list, 0, false);
}

void CDeFactoObjectFilterDlg::accept()
{
    // Each row yields a pair of object id and check state, including rows the user did not touch.
    std::vector<std::pair<int, bool>> visibility;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        visibility.emplace_back(int(m_list->GetItemData(row)), m_list->GetCheck(row));
    if (!SetDfObjectsVisible(nullptr, visibility)) {
        DfShowFailure(DfFailure::Connect);
        QDialog::reject();
        return;
    }
    QDialog::accept();
}
