/*
 * Edits the find options as check boxes built from one table: each row pairs a control id with a
 * pointer to a bool member of FindOptions, so the constructor and accept walk the same rows in the
 * same order. Options are read when the dialog is built and written only on accept, so cancel
 * discards every change. The first box stands above a label and the rest are indented beneath it.
 */
#include "catalog/gui/FindSettingsDlg.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The boxes in the order of their texts.
struct Box
{
    int id;
    // Points at the option the box loads from and saves to.
    bool FindOptions::*member;
    // Hidden boxes are still created, loaded and saved, so their stored values pass through
    // unchanged.
    bool hidden;
};
const Box kBoxes[] = {
    {CFindSettingsDlg::kIdcCaseSensitive, &FindOptions::caseSensitive, false},
    {CFindSettingsDlg::kIdcTitle, &FindOptions::title, false},
    {CFindSettingsDlg::kIdcCode, &FindOptions::code, false},
    {CFindSettingsDlg::kIdcCodeNorm, &FindOptions::codeNorm, false},
    {CFindSettingsDlg::kIdcSubitemTitle, &FindOptions::subitemTitle, false},
    {CFindSettingsDlg::kIdcMotive, &FindOptions::motive, false},
    {CFindSettingsDlg::kIdcComment, &FindOptions::comment, false},
    {CFindSettingsDlg::kIdcCommentPrivate, &FindOptions::commentPrivate, true},
    {CFindSettingsDlg::kIdcSubcontractor, &FindOptions::subcontractor, true},
};

} // namespace

CFindSettingsDlg::CFindSettingsDlg(QWidget *parent) : QDialog(parent), m_options(FindOptions::Read())
{
    setObjectName(QString::number(kIdd));
    setWindowTitle(LoadString(kIdsFindSettingsDlg));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QVBoxLayout;
    // The 16-pixel left margin indents the field boxes under the label.
    fields->setContentsMargins(16, 0, 0, 0);
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
        // Row i takes string kIdsFindSettingsDlg + 1 + i, so rows must follow the string order;
        // the nine rows use +1 to +9, the label +10 and the buttons +11 and +12.
        auto *check = new QCheckBox(LoadString(kIdsFindSettingsDlg + 1 + unsigned(i)), this);
        check->setObjectName(QString::number(kBoxes[i].id));
        check->setChecked(m_options.*kBoxes[i].member);
        check->setVisible(!kBoxes[i].hidden);
        m_checks[i] = check;
        if (i == 0) {
            layout->addWidget(check);
            auto *label = new QLabel(LoadString(kIdsFindSettingsDlg + 10), this);
            label->setObjectName(QString::number(kIdcFieldsLabel));
            layout->addWidget(label);
            layout->addLayout(fields);
        } else {
            fields->addWidget(check);
        }
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(kIdsFindSettingsDlg + 11), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(LoadString(kIdsFindSettingsDlg + 12), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CFindSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CFindSettingsDlg::accept()
{
    // Copies every box back through its member pointer, hidden ones included, then writes before
    // closing.
    for (size_t i = 0; i < std::size(kBoxes); ++i)
        m_options.*kBoxes[i].member = m_checks[i]->isChecked();
    m_options.Write();
    QDialog::accept();
}
