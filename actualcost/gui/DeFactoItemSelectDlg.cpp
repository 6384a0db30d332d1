/*
 * Lets the user pick one work item of an object, a quantity and a unit. The constructor builds the
 * list, the quantity box and the unit combo. FillItems then reads the object's item choices and
 * shows number and name, amount and unit in each row. It keeps each row's code item, amount and
 * type in hashes keyed by the item id, which is stored as the row's data. SelectedIsWork uses
 * those hashes to decide whether OK is enabled and whether a double click confirms. OnOK copies
 * the choice into the public members and closes with accept unless the quantity is 0.
 */
#include "actualcost/gui/DeFactoItemSelectDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/ProcurementModel.h"
#include "actualcost/gui/ProcurementIds.h"
#include "core/Numbers.h"
#include "core/TreeItemKinds.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/VelmView.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CDeFactoItemSelectDlg::CDeFactoItemSelectDlg(int objectId, QWidget *parent) : QDialog(parent), m_nObjectId(objectId)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsItemSelectDlg));
    auto *label = new QLabel(LoadString(kIdsItemSelectDlg + 1), this);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcItemList));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    const int widths[] = {230, 60, 60};
    for (unsigned column = 0; column < 3; ++column) {
        m_list->InsertColumn(int(column), LoadString(kIdsItemChoiceColumns + column), LVCFMT_LEFT, widths[column]);
        m_list->SetColumnFlags(int(column), kColumnReadOnly);
    }
    label->setBuddy(m_list);
    auto *quantityLabel = new QLabel(LoadString(kIdsItemSelectDlg + 2), this);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QString::number(kIdcItemQuantity));
    quantityLabel->setBuddy(m_quantity);
    auto *unitLabel = new QLabel(LoadString(kIdsItemSelectDlg + 3), this);
    m_unit = new CAutoCompleteCombo(this);
    m_unit->setObjectName(QString::number(kIdcItemUnit));
    unitLabel->setBuddy(m_unit);
    m_ok = new QPushButton(LoadString(kIdsItemSelectDlg + 4), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(LoadString(kIdsItemSelectDlg + 5), this);
    cancel->setObjectName(QStringLiteral("2"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 4);
    layout->addWidget(m_list, 1, 0, 1, 4);
    layout->setRowStretch(1, 1);
    layout->addWidget(quantityLabel, 2, 0);
    layout->addWidget(m_quantity, 2, 1);
    layout->addWidget(m_ok, 2, 3);
    layout->addWidget(unitLabel, 3, 0);
    layout->addWidget(m_unit, 3, 1);
    layout->addWidget(cancel, 3, 3);
    resize(420, 360);

    // The unit list is filled but nothing is preselected, so the unit stays empty until the user
    // picks or types one.
    FillUnitsCombo(0, m_unit, 0, 0, false);
    m_unit->setCurrentIndex(-1);
    connect(m_ok, &QPushButton::clicked, this, &CDeFactoItemSelectDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CDeFactoItemSelectDlg::UpdateOkButton);
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
        if (SelectedIsWork())
            OnOK();
    });
    // The wait cursor covers only the database read; the override is paired with the restore after
    // it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FillItems();
    QApplication::restoreOverrideCursor();
    // Nothing is selected yet, so this starts with OK disabled.
    UpdateOkButton();
}

void CDeFactoItemSelectDlg::FillItems()
{
    // QHash::insert replaces the value on a repeated key, so a duplicate item id keeps the code
    // item, amount and type of its last row.
    for (const ProcurementChoiceRow &item : LoadItemChoices(DeFactoConnection(), m_nObjectId)) {
        m_codeItems.insert(item.id, item.codeItemId);
        m_amounts.insert(item.id, item.amount);
        m_types.insert(item.id, item.type);
        const int row = m_list->InsertItem(m_list->GetItemCount(), QStringLiteral("%1 %2").arg(item.npk, item.name),
                                           NodeKindIndex(item.type) * 8 + 1);
        m_list->SetItemText(row, 1, FormatNumber(item.amount, 10));
        m_list->SetItemText(row, 2, item.unit);
        m_list->SetItemData(row, item.id);
    }
}

bool CDeFactoItemSelectDlg::SelectedIsWork() const
{
    const QList<int> rows = m_list->GetSelectedItems();
    // True only when exactly one row is selected and its type maps to node kind index 0; an id
    // missing from m_types reads as type 0.
    return rows.size() == 1 && NodeKindIndex(m_types.value(int(m_list->GetItemData(rows.front())))) == 0;
}

void CDeFactoItemSelectDlg::UpdateOkButton()
{
    m_ok->setEnabled(SelectedIsWork());
}

void CDeFactoItemSelectDlg::OnOK()
{
    // The members are written before the zero check, so a refused attempt still leaves its
    // quantity and unit in them; the item fields keep earlier values when not exactly one row is
    // selected.
    m_dQuantity = ParseNumber(m_quantity->text());
    m_strUnit = m_unit->currentText();
    const QList<int> rows = m_list->GetSelectedItems();
    if (rows.size() == 1) {
        m_nItemId = int(m_list->GetItemData(rows.front()));
        m_nCodeItemId = m_codeItems.value(m_nItemId);
        m_dItemAmount = m_amounts.value(m_nItemId);
    }
    if (m_dQuantity == 0) {
        VelmMessageBox(kIdsZeroQuantity, MB_OK | MB_ICONWARNING);
        return;
    }
    accept();
}
