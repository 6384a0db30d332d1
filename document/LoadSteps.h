#pragma once

#include "platform/AppState.h"

#include <exception>

// A document that is being created or opened is not the active one yet, so
// the marks its writes make would reach whichever document is. While this
// lives, marks are kept here instead; everything else goes to the state
// that was installed.
class CMarkCapture : public IAppState
{
public:
    CMarkCapture() : m_outer(&AppState()) { SetAppState(this); }
    ~CMarkCapture() override { SetAppState(m_outer); }
    CMarkCapture(const CMarkCapture &) = delete;
    CMarkCapture &operator=(const CMarkCapture &) = delete;

    // The code of the last mark, 0 when none was made.
    int Code() const { return m_code; }

    XmlDocPtr GetActiveXml() override { return m_outer->GetActiveXml(); }
    CVelmDoc *GetActiveDoc() override { return m_outer->GetActiveDoc(); }
    void MarkActiveDocModified(int changeCode) override
    {
        if (changeCode != 0)
            m_code = changeCode;
    }
    XmlDocPtr GetSettingsXml() override { return m_outer->GetSettingsXml(); }
    std::unique_ptr<IProgress> CreateProgress(const QString &caption) override
    {
        return m_outer->CreateProgress(caption);
    }

private:
    IAppState *m_outer;
    int m_code = 0;
};

// Runs one step of bringing a document up to date on its own: a step that
// fails, or throws, is noted and the next one still runs.
template <typename F> void RunDocumentStep(bool &failed, F &&fn)
{
    bool ok = false;
    try {
        ok = fn();
    } catch (const std::exception &) {
        ok = false;
    }
    failed = failed || !ok;
}
