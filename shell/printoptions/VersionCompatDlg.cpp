/*
 * A modal dialog with one check box bound to the comp_f2_correct_2009_3 flag of the print
 * settings, which is stored as 1 or 0. The box starts from the settings, or unchecked when there
 * are none. Only accept writes the box back, so cancelling changes nothing.
 */
#include "shell/printoptions/VersionCompatDlg.h"

#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/PrintSettings.h"
#include "shell/printoptions/PrintOptionIds.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CVersionCompatDlg::CVersionCompatDlg(CPrintSettings *settings, QWidget *parent) : QDialog(parent), m_pSettings(settings)
{
    setObjectName(QString::number(kIddVersionCompat));
    setWindowTitle(LoadString(kIdsVersionCompat));
    // The check box text and the two button texts are the resource strings at offsets 1 to 3 after
    // kIdsVersionCompat.
    m_pF2Correct = new QCheckBox(LoadString(kIdsVersionCompat + 1), this);
    m_pF2Correct->setObjectName(QString::number(kIdcCompatF2Correct));
    m_pF2Correct->setChecked(settings && settings->comp_f2_correct_2009_3 != 0);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(kIdsVersionCompat + 2), QDialogButtonBox::AcceptRole);
    // The buttons and the check box carry their dialog ids as object names.
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(LoadString(kIdsVersionCompat + 3), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QString::number(IDCANCEL));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pF2Correct);
    layout->addWidget(buttons);
}

void CVersionCompatDlg::accept()
{
    // With null settings there is nothing to write, but the dialog still closes as accepted.
    if (m_pSettings)
        m_pSettings->comp_f2_correct_2009_3 = m_pF2Correct->isChecked() ? 1 : 0;
    QDialog::accept();
}
