#pragma once

#include <QDialog>
#include <QPointer>

class CListCtrlEx;
struct InPlaceEditNotify;

// The employees (dialog 362): name, surname, personal code, hourly rate
// and comment edited in place, each cell stored at once; an employee is
// deleted by marking it. New employees come from the add-employee dialog.
class CDeFactoPersonsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 362;

    explicit CDeFactoPersonsDlg(QWidget *parent = nullptr);

    CListCtrlEx *GetList() const { return m_list; }
    QWidget *GetEditor() const { return m_editor; }

    void FillList();
    bool OnBeginLabelEdit(int row, int column);
    void OnEndLabelEdit(const InPlaceEditNotify &notify);
    void OnDelete();

private:
    CListCtrlEx *m_list = nullptr;
    QPointer<QWidget> m_editor;
};
