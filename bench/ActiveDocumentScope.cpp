/*
 * Implements the benchmarks' service scopes. The active document is whichever one was set. The
 * active XML is that document's DOM only when documentXml is set. Unattended messages return the
 * default answer for their type.
 */
#include "bench/ActiveDocumentScope.h"

#include "platform/DocumentBase.h"
#include "platform/MessageBox.h"

CActiveDocumentScope::CActiveDocumentScope(CDocumentBase *doc, bool documentXml)
    : m_doc(doc), m_documentXml(documentXml)
{
}

CDocumentBase *CActiveDocumentScope::GetActiveDocument()
{
    return m_doc;
}

XmlDocPtr CActiveDocumentScope::GetActiveXml()
{
    if (m_documentXml && m_doc)
        return m_doc->GetDom();
    return CAppServicesScope::GetActiveXml();
}

int CUnattendedDocumentScope::ShowMessage(const QString &, const QString &, unsigned type)
{
    return DefaultAnswer(type);
}
