/*
 * Builds the subcontractor filter dialog and installs it as the print job's prompt. The
 * constructor fills one checkable row per entry of the estimate's subcontractor totals and keeps
 * each entry's key in the row. On OK, accept collects the ticked rows into m_selection, and the
 * installed prompt copies that selection out only when the dialog was accepted. A runner set
 * through SetRunner replaces exec for every later prompt.
 */
#include "shell/printing/PrintFilterDlg.h"

#include "document/CalcResult.h"
#include "document/VelmDoc.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/PrintJob.h"
#include "shell/printoptions/PrintUiIds.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

CPrintFilterDlg::Runner &InstalledRunner()
{
    // SetRunner and the installed prompt both reach this one shared runner.
    static CPrintFilterDlg::Runner runner;
    return runner;
}

constexpr int kKeyRole = Qt::UserRole;

} // namespace

CPrintFilterDlg::CPrintFilterDlg(CVelmDoc &document, QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kIddPrintFilter));
    setWindowTitle(LoadString(kIdsPrintFilterCaption));

    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QString::number(kIdcPrintFilterList));
    m_pList->setRootIsDecorated(false);
    m_pList->setHeaderLabels({LoadString(kIdsSubcontractor), LoadString(kIdsKindOfWorks)});
    m_pList->setColumnWidth(0, 150);
    m_pList->setColumnWidth(1, 250);
    m_pEach = new QCheckBox(LoadString(kIdsPrintFilterEach), this);
    m_pEach->setObjectName(QString::number(kIdcPrintFilterEach));
    m_pEach->setEnabled(false);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(kIdsPrintFilterOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::number(kIdcOk));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(LoadString(kIdsPrintFilterCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QString::number(kIdcCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintFilterDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintFilterDlg::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addWidget(m_pEach);
    layout->addWidget(buttons);
    resize(440, 300);

    CCalcResult result;
    // If the totals can't be attached or collected, the list stays empty.
    if (result.Attach(document.GetDom(), document.GetCalculator()) && result.CollectSubcontractorTotals(false)) {
        for (const auto &entry : result.Entries()) {
            const QString name = entry->m_key.GetName();
            auto *item = new QTreeWidgetItem(m_pList);
            // A nameless entry is shown as the unnamed text in braces, and that shown text also
            // becomes its label on OK.
            item->setText(0, name.isEmpty() ? QStringLiteral("{%1}").arg(LoadString(kIdsUnnamed)) : name);
            item->setText(1, entry->m_key.GetUnit());
            // The key is kept on column 0 under kKeyRole, where accept reads it back.
            item->setData(0, kKeyRole, entry->m_key.GetKey());
            item->setCheckState(0, Qt::Unchecked);
        }
    }
    if (m_pList->topLevelItemCount() > 0)
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
}

void CPrintFilterDlg::accept()
{
    // The selection is rebuilt from scratch, so rows that are no longer ticked drop out.
    m_selection.clear();
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_pList->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        const QString name = item->text(0);
        const QString kind = item->text(1);
        // A row with no kind of works is labelled by its name alone.
        m_selection.insert(item->data(0, kKeyRole).toUInt(),
                           kind.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, kind));
    }
    QDialog::accept();
}

void CPrintFilterDlg::SetRunner(Runner runner)
{
    InstalledRunner() = std::move(runner);
}

void CPrintFilterDlg::InstallAsPrintFilterPrompt()
{
    SetPrintFilterPrompt([](CVelmDoc &document, SubcontractorSelection &selection) {
        CPrintFilterDlg dialog(document);
        const Runner &runner = InstalledRunner();
        // When the dialog is not accepted, the prompt returns false and leaves the caller's
        // selection as it was.
        if ((runner ? runner(dialog) : dialog.exec()) != QDialog::Accepted)
            return false;
        selection = dialog.m_selection;
        return true;
    });
}
