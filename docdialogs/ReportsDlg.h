#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;

// The reports dialog: the folder of estimates that reports about the
// accumulated data cover, remembered in the profile, and the requests to
// print or preview with the print kind of these reports. It prints
// nothing itself: the main frame carries out the request.
class CReportsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CReportsDlg(QWidget *parent = nullptr);

    // Takes the folder from the field (and writes it to the profile, also
    // when empty) or puts it there.
    bool UpdateData(bool saveAndValidate);

    QString GetFolder() const { return m_folder; }
    bool IsPrintRequested() const { return m_printRequested; }
    bool IsPreviewRequested() const { return m_previewRequested; }

    // The folder browser; tests replace it. Empty text: nothing chosen.
    using FolderChooser = std::function<QString(QWidget *parent)>;
    static void SetFolderChooser(FolderChooser chooser);

private:
    void OnBrowse();
    void OnPrint();
    void OnPreview();

    QListWidget *m_pList = nullptr;
    QLineEdit *m_pFolder = nullptr;
    QString m_folder;
    bool m_previewRequested = false;
    bool m_printRequested = false;
};

class CCommandRegistry;

// Registers the dialog as the main frame's reports command: it answers 1
// with the report output asked for.
void RegisterReportsDialog(CCommandRegistry &commands);
