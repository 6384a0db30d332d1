#pragma once

#include "platform/DocumentNotifier.h"
#include "platform/XmlDom.h"

#include <QString>
#include <vector>

// What a document needs of a view that shows it.
class IVelmDocView
{
public:
    virtual ~IVelmDocView() = default;
    // The view's field exchange. With saveAndValidate set it moves the
    // fields into the document; false when a field holds an invalid value
    // (the view has then told the user).
    virtual bool UpdateData(bool saveAndValidate) = 0;
};

// The document half of the document/view layer: path name, title, the
// modified flag, the views, its DOM, the change notices, and the open, save
// and close sequence that the shell's document templates and frames drive.
//
// Every live document is known, so that a write through the XML layer
// marks and announces the document whose DOM holds the written node, not
// merely the active one.
class CDocumentBase
{
public:
    CDocumentBase();
    virtual ~CDocumentBase();
    CDocumentBase(const CDocumentBase &) = delete;
    CDocumentBase &operator=(const CDocumentBase &) = delete;

    const QString &GetPathName() const { return m_strPathName; }
    // Also makes the file name the title.
    virtual void SetPathName(const QString &path);
    const QString &GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString &title) { m_strTitle = title; }

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true);
    // A change mark from an edit (codes as the undo actions give them); 0
    // does nothing. Marks are dropped while defaults are being filled in.
    virtual void MarkModified(int changeCode);

    XmlDocPtr GetDom() const { return m_pDom; }
    CDocumentNotifier &Notifier() { return m_notifier; }

    void AddView(IVelmDocView *view);
    void RemoveView(IVelmDocView *view);
    IVelmDocView *GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    const std::vector<IVelmDocView *> &GetViews() const { return m_views; }
    // Asks the views to refresh; rides on the notifier.
    void UpdateAllViews(const void *sender, qintptr hint = 0);

    // Empties the path and clears the modified flag.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString &path) = 0;
    virtual bool OnSaveDocument(const QString &path) = 0;
    // Detaches the views; the shell destroys their windows.
    virtual void OnCloseDocument();
    // Asks about a modified document: true when it may close.
    virtual bool SaveModified();

    // Opens a file as a document template does: load, then adopt the path.
    bool OpenDocumentFile(const QString &path);
    // Saves to the path, or to a path the user chooses when it is empty;
    // with replace set the document takes the new path.
    bool DoSave(const QString &path, bool replace = true);
    bool DoFileSave() { return DoSave(m_strPathName); }

    // The live document whose DOM holds the node, or none.
    static CDocumentBase *FindOwner(pugi::xml_node node);

    // Change notices; silent while the document is quiet.
    bool IsQuiet() const { return m_nQuiet > 0; }
    // How many changes of the DOM were noted, quiet or not.
    quint64 GetChangeCount() const { return m_nChanges; }
    void NotifyInserted(pugi::xml_node element);
    // With the element's id already at hand.
    void NotifyInserted(pugi::xml_node element, int id);
    void NotifyAboutToBeRemoved(pugi::xml_node element);
    void NotifyRemoved(pugi::xml_node parent, int id);
    void NotifyChanged(pugi::xml_node element, const char *attribute);
    // Before an attribute of the element (its name) or its text (null
    // name) changes; announces nothing, but a document that keeps a record
    // of its changes takes the value as it was.
    void NotifyChanging(pugi::xml_node element, const char *attribute);
    void NotifyDomReplaced();
    void NotifyUndoHistoryChanged();

    // While one lives, the document announces nothing (it is being created
    // or opened, and nobody may rely on its nodes yet).
    class CQuiet
    {
    public:
        explicit CQuiet(CDocumentBase &doc) : m_doc(doc) { ++m_doc.m_nQuiet; }
        ~CQuiet() { --m_doc.m_nQuiet; }
        CQuiet(const CQuiet &) = delete;
        CQuiet &operator=(const CQuiet &) = delete;

    private:
        CDocumentBase &m_doc;
    };
    // While one lives, marks are dropped: the writes fill in defaults and
    // are no edit of the user's.
    class CNoMarks
    {
    public:
        explicit CNoMarks(CDocumentBase &doc) : m_doc(doc) { ++m_doc.m_nNoMarks; }
        ~CNoMarks() { --m_doc.m_nNoMarks; }
        CNoMarks(const CNoMarks &) = delete;
        CNoMarks &operator=(const CNoMarks &) = delete;

    private:
        CDocumentBase &m_doc;
    };

protected:
    // Every change of the DOM as the notices give it, quiet or not, for a
    // document that records them (its undo steps).
    virtual void JournalInserted(pugi::xml_node) {}
    virtual void JournalRemoving(pugi::xml_node) {}
    virtual void JournalChanging(pugi::xml_node, const char *) {}
    virtual void JournalChanged(pugi::xml_node, const char *) {}

    // After a successful open: the file becomes the document's.
    virtual void OnDocumentOpened(const QString &path) { SetPathName(path); }
    void ClearPathName() { m_strPathName.clear(); }
    bool MarksDropped() const { return m_nNoMarks > 0; }

    XmlDocPtr m_pDom;

private:
    QString m_strPathName;
    QString m_strTitle;
    bool m_bModified = false;
    int m_nQuiet = 0;
    int m_nNoMarks = 0;
    quint64 m_nChanges = 0;
    std::vector<IVelmDocView *> m_views;
    CDocumentNotifier m_notifier;
};

// The element id the notices carry: its "id" attribute, 0 without one.
int NoticeId(pugi::xml_node element);

// What the XML layer reports of its writes: each reaches the live document
// whose DOM holds the node (marks only with a non-zero code); nodes of no
// document, the settings document's among them, reach nobody.
void MarkNodeModified(pugi::xml_node node, int changeCode);
void NoteElementInserted(pugi::xml_node element, bool markModified);
void NoteElementRemoving(pugi::xml_node element);
void NoteElementRemoved(pugi::xml_node parent, int id, bool markModified);
void NoteElementChanged(pugi::xml_node element, const char *attribute, bool markModified);
// Before the attribute (or, with a null name, the text) of the element changes.
void NoteElementChanging(pugi::xml_node element, const char *attribute);
