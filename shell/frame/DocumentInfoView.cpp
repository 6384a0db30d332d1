/*
 * A placeholder view shows the document's title in large bold type with the name of its kind below
 * it; OnUpdate refreshes both. The kind name comes from the document DOM through DocumentKindName.
 * When that gives no name, it comes from the document-name field of the enclosing frame's
 * template.
 */
#include "shell/frame/DocumentInfoView.h"

#include "core/DocumentKind.h"
#include "document/VelmDoc.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/DocTemplate.h"

#include <QLabel>
#include <QVBoxLayout>

// dkSimple and dkReport take field 1 (the document name) of their template string; the other three
// kinds have strings of their own.
QString DocumentKindName(int kind)
{
    // The document name field of a template string.
    const auto docName = [](unsigned templateId) { return LoadString(templateId).section(QLatin1Char('\n'), 1, 1); };
    switch (kind) {
    case dkEstimate:
        return LoadString(kIdsLocalEstimate);
    case dkSimple:
        return docName(kIdsTemplateEstimate);
    case dkMulti:
        return LoadString(kIdsSummaryEstimate);
    case dkReport:
        return docName(kIdsTemplateReport);
    case dkObject:
        return LoadString(kIdsObjectEstimate);
    default:
        return {};
    }
}

CDocumentInfoView::CDocumentInfoView(QWidget *parent) : CDocView(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    // The title is 1.3 times the default size: 9 points becomes 11.7.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_title->setFont(bold);
    m_kind = new QLabel(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_title);
    layout->addWidget(m_kind);
    layout->addStretch(1);
}

// Sender and hint are ignored: any update rebuilds both labels from the document.
void CDocumentInfoView::OnUpdate(const void *, qintptr)
{
    CVelmDoc *doc = GetDocument();
    m_title->setText(doc ? doc->GetTitle() : QString());
    // Without a document or a DOM the kind stays empty.
    QString kind = doc && doc->GetDom() ? DocumentKindName(GetDocumentKind(*doc->GetDom())) : QString();
    // Procurement orders carry no kind of their own: their template names them.
    if (kind.isEmpty() && doc)
        if (const CChildFrame *frame = GetParentFrame(this); frame && frame->GetDocTemplate())
            kind = frame->GetDocTemplate()->GetDocString(CMultiDocTemplate::docName);
    m_kind->setText(kind);
}

// Both getters return the label texts as the last OnUpdate set them.
QString CDocumentInfoView::GetTitleText() const
{
    return m_title->text();
}

QString CDocumentInfoView::GetKindText() const
{
    return m_kind->text();
}
