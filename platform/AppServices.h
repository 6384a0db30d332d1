#pragma once

#include "platform/Progress.h"
#include "platform/XmlDom.h"

#include <QString>
#include <memory>

class CVelmDoc;

// What the lower layers need of the running application: the active
// estimate, the program settings document, marking the active estimate
// modified and progress of long work. The shell implements it; tests set
// a CBasicAppState directly.
class IAppState
{
public:
    virtual ~IAppState() = default;
    // DOM of the active estimate; else the program settings document; else null.
    virtual XmlDocPtr GetActiveXml() = 0;
    // The estimate of the active window, or none.
    virtual CVelmDoc *GetActiveDoc() = 0;
    // A code of 0, or no active estimate, does nothing.
    virtual void MarkActiveDocModified(int changeCode) = 0;
    // The program settings document, loaded at start-up, kept until exit.
    virtual XmlDocPtr GetSettingsXml() = 0;
    // Progress of long work; never null.
    virtual std::unique_ptr<IProgress> CreateProgress(const QString &caption) = 0;
};

// Plain state: an active estimate DOM (optionally with its document), the
// settings document, and a callback for marks.
class CBasicAppState : public IAppState
{
public:
    XmlDocPtr GetActiveXml() override { return m_activeXml ? m_activeXml : m_settingsXml; }
    CVelmDoc *GetActiveDoc() override { return m_activeDoc; }
    void MarkActiveDocModified(int changeCode) override;
    XmlDocPtr GetSettingsXml() override { return m_settingsXml; }
    std::unique_ptr<IProgress> CreateProgress(const QString &caption) override;

    // The active estimate: its DOM and, when there is one, its document.
    void SetActive(XmlDocPtr xml, CVelmDoc *doc = nullptr)
    {
        m_activeXml = std::move(xml);
        m_activeDoc = doc;
    }
    void SetSettingsXml(XmlDocPtr xml) { m_settingsXml = std::move(xml); }

    // How many marks reached an active estimate, and the last code.
    int MarkCount() const { return m_markCount; }
    int LastMarkCode() const { return m_lastCode; }
    void ResetMarks() { m_markCount = m_lastCode = 0; }

private:
    XmlDocPtr m_activeXml;
    XmlDocPtr m_settingsXml;
    CVelmDoc *m_activeDoc = nullptr;
    int m_markCount = 0;
    int m_lastCode = 0;
};

// The installed state; a CBasicAppState with nothing active until the
// shell or a test installs another.
IAppState &AppState();
void SetAppState(IAppState *state);

XmlDocPtr GetActiveXml();
CVelmDoc *GetActiveDoc();
void MarkActiveDocModified(int changeCode);

// Set by the shell before it asks for a new document: the template file,
// relative to the program folder, and whether it is an object estimate.
extern QString g_newDocumentTemplate;
extern bool g_newDocumentIsObject;
