#pragma once

#include "actualcost/gui/DeFactoListDlg.h"

// The partners of the cost documents (dialog 147): name and code
// (registration number) edited in place, added with a blank code, deleted
// by marking them.
class CDeFactoPartnersDlg : public CDeFactoListDlg
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 147;
    enum Column { kColName = 0, kColCode = 1 };

    explicit CDeFactoPartnersDlg(QWidget *parent = nullptr);

protected:
    void AppendRows() override;
    int InsertRow() override;
    bool StoreCell(int id, int column, const QString &text) override;
    bool DeleteRow(int id) override;
};

// Adds a partner; the new id, or -1 when the database refused it (message
// 339 unless quiet). Blank codes may repeat; a real code only once.
int InsertPartner(const QString &name, const QString &code, bool quiet);
