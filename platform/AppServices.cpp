#include "platform/AppState.h"

QString g_newDocumentTemplate = QStringLiteral("templates\\default.bin");
bool g_newDocumentIsObject = false;

namespace {
CBasicAppState g_basicState;
IAppState *g_state = nullptr;
} // namespace

void CBasicAppState::MarkActiveDocModified(int changeCode)
{
    // Only an active estimate takes marks, not the settings document.
    if (changeCode == 0 || !m_activeXml)
        return;
    ++m_markCount;
    m_lastCode = changeCode;
}

std::unique_ptr<IProgress> CBasicAppState::CreateProgress(const QString &caption)
{
    auto p = std::make_unique<CSilentProgress>();
    p->SetText(caption);
    return p;
}

IAppState &AppState() { return g_state ? *g_state : g_basicState; }
void SetAppState(IAppState *state) { g_state = state; }

XmlDocPtr GetActiveXml() { return AppState().GetActiveXml(); }
CVelmDoc *GetActiveDoc() { return AppState().GetActiveDoc(); }
void MarkActiveDocModified(int changeCode) { AppState().MarkActiveDocModified(changeCode); }
