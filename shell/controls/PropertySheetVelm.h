#pragma once

#include "shell/controls/PropertySheetBase.h"

class QStackedWidget;
class QTabWidget;

// Flags of SetWizardButtons.
enum WizardButtons : unsigned { PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4, PSWIZB_DISABLEDFINISH = 8 };

// The property sheet of the settings sheets, wizards and modeless
// multi-page windows: pages as tabs, or in wizard mode one after the other
// with Back, Next and Finish. The buttons carry the program's texts ("&Labi",
// "&Atcelt", "&Nākamais", "Ie&priekšējais", "&Gatavs") whether or not it is
// a wizard. With a layout id its size and place are kept in the profile
// section "ID=0x%08lx" of the id. The wizard mode, the hidden buttons and
// the maximize box are read when the window is made: set them before
// DoModal or Create.
class CPropertySheetVelm : public CPropertySheetBase
{
    Q_OBJECT
public:
    CPropertySheetVelm(unsigned captionId, unsigned layoutId = 0, QWidget *parent = nullptr, int startPage = 0);
    ~CPropertySheetVelm() override;

    unsigned GetLayoutId() const { return m_nLayoutId; }
    void SetWizardMode(bool wizard = true) { m_bWizard = wizard; }
    bool IsWizard() const { return m_bWizard; }
    // OK, Cancel, Help and Apply disabled and hidden: the sheet closes only
    // through its window frame.
    void SetHideButtons(bool hide = true) { m_bHideButtons = hide; }
    void SetMaximizeBox(bool maximize = true) { m_bMaximizeBox = maximize; }
    // The wizard's Back, Next and Finish for the page in front.
    void SetWizardButtons(unsigned flags);

    int DoModal() override;
    // Shows the sheet modeless; false when it is already shown.
    bool Create(QWidget *parent = nullptr);

protected:
    void OnInitDialog() override;
    void ShowPage(int index) override;
    void OnPageAdded(int index) override;
    void OnPageActivated(int index) override;
    void OnPageRemoved(int index, CPropertyPageVelm *page) override;

private:
    void OnCreate();
    void OnWizardBack();
    void OnWizardNext();
    void OnWizardFinish();

    unsigned m_nLayoutId;
    bool m_bWizard = false;
    bool m_bHideButtons = false;
    bool m_bMaximizeBox = false;
    bool m_bCreated = false;
    QTabWidget *m_pTabs = nullptr;
    QStackedWidget *m_pStack = nullptr;
};
