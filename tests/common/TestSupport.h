#pragma once

#include "platform/AppServices.h"
#include "platform/DocumentBase.h"

#include <QString>
#include <QStringList>
#include <memory>

// The temporary root that the test main made for this run; the profile and
// the XDG folders lie below it.
QString TestRootDir();
// A fresh empty folder below the root.
QString MakeTestDir(const QString &name);
// Test data of the current test program.
QString TestDataPath(const QString &name);

// A document that only holds a DOM, for tests of what reaches a document:
// it counts the marks it takes.
class CTestDocument : public CDocumentBase
{
public:
    explicit CTestDocument(XmlDocPtr dom = MakeXmlDoc()) { m_pDom = std::move(dom); }
    void SetDom(XmlDocPtr dom) { m_pDom = std::move(dom); }

    void MarkModified(int changeCode) override;
    bool OnOpenDocument(const QString &) override { return false; }
    bool OnSaveDocument(const QString &) override { return false; }

    int MarkCount() const { return m_markCount; }
    int LastMarkCode() const { return m_lastCode; }
    // Forgets the marks and the modified flag.
    void ResetMarks();

private:
    int m_markCount = 0;
    int m_lastCode = 0;
};

// For a test's lifetime: the active document and the settings document.
// An active DOM given without its document gets a test document of its
// own, whose marks MarkCount counts.
class ScopedAppState : public CAppServicesScope
{
public:
    CDocumentBase *GetActiveDocument() override { return m_activeDoc; }
    XmlDocPtr GetActiveXml() override;
    XmlDocPtr GetSettingsXml() override { return m_settingsXml; }

    void SetActive(XmlDocPtr xml, CDocumentBase *doc = nullptr);
    void SetActiveDocument(CDocumentBase *doc) { SetActive(doc ? doc->GetDom() : nullptr, doc); }
    void SetSettingsXml(XmlDocPtr xml) { m_settingsXml = std::move(xml); }

    // Marks that reached the test document of the active DOM.
    int MarkCount() const { return m_ownDoc ? m_ownDoc->MarkCount() : 0; }
    int LastMarkCode() const { return m_ownDoc ? m_ownDoc->LastMarkCode() : 0; }
    void ResetMarks()
    {
        if (m_ownDoc)
            m_ownDoc->ResetMarks();
    }

private:
    XmlDocPtr m_activeXml;
    XmlDocPtr m_settingsXml;
    CDocumentBase *m_activeDoc = nullptr;
    std::unique_ptr<CTestDocument> m_ownDoc;
};

// What a document announces, one line per notice: "inserted 5 item",
// "removing 5", "removed 5 from data_file", "changed 5 name", "dom",
// "modified 1", "history", "views 7".
class CNoticeLog
{
public:
    explicit CNoticeLog(CDocumentBase &doc);
    const QStringList &Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};
