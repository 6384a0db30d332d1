#pragma once

#include <QDialog>

class CHyperlinkStatic;

// The About box (dialog 100): the program's picture, version and name, the
// note on multilingual support when the language modules are installed,
// and links to the developer's web site and mail.
class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget *parent = nullptr);

    static const char *const kWebSite;
    static const char *const kMail;

private:
    CHyperlinkStatic *m_web = nullptr;
    CHyperlinkStatic *m_mail = nullptr;
};
