#pragma once

#include "actualcost/gui/DeFactoListDlg.h"

class QComboBox;

// The frequently used actual names of document lines (dialog 1572), edited
// in place; a name removed is deleted from the table.
class CDeFactoMaterialNamesDlg : public CDeFactoListDlg
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 1572;

    explicit CDeFactoMaterialNamesDlg(QWidget *parent = nullptr);

protected:
    void AppendRows() override;
    int InsertRow() override;
    bool StoreCell(int id, int column, const QString &text) override;
    bool DeleteRow(int id) override;
};

// Adds a name; the new id, or -1 (message 333 unless quiet).
int InsertMaterialName(const QString &name, bool quiet);
// Refills the combo with the live names in the table's order (item data the
// id) and selects the entry of the id when it is not negative; the number
// of entries.
int FillMaterialCombo(QComboBox *combo, int selectId);
