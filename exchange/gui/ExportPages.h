#pragma once

#include "shell/controls/PropertyPageVelm.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;

// The export wizard's pages: the target program, the printout (report
// scenario and profile) of the print kind, and the output file.

// "Eksportēt uz programmu": the programs of the string table's list.
class CExportPage1Dlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit CExportPage1Dlg(QWidget *parent = nullptr);
    // 0 when none is chosen.
    int GetProgramId() const;
    bool OnSetActive() override;

    // The program's list entry split into name, id, extension and filter;
    // empty unless it has exactly these four pieces.
    static QStringList ProgramPieces(int programId);

private:
    QListWidget *m_pList = nullptr;
};

// "Eksportēt izmantojot izdruku": the scenarios of the print kind with
// their profiles; the choice is kept as the kind's print layout.
class CExportPage2Dlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit CExportPage2Dlg(int printKind, QWidget *parent = nullptr);

    int GetScenarioId() const { return m_nScenario; }
    int GetProfileId() const { return m_nProfile; }
    bool GetEconomy() const { return m_bEconomy; }
    bool GetFilter() const { return m_bFilter; }

    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnWizardFinish() override;

private:
    void Fill();
    bool Store();
    void OnSettings();

    int m_nPrintKind;
    int m_nScenario = 0;
    int m_nProfile = 0;
    bool m_bEconomy = false;
    bool m_bFilter = false;
    bool m_bFilled = false;
    QTreeWidget *m_pTree = nullptr;
    QCheckBox *m_pEconomy = nullptr;
    QCheckBox *m_pFilter = nullptr;
};

// "Eksportēt failā": the output file, with the program's extension, and
// whether to open it afterwards.
class CExportPage3Dlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit CExportPage3Dlg(QWidget *parent = nullptr);

    QString GetPath() const { return m_strPath; }
    bool GetOpenAfter() const { return m_bOpen; }

    // The path with the program's extension in place of any other.
    static QString ForceExtension(const QString &path, int programId);

    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnWizardFinish() override;

private:
    int ProgramId() const;
    bool Store();
    void OnBrowse();

    QString m_strPath;
    bool m_bOpen = true;
    bool m_bInitialized = false;
    QLineEdit *m_pPath = nullptr;
    QCheckBox *m_pOpen = nullptr;
};
