#pragma once

#include <QDialog>

class CListCtrlEx;

// The objects in active use (dialog 356): every live object with a check
// box; OK stores the check boxes as the objects' visibility, all or none.
class CDeFactoObjectFilterDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 356;
    static constexpr int kIdcLabel = 1088;
    static constexpr int kIdcList = 1041;

    explicit CDeFactoObjectFilterDlg(QWidget *parent = nullptr);

    CListCtrlEx *GetList() const { return m_list; }
    void FillObjects();

    // Stores the check boxes; a failure shows message 336 and the dialog
    // ends as cancelled.
    void accept() override;

private:
    CListCtrlEx *m_list = nullptr;
};
