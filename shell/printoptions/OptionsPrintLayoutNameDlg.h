#pragma once

#include "shell/printoptions/OptionsPrintPage.h"

#include <QPointer>

class CListCtrlEx;
class CNameLayoutItem;
class QLineEdit;
class QToolBar;
struct InPlaceEditNotify;

// How the printed name of an item is composed: which of its data fields
// take part, in what order, with what prefix, postfix and line breaks, and
// the separator between them. Prefix, postfix and marks go into the
// layout as soon as a cell edit ends; ticks and the separator at the
// page's exchange.
class COptionsPrintLayoutNameDlg : public COptionsPrintPage
{
    Q_OBJECT
public:
    explicit COptionsPrintLayoutNameDlg(QWidget *parent = nullptr);

    CListCtrlEx *GetList() const { return m_pList; }
    QToolBar *GetToolbar() const { return m_pToolbar; }

    void MoveUp() { MoveSelected(-1); }
    void MoveDown() { MoveSelected(1); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void CopyFromRecords() override;
    bool SaveToRecords() override;
    void RestoreInitial(const CPrintSettings &initial) override;

private:
    void FillList();
    void SortRows();
    CNameLayoutItem *RowItem(int row) const;
    void MoveSelected(int step);
    void EndEdit();
    void OnBeginEdit(int row, int column, const QString &text, int reason);
    void OnEditEnded(const InPlaceEditNotify &notify);

    CListCtrlEx *m_pList;
    QToolBar *m_pToolbar;
    QLineEdit *m_pSeparator;
    QPointer<QWidget> m_editor;
};
