/*
 * Shows, without editing, where the user's data are kept and how the shared SQL database is
 * reached, all read from the local-settings section of the profile. The value labels are built
 * with one placeholder text and filled once by OnInitDialog on the first showing. The SQL check
 * box is disabled and nothing is written back.
 */
#include "settings/OptionsNetDlg.h"

#include "core/Files.h"
#include "core/ResourceStrings.h"
#include "platform/ConnectionInfo.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/SettingsIds.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>

namespace {

QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsNet + offset);
}

// Reads one key of the local-settings section; the default is returned when the key is missing.
QString Value(const char *key, const QString &defaultValue = QString())
{
    return GetProfileString(QString::fromLatin1(kLocalSettings), QString::fromLatin1(key), defaultValue);
}

} // namespace

COptionsNetDlg::COptionsNetDlg(QWidget *parent) : CPropertyPageVelm(Text(0), parent)
{
    setObjectName(QString::number(kIddOptionsNet));
    // Every value label starts with the same placeholder text (offset 8), can be selected with the
    // mouse for copying, and carries its control id as object name so GetLabel can find it.
    const auto value = [this](int id) {
        auto *label = new QLabel(Text(8), this);
        label->setObjectName(QString::number(id));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    m_pFolder = value(kIdcUserDataFolder);
    m_pServer = value(kIdcSqlServerName);
    m_pDatabase = value(kIdcSqlDatabaseName);
    m_pUser = value(kIdcNetUserName);
    m_pMode = value(kIdcNetUserMode);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(Text(1), this), 0, 0);
    grid->addWidget(m_pFolder, 0, 1);
    auto *sql = new QGroupBox(Text(2), this);
    auto *sqlGrid = new QGridLayout(sql);
    m_pUseSql = new QCheckBox(Text(3), sql);
    m_pUseSql->setObjectName(QString::number(kIdcUseSqlServer));
    m_pUseSql->setEnabled(false);
    sqlGrid->addWidget(m_pUseSql, 0, 0, 1, 2);
    sqlGrid->addWidget(new QLabel(Text(4), sql), 1, 0);
    sqlGrid->addWidget(m_pServer, 1, 1);
    sqlGrid->addWidget(new QLabel(Text(5), sql), 2, 0);
    sqlGrid->addWidget(m_pDatabase, 2, 1);
    sqlGrid->setColumnStretch(1, 1);
    grid->addWidget(sql, 1, 0, 1, 2);
    grid->addWidget(new QLabel(Text(6), this), 2, 0);
    grid->addWidget(m_pUser, 2, 1);
    grid->addWidget(new QLabel(Text(7), this), 3, 0);
    grid->addWidget(m_pMode, 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
}

COptionsNetDlg::~COptionsNetDlg() = default;

QLabel *COptionsNetDlg::GetLabel(int id) const
{
    // Found by object name, so only the ids given to labels answer; any other id gives null.
    return findChild<QLabel *>(QString::number(id));
}

void COptionsNetDlg::showEvent(QShowEvent *event)
{
    // The flag keeps later showings from reading the profile again.
    if (!m_bInitialized)
        OnInitDialog();
    CPropertyPageVelm::showEvent(event);
}

void COptionsNetDlg::OnInitDialog()
{
    m_bInitialized = true;
    m_pFolder->setText(Value("file_path_user_settings", GetUserDataPath()));
    m_pUseSql->setChecked(GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("use_sql_server"), 0) == 1);
    // The server and database come from the connection description when
    // the profile names them no other way; it never holds a password.
    CConnectionInfo connection;
    // A failed parse resets the description, so partly parsed values never serve as defaults.
    if (!connection.Parse(Value("sql_connection_string")))
        connection = CConnectionInfo();
    // A name the profile holds itself wins; the parsed host and database are only the defaults.
    m_pServer->setText(Value("sql_server_name", connection.host));
    m_pDatabase->setText(Value("sql_server_db_name", connection.database));
    m_pUser->setText(Value("net_user_name"));
    // Mode 2 is taken when the profile has no mode.
    const int mode = GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("net_user_mode"), 2);
    QStringList pieces;
    // Pieces come in pairs of number and text; a mode without its pair
    // leaves the template text.
    const int count = SplitResString(kIdsUserModes, pieces);
    // The text of mode m is piece 2*m + 1. Example: mode 2 needs at least six pieces and shows
    // pieces[5]; a negative mode or a shorter list keeps the placeholder.
    if (mode >= 0 && 2 * mode + 1 < count)
        m_pMode->setText(pieces[2 * mode + 1]);
}
