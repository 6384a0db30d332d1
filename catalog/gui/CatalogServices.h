#pragma once

#include "shell/FrameServices.h"
#include "shell/StartupServices.h"

class CMainFrame;

// The catalogue's part of the shell's service interfaces: the price
// database dialog of the main frame's menus and the reload of a price
// kind in the pane. Every other request goes on to the services that were
// installed before.
class CCatalogFrameServices : public CFrameServices
{
public:
    explicit CCatalogFrameServices(CFrameServices *next) : m_next(next) {}

    Requests RunPrices(int kind, bool aux) override;

    Requests RunRecordsBrowser(QWidget *parent, int kind) override { return m_next->RunRecordsBrowser(parent, kind); }
    Requests RunReports(QWidget *parent) override { return m_next->RunReports(parent); }
    void RunSettingsSheet(unsigned captionId, CVelmDoc *document, int flags) override
    {
        m_next->RunSettingsSheet(captionId, document, flags);
    }
    void RunAdminSettings() override { m_next->RunAdminSettings(); }
    CPropertyPageVelm *CreateDeFactoPage(DeFactoPage page) override { return m_next->CreateDeFactoPage(page); }
    void PrintReportView(int printKind, QWidget *owner, int command) override
    {
        m_next->PrintReportView(printKind, owner, command);
    }
    void PreviewReportView(int printKind, QWidget *owner, int command) override
    {
        m_next->PreviewReportView(printKind, owner, command);
    }
    void ExportReportHtml(int printKind, QWidget *owner, int command) override
    {
        m_next->ExportReportHtml(printKind, owner, command);
    }

private:
    CFrameServices *m_next;
};

class CCatalogStartupServices : public CStartupServices
{
public:
    explicit CCatalogStartupServices(CStartupServices *next) : m_next(next) {}

    void RefreshPriceKind(int kind, int aux) override;

    bool HasImportComponent() override { return m_next->HasImportComponent(); }
    bool IsWebServiceReachable() override { return m_next->IsWebServiceReachable(); }
    bool FetchInfoMessage() override { return m_next->FetchInfoMessage(); }
    bool HasNewProviderData() override { return m_next->HasNewProviderData(); }
    void RunWhatsNew(QWidget *parent, int mode) override { m_next->RunWhatsNew(parent, mode); }
    Welcome RunWelcome(QWidget *parent) override { return m_next->RunWelcome(parent); }
    InternetData RunInternetDataWizard(QWidget *parent) override { return m_next->RunInternetDataWizard(parent); }

private:
    CStartupServices *m_next;
};

// The program's main frame, or null.
CMainFrame *FindMainFrame();
