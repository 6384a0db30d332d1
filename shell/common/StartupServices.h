#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class QWidget;

// What start-up asks of subsystems that plug in later: the import
// component, the Internet data service and its screens, the price tree.
// Each answer here is the one that holds while the subsystem is absent: no
// import component, the web service unreachable, no screens, a welcome
// dialog that is not there counts as closed (a new estimate opens).
class CStartupServices
{
public:
    virtual ~CStartupServices() = default;

    virtual bool HasImportComponent() { return false; }
    virtual bool IsWebServiceReachable() { return false; }
    // Whether the service has an information message to show.
    virtual bool FetchInfoMessage() { return false; }
    virtual bool HasNewProviderData() { return false; }

    enum WhatsNewMode { WhatsNew = 0, InfoMessage = 1 };
    virtual void RunWhatsNew(QWidget *parent, int mode) {}

    // The welcome dialog's choices.
    enum WelcomeChoice { WelcomeClosed = 0, WelcomeNewEstimate = 1, WelcomeOpenRecent = 3, WelcomeOpenOther = 4 };
    struct Welcome
    {
        int choice = WelcomeClosed;
        QString file; // the recent file of WelcomeOpenRecent
    };
    virtual Welcome RunWelcome(QWidget *parent) { return {}; }

    // The Internet-data wizard: the price kinds it refreshed (the kind bit
    // in the low 16 bits, the auxiliary flag in the high ones) and whether
    // an update package came.
    struct InternetData
    {
        std::vector<uint32_t> refreshedKinds;
        bool updateReceived = false;
    };
    virtual InternetData RunInternetDataWizard(QWidget *parent) { return {}; }
    // Reloads one kind of the prices tab.
    virtual void RefreshPriceKind(int kind, int aux) {}
};

// The installed services; the absent answers until something installs
// others. Null restores them.
CStartupServices &StartupServices();
void InstallStartupServices(CStartupServices *services);
