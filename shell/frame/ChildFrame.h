#pragma once

#include "shell/common/DocView.h"

#include <QMdiSubWindow>
#include <QPointer>

class CMultiDocTemplate;
class CVelmDoc;

// How a window is shown, as the system numbers it.
enum ShowMode : int { kShowDefault = -1, kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3 };

// The MDI child window of all four document templates: one view of a
// document. Its title is the document's, with "*" while it is modified.
// The first document window of a run opens maximized when the last run
// ended with maximized document windows; after that, every size change
// records whether document windows are maximized.
class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    CChildFrame(CMultiDocTemplate *docTemplate, CVelmDoc *doc);
    ~CChildFrame() override;

    CVelmDoc *GetDocument() const { return m_pDocument; }
    CMultiDocTemplate *GetDocTemplate() const;
    CDocView *GetActiveView() const { return m_pView; }
    void SetView(CDocView *view);

    // Shows the window (kShowDefault: as the MDI area places it) and makes it active.
    void ActivateFrame(int showMode = kShowDefault);
    // The title from the document: its title, "*" when modified.
    void OnUpdateFrameTitle();
    // The document closes: the view goes, then the window, without a question.
    void CloseForDocument();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnSize();
    void DetachView();

    QPointer<CMultiDocTemplate> m_pTemplate;
    CVelmDoc *m_pDocument = nullptr;
    QPointer<CDocView> m_pView;
    bool m_bClosing = false;
    bool m_bPlaced = false;
};

// The document window a view (or any widget) sits in, or none.
CChildFrame *GetParentFrame(const QWidget *widget);
