#pragma once

#include <QtGlobal>
#include <functional>
#include <pugixml.hpp>
#include <vector>

class CCatalogCursor;
class CDocView;
class CVelmDoc;
class QMetaObject;
class QObject;
class QString;
class QToolButton;
class QWidget;
struct CPrintRequest;

// The classes of the catalogue panes and of the find bar's form; the
// catalogue subsystem sets its own, until then empty panes stand in. Each
// needs an invokable constructor taking the parent widget.
struct CCatalogPaneClasses
{
    const QMetaObject *norms = nullptr;
    const QMetaObject *prices = nullptr;
    const QMetaObject *favourites = nullptr;
    const QMetaObject *findForm = nullptr;
};
void SetCatalogPaneClasses(const CCatalogPaneClasses &classes);
CCatalogPaneClasses GetCatalogPaneClasses();

// What panes, dialogs and views ask of the program's main window and of
// the program: the active document and view, the panes, the find bar and
// language bar, commands, the documents of a template, opening a file and
// the print view. Only the frame's own code knows the classes behind it.
class IVelmFrame
{
public:
    virtual ~IVelmFrame() = default;

    // The main window, to parent dialogs and to compare with a pane's window.
    virtual QWidget *GetWindow() = 0;

    virtual CDocView *GetActiveChildView() const = 0;
    // The active view when it is an estimate's.
    virtual CDocView *GetActiveVelmView() const = 0;
    virtual CVelmDoc *GetActiveVelmDoc() const = 0;

    // The panes of the catalogue tabs 1 and 2; none without them.
    virtual QWidget *GetPricesTree() const = 0;
    virtual QWidget *GetTemplatesTree() const = 0;
    // Shows the catalogue tab whose pane is of the class (or derives from it).
    virtual void ShowCatalogTab(const QMetaObject &paneClass) = 0;
    virtual void ToggleFindBar() = 0;
    virtual bool IsFindBarVisible() const = 0;
    // The language bar's texts of a catalogue record or node of a kind.
    virtual void ShowLanguageRecord(CCatalogCursor &record, int kind) = 0;
    virtual void ShowLanguageNode(pugi::xml_node node, int kind) = 0;

    // Routes a command as the menus do: the active view, the frame, the program.
    virtual bool RunCommand(int command) = 0;
    // Runs a command as a menu pick does: only while it is enabled.
    virtual void OnCommand(int command) = 0;
    // Calls back while the receiver lives when the arrow of the undo or
    // redo button was pressed.
    virtual void ConnectToolbarDropDown(QObject *receiver,
                                        std::function<void(int command, QToolButton *button)> call) = 0;

    // The open documents of the program's document template of a resource
    // id; none without the template.
    virtual std::vector<CVelmDoc *> GetTemplateDocuments(int resourceId) const = 0;
    // Opens a document as File Open does; none when it could not be opened.
    virtual CVelmDoc *OpenDocumentFile(const QString &path) = 0;
    // Opens the file in a window of the document template of a resource id;
    // none without the template or when it could not be opened.
    virtual CVelmDoc *OpenTemplateDocument(int resourceId, const QString &path) = 0;

    // Print and preview of the request's report in the frame's print view;
    // the owner gets its command back.
    virtual void PrintReportView(const CPrintRequest &request, QWidget *owner, int command) = 0;
    virtual void PreviewReportView(const CPrintRequest &request, QWidget *owner, int command) = 0;
};

// The main window of the running program; null when there is none. A main
// window installs itself when made and takes itself away when it goes.
IVelmFrame *VelmFrame();
void InstallVelmFrame(IVelmFrame *frame);
// The frame when the widget lies in its window; else null.
IVelmFrame *VelmFrameOf(const QWidget *widget);
