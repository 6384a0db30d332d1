/*
 * Lists the cost-document partners by name and code and maps the list dialog's hooks onto the
 * tblPPR_Partners table: AppendRows loads rows, InsertRow adds a record, StoreCell writes one cell
 * and DeleteRow marks a partner deleted. InsertPartner is a free function that can add a partner
 * without the dialog.
 */
#include "actualcost/gui/DeFactoPartnersDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "platform/AdoDatabase.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "shell/controls/ListCtrlEx.h"

CDeFactoPartnersDlg::CDeFactoPartnersDlg(QWidget *parent)
    : CDeFactoListDlg(kDialogId, kIdsPartnersDlg, {{kIdsListNameCodeColumns, 150}, {kIdsListNameCodeColumns + 1, 100}},
                      true, parent)
{
    FillList();
}

// Loads only partners not marked deleted that have both an id and a code, ordered by code and then
// id. Rows are appended, so that order holds, and each row's item data is the partner id. If the
// query cannot open, no rows are added.
void CDeFactoPartnersDlg::AppendRows()
{
    CADORecordset rs(DeFactoConnection());
    if (!DfOpen(rs, DeFactoConnection(),
                QStringLiteral("SELECT [id], [name], [code] FROM dbo.[tblPPR_Partners] WHERE [deleted]=0 AND [id] IS "
                               "NOT NULL AND [code] IS NOT NULL ORDER BY [code], [id]")))
        return;
    CListCtrlEx *list = GetList();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        int id = 0;
        QString name;
        QString code;
        rs.GetFieldValue(QStringLiteral("id"), id);
        rs.GetFieldValue(QStringLiteral("name"), name);
        rs.GetFieldValue(QStringLiteral("code"), code);
        const int row = list->InsertItem(list->GetItemCount(), name);
        list->SetItemText(row, kColCode, code);
        list->SetItemData(row, id);
    }
}

int CDeFactoPartnersDlg::InsertRow()
{
    // A new partner starts with an empty name and a one-space code, and a failure shows the
    // message.
    return InsertPartner(QString(), QStringLiteral(" "), false);
}

bool CDeFactoPartnersDlg::StoreCell(int id, int column, const QString &text)
{
    // Any column other than kColName writes the code.
    const QString sql = column == kColName ? QStringLiteral("UPDATE dbo.[tblPPR_Partners] SET [name]=? WHERE [id]=?")
                                           : QStringLiteral("UPDATE dbo.[tblPPR_Partners] SET [code]=? WHERE [id]=?");
    return DfExecute(DeFactoConnection(), sql, {text, id});
}

bool CDeFactoPartnersDlg::DeleteRow(int id)
{
    return DfSoftDelete(DeFactoConnection(), "tblPPR_Partners", {{"id", id}});
}

// DfInsert returning 0 counts as refused.
int InsertPartner(const QString &name, const QString &code, bool quiet)
{
    const qint64 id = DfInsert(DeFactoConnection(), "tblPPR_Partners", {{"name", name}, {"code", code}});
    if (id != 0)
        return int(id);
    if (!quiet)
        VelmMessageBox(kIdsPartnerInsertFailed, MB_OK | MB_ICONERROR);
    return -1;
}
