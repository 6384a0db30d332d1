#pragma once

#include "platform/XmlDom.h"
#include "shell/common/FrameServices.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <pugixml.hpp>

class CDocView;
class CEstimateCalc;
class CVelmDoc;
class QWidget;

// What a command runs on: the window it was picked in (the parent of its
// dialogs) and, when that is a document's view, the view, its document and
// its selection. Whatever the caller has no part of stays null.
struct CCommandContext
{
    QWidget *window = nullptr;
    CDocView *view = nullptr;
    CVelmDoc *document = nullptr;
    // The element the command works on, the view's current item; null for
    // the whole document.
    pugi::xml_node item;
    // The data the undo step of the command goes with: the current item's id.
    int undoData = 0;
    // The estimate view's calculator, for the commands that work on its totals.
    CEstimateCalc *calc = nullptr;
};

// What a command answers the caller, which does its own part around it (the
// fields stored before, the undo step and the refresh after, the reports).
struct CCommandResult
{
    CCommandResult() = default;
    explicit CCommandResult(int answer) : code(answer) {}

    // 0 when it did nothing (cancelled), 1 when it did its work (OK, a
    // change made); a command that answers more says so where it registers.
    int code = 0;
    // The report output its dialog asked for when it closed, and whether it
    // chose its alternative printout.
    CFrameServices::Requests output;
    bool alternative = false;
    // The changes a dialog leaves to the caller, to be written within the
    // caller's edit scope; empty when there are none.
    std::function<void()> write;
    // What the command made for the caller: a document (imported rows), the
    // element it is meant for (0: the document's root), and why it failed.
    XmlDocPtr data;
    int targetId = 0;
    QString error;
};

using CommandHandler = std::function<CCommandResult(const CCommandContext &context)>;

// The answer of a browsing dialog that closed: it did its work, with the
// printout or export it asked for.
template <class Dialog> CCommandResult PrintOrExportAsked(const Dialog &dialog)
{
    CCommandResult result(1);
    result.output.print = dialog.IsPrintRequested();
    result.output.exportHtml = dialog.IsExportRequested();
    return result;
}

// The commands that a library owns, by command id, as each library registers
// them at start-up; the views and the frame look a command up where the user
// picks it instead of knowing the library that serves it.
class CCommandRegistry
{
public:
    // A later registration of the id replaces the one before.
    void Register(int command, CommandHandler handler);
    void Unregister(int command);
    // The command's handler; empty when none is registered.
    CommandHandler Find(int command) const;
    bool Has(int command) const { return bool(Find(command)); }
    // Runs the command; nothing when none is registered.
    std::optional<CCommandResult> Run(int command, const CCommandContext &context) const;

private:
    std::map<int, CommandHandler> m_handlers;
};

// The program's commands.
CCommandRegistry &Commands();
