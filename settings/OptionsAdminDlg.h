#pragma once

#include "platform/XmlDom.h"

#include <QDialog>

// The office's default overhead lines and print settings kept on the
// database server: an administrator stores the current ones, any user of
// that database takes the newest stored copy as their own defaults.
class COptionsAdminDlg : public QDialog
{
    Q_OBJECT
public:
    explicit COptionsAdminDlg(QWidget *parent = nullptr);

    int DoModal();
    // Button 1022: only on a database source and for an administrator.
    void OnStore();
    // Button 1023: only on a database source.
    void OnRead();

    // The package stored: the overhead lines of the settings document and
    // the print defaults of the user's profile.
    static XmlDocPtr MakePackage();

private:
    static bool OnDatabase();
    static bool IsAdministrator();
};
