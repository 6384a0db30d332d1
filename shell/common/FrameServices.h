#pragma once

class CDocPropertiesCache;
class CPropertyPageVelm;
class CVelmDoc;
class QWidget;

// The settings sheets and the actual-cost sheet's pages of later subsystems,
// and the report output services, behind one interface those subsystems
// implement. Absent, a sheet shows nothing. The dialogs that a command
// opens are the commands' owners' (CommandRegistry.h).
class CFrameServices
{
public:
    virtual ~CFrameServices() = default;

    // What a dialog asked for when it closed.
    struct Requests
    {
        bool print = false;
        bool preview = false;
        bool exportHtml = false;
    };

    virtual void RunSettingsSheet(unsigned captionId, CVelmDoc *document, int flags) {}

    // The actual-cost sheet's pages by their place, given the frame's
    // properties cache; null when absent.
    enum DeFactoPage { Procurement, Accounting, Accounts, TimeSheet, Reports, Objects };
    virtual CPropertyPageVelm *CreateDeFactoPage(DeFactoPage page, CDocPropertiesCache *cache) { return nullptr; }

    // Report output with the print kind the caller chose; the owner (may
    // be null) gets its command back where the output says so.
    // Print and preview go to the main frame's print view.
    virtual void PrintReportView(int printKind, QWidget *owner, int command);
    virtual void PreviewReportView(int printKind, QWidget *owner, int command);
    virtual void ExportReportHtml(int printKind, QWidget *owner, int command) {}
};

// Services installed ahead of others: each request a subsystem does not
// answer itself goes on to the services installed before.
class CChainedFrameServices : public CFrameServices
{
public:
    explicit CChainedFrameServices(CFrameServices *next) : m_next(next) {}

    void RunSettingsSheet(unsigned captionId, CVelmDoc *document, int flags) override
    {
        m_next->RunSettingsSheet(captionId, document, flags);
    }
    CPropertyPageVelm *CreateDeFactoPage(DeFactoPage page, CDocPropertiesCache *cache) override
    {
        return m_next->CreateDeFactoPage(page, cache);
    }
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

protected:
    CFrameServices *Next() const { return m_next; }

private:
    CFrameServices *m_next;
};

CFrameServices &FrameServices();
void InstallFrameServices(CFrameServices *services);
