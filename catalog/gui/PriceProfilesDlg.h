#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class CEstimateCalc;
class CListCtrlEx;
class CVelmDoc;
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolBar;
struct InPlaceEditNotify;

// "Cenu profili" (282): the price profiles of an estimate, with adding the
// current prices as a profile, deleting profiles and applying one as the
// current prices; type, name and description are edited in the list. Each
// change is one undo step.
class CPriceProfilesDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 282;
    static constexpr int kCmdDeleteProfile = 32977;
    static constexpr int kCmdApplyProfile = 32978;

    CPriceProfilesDlg(CVelmDoc &doc, CEstimateCalc &calc, QWidget *parent = nullptr);

    // Runs after a profile was applied (the view's refreshes).
    void SetAfterApply(std::function<void()> refresh) { m_afterApply = std::move(refresh); }
    CListCtrlEx *GetList() const { return m_list; }
    QAction *Command(int command) const;

public slots:
    void OnAddProfile();
    void OnDeleteProfile();
    void OnApplyProfile();
    void OnUseProfiles();
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillList();
    void AddRow(int id, int type, int date, const QString &name, const QString &description);
    void UpdateToolbar();
    void EndEdit();
    void OnBeginLabelEdit(int row, int column, const QString &text, int reason);
    void OnEndLabelEdit(const InPlaceEditNotify &notify);
    // The two header fields into the document.
    void SaveHeader();

    CVelmDoc &m_doc;
    CEstimateCalc &m_calc;
    std::function<void()> m_afterApply;
    int m_busy = 0;
    QCheckBox *m_use = nullptr;
    QLineEdit *m_title = nullptr;
    QPushButton *m_add = nullptr;
    CListCtrlEx *m_list = nullptr;
    QToolBar *m_toolbar = nullptr;
    QPointer<QWidget> m_editor;
};
