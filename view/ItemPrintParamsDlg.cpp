/*
 * Builds and runs the print-parameters dialog, which has one combo for the subordinate items above
 * a group of four combos for the record kinds, plus OK and Cancel. Each widget's object name is
 * its numeric control id. DoModal first loads every combo from its string resource and selects the
 * member's value. It then runs either the test runner or exec(), and only on Accepted copies the
 * chosen values back into the members. The subitems combo's value gates the record combos: while
 * it holds 1, all four are disabled. One static runner is shared by every instance of the dialog.
 */
#include "view/ItemPrintParamsDlg.h"

#include "core/gui/ComboHelpers.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "view/ViewResourceIds.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

CItemPrintParamsDlg::Runner &DialogRunner()
{
    // A function-local static, so one runner serves every dialog and it lasts until program exit.
    // It starts empty, which makes DoModal fall back to exec().
    static CItemPrintParamsDlg::Runner runner;
    return runner;
}

QString Text(int offset)
{
    // The dialog's texts are consecutive string ids from kIdsItemPrintParams: 0 is the title, 1
    // the intro, 2 the subitems label, 3 the group title, 4 to 7 the row labels, 8 OK and 9
    // Cancel.
    return LoadString(kIdsItemPrintParams + unsigned(offset));
}

QComboBox *MakeCombo(QWidget *parent, int id)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    return combo;
}

QLabel *MakeLabel(QWidget *parent, int id, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::number(id));
    return label;
}

// The lists are sorted by their texts; the value that no entry holds
// selects the first entry.
void LoadModes(QComboBox *combo, unsigned stringId, int value)
{
    combo->clear();
    FillComboFromResource(stringId, value, combo, false, false);
    // Sorting reorders the entries after they are filled, so the selection is made afterwards and
    // by item data rather than by index.
    combo->model()->sort(0);
    SelectComboByData(combo, value);
}

void StoreMode(const QComboBox *combo, int &member)
{
    // A combo with no current entry, such as one whose list came out empty, leaves its member as
    // the caller set it.
    if (combo->currentIndex() >= 0)
        member = combo->currentData().toInt();
}

} // namespace

CItemPrintParamsDlg::CItemPrintParamsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kIddItemPrintParams));
    setWindowTitle(Text(0));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel(this, kIdcItemPrintIntro, Text(1)));
    auto *top = new QGridLayout;
    top->addWidget(MakeLabel(this, kIdcSubitemsLabel, Text(2)), 0, 0);
    m_comboSubitems = MakeCombo(this, kIdcSubitemsMode);
    top->addWidget(m_comboSubitems, 0, 1);
    layout->addLayout(top);

    auto *group = new QGroupBox(Text(3), this);
    group->setObjectName(QString::number(kIdcRecordsGroup));
    auto *grid = new QGridLayout(group);
    const struct
    {
        int label;
        int combo;
        QComboBox **member;
    } rows[] = {{kIdcLabourPrintLabel, kIdcLabourPrintMode, &m_comboLabour},
                {kIdcMaterialsPrintLabel, kIdcMaterialsPrintMode, &m_comboMaterials},
                {kIdcMachineryPrintLabel, kIdcMachineryPrintMode, &m_comboMachinery},
                {kIdcOtherPrintLabel, kIdcOtherPrintMode, &m_comboOther}};
    int row = 0;
    for (const auto &r : rows) {
        // Text(4 + row) follows the order of rows[]: labour takes 4, materials 5, machinery 6 and
        // other 7.
        grid->addWidget(MakeLabel(group, r.label, Text(4 + row)), row, 0);
        *r.member = MakeCombo(group, r.combo);
        grid->addWidget(*r.member, row, 1);
        ++row;
    }
    layout->addWidget(group);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(Text(8), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(Text(9), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // This is connected only after all four record combos exist, so the slot never touches a null
    // pointer. Loading in OnInitDialog may fire it as well.
    connect(m_comboSubitems, &QComboBox::currentIndexChanged, this, &CItemPrintParamsDlg::OnSubitemsModeChange);
}

void CItemPrintParamsDlg::SetRunner(Runner runner)
{
    DialogRunner() = std::move(runner);
}

int CItemPrintParamsDlg::DoModal()
{
    OnInitDialog();
    const int result = DialogRunner() ? DialogRunner()(*this) : exec();
    if (result == QDialog::Accepted)
        DoDataExchange(true);
    return result;
}

void CItemPrintParamsDlg::OnInitDialog()
{
    DoDataExchange(false);
    // With m_nSubitemsEnabled at 0 the combo is disabled, but it still shows the loaded value and
    // that value still gates the record combos.
    m_comboSubitems->setEnabled(m_nSubitemsEnabled != 0);
    // Called explicitly because loading fires no index change when the selected index ends up
    // where it already was.
    OnSubitemsModeChange();
}

void CItemPrintParamsDlg::DoDataExchange(bool save)
{
    // Each entry pairs a combo with its string list and its member. The subitems combo has its own
    // list, and the four record combos share one.
    const struct
    {
        QComboBox *combo;
        unsigned strings;
        int *member;
    } fields[] = {{m_comboSubitems, kIdsSubitemsPrintModes, &m_nSubitemsMode},
                  {m_comboMaterials, kIdsRecordPrintModes, &m_nMaterialsMode},
                  {m_comboLabour, kIdsRecordPrintModes, &m_nLabourMode},
                  {m_comboMachinery, kIdsRecordPrintModes, &m_nMachineryMode},
                  {m_comboOther, kIdsRecordPrintModes, &m_nOtherMode}};
    for (const auto &f : fields) {
        if (save)
            StoreMode(f.combo, *f.member);
        else
            LoadModes(f.combo, f.strings, *f.member);
    }
}

void CItemPrintParamsDlg::OnSubitemsModeChange()
{
    // For example, a subitems value of 1 gives false, and all four record combos are disabled. Any
    // other value enables them. A combo with no selection also gives false.
    const bool records = m_comboSubitems->currentIndex() >= 0 && m_comboSubitems->currentData().toInt() != 1;
    for (QComboBox *combo : {m_comboLabour, m_comboMaterials, m_comboMachinery, m_comboOther})
        combo->setEnabled(records);
}
