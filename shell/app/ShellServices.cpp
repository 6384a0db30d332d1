/*
 * Provides the interactive services of the running program through the application's main frame.
 * In an unattended run, progress and messages fall back to the CAppServices base, and no save path
 * is asked for. Every access to the frame checks for a missing application or frame first, so the
 * services also work before the main frame exists. The save dialog takes its file name, filter and
 * default suffix from the document template that matches the document.
 */
#include "shell/app/ShellServices.h"

#include "core/GlobalSettings.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/gui/MessageBoxDialog.h"
#include "shell/app/VelmApp.h"
#include "shell/common/AppSettings.h"
#include "shell/controls/ProgressPopup.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/MainFrame.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

CDocumentBase *CShellServices::GetActiveDocument()
{
    const CMainFrame *frame = m_pApp ? m_pApp->GetMainFrame() : nullptr;
    // Returns null when there is no application, no main frame or no active document.
    return frame ? frame->GetActiveVelmDoc() : nullptr;
}

// The program settings (settings.bin): the fallback of the active document
// and where the units are. Before they are loaded, the main source's.
XmlDocPtr CShellServices::GetSettingsXml()
{
    // The program settings document is preferred; g_Settings' document is used only until the
    // program settings are loaded.
    if (XmlDocPtr program = GetProgramSettingsDom())
        return program;
    return g_Settings.GetSettingsDom();
}

std::unique_ptr<IProgress> CShellServices::CreateProgress(const QString &caption)
{
    if (m_bUnattended)
        return CAppServices::CreateProgress(caption);
    return CreateProgressPopup(caption, m_pApp ? m_pApp->GetMainFrame() : nullptr);
}

int CShellServices::ShowMessage(const QString &text, const QString &caption, unsigned type)
{
    if (m_bUnattended)
        return CAppServices::ShowMessage(text, caption, type);
    return ShowMessageDialog(m_pApp ? m_pApp->GetMainFrame() : nullptr, text, caption, type);
}

int CShellServices::AskSaveChanges(const CDocumentBase &document)
{
    // Through the message helper, so that whoever answers messages answers this.
    return VelmMessageBox(LoadString(kIdsAskSaveChanges).replace(QStringLiteral("%s"), document.GetTitle()),
                          MB_YESNOCANCEL | MB_ICONWARNING);
}

QString CShellServices::AskSavePath(const CDocumentBase &document)
{
    // An empty path is also what a cancelled dialog returns.
    if (m_bUnattended)
        return {};
    const auto *doc = dynamic_cast<const CVelmDoc *>(&document);
    const CMultiDocTemplate *docTemplate = m_pApp && doc ? m_pApp->FindTemplateOf(doc) : nullptr;
    QString name = document.GetPathName();
    // A document that has never been saved is offered its title. The template's extension is
    // appended as is when the title has no suffix.
    if (name.isEmpty()) {
        name = document.GetTitle();
        if (docTemplate && QFileInfo(name).suffix().isEmpty())
            name += docTemplate->GetDocString(CMultiDocTemplate::filterExt);
    }
    QFileDialog dialog(m_pApp ? m_pApp->GetMainFrame() : nullptr, LoadString(kIdsSaveFileCaption), name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    if (docTemplate)
        filters << docTemplate->GetFilter();
    filters << LoadString(kIdsAllFilesFilter);
    dialog.setNameFilters(filters);
    if (docTemplate)
        dialog.setDefaultSuffix(docTemplate->GetDocString(CMultiDocTemplate::filterExt).mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void CShellServices::SetBusy(bool busy)
{
    // Qt stacks override cursors, so each SetBusy(true) has to be matched by one SetBusy(false).
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
