/*
 * Ties a page to its sheet: the destructor takes the page out of the sheet's list, SetModified
 * refreshes Apply, and OnApply runs OnOK and then clears the change mark.
 */
#include "shell/controls/PropertyPageVelm.h"

#include "shell/controls/PropertySheetBase.h"

CPropertyPageVelm::CPropertyPageVelm(const QString &caption, QWidget *parent) : QWidget(parent), m_strCaption(caption)
{
}

CPropertyPageVelm::~CPropertyPageVelm()
{
    if (m_pSheet)
        m_pSheet->ForgetPage(this);
}

void CPropertyPageVelm::SetModified(bool modified)
{
    m_bModified = modified;
    if (m_pSheet)
        m_pSheet->OnPageModified();
}

bool CPropertyPageVelm::OnApply()
{
    OnOK();
    m_bModified = false;
    return true;
}
