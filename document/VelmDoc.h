#pragma once

#include "document/NodeCacheMap.h"
#include "document/NodeInfo.h"
#include "document/UndoHistory.h"
#include "platform/DocumentBase.h"
#include "platform/XmlDom.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

class CEstimateCalc;
class IProgress;

// The estimate document of every document kind (estimates, summary and
// object estimates, report documents, procurement orders): one XML DOM in
// the estimate format, with the id-to-node cache and the undo history
// derived from it.
class CVelmDoc : public CDocumentBase, private IChangeReplayTarget
{
public:
    CVelmDoc();
    ~CVelmDoc() override;

    // The template that the next OnNewDocument loads, relative to the
    // program folder, and whether it makes an object estimate; an empty
    // name is the standard estimate template.
    void SetNewDocumentTemplate(const QString &templateName, bool objectDocument);

    bool OnNewDocument() override;
    bool OnOpenDocument(const QString &path) override;
    bool OnSaveDocument(const QString &path) override;
    // Closing after the save question (saved or discarded): the document's
    // autosave copies go, and so does the copy it was recovered from.
    void OnCloseDocument() override;
    bool SaveModified() override;

    // Makes the DOM the document's and builds the cache from it.
    bool SetDom(XmlDocPtr dom);
    // Writes the DOM; the old file is replaced only after a complete write.
    bool SaveToFile(const QString &path, bool clearPending);
    // Writes an autosave copy when an edit is pending since the last one.
    bool AutoSave();
    // Fills a freshly loaded template with the user's defaults; leaves the
    // modified flag alone. A step that fails is reported, the others run.
    void InitNewDocument();
    // Brings an opened document up to the present format; its marks go to
    // this document. False (after a message) when a step failed.
    bool ImportSettingsNodes(IProgress *progress);
    // Converts old work-performance entries; false, with the document as it
    // was, when the conversion could not be completed.
    bool UpgradeVersion(pugi::xml_node document, IProgress *progress);
    // Takes the steps back (or makes them again) in the DOM, the cache
    // following and every change announced; the id of the row to select,
    // or nothing when the step is out of reach.
    std::optional<int> UndoRedo(bool undo, int steps);
    // What the last UndoRedo touched: the ids of the items whose own
    // elements changed (the parent of a removed item among them), and
    // whether anything outside the items changed.
    const std::vector<int> &GetReplayedItems() const { return m_replayedItems; }
    bool ReplayReachedBeyondItems() const { return m_bReplayBeyondItems; }
    // A change mark for this document; a code of 0 does nothing.
    void MarkModified(int changeCode) override;

    // Records the present state as one undo step and announces it; false
    // (nothing recorded) without a DOM.
    bool RecordUndo(int code, int data1 = 0, int data2 = 0);
    // Data 1 of the present snapshot: the row the view has selected.
    void SetUndoCurrentData(int data) { m_undo.SetCurrentData(data); }
    const CUndoHistory &GetUndoHistory() const { return m_undo; }

    // Node cache.
    CNodeInfo *FindCachedNode(int id) const;
    pugi::xml_node GetItemById(int id);
    int NewUniqueId() const;
    // While one is open, the document draws its fresh ids a run ahead and
    // fetches the table slots they will take before they are needed: a
    // bulk insert of tens of thousands of elements then does not wait on
    // memory for each id. The expected number of ids reserves the table.
    class CIdDrawAhead
    {
    public:
        CIdDrawAhead(CVelmDoc &doc, size_t expected);
        ~CIdDrawAhead();
        CIdDrawAhead(const CIdDrawAhead &) = delete;
        CIdDrawAhead &operator=(const CIdDrawAhead &) = delete;

    private:
        CVelmDoc &m_doc;
        bool m_bOuter;
    };
    pugi::xml_node CreateNode(pugi::xml_node parent, const char *tag, const QString &name = QString());
    bool DeleteNode(int id);
    // The node copied (or moved) last under the parent, with ids of its own.
    // An order of 0 or more is written on it before it is announced: one
    // change, and its row goes to its place from the notice. With giveIds
    // the items and cost records below that came without an id get one:
    // without it they are never cached, so never counted.
    pugi::xml_node InsertNodeCopy(pugi::xml_node node, pugi::xml_node parent, bool clone, int order = -1,
                                  bool giveIds = false);
    void CacheItemTree(pugi::xml_node node);
    void CacheSubitems(const std::vector<pugi::xml_node> &subitems, CItemInfo *item);
    void CacheNodeList(const std::vector<pugi::xml_node> &nodes, IProgress *progress);
    // Adds to the cache; callers that rebuild an existing one free it first.
    void RebuildNodeCache(IProgress *progress);
    void FreeNodeCache();
    int GetNodeCacheCount() const { return int(m_mapNodeCache.size()); }
    const CNodeCacheMap &GetNodeCache() const { return m_mapNodeCache; }

    bool CacheSetItemValue(int id, int type);
    bool CacheSetQuantity(int id, double quantity);
    bool CacheSetUnit(int id, const QString &unit);
    bool CacheSetSubcontractor(int id, const QString &name);
    bool CacheReloadLinked(int id);
    // The calculator's collected totals of the items that hold the element
    // (itself among them) go: what lies below them changed.
    void DropCollectedTotals(pugi::xml_node element);

    // The last change code since the document was saved, 0 when none.
    int GetEditedCode() const { return m_nEdited; }
    // The last change code since the last autosave, 0 when none.
    int GetAutosavePending() const { return m_nAutosavePending; }
    bool IsObjectDocument() const { return m_bObjectDocument; }
    // Units typed into this document's rows, by their upper-case text.
    const QHash<QString, QString> &GetUnits() const { return m_mapUnits; }
    void AddUnit(const QString &unit) { m_mapUnits.insert(unit.toUpper(), unit); }
    // A silent load reports no failure to the user.
    bool IsSilentLoad() const { return m_bSilentLoad; }
    void SetSilentLoad(bool silent) { m_bSilentLoad = silent; }
    // The document holds item templates: only their items are cached.
    bool IsTemplateHolder() const { return m_bTemplateHolder; }
    void SetTemplateHolder(bool holder) { m_bTemplateHolder = holder; }
    // Set while the document is a copy recovered from an autosave.
    const QString &GetRecoveredTitle() const { return m_strRecoveredTitle; }
    const QString &GetRecoveredSource() const { return m_strRecoveredSource; }
    // Start of the current editing span, an OLE date.
    double GetEditStart() const { return m_dtEditStart; }
    void SetEditStart(double oleDate) { m_dtEditStart = oleDate; }
    // This document's autosave copies on disk, oldest first.
    const QStringList &GetAutosaveFiles() const { return m_listAutosaveFiles; }
    // The calculator of the estimate as its view shows it, set by whoever
    // owns one (the estimate view, a printout from the command line) and
    // used by printouts; none by default. The document does not own it.
    void SetCalculator(CEstimateCalc *calc) { m_pCalculator = calc; }
    CEstimateCalc *GetCalculator() const { return m_pCalculator; }

protected:
    void OnDocumentOpened(const QString &path) override;
    void JournalInserted(pugi::xml_node element) override;
    void JournalRemoving(pugi::xml_node element) override;
    void JournalChanging(pugi::xml_node element, const char *attribute) override;
    void JournalChanged(pugi::xml_node element, const char *attribute) override;

private:
    // Replaces the DOM's content by the text, rebuilds the cache and
    // announces it; false, and nothing changed, when the text does not parse.
    bool RestoreText(const QByteArray &text);
    // The undo history's start on a new DOM.
    void StartUndoHistory(int code);
    // A replay keeps the cache in step and announces each change.
    void ReplayRemoving(pugi::xml_node element) override;
    void ReplayRemoved(pugi::xml_node parent, int id) override;
    void ReplayInserted(pugi::xml_node element) override;
    void ReplayChanged(pugi::xml_node element, const char *attribute) override;
    // The item element that holds the node (itself for an item); null
    // outside the items.
    pugi::xml_node OwningItem(pugi::xml_node node) const;
    // The item's own records made again from its elements.
    void RecacheItem(pugi::xml_node item);
    void NoteReplayed(pugi::xml_node item);
    // Takes back the changes noted since the position, for a failed edit.
    bool RollBackChanges(size_t from);
    void NewDom();
    // Creates the empty performance, sch_settings and alt_settings elements
    // under general that readers rely on.
    static bool CreateGeneralElements(pugi::xml_node document);
    CNodeInfo *StoreRecord(std::unique_ptr<CNodeInfo> record);
    void Store(CNodeCacheMap::Pending entry);
    void Unlink(CNodeInfo *record);
    void FreeRecord(int id);
    // Frees the records of the subtree's elements, so that none outlives
    // its node or is counted twice.
    void ForgetSubtree(pugi::xml_node root);
    QString AutosavePath(const QString &folder) const;
    void RemoveAutosaveCopies();

    // The next draw of an open CIdDrawAhead.
    int DrawAhead() const;

    CNodeCacheMap m_mapNodeCache;
    // Draws of an open CIdDrawAhead waiting in the generator's order, each
    // fetched at least kIdsAhead draws before it is handed out.
    static constexpr size_t kIdsAhead = 32;
    struct CIdsAhead
    {
        std::array<uint32_t, 2 * kIdsAhead> ring{};
        size_t head = 0;
        size_t count = 0;
    };
    std::unique_ptr<CIdsAhead> m_idsAhead;
    // While a rebuild runs, records wait here to be stored in table order.
    std::vector<CNodeCacheMap::Pending> *m_pendingRecords = nullptr;

    int m_nEdited = 0;
    int m_nAutosavePending = 0;
    bool m_bObjectDocument = false;
    QHash<QString, QString> m_mapUnits;
    bool m_bSilentLoad = false;
    bool m_bTemplateHolder = false;
    QString m_strRecoveredTitle;
    QString m_strRecoveredSource;
    double m_dtEditStart = 0.0;
    QStringList m_listAutosaveFiles;
    CEstimateCalc *m_pCalculator = nullptr;
    CUndoHistory m_undo;
    QString m_strNewTemplate;
    // Set while the history replays changes: they are no new ones.
    bool m_bReplaying = false;
    std::vector<int> m_replayedItems;
    bool m_bReplayBeyondItems = false;
    bool m_bReplayRemovingItem = false;
    // Edit scopes open on this document, and whether an inner one failed.
    int m_nEditDepth = 0;
    bool m_bEditFailed = false;

    friend class CEditScope;
};

// Now as an OLE date: days since 30 December 1899, the time of day as the fraction.
double OleDateNow();
