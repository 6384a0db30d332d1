/*
 * Edits the numbered procurement orders of one object, with the list of orders on the left and the
 * chosen order's fields on the right. Rows stand for order indices 0 to m_nMaxOrders - 1,
 * captioned #1, #2 and so on, and are filled from LoadOrderRow. ShowPeriod loads the chosen order
 * into the controls and m_nShownOrder records which order they belong to, so TakeData can write
 * them back. m_bFilling keeps the selection handler quiet while the list is rebuilt or selected in
 * code. After a failed write, ShowStored reloads the list and controls from the database.
 */
#include "actualcost/gui/DeFactoOrderPeriodsDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/ProcurementModel.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/ProcurementIds.h"
#include "core/Dates.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/ListCtrlEx.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The dialog's strings sit at consecutive ids after kIdsOrderPeriodsDlg; Text(0) is the window
// title.
QString Text(unsigned offset)
{
    return LoadString(kIdsOrderPeriodsDlg + offset);
}

} // namespace

CDeFactoOrderPeriodsDlg::CDeFactoOrderPeriodsDlg(int objectId, QWidget *parent) : QDialog(parent), m_nObjectId(objectId)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(Text(0));
    m_company.LoadFromDomOrSettings();
    // The stored number of orders of the object; 5 is the count handed to LoadOrderCount for it to
    // use as its default, where TakeData later passes the current count.
    m_nMaxOrders = LoadOrderCount(DeFactoConnection(), m_nObjectId, 5);

    auto *listLabel = new QLabel(Text(1), this);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcOrdList));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    // Widths 40, 60 and 150 for the order caption, date and partner columns.
    for (unsigned column = 0; column < 3; ++column)
        m_list->InsertColumn(int(column), LoadString(kIdsOrderListColumns + column), LVCFMT_LEFT,
                             column == 0   ? 40
                             : column == 1 ? 60
                                           : 150);
    // All three columns are read-only; in the list only the check boxes change, and TakeData
    // stores them as each order's visibility.
    for (int column = 0; column < 3; ++column)
        m_list->SetColumnFlags(column, kColumnReadOnly);
    listLabel->setBuddy(m_list);

    auto *group = new QGroupBox(Text(2), this);
    group->setObjectName(QStringLiteral("1158"));
    m_date = new QDateEdit(group);
    m_date->setObjectName(QString::number(kIdcOrdDate));
    m_date->setCalendarPopup(true);
    m_customer = new QPlainTextEdit(group);
    m_customer->setObjectName(QString::number(kIdcOrdCustomer));
    m_fromSettings = new QCheckBox(Text(5), group);
    m_fromSettings->setObjectName(QString::number(kIdcOrdCustomerFromSettings));
    m_partner = new CAutoCompleteCombo(group);
    m_partner->setObjectName(QString::number(kIdcOrdPartner));
    // A browse button without an action.
    auto *more = new QPushButton(QStringLiteral("..."), group);
    more->setObjectName(QString::number(kIdcOrdPartnerMore));
    m_address = new QLineEdit(group);
    m_address->setObjectName(QString::number(kIdcOrdAddress));
    m_notes = new QPlainTextEdit(group);
    m_notes->setObjectName(QString::number(kIdcOrdNotes));
    auto *save = new QPushButton(Text(10), this);
    save->setObjectName(QString::number(kIdcOrdSave));
    m_count = new QSpinBox(this);
    m_count->setObjectName(QString::number(kIdcOrdCount));
    m_count->setRange(1, 100);
    // The spin box holds 1 to 100, so a stored count outside that range is shown clamped (0 shows
    // as 1). m_nMaxOrders keeps the stored value until the spin box is changed.
    m_count->setValue(qBound(1, m_nMaxOrders, 100));
    auto *close = new QPushButton(Text(12), this);
    close->setObjectName(QStringLiteral("2"));

    auto *form = new QFormLayout(group);
    form->addRow(Text(3), m_date);
    form->addRow(Text(4), m_customer);
    form->addRow(QString(), m_fromSettings);
    auto *partnerRow = new QHBoxLayout;
    partnerRow->addWidget(m_partner, 1);
    partnerRow->addWidget(more);
    form->addRow(Text(6), partnerRow);
    form->addRow(Text(8), m_address);
    form->addRow(Text(9), m_notes);
    auto *left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_list, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(group, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(Text(11), this));
    bottom->addWidget(m_count);
    bottom->addStretch(1);
    bottom->addWidget(save);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);
    resize(640, 400);

    FillPartnerCombo(m_partner, 0, false);
    // A selection change passes the first selected row to OnCurrentRowChanged, which saves the
    // previously shown order before loading the new one.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnCurrentRowChanged(m_list->GetFirstSelectedItem()); });
    connect(save, &QPushButton::clicked, this, [this] { TakeData(); });
    // While the customer comes from the settings, its text is the company data and cannot be
    // edited.
    connect(m_fromSettings, &QCheckBox::toggled, this, [this](bool on) { m_customer->setEnabled(!on); });
    connect(m_count, qOverload<int>(&QSpinBox::valueChanged), this, &CDeFactoOrderPeriodsDlg::OnMaxOrdersChanged);
    connect(close, &QPushButton::clicked, this, &CDeFactoOrderPeriodsDlg::reject);
    // Row 0 is selected and shown at once, with the focus.
    FillPeriodList(0, true);
}

void CDeFactoOrderPeriodsDlg::FillPeriodList(int select, bool focus)
{
    // m_bFilling stops OnCurrentRowChanged from reacting to the selection changes that clearing
    // and inserting rows cause.
    m_bFilling = true;
    // Reset before the rows go, so the next OnCurrentRowChanged shows an order without first
    // writing the controls into one.
    m_nShownOrder = -1;
    m_list->DeleteAllItems();
    CADODatabase *db = DeFactoConnection();
    for (int order = 0; order < m_nMaxOrders; ++order) {
        const int row = m_list->InsertItem(order, QStringLiteral("#%1").arg(order + 1));
        // The item data is the order index, which equals the row number because rows are inserted
        // in order.
        m_list->SetItemData(row, order);
        const ProcurementOrderRow stored = LoadOrderRow(db, m_nObjectId, order);
        // An order with no stored row keeps an empty date and partner and an unchecked box.
        if (!stored.exists)
            continue;
        if (stored.hasDate)
            m_list->SetItemText(row, 1, FormatDateFromDays(stored.date, dsFromProfile));
        m_list->SetItemText(row, 2, stored.partnerName);
        m_list->SetCheck(row, stored.visible);
    }
    m_bFilling = false;
    if (select >= 0 && m_list->GetItemCount() > 0) {
        // The selection is made with m_bFilling set and then handed once to OnCurrentRowChanged.
        // Because m_nShownOrder is -1 here, nothing is saved before the order is shown. A negative
        // select leaves the list unselected and the controls unchanged.
        m_bFilling = true;
        const int row = ListCtrlSelectItem(m_list, select, focus);
        m_bFilling = false;
        OnCurrentRowChanged(row);
    }
}

void CDeFactoOrderPeriodsDlg::OnCurrentRowChanged(int row)
{
    // Ignored while filling and when no row is selected.
    if (m_bFilling || row < 0)
        return;
    const int order = int(m_list->GetItemData(row));
    // Re-selecting the order already shown does nothing, so what was typed for it stays in the
    // controls.
    if (order == m_nShownOrder)
        return;
    // The order that loses the selection keeps what was typed for it.
    if (m_nShownOrder >= 0)
        TakeData();
    ShowPeriod(order);
}

QString CDeFactoOrderPeriodsDlg::CompanyText() const
{
    // Name, number and address from the company settings, on three lines separated by CR LF.
    return QStringLiteral("%1\r\n%2\r\n%3").arg(m_company.name, m_company.number, m_company.address);
}

void CDeFactoOrderPeriodsDlg::ShowPeriod(int order)
{
    // Set first so that later saves go to this order even when it has no stored row yet.
    m_nShownOrder = order;
    // Defaults for an order with no stored row: today's date, empty texts, the customer from the
    // settings and no supplier.
    QDate date = QDate::currentDate();
    QString address, notes, customer;
    bool fromSettings = true;
    int partner = 0;
    if (order >= 0) {
        const ProcurementOrderRow stored = LoadOrderRow(DeFactoConnection(), m_nObjectId, order);
        if (stored.exists) {
            if (stored.hasDate)
                date = DateFromDayNumber(stored.date);
            address = stored.deliveryAddress;
            notes = stored.comments;
            fromSettings = stored.defaultCompany;
            if (!fromSettings)
                customer = stored.company;
            partner = stored.partnerId;
        }
    }
    // A stored supplier that is no longer in the combo gives a warning, and the first entry is
    // chosen instead; the next save stores that entry.
    if (partner) {
        const int index = m_partner->findData(partner);
        if (index < 0) {
            VelmMessageBox(kIdsPartnerMissing, MB_OK | MB_ICONWARNING);
            m_partner->setCurrentIndex(m_partner->count() > 0 ? 0 : -1);
        } else {
            m_partner->setCurrentIndex(index);
        }
    } else {
        m_partner->setCurrentIndex(-1);
    }
    // With the settings flag, the company data replace any stored customer text.
    if (fromSettings)
        customer = CompanyText();
    m_date->setDate(date);
    m_address->setText(address);
    m_notes->setPlainText(notes);
    m_customer->setPlainText(customer);
    m_fromSettings->setChecked(fromSettings);
    m_customer->setEnabled(!fromSettings);
}

bool CDeFactoOrderPeriodsDlg::SavePeriod()
{
    // No order shown means nothing to save, which counts as success.
    if (m_nShownOrder < 0)
        return true;
    ProcurementOrderRow row;
    // The row written always carries the date control's date; visibility is written separately by
    // TakeData.
    row.date = DayNumber(m_date->date());
    row.company = m_customer->toPlainText();
    row.defaultCompany = m_fromSettings->isChecked();
    row.partnerId = ComboChosenData(m_partner);
    row.deliveryAddress = m_address->text();
    row.comments = m_notes->toPlainText();
    return SaveOrderRow(DeFactoConnection(), m_nObjectId, m_nShownOrder, row);
}

bool CDeFactoOrderPeriodsDlg::TakeData()
{
    CADODatabase *db = DeFactoConnection();
    // Every write is attempted: "call && ok" runs the call even after an earlier failure, and ok
    // stays false once any write has failed.
    bool ok = SavePeriod();
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        ok = SetOrderVisible(db, m_nObjectId, int(m_list->GetItemData(row)), m_list->GetCheck(row)) && ok;
    ok = SetOrderCount(db, m_nObjectId, m_nMaxOrders) && ok;
    if (ok)
        return true;
    DfShowFailure(DfFailure::Insert);
    // The dialog shows what is stored, not what failed to be.
    const int shown = m_nShownOrder;
    // The count is read back with the attempted count as its default. The spin box is updated with
    // its signals blocked, so OnMaxOrdersChanged does not run and write again.
    m_nMaxOrders = LoadOrderCount(db, m_nObjectId, m_nMaxOrders);
    {
        const QSignalBlocker blocker(m_count);
        m_count->setValue(qBound(1, m_nMaxOrders, 100));
    }
    ShowStored(shown);
    return false;
}

void CDeFactoOrderPeriodsDlg::ShowStored(int order)
{
    // The list is refilled without a selection. The order is then selected by row index, which
    // matches the order index, with m_bFilling set so the handler neither saves nor reloads it.
    FillPeriodList(-1, false);
    if (order < 0 || m_list->GetItemCount() == 0)
        return;
    m_bFilling = true;
    const int row = ListCtrlSelectItem(m_list, order, false);
    m_bFilling = false;
    // ShowPeriod loads the controls from the database, which drops whatever was typed for the
    // order.
    ShowPeriod(int(m_list->GetItemData(row)));
}

void CDeFactoOrderPeriodsDlg::OnMaxOrdersChanged(int count)
{
    // Values outside the spin box range are ignored.
    if (count < 1 || count > 100)
        return;
    // The shown order is remembered before TakeData saves it together with the new count and the
    // list is rebuilt.
    const int shown = m_nShownOrder;
    m_nMaxOrders = count;
    // The rows are made again; the shown order stays selected when it
    // still exists, without the focus.
    if (TakeData())
        ShowStored(shown);
}

void CDeFactoOrderPeriodsDlg::reject()
{
    // Leaving keeps what was typed for the shown order.
    TakeData();
    // The dialog closes even when TakeData failed, after its message.
    QDialog::reject();
}
