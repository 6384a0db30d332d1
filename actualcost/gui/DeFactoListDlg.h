#pragma once

#include <QDialog>
#include <QList>
#include <utility>
#include <QPointer>

class CListCtrlEx;
class QAction;
class QToolBar;
struct InPlaceEditNotify;

// What the partners and the material names dialogs share: a list edited
// in place, each cell stored at once; add and delete on a toolbar under the
// list (and Insert and Delete in it); a command that changes rows first
// ends the open edit.
class CDeFactoListDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kIdcList = 1041;
    static constexpr int kIdcToolbar = 1064;
    static constexpr int kCmdAdd = 32973;
    static constexpr int kCmdDelete = 32974;

    CListCtrlEx *GetList() const { return m_list; }
    QToolBar *GetToolbar() const { return m_toolbar; }
    QWidget *GetEditor() const { return m_editor; }

    void OnAdd();
    void OnDelete();
    bool BeginCellEdit(int row, int column);
    void EndCellEdit(const InPlaceEditNotify &notify);

protected:
    // The columns by caption and width; withTips shows the commands' texts
    // as the toolbar's tips.
    CDeFactoListDlg(unsigned dialogId, unsigned captionId, const QList<std::pair<unsigned, int>> &columns,
                    bool withTips, QWidget *parent);

    // Fills the list from the table, then selects the first row.
    void FillList();
    virtual void AppendRows() = 0;
    // A new row's id, or -1 (the failure was shown).
    virtual int InsertRow() = 0;
    virtual bool StoreCell(int id, int column, const QString &text) = 0;
    virtual bool DeleteRow(int id) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateDeleteButton();

    CListCtrlEx *m_list = nullptr;
    QToolBar *m_toolbar = nullptr;
    QAction *m_deleteAction = nullptr;
    QPointer<QWidget> m_editor;
};
