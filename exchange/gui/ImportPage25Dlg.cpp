/*
 * Correction page of the import wizard: five numeric edits, for the four cost coefficients and a
 * wanted total. The edits start from m_correction's values. On leave or finish, Store parses all
 * five. Any unreadable value shows a warning, focuses that edit and returns false, and
 * m_correction keeps its old values.
 */
#include "exchange/gui/ImportPage25Dlg.h"

#include "core/Numbers.h"
#include "exchange/ExchangeStringIds.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/controls/PropertySheetVelm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString Text(int n)
{
    return LoadString(kIdsImportCorrectionPage + unsigned(n));
}

// Labour, materials, machinery, other, then the wanted total.
const int kEditIds[5] = {kIdcImportLabour, kIdcImportMaterials, kIdcImportMachinery, kIdcImportOther,
                         kIdcImportWantedTotal};

} // namespace

CImportPage25Dlg::CImportPage25Dlg(QWidget *parent) : CPropertyPageVelm(Text(0), parent)
{
    setObjectName(QString::number(kIddImportCorrection));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text(1), this));
    auto *coefficients = new QGroupBox(Text(2), this);
    auto *form = new QFormLayout(coefficients);
    const double values[5] = {m_correction.labour, m_correction.materials, m_correction.machinery, m_correction.other,
                              m_correction.wantedTotal};
    for (int i = 0; i < 5; ++i) {
        m_pEdits[i] = new QLineEdit(FormatNumber(values[i], -1), this);
        m_pEdits[i]->setObjectName(QString::number(kEditIds[i]));
        m_pEdits[i]->setAlignment(Qt::AlignRight);
    }
    // Only the first four go into the coefficients group; the fifth is added to the total group
    // below.
    for (int i = 0; i < 4; ++i)
        form->addRow(Text(3 + i), m_pEdits[i]);
    layout->addWidget(coefficients);
    auto *total = new QGroupBox(Text(7), this);
    auto *totalForm = new QFormLayout(total);
    totalForm->addRow(Text(8), m_pEdits[4]);
    layout->addWidget(total);
    auto *help = new QLabel(Text(9), this);
    help->setObjectName(QString::number(kIdcImportHelp));
    help->setWordWrap(true);
    layout->addWidget(help);
    layout->addStretch(1);
}

bool CImportPage25Dlg::OnSetActive()
{
    if (auto *sheet = qobject_cast<CPropertySheetVelm *>(GetSheet()))
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return true;
}

bool CImportPage25Dlg::Store()
{
    double values[5];
    for (int i = 0; i < 5; ++i) {
        QString text = m_pEdits[i]->text().trimmed();
        bool ok = false;
        // A comma is turned into a dot, so "1,5" reads as 1.5; an empty field fails and triggers
        // the warning.
        values[i] = text.replace(u',', u'.').toDouble(&ok);
        if (!ok) {
            VelmMessageBox(kIdsEnterNumber, MB_OK | MB_ICONWARNING);
            m_pEdits[i]->setFocus();
            return false;
        }
    }
    // Replaced only after all five parse, so a failure leaves the earlier correction intact.
    m_correction = {values[0], values[1], values[2], values[3], values[4]};
    return true;
}

bool CImportPage25Dlg::OnKillActive()
{
    // Passes Store's false on a bad value back to the sheet.
    return Store();
}

bool CImportPage25Dlg::OnWizardFinish()
{
    return Store();
}
