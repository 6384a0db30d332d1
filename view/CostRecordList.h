#pragma once

#include "platform/XmlDom.h"

#include <QHash>
#include <QString>
#include <optional>
#include <pugixml.hpp>

class CListCtrlEx;
class CVelmDoc;
class QComboBox;
class QTreeWidgetItem;
class QWidget;
struct InPlaceEditNotify;

// What the cost-record list needs of the estimate view that hosts it. The
// templates dialog has none.
class ICostRecordHost
{
public:
    virtual ~ICostRecordHost() = default;
    // The type of the view's current item: 0 work, 1 category, 2 subtotal,
    // -1 none yet.
    virtual int GetCurrentItemType() const = 0;
    // The display of the cost-record list: 0 standard, 1 extended, 2 simplified.
    virtual int GetCostListDisplay() const = 0;
    // A record of the item changed: reload the item's cached records and
    // drop its totals with its parents'.
    virtual void OnCostRecordChanged(QTreeWidgetItem *item) = 0;
    // Records of the item were deleted: recalculate it, drop its totals
    // and refresh the information list.
    virtual void OnCostRecordsDeleted(QTreeWidgetItem *item) = 0;
    // The item's formulas are evaluated again and their values written.
    virtual void RecalcCostItem(QTreeWidgetItem *) {}
    // After an edit of a value that the totals use: the information list,
    // and for a record of the host's own item (ownItem) the computed cells
    // of the host's list and its cost summary.
    virtual void OnCostRecordEdited(QTreeWidgetItem *, bool) {}
    // After a record was added: the item recalculated with its totals
    // dropped, the cost summary and the information list.
    virtual void OnCostRecordAdded(QTreeWidgetItem *) {}
    // Writes the name of the item; false when it was not written.
    virtual bool SetCostItemName(const QString &, QTreeWidgetItem *) { return false; }
};

// A classifier type as the cost records use it.
struct CClassifierTypeEntry
{
    int id = 0;
    QString name;
    double norm = 0.0;
};

// What the cost records need of the catalogues: the classifier and the
// resources of the main data source, the item templates, and the user's
// resource database. The defaults use the program's own services; the
// catalogue library installs the database operations.
class ICostRecordCatalog
{
public:
    virtual ~ICostRecordCatalog() = default;
    // The resource record (kind 2) by id: its attributes that are present.
    virtual std::optional<QHash<QString, QString>> FindResource(int id);
    virtual std::optional<CClassifierTypeEntry> FindType(int id);
    // The type of a cached classifier resource; 0 without one.
    virtual int FindResourceType(int classifierId);
    virtual double AverageAmount(int classifierId, int kind, bool auxiliary);
    virtual QString ClassifierUnit(int classifierId, int kind, bool auxiliary);
    // The user settings document that holds the item templates.
    virtual XmlDocPtr TemplatesDocument();
    // Stores the record as a new resource of the user's resource database.
    virtual bool AddSubitemToDatabase(pugi::xml_node) { return false; }
    // A record without a price takes the price of its database record.
    virtual bool FillSubitemPrice(pugi::xml_node, bool) { return false; }
};
// The installed catalogue services (null restores the defaults).
void SetCostRecordCatalog(ICostRecordCatalog *catalog);
ICostRecordCatalog &CostRecordCatalog();
// A typed price is kept in the user's resource database only with the
// option on, a network user mode that may write (neither read-only nor
// own-records-only) and a prices right other than no access.
bool MayStorePriceInDatabase(bool option, int netUserMode, int pricesRight);

// The cost records (subitem elements) of one estimate item in a report
// list: the columns by where the list is used, the display and whether a
// category is shown, every cell of a row from its record, rows kept in the
// order of their kinds (labour, materials, machinery, other; main records
// before auxiliary ones) with `order` equal to the row, and the mapping
// between columns and fields so that callers address cells by meaning.
class CCostRecordList
{
public:
    // List modes; the column table's mode masks test them bitwise.
    enum { kModeView = 1, kModePrices = 2, kModeTemplates = 4 };
    // Field ids.
    enum Field {
        fKind = 0,
        fName = 1,
        fCount = 2,
        fUnit = 3,
        fPrice = 4,
        fPriceGroup = 5,
        fUnitTotal = 6,
        fTotalCount = 7,
        fTotalPrice = 8,
        fSpecial = 9,
        fProfilePrices = 10,
        fClassifierName = 16,
        fClassifierCategory = 17,
        fClassifierType = 18,
        fNorm = 19,
        fNormUnit = 20,
        fItemName = 32,
        fSection = 33,
        fRowNumber = 34,
    };
    // Layout bits of the column map's keys.
    enum { kLayoutProfiles = 0x100, kLayoutExtended = 0x200 };

    // One row of the static column table.
    struct ColumnDef
    {
        bool extended;
        bool profiles;
        bool category;
        int modeMask;
        unsigned heading;
        int align;
        int width;
        unsigned flags;
    };
    static const ColumnDef kColumns[38];

    CCostRecordList(int listMode, CVelmDoc *doc, ICostRecordHost *host, CListCtrlEx *list);

    // The context the host hands over before every call.
    void SetContext(QTreeWidgetItem *item, bool priceProfiles, int displayMode, bool grouping, int precisionMode);
    void SetCurrentItem(QTreeWidgetItem *item) { m_currentItem = item; }
    QTreeWidgetItem *GetCurrentItem() const { return m_currentItem; }
    void SetDisplayMode(int mode) { m_nDisplayMode = mode; }
    int GetDisplayMode() const { return m_nDisplayMode; }
    void SetPriceProfiles(bool on) { m_bPriceProfiles = on; }
    void SetCurrencyGrouping(bool on) { m_bCurrencyGrouping = on; }
    void SetPrecisionMode(int mode) { m_nPrecisionMode = mode; }
    int GetListMode() const { return m_nListMode; }
    CListCtrlEx *GetList() const { return m_pList; }
    int GetLastLayoutKey() const { return m_nLastLayout; }

    // Whether a column-table row is used in the list mode and layout.
    static bool IsColumnUsed(const ColumnDef &def, int listMode, bool extended, bool profiles, bool category);
    // The list's layout id (the third number of its width keys).
    static int LayoutId(int listMode, bool category, bool profiles, bool extended);

    void SetupColumns(bool category);
    int ColumnOfField(int field) const;
    int FieldOfColumn(int column) const;

    int InsertRow(pugi::xml_node node, int row);
    void SetRow(pugi::xml_node node, int row, bool recalculate);
    // Off while many rows are filled at once: SetRow then leaves the
    // scroll position alone instead of laying the list out for each row.
    void SetFollowRows(bool follow) { m_bFollowRows = follow; }
    void RefreshRows(bool recalculate);
    void UpdateRowTotals(int row, bool skipTotal);
    int GetSelectedKind() const { return GetRowKind(-1, 0); }
    // Neighbour: 0 the row itself, 256 the row above, 512 the row below.
    int GetRowKind(int row, int neighbour) const;
    bool IsRowAuxiliary(int row) const;
    int FindInsertRow(int type, bool auxiliary) const;
    pugi::xml_node CreateRecordNode(int type, bool auxiliary, pugi::xml_node item);
    bool DeleteSelected();

    // In-place editing. BeginCellEdit opens the column's editor over the
    // cell (reason: kEditStart*; nonWork: the current item is a category
    // or a subtotal) and hands it out; EndCellEdit writes what the editor
    // reported into the record of the grid item. Neither is called for Esc.
    bool BeginCellEdit(int row, int column, const QString &text, int reason, int nonWork, QWidget **editor);
    bool EndCellEdit(const InPlaceEditNotify &notify, QTreeWidgetItem *gridItem);
    // A new record of the kind in the item, its row inserted in its kind's
    // place and its first cell opened for editing; -1 when none was made.
    int AddRecord(int type, bool auxiliary, pugi::xml_node item);

private:
    void BuildColumnMap();
    int LayoutBits() const;
    bool Extended() const { return m_nDisplayMode == 1; }
    void SetCell(int row, int field, const QString &text);
    pugi::xml_node RowNode(int row) const;
    void FillEditorChoices(QComboBox *list, pugi::xml_node node, int field, int reason);
    void EndUnitEdit(pugi::xml_node node, int row, int field, QString &text, QTreeWidgetItem *gridItem);
    void EndNameEdit(pugi::xml_node node, int row, const InPlaceEditNotify &notify, QTreeWidgetItem *gridItem);
    void EndValueEdit(pugi::xml_node node, int field, QString &text, const InPlaceEditNotify &notify,
                      QTreeWidgetItem *gridItem);
    void EndCategoryEdit(pugi::xml_node node, int row, const InPlaceEditNotify &notify, QTreeWidgetItem *gridItem);
    void EndTypeEdit(pugi::xml_node node, int row, const InPlaceEditNotify &notify, QTreeWidgetItem *gridItem);
    void StoreRecords(QTreeWidgetItem *gridItem);
    bool UsesNorms(pugi::xml_node node) const;

    int m_nListMode;
    CVelmDoc *m_pDoc;
    ICostRecordHost *m_pHost;
    CListCtrlEx *m_pList;
    QHash<int, int> m_columnMap;
    int m_nLastLayout = -1;
    QTreeWidgetItem *m_currentItem = nullptr;
    bool m_bPriceProfiles = false;
    bool m_bFollowRows = true;
    int m_nDisplayMode = 0;
    bool m_bCurrencyGrouping = true;
    int m_nPrecisionMode = 0;
};
