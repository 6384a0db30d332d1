#pragma once

#include <QString>
#include <vector>

class CDocumentBase;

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

// The questions of saving that only the shell can ask: whether to save a
// modified document before it closes, and where to save one that has no
// file yet. The shell installs its own; tests script them.
class IDocumentPrompts
{
public:
    virtual ~IDocumentPrompts() = default;
    // IDYES, IDNO or IDCANCEL.
    virtual int AskSaveChanges(const CDocumentBase &document) = 0;
    // The chosen path, or empty when the user cancels.
    virtual QString AskSavePath(const CDocumentBase &document) = 0;
};

// Null restores the headless default, which cancels both questions.
void SetDocumentPrompts(IDocumentPrompts *prompts);
IDocumentPrompts *DocumentPrompts();

// The document half of the document/view layer: path name, title, the
// modified flag, the views, and the open, save and close sequence that the
// shell's document templates and frames drive.
class CDocumentBase
{
public:
    CDocumentBase() = default;
    virtual ~CDocumentBase() = default;
    CDocumentBase(const CDocumentBase &) = delete;
    CDocumentBase &operator=(const CDocumentBase &) = delete;

    const QString &GetPathName() const { return m_strPathName; }
    // Also makes the file name the title.
    virtual void SetPathName(const QString &path);
    const QString &GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString &title) { m_strTitle = title; }

    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    void AddView(IVelmDocView *view);
    void RemoveView(IVelmDocView *view);
    IVelmDocView *GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    const std::vector<IVelmDocView *> &GetViews() const { return m_views; }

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

protected:
    // After a successful open: the file becomes the document's.
    virtual void OnDocumentOpened(const QString &path) { SetPathName(path); }
    void ClearPathName() { m_strPathName.clear(); }

private:
    QString m_strPathName;
    QString m_strTitle;
    bool m_bModified = false;
    std::vector<IVelmDocView *> m_views;
};
