/*
 * Shows a message above a check list of the estimate items that one resource entry holds, and
 * returns the checked ones. The list is filled only on first show, so SetItems and the message
 * must be set before that. Each row keeps the address of its entry in m_items->entries as item
 * data, and accept reads those back in row order, so the entries must stay in place until the
 * dialog closes.
 */
#include "shell/controls/ChoiceListDlg.h"

#include "core/Language.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PricesTreeItem.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CChoiceListDlg::CChoiceListDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsChoiceListCaption));
    setSizeGripEnabled(true);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("1088"));
    m_messageLabel->setWordWrap(true);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QStringLiteral("1041"));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(kIdsOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(LoadString(kIdsCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_messageLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(320, 240);
    // Parented to the dialog, this object restores the geometry kept under kDialogId on first show
    // and saves it on each hide.
    new CDialogPlacement(this, kDialogId);
}

void CChoiceListDlg::setVisible(bool visible)
{
    // Fills the list once, before Qt shows the window, so a later hide and show keeps the user's
    // checks.
    if (visible && !m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CChoiceListDlg::OnInitDialog()
{
    // A nonzero string id replaces any text given with SetMessage.
    if (m_messageId)
        m_message = LoadString(m_messageId);
    m_messageLabel->setText(m_message);
    m_list->SetListStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, LVS_SHOWSELALWAYS);
    m_list->InsertColumn(0, LoadString(kIdsColumnEstimateItem), LVCFMT_LEFT, 180);
    m_list->InsertColumn(1, LoadString(kIdsColumnEstimateSection), LVCFMT_LEFT, 100);
    // Without items, or for an entry that is not a resource, the list keeps only its two columns
    // and no rows.
    if (!m_items || m_items->kind != CPricesTreeItem::kResource)
        return;
    for (const CPricesTreeItem &entry : m_items->entries) {
        if (entry.kind != CPricesTreeItem::kEstimateItem)
            continue;
        QString name;
        XmlGetLocalizedName(entry.node, name, false);
        const int row = m_list->InsertItem(m_list->GetItemCount(), name);
        m_list->SetItemData(row, qint64(reinterpret_cast<quintptr>(&entry)));
        m_list->SetCheck(row, true);
    }
}

void CChoiceListDlg::accept()
{
    m_chosen.clear();
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const auto *entry = reinterpret_cast<const CPricesTreeItem *>(quintptr(m_list->GetItemData(row)));
        if (m_list->GetCheck(row) && entry)
            m_chosen.push_back(entry);
    }
    QDialog::accept();
}
