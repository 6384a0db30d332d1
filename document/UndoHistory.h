#pragma once

#include "document/ChangeJournal.h"
#include "platform/XmlDom.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// Action codes of the undo history: the top four bits give the group, the
// low twelve the action. Items (0x2000) merge per item, cost records
// (0x3000) per item and record, document-level changes (0x4000) per action;
// structural actions (0x1000) never merge.
enum UndoAction : int {
    uaNewDocument = 0x1001,
    uaOpenDocument = 0x1002,
    uaImportExcel = 0x1003,
    uaDragItems = 0x1004,
    uaAddWork = 0x1100,
    uaAddCategory = 0x1101,
    uaAddSubtotal = 0x1102,
    uaDeleteItem = 0x1103,
    uaMoveItem = 0x1104,
    uaPasteItem = 0x1105,
    uaPasteSpecial = 0x1106,
    uaAddMaterial = 0x1200,
    uaAddLabour = 0x1201,
    uaAddMachinery = 0x1202,
    uaAddOther = 0x1203,
    uaAddAuxMaterial = 0x1204,
    uaAddAuxLabour = 0x1205,
    uaAddAuxMachinery = 0x1206,
    uaAddAuxOther = 0x1207,
    uaDeleteResource = 0x1208,
    uaMoveResource = 0x1209,
    uaItemName = 0x2001,
    uaItemEdit = 0x2002,
    uaResourceName = 0x3001,
    uaResourceEdit = 0x3002,
    uaDocumentHeader = 0x4000,
    uaOverheads = 0x4001,
    uaPerformance = 0x4002,
    uaAcceptanceActs = 0x4003,
    uaSchedule = 0x4004,
    uaTotalCorrection = 0x4005,
    uaByCostsTool = 0x4006,
    uaOffers = 0x4007,
    uaPriceGroups = 0x4008,
    uaPriceSync = 0x4009,
    uaFinanceDocuments = 0x400A,
    uaPageLayout = 0x400B,
    uaPriceProfiles = 0x400C,
};

namespace undo_detail {
class CPackedBytes;

// A text as another one with the bytes between a common prefix and a
// common suffix replaced.
struct CTextDelta
{
    qsizetype prefix = 0;
    qsizetype suffix = 0;
    QByteArray middle;
    std::shared_ptr<CPackedBytes> packed; // holds the middle when it is large
};
} // namespace undo_detail

// What an update handler decides about a command: the shell applies it to
// the menu entry and the toolbar button.
struct CCmdUIState
{
    bool enabled = false;
    QString text;
};

// The undo history of a document: its states, each with the action that
// produced it, two data words of the caller and a description.
//
// A history kept by its document (SetJournalled) records each step as the
// changes the document announced since the step before (CChangeJournal),
// and steps by replaying them: a step costs what its edit touched. A
// history on its own keeps whole-document snapshots instead: only the one
// at the current position as plain text, every other one as the difference
// from its neighbour towards the current position, large differences
// compressed in the background; restoring those is the caller's.
class CUndoHistory
{
public:
    CUndoHistory();
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory &) = delete;
    CUndoHistory &operator=(const CUndoHistory &) = delete;

    // The DOM to snapshot. A history belongs to one DOM: attaching
    // another starts it afresh.
    // The size hint (the file's size, say) spares the first snapshot the
    // growing of its buffer.
    void SetDocument(XmlDocPtr dom, qsizetype sizeHint = 0);
    XmlDocPtr GetDocument() const { return m_dom; }

    // From now on until the next SetDocument, steps are the changes noted
    // in Changes(), not snapshots.
    void SetJournalled(bool journalled) { m_journalled = journalled; }
    bool IsJournalled() const { return m_journalled; }
    // The changes since the present step, which the next Record takes.
    CChangeJournal &Changes() { return m_changes; }

    // Records the present state of the DOM after an edit; false (and
    // nothing recorded) with no DOM attached.
    bool Record(int code, int data1 = 0, int data2 = 0);
    // The same with the snapshot text made ahead by SerialiseAhead, while
    // the DOM stood as it stands now.
    bool Record(int code, int data1, int data2, QByteArray snapshot);
    // The snapshot text of the attached DOM, for Record. It only reads the
    // DOM, so it may run on another thread while nothing writes to it.
    QByteArray SerialiseAhead() const;
    static QString GetActionText(int code);
    // Data 1 of the present snapshot: the row the view has selected.
    void SetCurrentData(int data);

    void UpdateUndoUI(CCmdUIState &ui) const;
    void UpdateRedoUI(CCmdUIState &ui) const;

    int GetCurrent() const { return m_current; }
    int GetTop() const { return m_top; }
    int GetCount() const { return int(m_entries.size()); }
    // Empty or 0 for a position out of range.
    QString GetDescription(int pos) const;
    int GetData1(int pos) const;
    int GetData2(int pos) const;
    int GetLastAction() const { return m_lastAction; }
    // The snapshot text at a position; empty out of range.
    QByteArray GetSnapshotText(int pos) const;
    // The text of the snapshot at the current position, shared.
    QByteArray GetPresentText() const { return m_present; }

    // The restoring side: makes the position current (0 .. top), clears the
    // last action and data words, and gives the snapshot text to load.
    // False, and nothing changed, for a position out of range.
    bool MoveTo(int pos, QByteArray *text);
    // The same for a journalled history: the changes since the present step
    // are taken back, then the steps up to the position are replayed on
    // the DOM. False, and nothing changed, for a position out of range;
    // false as well when a change did not find its place.
    bool StepTo(int pos, IChangeReplayTarget *target);

private:
    struct Entry
    {
        undo_detail::CTextDelta delta; // unused at the current position
        // Journalled: the changes from the step before to this one.
        CChangeJournal changes;
        int data1 = 0;
        int data2 = 0;
    };

    bool RecordChanges(int code, int data1, int data2, bool merge, int limit);
    // Replays the steps between the positions on a DOM (the attached one,
    // or a copy of it).
    bool Replay(pugi::xml_node document, int from, int to, IChangeReplayTarget *target) const;
    QByteArray Serialise();
    bool RecordText(int code, int data1, int data2, QByteArray *snapshot);
    void Clear();
    void TrimToLimit(int limit);

    mutable std::vector<Entry> m_entries;
    std::vector<QString> m_descriptions;
    int m_current = -1;
    int m_top = -1;
    XmlDocPtr m_dom;
    int m_lastAction = 0;
    int m_lastData1 = 0;
    int m_lastData2 = 0;
    // The snapshot at the current position, and the buffer of an older
    // one kept for the next serialisation.
    QByteArray m_present;
    QByteArray m_spare;
    qsizetype m_sizeHint = 0;
    bool m_journalled = false;
    // Replaying turns the changes around in place; reading a snapshot
    // replays on a copy and turns them back.
    mutable CChangeJournal m_changes;
};

// Waits until every history's background compression has finished.
void WaitForUndoPacking();
