/*
 * Keeps the sheet's pages in order, the index of the one in front and the set of pages ever
 * brought to the front. Moves between pages, OK, Apply and Cancel go through the page hooks, and
 * the closing hooks reach only pages that were activated. Subclasses supply the container through
 * ShowPage, OnPageAdded and OnPageRemoved, and setVisible calls OnInitDialog once before the first
 * show. Sheet and pages point at each other: AddPage sets the page's link, a page's destructor
 * leaves the list through ForgetPage, and the sheet's destructor clears every link.
 */
#include "shell/controls/PropertySheetBase.h"

#include "platform/MessageBox.h"
#include "shell/controls/PropertyPageVelm.h"
#include "shell/controls/ResourceIds.h"

#include <QDialogButtonBox>
#include <QPushButton>

CPropertySheetBase::CPropertySheetBase(const QString &caption, QWidget *parent, int startPage)
    : QDialog(parent), m_nStartPage(startPage)
{
    setWindowTitle(caption);
}

CPropertySheetBase::~CPropertySheetBase()
{
    for (CPropertyPageVelm *page : m_pages)
        page->m_pSheet = nullptr;
}

void CPropertySheetBase::AddPage(CPropertyPageVelm *page)
{
    if (!page)
        return;
    page->m_pSheet = this;
    page->setParent(this);
    page->hide();
    m_pages.push_back(page);
    // Before the first show OnInitDialog puts every page into the container, so only pages added
    // later are announced.
    if (m_bInitialized)
        OnPageAdded(int(m_pages.size()) - 1);
}

CPropertyPageVelm *CPropertySheetBase::GetPage(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

int CPropertySheetBase::GetPageIndex(const CPropertyPageVelm *page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == page)
            return int(i);
    return -1;
}

void CPropertySheetBase::ForgetPage(CPropertyPageVelm *page)
{
    // A page may go before its sheet (a member of a sheet's subclass, a
    // local beside it); the sheet must not call on it any more.
    const int index = GetPageIndex(page);
    if (index < 0)
        return;
    m_pages.erase(m_pages.begin() + index);
    m_activated.erase(page);
    // Keeps the index on the same page: with page 3 in front, removing page 1 makes it 2, and
    // removing the page in front leaves none.
    if (m_nActive == index)
        m_nActive = -1;
    else if (m_nActive > index)
        --m_nActive;
    OnPageRemoved(index, page);
}

bool CPropertySheetBase::SetActivePage(int index)
{
    CPropertyPageVelm *next = GetPage(index);
    if (!next)
        return false;
    if (index == m_nActive)
        return true;
    if (CPropertyPageVelm *current = GetActivePage(); current && !current->OnKillActive())
        return false;
    // The page counts as activated even when its OnSetActive refuses, so OK, Apply and Cancel
    // still call its hooks.
    m_activated.insert(next);
    if (!next->OnSetActive())
        return false;
    m_nActive = index;
    ShowPage(index);
    OnPageActivated(index);
    return true;
}

void CPropertySheetBase::OnPageActivated(int) {}

QPushButton *CPropertySheetBase::GetButton(int id) const
{
    // Buttons are found by their object name, the decimal id; for example Apply is the child named
    // "12321". The result is null until the button box exists.
    return m_pButtons ? m_pButtons->findChild<QPushButton *>(QString::number(id)) : nullptr;
}

QDialogButtonBox *CPropertySheetBase::ButtonBox()
{
    if (!m_pButtons)
        m_pButtons = new QDialogButtonBox(this);
    return m_pButtons;
}

QPushButton *CPropertySheetBase::AddButton(int id, const QString &text, int role)
{
    QPushButton *button = ButtonBox()->addButton(text, QDialogButtonBox::ButtonRole(role));
    button->setObjectName(QString::number(id));
    // Without auto-default a button does not take over Enter just because it has the focus.
    button->setAutoDefault(false);
    return button;
}

int CPropertySheetBase::DoModal()
{
    return exec();
}

void CPropertySheetBase::setVisible(bool visible)
{
    // Before the window shows, so that what OnInitDialog makes shows with it.
    if (visible && !m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CPropertySheetBase::OnInitDialog()
{
    // A start page that is out of range or that refuses falls back to page 0.
    if (!SetActivePage(m_nStartPage))
        SetActivePage(0);
}

void CPropertySheetBase::OnPageModified()
{
    bool modified = false;
    // Apply stays enabled while any page still carries its change mark.
    for (const CPropertyPageVelm *page : m_pages)
        modified = modified || page->IsModified();
    if (QPushButton *apply = GetButton(kIdApplyNow))
        apply->setEnabled(modified);
}

void CPropertySheetBase::OnOK()
{
    // The page in front may first reject its fields. Then each activated page applies in page
    // order, and the sheet stays open at the first one that refuses.
    if (CPropertyPageVelm *page = GetActivePage(); page && !page->OnKillActive())
        return;
    for (CPropertyPageVelm *page : m_pages)
        if (m_activated.count(page) && !page->OnApply())
            return;
    done(IDOK);
}

void CPropertySheetBase::OnApply()
{
    if (CPropertyPageVelm *page = GetActivePage(); page && !page->OnKillActive())
        return;
    // Apply ignores each page's result and leaves the sheet open; the marks the pages cleared then
    // decide Apply's state.
    for (CPropertyPageVelm *page : m_pages)
        if (m_activated.count(page))
            page->OnApply();
    OnPageModified();
}

void CPropertySheetBase::OnCancel()
{
    // Only the page in front is asked whether Cancel may go; after that every activated page gets
    // OnCancel.
    if (CPropertyPageVelm *page = GetActivePage(); page && !page->OnQueryCancel())
        return;
    for (CPropertyPageVelm *page : m_pages)
        if (m_activated.count(page))
            page->OnCancel();
    done(IDCANCEL);
}

void CPropertySheetBase::reject()
{
    // Esc reaches reject, so it takes the same route as Cancel, including the veto of the page in
    // front.
    OnCancel();
}
