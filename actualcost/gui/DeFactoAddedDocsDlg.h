#pragma once

#include <QDialog>
#include <QPointer>

class CListCtrlEx;
struct InPlaceEditNotify;

// The objects added to the actual-cost database (dialog 145): number, date
// and name corrected in place, one cell at a time, each stored at once; an
// object deleted with its items and resources.
class CDeFactoAddedDocsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 145;
    static constexpr int kIdcList = 1041;
    static constexpr int kIdcDelete = 1021;
    // The columns that can be edited, by the field they store.
    enum Column { kColNumber = 0, kColDate = 1, kColName = 2 };

    explicit CDeFactoAddedDocsDlg(QWidget *parent = nullptr);

    CListCtrlEx *GetList() const { return m_list; }
    QWidget *GetEditor() const { return m_editor; }
    void FillList();
    bool BeginCellEdit(int row, int column);
    void EndCellEdit(const InPlaceEditNotify &notify);
    void OnDelete();

private:
    // Shows the object's stored values in its row again.
    void ShowStoredRow(int row);

    CListCtrlEx *m_list = nullptr;
    QPointer<QWidget> m_editor;
};
