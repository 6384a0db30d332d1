/*
 * Builds a fixed-size dialog with a message and four radio options, whose texts are all cut from
 * one resource string. The text id, the enabled options and the preselection must be set before
 * first show. At that point setVisible runs OnInitDialog once to load the texts, check the
 * preselected option and hide the disabled ones. accept stores the checked button's id, which is
 * its index 0 to 3, or -1 when none is checked.
 */
#include "shell/controls/ChoiceRadioDlg.h"

#include "core/ResourceStrings.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

constexpr int kOptionTextWidth = 360;

// The text broken at blanks into lines that fit the width (an option
// shows two lines).
QString WrapText(const QString &text, const QFont &font, int width)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Each line is cut at the option width, and the text it covers is trimmed so the blank at
        // a break does not stay on either line.
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

CChoiceRadioDlg::CChoiceRadioDlg(QWidget *parent) : QDialog(parent), m_textId(kIdsChoiceOptions)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsChoiceRadioCaption));

    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("1088"));
    m_messageLabel->setWordWrap(true);
    m_group = new QButtonGroup(this);
    auto *layout = new QVBoxLayout(this);
    // A fixed size lets the dialog shrink when OnInitDialog hides options.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_messageLabel);
    for (int i = 0; i < kOptionCount; ++i) {
        m_options[size_t(i)] = new QRadioButton(this);
        m_options[size_t(i)]->setObjectName(QString::number(1357 + i));
        // Every option is two text lines high, whatever its text.
        m_options[size_t(i)]->setText(QStringLiteral("M\nM"));
        m_options[size_t(i)]->setFixedHeight(m_options[size_t(i)]->sizeHint().height());
        // The two-line sample only sized the button; the real text is set in OnInitDialog.
        m_options[size_t(i)]->setText(QString());
        // The button id is the option index, which button() and checkedId rely on.
        m_group->addButton(m_options[size_t(i)], i);
        layout->addWidget(m_options[size_t(i)]);
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(kIdsOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(LoadString(kIdsCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CChoiceRadioDlg::EnableOption(int option, bool enable)
{
    if (option >= 0 && option < kOptionCount)
        m_enabled[size_t(option)] = enable;
}

QRadioButton *CChoiceRadioDlg::GetOption(int option) const
{
    return option >= 0 && option < kOptionCount ? m_options[size_t(option)] : nullptr;
}

void CChoiceRadioDlg::setVisible(bool visible)
{
    if (visible && !m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CChoiceRadioDlg::OnInitDialog()
{
    QStringList pieces;
    SplitResString(m_textId, pieces);
    // A missing piece gives empty text, so a short string leaves options blank instead of failing.
    const auto piece = [&pieces](int index) { return index < pieces.size() ? pieces[index] : QString(); };
    m_message = piece(1);
    m_messageLabel->setText(m_message);
    // A selection outside 0 to 3, such as the default -1, finds no button and leaves every option
    // unchecked.
    if (QAbstractButton *chosen = m_group->button(m_selected))
        chosen->setChecked(true);
    // A hidden option leaves the layout, so the options after it, the
    // buttons and the dialog's bottom move up by its height.
    for (int i = 0; i < kOptionCount; ++i) {
        QRadioButton *option = m_options[size_t(i)];
        if (m_enabled[size_t(i)])
            option->setText(WrapText(piece(3 + 2 * i), option->font(), kOptionTextWidth));
        else
            option->hide();
    }
    // Recomputes the fixed size at once, so the dialog opens at its reduced height.
    layout()->activate();
}

void CChoiceRadioDlg::accept()
{
    m_selected = m_group->checkedId();
    QDialog::accept();
}
