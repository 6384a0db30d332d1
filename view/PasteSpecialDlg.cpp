/*
 * Builds two modal paste-option dialogs in Qt. CPasteSpecialDlg has four resource-kind check boxes
 * and a delete option. Its DoModal loads the five choices from the local-settings profile (default
 * 1, stored as 0 or 1) and pushes them into the boxes. It then runs the dialog and, only on
 * acceptance, reads the boxes back and writes all five keys. CPasteSpecialDbDlg holds one check
 * box seeded from m_nAddAmounts and copied back on acceptance, with nothing persisted. Both
 * DoModal calls use the static runner when one is set and exec() otherwise, so a test can drive
 * the dialog without a modal loop.
 */
#include "view/PasteSpecialDlg.h"

#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Function-local static: one runner per dialog class, shared by every instance and kept until
// replaced. An empty std::function means exec() is used.
CPasteSpecialDlg::Runner &DialogRunner()
{
    static CPasteSpecialDlg::Runner runner;
    return runner;
}

CPasteSpecialDbDlg::Runner &DbDialogRunner()
{
    static CPasteSpecialDbDlg::Runner runner;
    return runner;
}

// Dialog texts use consecutive string ids starting at kIdsPasteSpecial. Offsets 0 to 10 are used
// here, e.g. 7 and 8 for the OK and Cancel buttons.
QString Text(int offset)
{
    return LoadString(kIdsPasteSpecial + unsigned(offset));
}

// Sets the widget's numeric id as its object name so findChild can locate it by that number. It
// returns the same pointer, so creating and naming fit in one expression.
template <typename T> T *Named(T *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// Adds accept and reject buttons named 1 and 2. The box's signals are wired to the dialog's accept
// and reject, which end exec() with Accepted or Rejected.
QDialogButtonBox *OkCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    Named(buttons->addButton(Text(7), QDialogButtonBox::AcceptRole), 1);
    Named(buttons->addButton(Text(8), QDialogButtonBox::RejectRole), 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// A missing key defaults to 1 (checked). Any nonzero stored value is normalized, so a stored 5
// reads as 1.
int ReadChoice(const char *key)
{
    return GetProfileInt(QLatin1String(kLocalSettings), QLatin1String(key), 1) != 0 ? 1 : 0;
}

void WriteChoice(const char *key, int value)
{
    WriteProfileInt(QLatin1String(kLocalSettings), QLatin1String(key), value);
}

} // namespace

CPasteSpecialDlg::CPasteSpecialDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("290"));
    setWindowTitle(Text(0));
    auto *layout = new QVBoxLayout(this);
    auto *group = Named(new QGroupBox(Text(1), this), 1469);
    auto *kinds = new QVBoxLayout(group);
    m_checkLabour = Named(new QCheckBox(Text(2), group), 1468);
    m_checkMaterials = Named(new QCheckBox(Text(3), group), 1470);
    m_checkMachinery = Named(new QCheckBox(Text(4), group), 1471);
    m_checkOther = Named(new QCheckBox(Text(5), group), 1472);
    for (QCheckBox *c : {m_checkLabour, m_checkMaterials, m_checkMachinery, m_checkOther})
        kinds->addWidget(c);
    layout->addWidget(group);
    m_checkDelete = Named(new QCheckBox(Text(6), this), 1473);
    layout->addWidget(m_checkDelete);
    layout->addWidget(OkCancel(this));
}

void CPasteSpecialDlg::SetRunner(Runner runner)
{
    DialogRunner() = std::move(runner);
}

int CPasteSpecialDlg::DoModal()
{
    // The profile values overwrite the members on every call, so setting m_n* before DoModal has
    // no effect.
    m_nLabour = ReadChoice("paste_special_sal");
    m_nMaterials = ReadChoice("paste_special_mat");
    m_nMachinery = ReadChoice("paste_special_amo");
    m_nOther = ReadChoice("paste_special_oth");
    m_nDeleteExisting = ReadChoice("paste_special_delete_existing");
    // false copies members into the boxes. The boxes already exist because the constructor created
    // them.
    DoDataExchange(false);
    // If the runner returns anything but QDialog::Accepted, the members and profile stay
    // untouched.
    const int result = DialogRunner() ? DialogRunner()(*this) : exec();
    if (result == QDialog::Accepted)
        DoDataExchange(true);
    return result;
}

// With save true, each box is read into its member as 0 or 1 and all five members are then written
// to the profile. With save false, the boxes are only set from the members, nonzero meaning
// checked.
void CPasteSpecialDlg::DoDataExchange(bool save)
{
    const std::pair<QCheckBox *, int *> boxes[] = {{m_checkMachinery, &m_nMachinery},
                                                   {m_checkMaterials, &m_nMaterials},
                                                   {m_checkOther, &m_nOther},
                                                   {m_checkLabour, &m_nLabour},
                                                   {m_checkDelete, &m_nDeleteExisting}};
    for (const auto &[box, member] : boxes) {
        if (save)
            *member = box->isChecked() ? 1 : 0;
        else
            box->setChecked(*member != 0);
    }
    if (!save)
        return;
    WriteChoice("paste_special_mat", m_nMaterials);
    WriteChoice("paste_special_sal", m_nLabour);
    WriteChoice("paste_special_amo", m_nMachinery);
    WriteChoice("paste_special_oth", m_nOther);
    WriteChoice("paste_special_delete_existing", m_nDeleteExisting);
}

CPasteSpecialDbDlg::CPasteSpecialDbDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("1564"));
    setWindowTitle(Text(0));
    auto *layout = new QVBoxLayout(this);
    auto *text = Named(new QLabel(Text(9), this), 1088);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_checkAmounts = Named(new QCheckBox(Text(10), this), 1519);
    layout->addWidget(m_checkAmounts);
    layout->addWidget(OkCancel(this));
}

bool CPasteSpecialDbDlg::GetAddAmounts() const
{
    return m_checkAmounts->isChecked();
}

void CPasteSpecialDbDlg::SetRunner(Runner runner)
{
    DbDialogRunner() = std::move(runner);
}

// m_nAddAmounts starts at 0 per instance, so the dialog opens unchecked unless the caller sets the
// member first.
int CPasteSpecialDbDlg::DoModal()
{
    m_checkAmounts->setChecked(m_nAddAmounts != 0);
    const int result = DbDialogRunner() ? DbDialogRunner()(*this) : exec();
    if (result == QDialog::Accepted)
        m_nAddAmounts = m_checkAmounts->isChecked() ? 1 : 0;
    return result;
}
