#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTabBar;

// "Jauns tāmes dokuments" (172): the kinds of new documents as icons under
// the tab "Pamatdokumenti"; there is one, "Lokālā tāme". OK or a double
// click on an entry chooses its template file (relative to the program
// folder) and kind.
class CNewDocumentDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CNewDocumentDlg(QWidget *parent = nullptr);

    // After OK: "templates/default.bin" and 1 (an estimate).
    QString GetTemplateFile() const { return m_strTemplateFile; }
    int GetDocumentKind() const { return m_nKind; }

    QListWidget *GetList() const { return m_list; }

public slots:
    void OnOK();

private:
    void OnDoubleClick(QListWidgetItem *item);

    QTabBar *m_tabs = nullptr;
    QLabel *m_picture = nullptr;
    QListWidget *m_list = nullptr;
    QString m_strTemplateFile;
    int m_nKind = 0;
};
