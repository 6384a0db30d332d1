/*
 * Builds the About box in its constructor. The picture button sits on the left. A column on the
 * right holds the bold full name, the version, the multilingual note, two link labels between
 * separators, and an OK button that accepts the dialog. Each widget gets a numeric object name.
 * The link labels show shortened texts while their URLs keep the full constants.
 */
#include "shell/common/AboutDlg.h"

#include "core/LangModules.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/common/SplashWnd.h"
#include "shell/controls/HyperlinkStatic.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const char *const CAboutDlg::kWebSite = "https://www.vrolm.lv/velm";
const char *const CAboutDlg::kMail = "mailto:velm@vrolm.lv";

namespace {
// A sunken horizontal line, used twice: once above the links and once above the button row.
QFrame *Separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(LoadString(kIdsAboutCaption));
    auto *outer = new QHBoxLayout(this);
    auto *picture = new CSplashBitmapButton(1, this);
    picture->setObjectName(QStringLiteral("300"));
    outer->addWidget(picture, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    auto *name = new QLabel(LoadString(kIdsAboutFullName), this);
    name->setObjectName(QStringLiteral("1202"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    column->addWidget(name);
    auto *version = new QLabel(LoadString(kIdsAboutVersion), this);
    version->setObjectName(QStringLiteral("1203"));
    column->addWidget(version);
    auto *multilingual = new QLabel(LoadString(kIdsAboutMultilingual), this);
    multilingual->setObjectName(QStringLiteral("1201"));
    // Added even when hidden, because a hidden widget takes no room in the layout.
    multilingual->setVisible(HasLanguageModules());
    column->addWidget(multilingual);
    column->addWidget(Separator(this));
    m_web = new CHyperlinkStatic(this);
    m_web->setObjectName(QStringLiteral("1139"));
    m_web->SetURL(QLatin1String(kWebSite));
    // The label shows only the third '/'-separated part, the host between the scheme's "//" and
    // the next '/'; the link itself keeps the whole address.
    m_web->setText(QString::fromLatin1(kWebSite).section(QLatin1Char('/'), 2, 2));
    column->addWidget(m_web);
    m_mail = new CHyperlinkStatic(this);
    m_mail->setObjectName(QStringLiteral("1140"));
    m_mail->SetURL(QLatin1String(kMail));
    // Drops the first seven characters, the mail scheme prefix, so the label shows the bare
    // address while the link keeps the prefix.
    m_mail->setText(QString::fromLatin1(kMail).mid(7));
    column->addWidget(m_mail);
    column->addWidget(Separator(this));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(kIdsOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    // The default button, so Enter closes the box.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    outer->addLayout(column, 1);
}
