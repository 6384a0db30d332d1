/*
 * Builds the paste-special dialog for the price database: a wrapped explanation, one checkbox and
 * OK/Cancel buttons wired to accept and reject, and the caller reads the box through GetAddAmounts
 * once the dialog has ended.
 */
#include "catalog/gui/PasteSpecialDbDlg.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CPasteSpecialDbDlg::CPasteSpecialDbDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    // The three texts are consecutive string entries: kIdsPasteSpecialDb is the title, +1 the
    // explanation and +2 the checkbox label.
    setWindowTitle(LoadString(kIdsPasteSpecialDb));
    auto *text = new QLabel(LoadString(kIdsPasteSpecialDb + 1), this);
    text->setObjectName(QString::number(kIdcText));
    text->setWordWrap(true);
    m_addAmounts = new QCheckBox(LoadString(kIdsPasteSpecialDb + 2), this);
    m_addAmounts->setObjectName(QString::number(kIdcAddAmounts));
    auto *ok = new QPushButton(LoadString(kIdsOk), this);
    // OK and Cancel carry the object names "1" and "2", as the buttons of the other dialogs here
    // do.
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(LoadString(kIdsCancel), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_addAmounts);
    layout->addLayout(buttons);
}

bool CPasteSpecialDbDlg::GetAddAmounts() const
{
    // The constructor never checks the box, so a new dialog starts with it off (the QCheckBox
    // default).
    return m_addAmounts->isChecked();
}
