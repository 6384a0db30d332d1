#pragma once

#include "platform/DocumentBase.h"

#include <QPointer>
#include <QWidget>

class CVelmDoc;
struct CCmdUI;

// The base of the views in the document windows: it shows one document,
// refreshes from the document's notices and from UpdateAllViews (every
// view but the sender gets the hint), takes part in the routing of
// commands, and names the control that takes the keyboard focus when the
// program gives it back to the active view.
//
// Views are made by their document template from their class, so each
// view class has an invokable constructor taking the parent widget.
class CDocView : public QWidget, public IVelmDocView
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CDocView(QWidget *parent = nullptr);
    ~CDocView() override;

    CVelmDoc *GetDocument() const { return m_pDocument; }
    // Attaches the view to its document (once, by the template).
    void SetDocument(CVelmDoc *doc);
    // The document closes: the view lets go of it.
    void DetachDocument();

    // After the window exists and the document is loaded.
    virtual void OnInitialUpdate();
    // A refresh for a hint; the sender is whoever asked (another view, or
    // none for the document itself).
    virtual void OnUpdate(const void *sender, qintptr hint);
    // The control FocusActiveView gives the focus to.
    virtual QWidget *GetFocusControl() { return this; }

    bool UpdateData(bool saveAndValidate) override;

    // Runs the command (ui null) or tells its state; false when the view
    // does not handle it.
    virtual bool OnCmdMsg(int command, CCmdUI *ui);

protected:
    // The document's DOM was replaced: every node held before is void.
    virtual void OnDomReplaced();

private:
    CVelmDoc *m_pDocument = nullptr;
    QPointer<CDocumentNotifier> m_notifier;
};
