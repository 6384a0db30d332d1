#pragma once

#include "shell/common/DocView.h"

class CDeFactoIepirkumiDlg;

// The view of procurement-order documents (.vro, form 1601): the
// procurement page in a document window. It reads nothing from its
// document and never marks it modified; the procurement data live in the
// module's database. Without that database it says so and stays disabled.
class CDeFactoViewOrder : public CDocView
{
    Q_OBJECT
public:
    static constexpr unsigned kFormId = 1601;

    Q_INVOKABLE explicit CDeFactoViewOrder(QWidget *parent = nullptr);

    void OnInitialUpdate() override;
    bool OnCmdMsg(int command, CCmdUI *ui) override;
    QWidget *GetFocusControl() override;

    CDeFactoIepirkumiDlg *GetPage() const { return m_page; }

private:
    CDeFactoIepirkumiDlg *m_page = nullptr;
};
