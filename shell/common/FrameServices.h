#pragma once

class CDocPropertiesCache;
class CPropertyPageVelm;
class CVelmDoc;
class QWidget;
struct CPrintRequest;

// The dialogs of later subsystems that the main frame's commands open, and
// the report output services, behind one interface those subsystems
// implement. Absent, a dialog shows nothing and asks for nothing.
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

    // The records editor of estimators (kind 1) or customers (kind 2).
    virtual Requests RunRecordsBrowser(QWidget *parent, int kind) { return {}; }
    virtual Requests RunReports(QWidget *parent) { return {}; }
    // The price database browser of a resource kind (32, 64, 128, 256).
    virtual Requests RunPrices(int kind, bool aux) { return {}; }
    virtual void RunSettingsSheet(unsigned captionId, CVelmDoc *document, int flags) {}
    // The settings sheet opened from the print dialog of a print kind: the
    // print pages it shows are that printout's. By default the sheet with
    // the print flag.
    virtual void RunPrintSettingsSheet(unsigned captionId, CVelmDoc *document, int printKind)
    {
        RunSettingsSheet(captionId, document, 1);
    }
    virtual void RunAdminSettings() {}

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

    Requests RunRecordsBrowser(QWidget *parent, int kind) override { return m_next->RunRecordsBrowser(parent, kind); }
    Requests RunReports(QWidget *parent) override { return m_next->RunReports(parent); }
    Requests RunPrices(int kind, bool aux) override { return m_next->RunPrices(kind, aux); }
    void RunSettingsSheet(unsigned captionId, CVelmDoc *document, int flags) override
    {
        m_next->RunSettingsSheet(captionId, document, flags);
    }
    void RunPrintSettingsSheet(unsigned captionId, CVelmDoc *document, int printKind) override
    {
        m_next->RunPrintSettingsSheet(captionId, document, printKind);
    }
    void RunAdminSettings() override { m_next->RunAdminSettings(); }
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
