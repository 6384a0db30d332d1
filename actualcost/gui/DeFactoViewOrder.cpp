/*
 * Hosts the procurement page in a document view. The page is made once, on the first initial
 * update, and fills the view's margin-free layout. The view passes only the export-order and
 * print-order commands on to the page's actions.
 */
#include "actualcost/gui/DeFactoViewOrder.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/gui/DeFactoIepirkumiDlg.h"
#include "actualcost/gui/ProcurementIds.h"
#include "shell/common/CmdUI.h"

#include <QAction>
#include <QVBoxLayout>

CDeFactoViewOrder::CDeFactoViewOrder(QWidget *parent) : CDocView(parent)
{
    setObjectName(QString::number(kFormId));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void CDeFactoViewOrder::OnInitialUpdate()
{
    CDocView::OnInitialUpdate();
    // A repeated initial update keeps the existing page instead of adding a second one.
    if (m_page)
        return;
    const bool connected = DeFactoConnection() != nullptr;
    m_page = new CDeFactoIepirkumiDlg(this, true);
    layout()->addWidget(m_page);
    if (!connected) {
        DfShowFailure(DfFailure::Connect);
        m_page->setEnabled(false);
    }
}

bool CDeFactoViewOrder::OnCmdMsg(int command, CCmdUI *ui)
{
    if (!m_page || (command != kCmdExportOrder && command != kCmdPrintOrder))
        return CDocView::OnCmdMsg(command, ui);
    QAction *action = m_page->GetAction(command);
    // A non-null ui is an update query: only the enabled state is reported and nothing runs.
    if (ui) {
        ui->Enable(m_page->isEnabled() && action->isEnabled());
        return true;
    }
    if (m_page->isEnabled() && action->isEnabled())
        action->trigger();
    return true;
}

QWidget *CDeFactoViewOrder::GetFocusControl()
{
    return m_page ? static_cast<QWidget *>(m_page) : this;
}
