#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// The print dialog of every printout: printer (or a PDF file), page range
// and copies, the tree of the report scenarios the engine offers for the
// print kind with their profiles, economical printing, the print filter of
// estimates, the settings and the preview buttons, and a notice of the
// conversions that change the printed amounts. The chosen scenario and
// profile become the print kind's layout.
class CCustomizedPrintDialog : public QDialog
{
    Q_OBJECT
public:
    CCustomizedPrintDialog(int printKind, QWidget *parent = nullptr);
    ~CCustomizedPrintDialog() override;

    // What the user chose, valid after OK.
    QString m_printerName; // empty: the PDF file
    QString m_pdfPath;
    bool m_allPages = true;
    int m_fromPage = 1;
    int m_toPage = 1;
    int m_copies = 1;
    bool m_bEconomical = false;
    bool m_bFilter = false;
    // Set when the dialog ended for a preview, or was cancelled.
    bool m_bPreviewRequested = false;
    bool m_bPrintCancelled = false;

    // The page range offered, from the pages the job has.
    void SetMaxPage(int pages);

    // The selected scenario and profile (profile 0 with none below).
    void GetSelectedLayout(int &scenario, int &profile) const;
    QTreeWidget *GetTree() const { return m_pTree; }

public slots:
    void OnPreview();
    void OnSettings();
    void accept() override;
    void reject() override;

private:
    void FillTree();
    void UpdateNotice();
    void OnScenarioSelected(QTreeWidgetItem *item);
    void OnTreeDoubleClick(QTreeWidgetItem *item);
    void SaveData();

    int m_nPrintKind;
    QTreeWidget *m_pTree;
    QCheckBox *m_pEconomical;
    QCheckBox *m_pFilter;
    QComboBox *m_pPrinter;
    QLineEdit *m_pPdfPath;
    QRadioButton *m_pAll;
    QRadioButton *m_pRange;
    QSpinBox *m_pFrom;
    QSpinBox *m_pTo;
    QSpinBox *m_pCopies;
    QLabel *m_pNoticeIcon;
    QLabel *m_pNotice;
    bool m_bFilling = false;
};

// Tree items: the scenario or profile id, and whether the item is a profile.
inline constexpr int kPrintTreeIdRole = Qt::UserRole;
inline constexpr int kPrintTreeProfileRole = Qt::UserRole + 1;
