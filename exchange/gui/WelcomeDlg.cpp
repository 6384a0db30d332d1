/*
 * Builds the start-up welcome dialog: choice rows of an icon button with its caption, a settings
 * button, contact links, and a check box that hides the dialog. The constructor reads the first
 * recent-file entry, and DescribeLastFile turns that file's XML header into the open-last caption.
 * Each choice button records its value through Choose and then closes through OnOK, which stores
 * the check box before accepting.
 */
#include "exchange/gui/WelcomeDlg.h"

#include "core/Dates.h"
#include "core/XmlHelpers.h"
#include "exchange/WebStringIds.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "shell/common/AboutDlg.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/HyperlinkStatic.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Square 44 x 44 button with a 32-pixel standard icon; the numeric id becomes the object name, as
// it does for every control of the dialog.
QPushButton *IconButton(QWidget *parent, int id, QStyle::StandardPixmap icon)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::number(id));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(44, 44);
    return button;
}

QLabel *Caption(QWidget *parent, int id, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::number(id));
    label->setWordWrap(true);
    return label;
}

} // namespace

CWelcomeDlg::CWelcomeDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsWelcomeCaption));

    auto *newLocal = IconButton(this, 1143, QStyle::SP_FileIcon);
    auto *newSummary = IconButton(this, 1145, QStyle::SP_FileDialogDetailedView);
    m_openLast = IconButton(this, 1144, QStyle::SP_DialogOpenButton);
    auto *lastDetails = IconButton(this, 1147, QStyle::SP_FileDialogInfoView);
    // The details button is a narrow, always disabled strip in column 1 of the open-last row,
    // between the button and its caption.
    lastDetails->setFixedWidth(20);
    lastDetails->setEnabled(false);
    auto *openOther = IconButton(this, 1149, QStyle::SP_DirOpenIcon);
    auto *newLocalCaption = Caption(this, 1148, LoadString(kIdsWelcomeNewLocal));
    auto *newSummaryCaption = Caption(this, 1206, LoadString(kIdsWelcomeNewSummary));
    m_lastCaption = Caption(this, 1146, LoadString(kIdsWelcomeLastUnknown));
    auto *openOtherCaption = Caption(this, 1150, LoadString(kIdsWelcomeOpenOther));
    auto *settings = new QPushButton(LoadString(kIdsWelcomeSettings), this);
    settings->setObjectName(QStringLiteral("1001"));
    m_noWelcome = new QCheckBox(LoadString(kIdsWelcomeDontShow), this);
    m_noWelcome->setObjectName(QStringLiteral("1031"));
    auto *close = new QPushButton(LoadString(kIdsWelcomeClose), this);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);
    auto *web = new CHyperlinkStatic(this);
    web->setObjectName(QStringLiteral("1139"));
    web->setText(QString::fromLatin1(CAboutDlg::kWebSite));
    web->SetURL(QString::fromLatin1(CAboutDlg::kWebSite));
    auto *mail = new CHyperlinkStatic(this);
    mail->setObjectName(QStringLiteral("1140"));
    // The caption drops the first seven characters of the mail constant, while the link keeps the
    // whole string.
    mail->setText(QString::fromLatin1(CAboutDlg::kMail).mid(7));
    mail->SetURL(QString::fromLatin1(CAboutDlg::kMail));

    // The summary estimate is not offered here.
    newSummary->setEnabled(false);
    newSummaryCaption->setEnabled(false);

    auto *choices = new QGridLayout;
    int row = 0;
    // Row i holds its button in column 0 and its caption in column 2; only the caption column
    // stretches.
    for (const auto &[button, caption] : {std::pair<QPushButton *, QLabel *>{newLocal, newLocalCaption},
                                          {newSummary, newSummaryCaption},
                                          {m_openLast, m_lastCaption},
                                          {openOther, openOtherCaption}}) {
        choices->addWidget(button, row, 0);
        choices->addWidget(caption, row, 2);
        ++row;
    }
    choices->addWidget(lastDetails, 2, 1);
    choices->setColumnStretch(2, 1);
    auto *contact = new QHBoxLayout;
    contact->addWidget(new QLabel(LoadString(kIdsWelcomeContact), this));
    contact->addWidget(web);
    contact->addWidget(mail);
    contact->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_noWelcome, 1);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    auto *greeting = Caption(this, 0, LoadString(kIdsWelcomeGreeting));
    layout->addWidget(greeting);
    layout->addLayout(choices);
    layout->addWidget(settings, 0, Qt::AlignLeft);
    layout->addLayout(contact);
    layout->addLayout(bottom);

    // newSummary gets no handler, so only these three choices can be recorded, and Close leaves
    // m_choice at NewEstimate.
    connect(newLocal, &QPushButton::clicked, this, [this] { Choose(NewEstimate); });
    connect(m_openLast, &QPushButton::clicked, this, [this] { Choose(OpenLast); });
    connect(openOther, &QPushButton::clicked, this, [this] { Choose(OpenOther); });
    connect(close, &QPushButton::clicked, this, &CWelcomeDlg::OnOK);
    connect(settings, &QPushButton::clicked, this,
            [] { FrameServices().RunSettingsSheet(kIdsProgramSettingsSheet, nullptr, 0); });

    // The value is empty when the profile has no recent file, which leaves the open-last button
    // disabled and its caption at the unknown text.
    m_lastFile = GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1"), QString());
    DescribeLastFile();
    // Every %s in the template becomes the local-estimate kind name; this replaces the caption set
    // at creation.
    newLocalCaption->setText(
        LoadString(kIdsWelcomeNewEstimate).replace(QStringLiteral("%s"), LoadString(kIdsLocalEstimateKind)));
}

void CWelcomeDlg::DescribeLastFile()
{
    bool known = false;
    if (!m_lastFile.isEmpty()) {
        // A failed load or a missing document element, searched anywhere in the tree, keeps known
        // false.
        const XmlDocPtr document = XmlNewDocument();
        const pugi::xml_node root =
            XmlLoadFile(m_lastFile, document) ? XmlSelectNode(*document, "//document") : pugi::xml_node();
        if (root) {
            const auto number = [&](const char *name) {
                return QString::fromUtf8(root.attribute(name).value()).toInt();
            };
            // Missing parts give no date; the number and customer still show.
            const QDateTime date(QDate(number("year"), number("month"), number("day")), QTime(0, 0));
            // The pieces between the %s marks are rejoined with the number, date and customer in
            // that order. With A %s B %s C %s D the four pieces give A, number, B, date, C,
            // customer, D. A fourth or later placeholder becomes empty, and fewer placeholders
            // drop the trailing parts.
            const QStringList pieces = LoadString(kIdsWelcomeLastFile).split(QStringLiteral("%s"));
            const QString parts[] = {QString::fromUtf8(root.attribute("nr").value()), FormatDate(date, dsFromProfile),
                                     QString::fromUtf8(root.attribute("customer").value())};
            QString text = pieces.value(0);
            for (int i = 1; i < pieces.size(); ++i)
                text += (i <= 3 ? parts[i - 1] : QString()) + pieces[i];
            m_lastCaption->setText(text);
            known = true;
        }
    }
    // OpenLast can be chosen only for a file whose header parsed.
    m_openLast->setEnabled(known);
}

void CWelcomeDlg::Choose(int choice)
{
    m_choice = choice;
    OnOK();
}

void CWelcomeDlg::OnOK()
{
    // Only 1 is ever written here; an unticked box leaves any stored value as it was.
    if (m_noWelcome->isChecked())
        WriteProfileInt(kLocalSettings, QStringLiteral("no_welcome"), 1);
    accept();
}
