#pragma once

#include <QDialog>
#include <set>
#include <vector>

class CPropertyPageVelm;
class QDialogButtonBox;
class QPushButton;

// What the program's property sheets share: the pages with the one in
// front, the standard buttons found by their ids (OK 1, Cancel 2, Apply
// 12321, Help 9 and the wizard's 12323 to 12325), and the page hooks on
// the way between pages and on OK, Cancel and Apply. The sheet takes the
// pages as its children.
class CPropertySheetBase : public QDialog
{
    Q_OBJECT
public:
    void AddPage(CPropertyPageVelm *page);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPageVelm *GetPage(int index) const;
    int GetPageIndex(const CPropertyPageVelm *page) const;
    int GetActiveIndex() const { return m_nActive; }
    CPropertyPageVelm *GetActivePage() const { return GetPage(m_nActive); }
    // Leaves the page in front (when it lets go) for the other; false when
    // either refused or the index is out of range.
    bool SetActivePage(int index);
    QPushButton *GetButton(int id) const;

    // Runs modally: IDOK, IDCANCEL or, for a wizard, Finish's id (12325).
    virtual int DoModal();

    // A page changed: Apply is enabled.
    void OnPageModified();

    void setVisible(bool visible) override;

    // The pages, which QWidget's destructor deletes after this one, no
    // longer call on the sheet.
    ~CPropertySheetBase() override;

public slots:
    void reject() override;

protected:
    CPropertySheetBase(const QString &caption, QWidget *parent, int startPage);

    // Once, before the sheet first shows: the page container and buttons
    // are made, then the start page comes to the front.
    virtual void OnInitDialog();
    // Brings the page into view in the container.
    virtual void ShowPage(int index) = 0;
    // A page was added after the container exists.
    virtual void OnPageAdded(int index) = 0;
    virtual void OnPageActivated(int index);
    // A page is being destroyed and has left the pages: out of the container
    // with it, quietly (no other page comes to the front for it).
    virtual void OnPageRemoved(int index, CPropertyPageVelm *page) = 0;

    // The button with the id and text in the button box.
    QPushButton *AddButton(int id, const QString &text, int role);
    QDialogButtonBox *ButtonBox();
    void OnOK();
    void OnCancel();
    void OnApply();

    std::vector<CPropertyPageVelm *> m_pages;

private:
    friend class CPropertyPageVelm;
    // From the page's destructor.
    void ForgetPage(CPropertyPageVelm *page);

    QDialogButtonBox *m_pButtons = nullptr;
    std::set<const CPropertyPageVelm *> m_activated;
    int m_nActive = -1;
    int m_nStartPage = 0;
    bool m_bInitialized = false;
};
