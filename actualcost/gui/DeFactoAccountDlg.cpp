/*
 * Moves four public members in and out of the dialog's controls. The caller sets the members and
 * calls TransferToControls; if it does not, the first show does the transfer. On OK, done copies
 * the controls back into the members. Cancel leaves the members unchanged. Control object names
 * carry the numeric control ids, and texts come from the string table at offsets after
 * kIdsAccountDlg.
 */
#include "actualcost/gui/DeFactoAccountDlg.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The edit is named by its control id, and its input is limited to maxLength characters.
QLineEdit *MakeEdit(QWidget *parent, int id, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

CDeFactoAccountDlg::CDeFactoAccountDlg(QWidget *parent) : QDialog(parent)
{
    // The dialog's object name is its dialog id.
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsAccountDlg));
    m_active = new QCheckBox(LoadString(kIdsAccountDlg + 1), this);
    m_active->setObjectName(QString::number(kIdcActive));
    // The debit and credit edits allow 255 characters; the comment allows 1024.
    m_debit = MakeEdit(this, kIdcDebit, 255);
    m_credit = MakeEdit(this, kIdcCredit, 255);
    m_comment = MakeEdit(this, kIdcComment, 1024);
    auto *form = new QFormLayout;
    form->addRow(m_active);
    form->addRow(LoadString(kIdsAccountDlg + 2), m_debit);
    form->addRow(LoadString(kIdsAccountDlg + 3), m_credit);
    form->addRow(LoadString(kIdsAccountDlg + 4), m_comment);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(kIdsAccountDlg + 5), QDialogButtonBox::AcceptRole);
    // OK is named "1" and Cancel "2".
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(LoadString(kIdsAccountDlg + 6), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(420, 160);
}

void CDeFactoAccountDlg::TransferToControls()
{
    // Once the transfer has run, showing the dialog does not repeat it, so the controls are not
    // reset.
    m_transferred = true;
    // Any nonzero m_nActive checks the box.
    m_active->setChecked(m_nActive != 0);
    m_debit->setText(m_strAccountD);
    m_credit->setText(m_strAccountK);
    m_comment->setText(m_strComment);
}

void CDeFactoAccountDlg::showEvent(QShowEvent *event)
{
    // A caller that skipped the transfer gets it here on the first show.
    if (!m_transferred)
        TransferToControls();
    QDialog::showEvent(event);
}

void CDeFactoAccountDlg::done(int result)
{
    // Only OK writes back, and m_nActive becomes exactly 1 or 0.
    if (result == QDialog::Accepted) {
        m_nActive = m_active->isChecked() ? 1 : 0;
        m_strAccountD = m_debit->text();
        m_strAccountK = m_credit->text();
        m_strComment = m_comment->text();
    }
    QDialog::done(result);
}
