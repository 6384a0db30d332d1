#pragma once

#include "platform/AppServices.h"

// The document of the running benchmark is the active one. With
// documentXml its XML is the active XML too; without, that stays the outer
// services' (none, with no document there).
class CActiveDocumentScope : public CAppServicesScope
{
public:
    explicit CActiveDocumentScope(CDocumentBase *doc = nullptr, bool documentXml = false);
    CDocumentBase *GetActiveDocument() override;
    XmlDocPtr GetActiveXml() override;
    void SetDocument(CDocumentBase *doc) { m_doc = doc; }

private:
    CDocumentBase *m_doc;
    bool m_documentXml;
};

// The same with nobody at the screen: a message takes its default answer.
class CUnattendedDocumentScope : public CActiveDocumentScope
{
public:
    using CActiveDocumentScope::CActiveDocumentScope;
    int ShowMessage(const QString &text, const QString &caption, unsigned type) override;
};
