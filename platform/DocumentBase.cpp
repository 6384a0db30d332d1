#include "document/DocumentBase.h"

#include "platform/MessageBox.h"

#include <QFileInfo>
#include <algorithm>

namespace {
IDocumentPrompts *g_prompts = nullptr;
}

void SetDocumentPrompts(IDocumentPrompts *prompts)
{
    g_prompts = prompts;
}
IDocumentPrompts *DocumentPrompts()
{
    return g_prompts;
}

void CDocumentBase::SetPathName(const QString &path)
{
    m_strPathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(path).fileName());
}

void CDocumentBase::AddView(IVelmDocView *view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocumentBase::RemoveView(IVelmDocView *view)
{
    std::erase(m_views, view);
}

bool CDocumentBase::OnNewDocument()
{
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

void CDocumentBase::OnCloseDocument()
{
    m_views.clear();
}

bool CDocumentBase::SaveModified()
{
    if (!IsModified())
        return true;
    // Without a shell nobody can answer: keep the document open.
    const int answer = g_prompts ? g_prompts->AskSaveChanges(*this) : IDCANCEL;
    if (answer == IDNO)
        return true;
    if (answer != IDYES)
        return false;
    return DoFileSave();
}

bool CDocumentBase::OpenDocumentFile(const QString &path)
{
    if (!OnOpenDocument(path))
        return false;
    OnDocumentOpened(path);
    return true;
}

bool CDocumentBase::DoSave(const QString &path, bool replace)
{
    QString target = path;
    if (target.isEmpty()) {
        target = g_prompts ? g_prompts->AskSavePath(*this) : QString();
        if (target.isEmpty())
            return false;
    }
    if (!OnSaveDocument(target))
        return false;
    if (replace)
        SetPathName(target);
    return true;
}
