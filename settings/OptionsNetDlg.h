#pragma once

#include "shell/controls/PropertyPageVelm.h"

class QCheckBox;
class QLabel;

// Where the user's private data lie and how the program reaches the shared
// database, shown from the profile; the page changes nothing.
class COptionsNetDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit COptionsNetDlg(QWidget *parent = nullptr);
    ~COptionsNetDlg() override;

    // Fills the labels from the profile; the first showing does it.
    void OnInitDialog();
    bool IsInitialized() const { return m_bInitialized; }
    QLabel *GetLabel(int id) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_bInitialized = false;
    QLabel *m_pFolder = nullptr;
    QCheckBox *m_pUseSql = nullptr;
    QLabel *m_pServer = nullptr;
    QLabel *m_pDatabase = nullptr;
    QLabel *m_pUser = nullptr;
    QLabel *m_pMode = nullptr;
};
