/*
 * Edits the names in dbo.tblPPR_Materials through the shared in-place list. Rows are read ordered
 * by name and id, a new row is inserted with an empty name, a cell edit updates the name, and
 * delete removes the row. InsertMaterialName inserts a name for any caller. FillMaterialCombo
 * fills a combo with the materials not marked deleted.
 */
#include "actualcost/gui/DeFactoMaterialNamesDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "platform/AdoDatabase.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "shell/controls/ListCtrlEx.h"

#include <QComboBox>
#include <QLineEdit>

CDeFactoMaterialNamesDlg::CDeFactoMaterialNamesDlg(QWidget *parent)
    : CDeFactoListDlg(kDialogId, kIdsMaterialNamesDlg, {{kIdsListNameCodeColumns, 150}}, false, parent)
{
    FillList();
}

void CDeFactoMaterialNamesDlg::AppendRows()
{
    CADORecordset rs(DeFactoConnection());
    // Unlike FillMaterialCombo, this reads rows whatever their deleted flag; a failed open leaves
    // the list empty.
    if (!DfOpen(rs, DeFactoConnection(),
                QStringLiteral("SELECT [id], [name] FROM dbo.[tblPPR_Materials] WHERE [id] IS NOT NULL ORDER BY "
                               "[name], [id]")))
        return;
    CListCtrlEx *list = GetList();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        int id = 0;
        QString name;
        rs.GetFieldValue(QStringLiteral("id"), id);
        rs.GetFieldValue(QStringLiteral("name"), name);
        const int row = list->InsertItem(list->GetItemCount(), name);
        list->SetItemData(row, id);
    }
}

int CDeFactoMaterialNamesDlg::InsertRow()
{
    return InsertMaterialName(QString(), false);
}

// The list has a single column, so the column index is not needed.
bool CDeFactoMaterialNamesDlg::StoreCell(int id, int, const QString &text)
{
    return DfExecute(DeFactoConnection(), QStringLiteral("UPDATE dbo.[tblPPR_Materials] SET [name]=? WHERE [id]=?"),
                     {text, id});
}

bool CDeFactoMaterialNamesDlg::DeleteRow(int id)
{
    return DfExecute(DeFactoConnection(), QStringLiteral("DELETE FROM dbo.[tblPPR_Materials] WHERE [id]=?"), {id});
}

int InsertMaterialName(const QString &name, bool quiet)
{
    // DfInsert gives 0 on failure; that becomes -1, the value InsertRow must return, and the
    // message is skipped when quiet.
    const qint64 id = DfInsert(DeFactoConnection(), "tblPPR_Materials", {{"name", name}});
    if (id != 0)
        return int(id);
    if (!quiet)
        VelmMessageBox(kIdsMaterialInsertFailed, MB_OK | MB_ICONERROR);
    return -1;
}

int FillMaterialCombo(QComboBox *combo, int selectId)
{
    if (!combo)
        return 0;
    if (QLineEdit *edit = combo->lineEdit())
        edit->clear();
    combo->clear();
    CADORecordset rs(DeFactoConnection());
    if (DfOpen(rs, DeFactoConnection(),
               QStringLiteral("SELECT [id], [name] FROM dbo.[tblPPR_Materials] WHERE [deleted]=0 ORDER BY [id]"))) {
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Rows with a null id are skipped, so every entry carries an id as its data.
            if (rs.IsFieldNull(QStringLiteral("id")))
                continue;
            int id = 0;
            QString name;
            rs.GetFieldValue(QStringLiteral("id"), id);
            rs.GetFieldValue(QStringLiteral("name"), name);
            combo->addItem(name, id);
        }
    }
    // A negative selectId leaves the first material current, since adding to an empty QComboBox
    // selects index 0; an id that is not found selects nothing.
    if (selectId >= 0)
        combo->setCurrentIndex(combo->findData(selectId));
    // The count is 0 when the combo is null or nothing was read.
    return combo->count();
}
