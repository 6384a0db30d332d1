/*
 * The module settings dialog. It shows four check boxes read from the local profile section and a
 * button that opens the added-documents dialog. OK writes every box back as 1 or 0 and then
 * closes. ReadValues supplies the stored values, with 0 as the default except for preserve-data,
 * whose default is 1. Closing without OK writes nothing, because only accept writes to the
 * profile.
 */
#include "actualcost/gui/DeFactoSettingsDlg.h"

#include "actualcost/gui/DeFactoAddedDocsDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kItemsWithCodes = QStringLiteral("de_facto_items_with_codes");
const QString kAutoAddPartners = QStringLiteral("de_facto_autoadd_partners");
const QString kAutoAddMaterials = QStringLiteral("de_facto_autoadd_materials");
const QString kPreserveData = QStringLiteral("de_facto_preserve_data");

// The object name is the control id in decimal. Any non-zero value checks the box.
QCheckBox *MakeCheckBox(QWidget *parent, int id, unsigned text, int value)
{
    auto *box = new QCheckBox(LoadString(text), parent);
    box->setObjectName(QString::number(id));
    box->setChecked(value != 0);
    return box;
}

} // namespace

CDeFactoSettingsDlg::Values CDeFactoSettingsDlg::ReadValues()
{
    const QString section = QLatin1String(kLocalSettings);
    Values values;
    values.itemsWithCodes = GetProfileInt(section, kItemsWithCodes, 0);
    values.autoAddPartners = GetProfileInt(section, kAutoAddPartners, 0);
    values.autoAddMaterials = GetProfileInt(section, kAutoAddMaterials, 0);
    // Unlike the other keys, preserve-data is on when the key is absent.
    values.preserveData = GetProfileInt(section, kPreserveData, 1);
    return values;
}

CDeFactoSettingsDlg::CDeFactoSettingsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsDeFactoSettingsDlg));
    const Values values = ReadValues();
    // The labels use consecutive string ids after the caption's: +1 to +4 for the boxes, +5 for
    // the button and +6 for OK.
    m_itemsWithCodes = MakeCheckBox(this, kIdcItemsWithCodes, kIdsDeFactoSettingsDlg + 1, values.itemsWithCodes);
    m_autoAddPartners = MakeCheckBox(this, kIdcAutoAddPartners, kIdsDeFactoSettingsDlg + 2, values.autoAddPartners);
    m_autoAddMaterials = MakeCheckBox(this, kIdcAutoAddMaterials, kIdsDeFactoSettingsDlg + 3, values.autoAddMaterials);
    m_preserveData = MakeCheckBox(this, kIdcPreserveData, kIdsDeFactoSettingsDlg + 4, values.preserveData);
    // Shown, never changed: nothing else reads it.
    m_preserveData->setEnabled(false);
    auto *added = new QPushButton(LoadString(kIdsDeFactoSettingsDlg + 5), this);
    added->setObjectName(QString::number(kIdcAddedDocuments));
    // With autoDefault off, Enter keeps going to OK, which is the default button.
    added->setAutoDefault(false);
    connect(added, &QPushButton::clicked, this, &CDeFactoSettingsDlg::OnAddedDocuments);
    auto *ok = new QPushButton(LoadString(kIdsDeFactoSettingsDlg + 6), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    for (QCheckBox *box : {m_itemsWithCodes, m_autoAddPartners, m_autoAddMaterials, m_preserveData})
        layout->addWidget(box);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(added);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

void CDeFactoSettingsDlg::OnAddedDocuments()
{
    // The dialog has no parent and goes through RunDeFactoDialog, so an installed runner answers
    // it too.
    CDeFactoAddedDocsDlg dialog(nullptr);
    RunDeFactoDialog(dialog);
}

void CDeFactoSettingsDlg::accept()
{
    const QString section = QLatin1String(kLocalSettings);
    WriteProfileInt(section, kItemsWithCodes, m_itemsWithCodes->isChecked() ? 1 : 0);
    // The disabled box still gets written. For example, a stored value of 5 was shown as checked
    // and comes back as 1.
    WriteProfileInt(section, kPreserveData, m_preserveData->isChecked() ? 1 : 0);
    WriteProfileInt(section, kAutoAddMaterials, m_autoAddMaterials->isChecked() ? 1 : 0);
    WriteProfileInt(section, kAutoAddPartners, m_autoAddPartners->isChecked() ? 1 : 0);
    // The base accept closes with Accepted only after all four values are written.
    QDialog::accept();
}
