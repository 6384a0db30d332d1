#pragma once

#include <QWidget>

class CMultiPagePreviewView;
class CViewPRN;
class QAbstractButton;
class QCheckBox;
class QMenu;

// The preview's bar (dialog 236): print, next and previous page, the page
// count menu, zoom in and out, close and landscape printing. The wheel
// over the bar scrolls the view.
class CPreviewDialogBar : public QWidget
{
    Q_OBJECT
public:
    CPreviewDialogBar(CViewPRN *printView, QWidget *parent = nullptr);

    void SetView(CMultiPagePreviewView *view);
    // Enables the buttons for the view's state.
    void UpdateButtons();
    // Menu 130's popup: the page counts as commands 32771-32776.
    QMenu *GetPagesMenu() const { return m_pPagesMenu; }
    // The page count of a command of that menu; 0 for others.
    static int PagesOfCommand(int command);
    // Runs the page-count choice as the menu would (0: dismissed).
    void OnPagesChosen(int command);

    void OnPrint();
    void OnLandscape(bool landscape);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QAbstractButton *AddButton(int id, const QString &glyph, unsigned tooltipId);
    void OnPages();

    CViewPRN *m_pPrintView;
    CMultiPagePreviewView *m_pView = nullptr;
    QMenu *m_pPagesMenu;
    QCheckBox *m_pLandscape;
};
