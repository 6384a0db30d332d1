/*
 * Holds the headless defaults of CAppServices and a process-wide pointer to the installed
 * services. AppServices returns that pointer's target, or a static default object while it is
 * null. A CAppServicesScope installs itself for its lifetime and restores the previous pointer
 * when destroyed, so scopes must end in reverse order. The free functions forward to whatever is
 * installed at the time of the call.
 */
#include "platform/AppServices.h"

#include "platform/DocumentBase.h"
#include "platform/MessageBox.h"

#include <cstdio>

namespace {
CAppServices g_defaults;
CAppServices *g_installed = nullptr;
} // namespace

CDocumentBase *CAppServices::GetActiveDocument()
{
    return nullptr;
}

XmlDocPtr CAppServices::GetActiveXml()
{
    if (CDocumentBase *doc = GetActiveDocument())
        if (XmlDocPtr dom = doc->GetDom())
            return dom;
    return GetSettingsXml();
}

XmlDocPtr CAppServices::GetSettingsXml()
{
    return {};
}

std::unique_ptr<IProgress> CAppServices::CreateProgress(const QString &caption)
{
    auto p = std::make_unique<CSilentProgress>();
    p->SetText(caption);
    return p;
}

int CAppServices::ShowMessage(const QString &text, const QString &caption, unsigned type)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    return DefaultAnswer(type);
}

// Without a shell nobody can answer: a modified document stays open and an
// unnamed one is not saved.
int CAppServices::AskSaveChanges(const CDocumentBase &)
{
    return IDCANCEL;
}
QString CAppServices::AskSavePath(const CDocumentBase &)
{
    return {};
}

void CAppServices::SetBusy(bool) {}

CAppServices &AppServices()
{
    return g_installed ? *g_installed : g_defaults;
}
void InstallAppServices(CAppServices *services)
{
    g_installed = services;
}

// m_outer is read before the scope installs itself, so forwarding reaches the previous services
// and never the scope itself.
CAppServicesScope::CAppServicesScope() : m_outer(&AppServices()), m_installedBefore(g_installed)
{
    InstallAppServices(this);
}

CAppServicesScope::~CAppServicesScope()
{
    InstallAppServices(m_installedBefore);
}

XmlDocPtr GetActiveXml()
{
    return AppServices().GetActiveXml();
}
CDocumentBase *GetActiveDocument()
{
    return AppServices().GetActiveDocument();
}
