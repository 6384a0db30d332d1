/*
 * Shows a modal dialog that asks for one line of text, the name of a preset, and returns it
 * through GetName after the dialog closes. Every visible text is a string numbered from
 * kIdsPresetNameDlg on: 0 is the caption, 1 the help text, 2 the field label, 3 OK and 4 Cancel.
 */
#include "exchange/gui/PresetNameDlg.h"

#include "core/Language.h"
#include "exchange/ExchangeStringIds.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "platform/StringTable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// n is an offset from kIdsPresetNameDlg, so the order of the strings in the table decides which
// text each control shows.
QString Text(int n)
{
    return LoadString(kIdsPresetNameDlg + unsigned(n));
}

} // namespace

CPresetNameDlg::CPresetNameDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kIddPresetName));
    setWindowTitle(Text(0));
    auto *layout = new QVBoxLayout(this);
    auto *help = new QLabel(Text(1), this);
    help->setWordWrap(true);
    layout->addWidget(help);
    layout->addWidget(new QLabel(Text(2), this));
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QString::number(kIdcPresetName));
    QFont font;
    int special = 0;
    // The field takes the returned font only when special comes back nonzero; otherwise it keeps
    // the dialog's default font.
    CreateInputFont(font, special);
    if (special)
        m_pName->setFont(font);
    layout->addWidget(m_pName);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(Text(3), QDialogButtonBox::AcceptRole);
    // OK and Cancel are named "1" and "2", as in the price sync dialog, so they can be found by
    // object name.
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(Text(4), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString CPresetNameDlg::GetName() const
{
    // The text exactly as typed, not trimmed; it may be empty.
    return m_pName->text();
}
