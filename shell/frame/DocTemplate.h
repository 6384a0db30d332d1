#pragma once

#include <QMdiArea>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class CChildFrame;
class CVelmDoc;
struct QMetaObject;

// A multi-document template: one document kind with its resource id, its
// template string (the string of the same id: "\n"-separated window title,
// document name, the name of new documents, file filter, extension, file
// type id and name), the document class (CVelmDoc), the child frame
// (CChildFrame) and the view class. It owns its open documents; each has
// one or more frames in the main frame's MDI area.
class CMultiDocTemplate : public QObject
{
    Q_OBJECT
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    // The view class needs an invokable constructor taking the parent widget.
    CMultiDocTemplate(int resourceId, const QMetaObject *viewClass, QObject *parent = nullptr);
    ~CMultiDocTemplate() override;

    int GetResourceId() const { return m_nResourceId; }
    QString GetDocString(DocStringIndex index) const;
    // "Tāmes faili (*.vrv)": the filter of the file dialogs.
    QString GetFilter() const { return GetDocString(filterName); }
    // Whether the file's extension is the template's, in any case.
    bool MatchesExtension(const QString &path) const;

    const QMetaObject *GetViewClass() const { return m_pViewClass; }
    void SetViewClass(const QMetaObject *viewClass) { m_pViewClass = viewClass; }
    // Where the frames go; none leaves documents without windows.
    void SetMdiArea(QMdiArea *area) { m_area = area; }
    QMdiArea *GetMdiArea() const { return m_area; }
    // The menu bar contents while one of the template's windows is active.
    void SetSharedMenu(QMenu *menu) { m_menu = menu; }
    QMenu *GetSharedMenu() const { return m_menu; }

    // The template file and object flag of the next new document.
    void SetNewDocumentTemplate(const QString &templateName, bool objectDocument);
    // A new document (empty path) or the file, in a new window; none when
    // it could not be created or read (the document has told the user).
    CVelmDoc *OpenDocumentFile(const QString &path, bool makeVisible = true);
    // Another window with a new view of the document.
    CChildFrame *CreateNewFrame(CVelmDoc *doc);
    void InitialUpdateFrame(CChildFrame *frame, bool makeVisible = true);

    std::vector<CVelmDoc *> GetDocuments() const;
    bool OwnsDocument(const CVelmDoc *doc) const;
    std::vector<CChildFrame *> GetFrames(const CVelmDoc *doc) const;
    // The document goes, with its windows; it was asked about before.
    void CloseDocument(CVelmDoc *doc);
    void CloseAllDocuments();

private:
    int m_nResourceId;
    const QMetaObject *m_pViewClass;
    QPointer<QMdiArea> m_area;
    QPointer<QMenu> m_menu;
    std::vector<std::unique_ptr<CVelmDoc>> m_docs;
    std::vector<CChildFrame *> m_frames;
    QString m_strNewTemplate;
    bool m_bNewObject = false;
    int m_nUntitledCount = 0;

    friend class CChildFrame;
};
