#pragma once

#include "platform/PrinterDefaults.h"
#include "platform/Progress.h"
#include "platform/XmlDom.h"

#include <QString>
#include <memory>
#include <optional>

class CDocumentBase;

// What the lower layers need of the running application, in one place:
// the active document, the program settings document, progress of long
// work, a busy cursor, messages and the questions of saving. The shell
// installs its own; without one the headless defaults below apply (no
// active document, messages to stderr with their default answers, the
// saving questions cancelled). Tests override parts of it with scopes.
class CAppServices
{
public:
    virtual ~CAppServices() = default;

    // The document of the active window, or none.
    virtual CDocumentBase *GetActiveDocument();
    // DOM of the active document; else the program settings document; else null.
    virtual XmlDocPtr GetActiveXml();
    // The program settings document, loaded at start-up, kept until exit.
    virtual XmlDocPtr GetSettingsXml();
    // Progress of long work; never null.
    virtual std::unique_ptr<IProgress> CreateProgress(const QString &caption);
    // Shows a message and returns the answer (IDOK, IDYES, ...).
    virtual int ShowMessage(const QString &text, const QString &caption, unsigned type);
    // Whether to save a modified document before it closes: IDYES, IDNO or IDCANCEL.
    virtual int AskSaveChanges(const CDocumentBase &document);
    // Where to save a document that has no file yet; empty when cancelled.
    virtual QString AskSavePath(const CDocumentBase &document);
    // The busy cursor of a long computation, on and off; calls nest.
    virtual void SetBusy(bool busy);
    // The printer the user chose for this run; none means the system's
    // default printer.
    virtual std::optional<CPrinterDefaults> GetSelectedPrinter() { return m_printer; }
    virtual void SetSelectedPrinter(const std::optional<CPrinterDefaults> &printer) { m_printer = printer; }

private:
    std::optional<CPrinterDefaults> m_printer;
};

// The installed services; the headless defaults until something installs
// others. Null restores the defaults.
CAppServices &AppServices();
void InstallAppServices(CAppServices *services);

// Overrides the installed services for its lifetime: everything it does
// not override goes to what was installed before. Scopes nest.
class CAppServicesScope : public CAppServices
{
public:
    CAppServicesScope();
    ~CAppServicesScope() override;
    CAppServicesScope(const CAppServicesScope &) = delete;
    CAppServicesScope &operator=(const CAppServicesScope &) = delete;

    CDocumentBase *GetActiveDocument() override { return m_outer->GetActiveDocument(); }
    XmlDocPtr GetActiveXml() override { return m_outer->GetActiveXml(); }
    XmlDocPtr GetSettingsXml() override { return m_outer->GetSettingsXml(); }
    std::unique_ptr<IProgress> CreateProgress(const QString &caption) override
    {
        return m_outer->CreateProgress(caption);
    }
    int ShowMessage(const QString &text, const QString &caption, unsigned type) override
    {
        return m_outer->ShowMessage(text, caption, type);
    }
    int AskSaveChanges(const CDocumentBase &document) override { return m_outer->AskSaveChanges(document); }
    QString AskSavePath(const CDocumentBase &document) override { return m_outer->AskSavePath(document); }
    void SetBusy(bool busy) override { m_outer->SetBusy(busy); }
    std::optional<CPrinterDefaults> GetSelectedPrinter() override { return m_outer->GetSelectedPrinter(); }
    void SetSelectedPrinter(const std::optional<CPrinterDefaults> &printer) override
    {
        m_outer->SetSelectedPrinter(printer);
    }

protected:
    CAppServices &Outer() { return *m_outer; }

private:
    CAppServices *m_outer;
    CAppServices *m_installedBefore;
};

XmlDocPtr GetActiveXml();
CDocumentBase *GetActiveDocument();

// The busy cursor while the outermost of nested computations runs; the
// counter is the computations' own.
class CWaitCursor
{
public:
    explicit CWaitCursor(int &depth) : m_depth(depth), m_services(AppServices())
    {
        if (m_depth++ == 0) {
            m_services.SetBusy(true);
            m_shown = true;
        }
    }
    ~CWaitCursor()
    {
        --m_depth;
        if (m_shown)
            m_services.SetBusy(false);
    }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;

private:
    int &m_depth;
    CAppServices &m_services;
    bool m_shown = false;
};
