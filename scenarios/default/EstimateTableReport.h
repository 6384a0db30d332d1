#pragma once

#include "core/NumberText.h"
#include "document/CostAmounts.h"
#include "document/EstimateTree.h"
#include "scenarios/common/TableReportBase.h"
#include "scenarios/default/ItemPrintName.h"
#include "scenarios/default/PrintedTextCache.h"
#include "scenarios/default/ReportItemData.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <unordered_map>
#include <vector>

class CEstimateCalc;
class CItemInfo;
class CNodeInfo;
class CPrintOptionsEx;
class CPrintOptionsExF2;
class CPrintOptionsExStandard;
class CPrintTable;
class CPrintTableRow;
class CSignatureBlock;
class CSignatureList;
class CSubitemInfo;
class CVelmDoc;

// The report builder of the default scenarios: made for one report call,
// set to its scenario's mode and profile, run once. It walks the
// calculator's tree (the report records live in maps of its own, never in
// the document's node cache) and appends the report's tables to the
// record's table array.
class CEstimateTableReport : public CTableReportBase
{
public:
    CEstimateTableReport();
    ~CEstimateTableReport() override;

    // 1 after the report's tables were appended; 0 without a report record.
    int Run();
    // Loads the document's records; 0 without a report record.
    int Prepare();
    // The layout header's string id for the mode and profile; kLayoutNone
    // (no string, no table) for a profile the mode has no layout for.
    unsigned GetLayoutStringId() const;

    // The report table: 1, or 0 without a report record or a layout.
    int BuildTable();
    void AddColumnHeaderRows(unsigned layoutId, int columns, int headerRows, int costColumnsRemoved, bool basisOmitted,
                             bool codeOmitted, bool resourcePriceOmitted, bool numberOmitted, CPrintTable *table);
    // The footnotes first .. end - 1 (end -1: all) as a table of their
    // own; returns the count of footnotes, 0 (and no table) without any.
    int AddFootnotes(bool pageBreakAfter, int first, int end);
    // Leaves out the empty cost kinds (position -1) and closes up the
    // positions of the others; returns how many were left out.
    int HideEmptyCostKinds();

    // The one walk over the tree below `parent` (from the root): numbers,
    // footnotes, the columns' flags, the calculator's amounts and hours of
    // the works and their records' values, kept as the report's entries in
    // tree order; returns the printed works. The sums of categories and
    // subtotals then go over the entries, as the body rows do; the release
    // drops them.
    int NumberItems(const IEstimateTree &tree, TreeItem parent, int level, const QString &prefix);
    void SumItems(const IEstimateTree &tree, TreeItem parent, CReportItemData *parentRecord, CReportItemData *running,
                  bool inherited);
    void FreeItemData(const IEstimateTree &tree, TreeItem parent);
    // True when a work below the item passes the subcontractor filter.
    bool HasFilteredWork(const IEstimateTree &tree, TreeItem item) const;

    // The body rows of the entries' children in [begin, end), theirs
    // included; returns the count written.
    int AddBodyRows(const IEstimateTree &tree, int begin, int end, CPrintTable *table, const CItemFormat &parentFormat);
    // The body rows of every entry, as AddBodyRows makes them. A large
    // body is made in parts at once, each part on a thread and in a table
    // of its own, and the parts' rows then join the table in order. Only
    // for a body that adds nothing up (no consumption, price profiles,
    // change act, acts or subcontractor filter) and that does not wait.
    void AddBodyRowsInParts(const IEstimateTree &tree, CPrintTable *table, const CItemFormat &format);
    // Entries from which a body is made in parts, entries a part takes at
    // least, and the threads (0: the machine's, 8 at most).
    static int s_bodyPartsFrom;
    static int s_bodyPartEntries;
    static int s_bodyThreads;
    // The parts the last body was made in; 0 when it was made at once.
    int bodyParts = 0;
    void ComputeRecordValues(CRecordValues &values, const CSubitemInfo *record, const CItemInfo *work) const;
    // The values of each of the work's records, in their order, in the
    // calling thread's scratch: valid until it asks again.
    const CRecordValues *RecordValues(const CItemInfo *work);

    // Set before the run: the body rows of the report table may wait. The
    // run then leaves them out and goes on after them (the totals, the
    // later tables); AddPendingBody puts them in their place later, from
    // the entries of the one walk, as the run would have. Only a body that
    // leaves nothing after it to add up waits.
    bool bodyMayWait = false;
    bool HasPendingBody() const { return m_pendingBody.table != nullptr; }
    CPrintTable *GetPendingBodyTable() const { return m_pendingBody.table; }
    // The rows of the report table before the place of the waiting ones.
    int GetPendingBodyPlace() const { return m_pendingBody.place; }
    // At least `rows` more body rows, or all that are left; the entries go
    // with the last.
    void AddPendingBody(int rows);

    // Whether the body has rows of the works' cost records.
    bool RecordRowsShown() const;
    // The rows of a work's cost records, right after the work's row; values
    // holds those of the work's records, in their order.
    void AddResourceRows(const CItemInfo *work, const CRecordValues *values, CPrintTable *table,
                         CPrintTableRow *workRow, const CItemFormat &format);
    // The calculator's total lines under the body; reportTotals ends at the
    // amounts of the last line.
    void AddTotalLines(CPrintTable *table);

    // The document's custom texts of the position, each a table of its own
    // in order; 0 without a report record.
    int AddCustomTextBlocks(int position);

    // The title page, or the approval stamp and the parties' requisites; a
    // null block means the common one of the print settings. 1, or 0
    // without a report record.
    int AddTitleBlock(const CSignatureBlock *block, const CPrintOptionsEx *options, pugi::xml_node act);
    // The heading, the date lines and the information rows.
    int AddReportHeader(const CPrintOptionsEx *options, pugi::xml_node act);
    // The information table, which becomes `current`.
    int AddHeaderInfoRows(const CPrintOptionsEx *options, CPrintTable *&current);

    // The signatures; a null block means the common one. Returns the last
    // table made, null without a report record.
    CPrintTable *AddSignatureBlock(const CSignatureBlock *block);
    // A user-defined list as a table; null for an empty list.
    CPrintTable *AddSignatureList(const CSignatureList &list, bool sideBySide);
    // The signatures stored under a change act for the scenario; null
    // without any.
    CPrintTable *AddChangeActSignatures(pugi::xml_node act, int scenarioId, bool sideBySide);
    struct CSignatureEntry
    {
        QString name;
        QString title;
        // 1 a text line, 2 with the place of the stamp.
        int kind = 0;
        int format = 0;
    };
    void WriteSignatureEntry(const CSignatureEntry &entry, CPrintTableRow *row, CPrintTableRow *caption, int c);

    // A construction change act: the totals before and after it, the
    // positions it switches on and off, and the summary lines. 1, or 0
    // without a report record or an act.
    int AddChangeActTables(pugi::xml_node act);
    // An acceptance act: the header part (heading, period, contract,
    // information rows and amounts) in place of the report header, the
    // closing part (the closing text) after the report table.
    int AddActBlock(pugi::xml_node acts, pugi::xml_node act, bool headerPart, bool closingPart,
                    const CPrintOptionsEx *options, const CPrintOptionsExF2 *actOptions);
    // The handover and acceptance signatures; a null block prints the
    // persons with no signature mode of its own.
    CPrintTable *AddActSignatures(pugi::xml_node acts, pugi::xml_node act, const CSignatureBlock *block);
    // True when the element (or, with orAncestor, an item above it) is
    // switched on (or off, for the excluded positions) within the change
    // act's period.
    bool InChangeAct(pugi::xml_node element, bool orAncestor) const;

    // Numbers as the report prints them.
    QString FormatAmount(double value, int decimals) const;
    QString FormatAmountTotal(const CCostAmounts &amounts, int decimals) const;
    QString FormatQuantity(double value, int decimals) const;
    QString FormatHours(double value, int decimals) const;
    // The same texts written in place, for the body's many cells; the view
    // is of the text.
    QStringView FormatAmount(CNumberText &text, double value, int decimals) const;
    QStringView FormatQuantity(CNumberText &text, double value, int decimals) const;
    QStringView FormatHours(CNumberText &text, double value, int decimals) const;

    // The record of a tree item's element; null for an item not printed.
    const CReportItemData *GetItemData(int elementId) const;
    // A record's values: those the walk kept, else made when asked.
    const CRecordValues *GetRecordValues(const CSubitemInfo *record) const;

    int amount = 0;
    int consumption = 0;
    int price_profiles = 0;
    // The sums of the works the totals walk added.
    CReportItemData rootItem;
    std::vector<int> priceProfileIds;
    QHash<int, int> priceProfileTypes;
    // Estimate totals of each printed price profile.
    QHash<int, double> priceProfileTotals;
    CCostAmounts reportTotals;
    // The document kind, read once per run.
    int documentKind = 0;
    double bodyTotal = 0;
    // The act or change act the document has selected, when the report
    // prints one.
    pugi::xml_node selectedAct;

    // Styles of a body row, of its number and name cells, and of its code,
    // basis, unit and quantity cells.
    struct CRowStyles
    {
        quint16 row;
        quint16 name;
        quint16 code;
    };

private:
    CVelmDoc *Document() const;
    CEstimateCalc *Calculator() const;
    // The options record of the item layouts: the LBN one in the LBN forms.
    const CPrintOptionsExStandard &ItemOptions() const;
    QString Currency() const;
    int ItemFormatFlags(pugi::xml_node item) const;
    int Charset(pugi::xml_node element);
    int CharsetOf(int lcid);
    bool FilterAccepts(const CItemInfo *item) const;
    int PriceSet() const;
    void CopyAmounts(const CItemInfo *item, CReportItemData &data) const;
    void CleanUpTable();
    // The report heading (type word and number); empty for none.
    QString HeadingText(const CPrintOptionsEx *options, pugi::xml_node act, bool titlePageRules) const;
    // The change act's date line.
    QString ActDateLine(pugi::xml_node act) const;
    QString DocumentDate() const;
    QString ExecutionTime() const;
    // Columns of the cost blocks of an item layout row.
    struct CItemColumns
    {
        int resourcePrice = -1;
        int unitHours = -1;
        int hourlyRate = -1;
        int unitKinds = 0;
        int unitTotal = 0;
        int totalHours = -1;
        int totalKinds = 0;
        int total = 0;
    };
    CItemColumns ItemColumns() const;

    void AddPriceProfileCells(CPrintTableRow *row, int &cell, const CItemInfo *item, const CReportItemData &data,
                              int level);
    void AddCategoryLayoutCells(CPrintTableRow *row, int cell, const CItemInfo *item, const CReportItemData &data,
                                const CRowStyles &styles, bool alternative);
    void AddItemLayoutCells(CPrintTableRow *row, int cell, const CItemInfo *item, const CReportItemData &data,
                            const CItemFormat &format, bool alternative, int type);
    void AddAmountLayoutCells(CPrintTableRow *row, int cell, const CItemInfo *item, const CReportItemData &data,
                              const CItemFormat &format, quint16 notesStyle);
    void AddCategoryTotalRow(CPrintTable *table, const CItemInfo *item, const CReportItemData &data, bool alternative);

    // One printed item of the walk, in tree order: its subtree ends before
    // `end`; a work whose records' rows show their values is `valued`,
    // and when the body may wait, the values are kept from `firstRecord` on
    // (-1: not kept): the calculator's settings for the table are gone by
    // the time the waiting rows are made.
    struct CEntry
    {
        TreeItem item = kNoTreeItem;
        CNodeInfo *node = nullptr;
        int kind = 0;
        int end = 0;
        int formatFlags = 0;
        bool valued = false;
        int firstRecord = -1;
        CReportItemData data;
        // The element's attributes the body reads, and its type among them.
        CElementAttributes attributes;
        int type = 0;
    };
    int WalkItems(const IEstimateTree &tree, TreeItem parent, int level, const QString &prefix);
    // Clears the empty flag of each cost kind a record of the printed work
    // has a total in; values are the records' own when the walk keeps them.
    void NoteKindsWithTotals(const CItemInfo *work, const CRecordValues *values);
    void SumEntries(int begin, int end, CReportItemData *parentRecord, CReportItemData *running, bool inherited);
    // The entry of a tree item; -1 for none.
    int FindEntry(TreeItem item) const;
    // A record's name and unit as printed, read once per distinct text.
    const QString &PrintedText(const char *value, int lcid, int type);
    // The settings' unit of the id; null when the settings have none.
    const QString *UnitById(int unitId);
    // What a name's attribute in the print language ends in.
    const char *PrintSuffix();
    // An item's unit in the print language, as XmlGetUnitName gives it,
    // from its attributes.
    const QString &ItemUnit(const CElementAttributes &attributes, int lcid);
    // A record's texts as printed: the name and the unit are the caches'
    // texts, or the name is its own.
    struct CRecordTexts
    {
        int order = 0;
        int lcid = -1;
        const QString *name = nullptr;
        const QString *unit = nullptr;
        QString ownName;
    };
    void RecordTexts(pugi::xml_node record, CRecordTexts &texts);

    // The body rows that wait are made an entry at a time, in tree order:
    // per item gone below, its next child, the end of its children, their
    // format, and whether its total row follows them.
    struct CPendingFrame
    {
        int next = 0;
        int end = 0;
        CItemFormat format;
        int entry = -1;
        bool totalRow = false;
        bool alternative = false;
    };
    // The report table, the count of its rows before the place of those
    // that wait, and the walk.
    struct CPendingBody
    {
        CPrintTable *table = nullptr;
        const IEstimateTree *tree = nullptr;
        int place = 0;
        std::vector<CPendingFrame> frames;
    };
    CPendingBody m_pendingBody;
    // The entry whose own rows alone AddBodyRows makes, and what it found
    // for the rows below it.
    int m_descendEntry = -1;
    struct CDescended
    {
        bool reached = false;
        bool childrenShown = false;
        bool totalRow = false;
        bool alternative = false;
        CItemFormat format;
    };
    CDescended m_descended;

    // The report's options record and signature block, chosen by the run.
    const CPrintOptionsEx *m_options = nullptr;
    const CSignatureBlock *m_signatures = nullptr;
    std::vector<CEntry> m_entries;
    std::vector<CRecordValues> m_recordValues;
    // Values of records the walk did not keep, made when asked.
    mutable std::unordered_map<const CSubitemInfo *, CRecordValues> m_askedValues;
    // Element ids to entries, made when first asked.
    mutable std::unordered_map<int, int> m_entryById;
    // What the body's rows are made with, the calling thread's (see
    // AddBodyRowsInParts): printed names and units by their text in the
    // document, the print dictionary's translation made once; units of the
    // settings by id; a work's records' texts and their printed order, kept
    // from work to work; character sets by language id, and the last one
    // asked for.
    struct CBodyScratch
    {
        CPrintedTextCache printedTexts;
        std::unordered_map<int, std::optional<QString>> unitsById;
        std::vector<CRecordTexts> recordTexts;
        std::vector<size_t> recordOrder;
        std::vector<CRecordValues> recordValues;
        QHash<int, int> charsets;
        int lastCharsetLcid = 0;
        int lastCharset = 0;
        bool lastCharsetKnown = false;
    };
    CBodyScratch m_scratch;
    // A thread making a part of the body has its own.
    static thread_local CBodyScratch *s_threadScratch;
    CBodyScratch &Scratch() { return s_threadScratch ? *s_threadScratch : m_scratch; }
    // What a name's attribute in the print language ends in.
    std::optional<QByteArray> m_printSuffix;
    // The name layout of the body's items, read at the first of them.
    std::optional<CItemPrintName> m_itemNames;
    // The document's custom text elements, in document order, and its type
    // for them: found once per report, read at every place.
    std::vector<pugi::xml_node> m_customTexts;
    int m_customTextDocumentType = 0;
    // The calculator's settings while the table is built, and before.
    bool m_useOnDate = false;
    QDate m_onDate;
    int m_savedCalcMode = -1;
    int m_savedFixedSumMode = -1;
    // What the table builder decided.
    int m_layoutColumns = 0;
    bool m_basisOmitted = false;
    bool m_codeOmitted = false;
    bool m_resourcePriceOmitted = false;
    int m_detailPrintModes[4] = {};
    int m_firstFootnote = -1;
    int m_endFootnote = -1;
    double m_includedTotal = 0;
    double m_excludedTotal = 0;
    // The change act's selection (1 the positions switched on, 0 those
    // switched off), its period in day numbers, and whether the table
    // builder accepted its layout for each selection.
    int m_changeActSelection = 0;
    uint32_t m_changeActFrom = 0;
    uint32_t m_changeActTo = 0;
    bool m_changeActBuilt[2] = {};
};
