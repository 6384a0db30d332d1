/*
 * A small modal dialog that asks for a quantity and a unit. The constructor builds a wrapped text,
 * a quantity field and a unit combo filled from the unit list. accept copies the two entries into
 * the public members m_dQuantity and m_strUnit before closing, so a caller reads those members
 * only after the dialog was accepted.
 */
#include "actualcost/gui/DeFactoNewMaterialDlg.h"

#include "actualcost/gui/ProcurementIds.h"
#include "core/Numbers.h"
#include "platform/StringTable.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "view/VelmView.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CDeFactoNewMaterialDlg::CDeFactoNewMaterialDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsNewMaterialDlg));
    auto *text = new QLabel(LoadString(kIdsNewMaterialDlg + 1), this);
    text->setObjectName(QStringLiteral("1088"));
    text->setWordWrap(true);
    auto *quantityLabel = new QLabel(LoadString(kIdsNewMaterialDlg + 2), this);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QString::number(kIdcItemQuantity));
    quantityLabel->setBuddy(m_quantity);
    auto *unitLabel = new QLabel(LoadString(kIdsNewMaterialDlg + 3), this);
    m_unit = new CAutoCompleteCombo(this);
    m_unit->setObjectName(QString::number(kIdcItemUnit));
    unitLabel->setBuddy(m_unit);
    auto *ok = new QPushButton(LoadString(kIdsNewMaterialDlg + 4), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto *layout = new QGridLayout(this);
    layout->addWidget(text, 0, 0, 1, 3);
    layout->addWidget(quantityLabel, 1, 0);
    layout->addWidget(m_quantity, 1, 1);
    layout->addWidget(unitLabel, 2, 0);
    layout->addWidget(m_unit, 2, 1);
    layout->addWidget(ok, 2, 2);
    // The unit list is filled first and then left with no entry chosen, so the combo opens empty
    // unless the user picks or types a unit.
    FillUnitsCombo(0, m_unit, 0, 0, false);
    m_unit->setCurrentIndex(-1);
    connect(ok, &QPushButton::clicked, this, &CDeFactoNewMaterialDlg::accept);
}

void CDeFactoNewMaterialDlg::accept()
{
    // The quantity text goes through ParseNumber with no check of its own, and the unit is the
    // combo's text, whether typed or chosen.
    m_dQuantity = ParseNumber(m_quantity->text());
    m_strUnit = m_unit->currentText();
    QDialog::accept();
}
