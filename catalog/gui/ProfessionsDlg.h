#pragma once

#include <QDialog>
#include <QPointer>

class CListCtrlEx;
class QLabel;
class QToolBar;
struct InPlaceEditNotify;

// The professions with their hourly wage rates, or for machinery the
// machines with their hourly rates (303): the classifier types of one cost
// kind and variant, edited in place.
class CProfessionsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 303;
    static constexpr int kIdcList = 1041;
    static constexpr int kIdcHeading = 1177;
    static constexpr int kIdcToolbar = 280;
    enum Command {
        kCmdNewRow = 32997,
        kCmdDeleteRows = 32998,
        kCmdMoveUp = 32996,
        kCmdMoveDown = 33000,
        kCmdCommitEdit = 32999
    };

    explicit CProfessionsDlg(QWidget *parent = nullptr);

    // Fills the dialog for the kind and variant (32 and 0 until set).
    void SetKind(int kind, int aux);
    int GetKind() const { return m_kind; }
    int GetAux() const { return m_aux; }
    // The profile section of the size and position: professions and
    // machines keep their own.
    QString GetLayoutKey() const;

    CListCtrlEx *GetList() const { return m_list; }
    QToolBar *GetToolbar() const { return m_toolbar; }
    QWidget *GetCellEditor() const { return m_editor; }

    void FillList();
    void UpdateToolbar();
    bool IsCommandEnabled(int command) const;
    // The commands; false when nothing changed.
    bool OnCommand(int command);
    bool OnNewRow();
    bool OnDeleteRows();
    bool OnMoveUp();
    bool OnMoveDown();
    void OnCommitEdit();
    bool BeginCellEdit(int row, int column);
    void EndCellEdit(const InPlaceEditNotify &notify);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Move(bool up);
    bool ReadOnly() const;

    int m_kind = 32;
    int m_aux = 0;
    bool m_placed = false;
    CListCtrlEx *m_list = nullptr;
    QToolBar *m_toolbar = nullptr;
    QLabel *m_heading = nullptr;
    QPointer<QWidget> m_editor;
};
