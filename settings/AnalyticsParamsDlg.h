#pragma once

#include "settings/AnalyticsParams.h"

#include <QDialog>
#include <QPointer>
#include <map>

class CListCtrlEx;
class QAction;
class QLineEdit;
class QTabBar;
struct InPlaceEditNotify;

// "Parametri analītiskai formai": the heading data of the active
// document's analytics form. The fields are stored on OK and when the tab
// changes; the lines of the two tabs ("Versija", "Piezīmes") are written at
// once, so they stay after Cancel.
class CAnalyticsParamsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAnalyticsParamsDlg(QWidget *parent = nullptr);
    ~CAnalyticsParamsDlg() override;

    void OnInitDialog();
    int DoModal();

    // The fields into the document: false, with the message shown and the
    // field focused, when a coefficient is not a number.
    bool StoreFields();
    void OnTabChanged(int index);

    void OnCommand(int command);
    void OnNewLine();
    void OnDeleteLine();
    void OnMove(int step);
    void UpdateToolbar();
    void FillList();

    // Starts the cell editor as a click would; false when the cell refuses.
    bool EditCell(int row, int column);
    void EndCellEdit();
    // Stores a cell's text as the editor's end does; false when the row's
    // line has gone.
    bool CommitCell(int row, int column, const QString &text);

    const CAnalyticsParams &GetParams() const { return m_params; }
    CListCtrlEx *GetList() const { return m_pList; }
    QTabBar *GetTabs() const { return m_pTabs; }
    QAction *Command(int command) const;
    QWidget *GetCellEditor() const { return m_editor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnEditEnded(const InPlaceEditNotify &notify);
    void OnOk();
    // The field's text as a number; false when it is none.
    bool ReadNumber(QLineEdit *field, double &value);

    CAnalyticsParams m_params;
    CListCtrlEx *m_pList = nullptr;
    QTabBar *m_pTabs = nullptr;
    QLineEdit *m_pNumber = nullptr;
    QLineEdit *m_pPart = nullptr;
    QLineEdit *m_pAlternative = nullptr;
    QLineEdit *m_pSquare = nullptr;
    QLineEdit *m_pSquareDesc = nullptr;
    QLineEdit *m_pSquare2 = nullptr;
    QLineEdit *m_pSquareDesc2 = nullptr;
    std::map<int, QAction *> m_actions;
    QPointer<QWidget> m_editor;
};
