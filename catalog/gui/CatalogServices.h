#pragma once

#include "shell/common/StartupServices.h"

// The catalogue's part of the shell's start-up services: the reload of a
// price kind in the pane. Every other request goes on to the services that
// were installed before.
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
