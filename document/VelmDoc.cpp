#include "document/VelmDoc.h"

#include "core/Dates.h"
#include "core/DocumentKind.h"
#include "core/FeatureCounters.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/Integrity.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
constexpr const char *kDefaultTemplate = "templates\\default.bin";

// Autosave copies that open documents hold, so that two documents with the
// same title never write over each other's copy.
QSet<QString> &ClaimedAutosavePaths()
{
    static QSet<QString> paths;
    return paths;
}

QString Stamp(double oleDate)
{
    return FormatNumber(oleDate, 10);
}

void CountNewDocument(int kind)
{
    switch (kind) {
    case dkEstimate:
        CountFeatureUse(272);
        break;
    case dkMulti:
        CountFeatureUse(304);
        break;
    case dkReport:
        CountFeatureUse(320);
        break;
    case dkObject:
        CountFeatureUse(288);
        break;
    default:
        break;
    }
}
} // namespace

double OleDateNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return DayNumber(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

CVelmDoc::CVelmDoc() : m_dtEditStart(OleDateNow()) {}

CVelmDoc::~CVelmDoc()
{
    // Copies stay on disk for recovery; only the claims go.
    for (const QString &path : std::as_const(m_listAutosaveFiles))
        ClaimedAutosavePaths().remove(path);
    FreeNodeCache();
}

void CVelmDoc::SetNewDocumentTemplate(const QString &templateName, bool objectDocument)
{
    m_strNewTemplate = templateName;
    m_bObjectDocument = objectDocument;
}

void CVelmDoc::NewDom()
{
    FreeNodeCache();
    m_pDom = MakeXmlDoc();
}

bool CVelmDoc::OnNewDocument()
{
    if (!CDocumentBase::OnNewDocument())
        return false;
    // Filling in a new document is no edit: it stays unmodified.
    const CQuiet quiet(*this);
    const CNoMarks noMarks(*this);
    NewDom();
    QString name = m_strNewTemplate;
    if (name.isEmpty())
        name = QString::fromLatin1(kDefaultTemplate);
    if (!XmlLoadFile(GetModuleFolderPath(name), m_pDom))
        return false;
    const int kind = GetDocumentKind(*m_pDom);
    m_bObjectDocument = kind == dkObject;
    CountNewDocument(kind);
    InitNewDocument();
    RebuildNodeCache(nullptr);
    StartUndoHistory(uaNewDocument);
    return true;
}

bool CVelmDoc::OnOpenDocument(const QString &path)
{
    const QFileInfo info(path);
    m_strRecoveredTitle.clear();
    m_strRecoveredSource.clear();
    if (info.suffix().compare(QLatin1String("vqx"), Qt::CaseInsensitive) == 0) {
        m_strRecoveredTitle = QStringLiteral("%1 (recovered)").arg(info.completeBaseName());
        m_strRecoveredSource = info.absoluteFilePath();
    }
    std::unique_ptr<IProgress> progress = AppServices().CreateProgress(MessageCaption());
    progress->SetText(LoadString(kIdsOpeningDocument));

    const CQuiet quiet(*this);
    NewDom();
    int status = 0;
    if (XmlLoadFile(path, m_pDom, &status)) {
        const int kind = GetDocumentKind(*m_pDom);
        m_bObjectDocument = kind == dkObject;
        if (kind != dkReport)
            ImportSettingsNodes(progress.get());
        RebuildNodeCache(progress.get());
        StartUndoHistory(uaOpenDocument);
        return true;
    }
    m_strRecoveredTitle.clear();
    m_strRecoveredSource.clear();
    if (!m_bSilentLoad) {
        progress->Hide();
        if (status == 1)
            VelmMessageBox(kIdsDocumentReadError);
        else
            VelmMessageBox(kIdsDocumentMissing, MB_ICONWARNING);
        progress->Show();
    }
    return false;
}

void CVelmDoc::OnDocumentOpened(const QString &path)
{
    if (m_strRecoveredTitle.isEmpty()) {
        CDocumentBase::OnDocumentOpened(path);
        return;
    }
    // A recovered copy is not the user's file: the first save asks where
    // to put it.
    ClearPathName();
    SetTitle(m_strRecoveredTitle);
    SetModifiedFlag(true);
}

bool CVelmDoc::OnSaveDocument(const QString &path)
{
    // A view stores its fields first; a document without one (a tool, a
    // worker) saves what it holds.
    if (IVelmDocView *view = GetFirstView(); view && !view->UpdateData(true))
        return false;
    if (!m_pDom)
        return false;
    // Problems are reported, never repaired, and never stop the save.
    if (GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_integrity"), 1) != 0)
        CheckIntegrity(this, false, true, true);

    // The stamps go into the file, but stay in the document only when the
    // write succeeds.
    const double now = OleDateNow();
    pugi::xml_node document = m_pDom->child("data_file").child("general").child("document");
    std::vector<XmlSavedAttr> saved;
    if (document) {
        for (const char *name : {"doc_last_saved_version", "doc_last_saved", "doc_edit_time"})
            saved.push_back(XmlRememberAttr(document, name));
        XmlSetAttr(document, "doc_last_saved_version", LoadString(kIdsVersionText), false);
        XmlSetAttr(document, "doc_last_saved", Stamp(now), false);
        const double editTime = XmlAttrNumber(document, "doc_edit_time") + (now - m_dtEditStart);
        XmlSetAttr(document, "doc_edit_time", Stamp(editTime), false);
    }

    if (!SaveToFile(path, false)) {
        for (const XmlSavedAttr &s : saved)
            XmlRestoreAttr(document, s);
        VelmMessageBox(kIdsDocumentSaveFailed, MB_ICONWARNING);
        return false;
    }
    if (document)
        m_dtEditStart = now;
    SetModifiedFlag(false);
    m_nEdited = 0;
    // The recovered work is safe in a file of the user's now.
    if (!m_strRecoveredSource.isEmpty()) {
        QFile::remove(m_strRecoveredSource);
        m_strRecoveredSource.clear();
        m_strRecoveredTitle.clear();
    }
    return true;
}

bool CVelmDoc::SaveToFile(const QString &path, bool clearPending)
{
    if (!m_pDom || path.isEmpty())
        return false;
    // Streamed to the file as it is serialised; the old file is replaced
    // only after a complete write, and a short write (a full disk) fails.
    if (!XmlSaveFile(*m_pDom, path))
        return false;
    if (clearPending)
        m_nAutosavePending = 0;
    return true;
}

QString CVelmDoc::AutosavePath(const QString &folder) const
{
    QString base = GetTitle();
    if (base.isEmpty())
        base = LoadString(kIdsUnnamed);
    base.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString dir = WithTrailingSeparator(folder);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(n);
        const QString path = dir + name + QStringLiteral(".VQX");
        if (m_listAutosaveFiles.contains(path))
            return path;
        // Another document's copy, or one left for recovery, is not ours to overwrite.
        if (!ClaimedAutosavePaths().contains(path) && !QFileInfo::exists(path))
            return path;
    }
}

bool CVelmDoc::AutoSave()
{
    if (m_nAutosavePending == 0)
        return true;
    const QString folder = GetAutosaveFolder();
    if (folder.isEmpty())
        return false;
    const QString path = AutosavePath(folder);
    if (!SaveToFile(path, true))
        return false;
    // The new copy is complete: the older ones can go.
    for (const QString &old : std::as_const(m_listAutosaveFiles)) {
        if (old == path)
            continue;
        QFile::remove(old);
        ClaimedAutosavePaths().remove(old);
    }
    m_listAutosaveFiles = QStringList{path};
    ClaimedAutosavePaths().insert(path);
    return true;
}

void CVelmDoc::RemoveAutosaveCopies()
{
    for (const QString &path : std::as_const(m_listAutosaveFiles)) {
        QFile::remove(path);
        ClaimedAutosavePaths().remove(path);
    }
    m_listAutosaveFiles.clear();
    if (!m_strRecoveredSource.isEmpty()) {
        QFile::remove(m_strRecoveredSource);
        m_strRecoveredSource.clear();
    }
}

void CVelmDoc::OnCloseDocument()
{
    RemoveAutosaveCopies();
    CDocumentBase::OnCloseDocument();
}

bool CVelmDoc::SaveModified()
{
    IVelmDocView *view = GetFirstView();
    if (!view || view->UpdateData(true))
        return CDocumentBase::SaveModified();
    return VelmMessageBox(kIdsCloseWithoutSaving, MB_YESNO) == IDYES;
}

bool CVelmDoc::SetDom(XmlDocPtr dom)
{
    FreeNodeCache();
    m_pDom = std::move(dom);
    m_bObjectDocument = m_pDom && GetDocumentKind(*m_pDom) == dkObject;
    RebuildNodeCache(nullptr);
    StartUndoHistory(uaOpenDocument);
    NotifyDomReplaced();
    NotifyUndoHistoryChanged();
    return true;
}

void CVelmDoc::MarkModified(int changeCode)
{
    if (changeCode == 0 || MarksDropped())
        return;
    m_nEdited = changeCode;
    m_nAutosavePending = changeCode;
    SetModifiedFlag(true);
}

bool CVelmDoc::RecordUndo(int code, int data1, int data2)
{
    if (!m_undo.Record(code, data1, data2))
        return false;
    NotifyUndoHistoryChanged();
    return true;
}

void CVelmDoc::StartUndoHistory(int code)
{
    // The history records the changes the document announces from here
    // on: nothing of the whole document is written for it. A history
    // always starts afresh, also on the DOM it had.
    m_undo.SetDocument(nullptr);
    m_undo.SetDocument(m_pDom);
    m_undo.SetJournalled(true);
    m_undo.Changes().Clear();
    m_undo.Record(code);
}
