#pragma once

class CDocPropertiesCache;
class CPropertyPageVelm;
class CVelmDoc;
class QWidget;
struct CPrintRequest;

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
    // The settings sheet opened from the print dialog of a print kind: the
    // print pages it shows are that printout's. By default the sheet with
    // the print flag.
    virtual void RunPrintSettingsSheet(unsigned captionId, CVelmDoc *document, int printKind)
    {
        RunSettingsSheet(captionId, document, 1);
    }

    // The actual-cost sheet's pages by their place, given the frame's
    // properties cache; null when absent.
    enum DeFactoPage { Procurement, Accounting, Accounts, TimeSheet, Reports, Objects };
    virtual CPropertyPageVelm *CreateDeFactoPage(DeFactoPage page, CDocPropertiesCache *cache) { return nullptr; }

    // Report output of the request the caller built; the owner (may be
    // null) gets its command back where the output says so.
    // Print and preview go to the main frame's print view.
    virtual void PrintReportView(const CPrintRequest &request, QWidget *owner, int command);
    virtual void PreviewReportView(const CPrintRequest &request, QWidget *owner, int command);
    virtual void ExportReportHtml(const CPrintRequest &request, QWidget *owner, int command) {}
    // The same for the report of a print kind over the active document.
    void PrintReportView(int printKind, QWidget *owner, int command);
    void PreviewReportView(int printKind, QWidget *owner, int command);
    void ExportReportHtml(int printKind, QWidget *owner, int command);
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
    void RunPrintSettingsSheet(unsigned captionId, CVelmDoc *document, int printKind) override
    {
        m_next->RunPrintSettingsSheet(captionId, document, printKind);
    }
    CPropertyPageVelm *CreateDeFactoPage(DeFactoPage page, CDocPropertiesCache *cache) override
    {
        return m_next->CreateDeFactoPage(page, cache);
    }
    using CFrameServices::ExportReportHtml;
    using CFrameServices::PreviewReportView;
    using CFrameServices::PrintReportView;
    void PrintReportView(const CPrintRequest &request, QWidget *owner, int command) override
    {
        m_next->PrintReportView(request, owner, command);
    }
    void PreviewReportView(const CPrintRequest &request, QWidget *owner, int command) override
    {
        m_next->PreviewReportView(request, owner, command);
    }
    void ExportReportHtml(const CPrintRequest &request, QWidget *owner, int command) override
    {
        m_next->ExportReportHtml(request, owner, command);
    }

protected:
    CFrameServices *Next() const { return m_next; }

private:
    CFrameServices *m_next;
};

CFrameServices &FrameServices();
void InstallFrameServices(CFrameServices *services);
