#pragma once

#include "core/SortedIndex.h"
#include "platform/AdoDatabase.h"
#include "platform/XmlDom.h"

#include <QString>
#include <pugixml.hpp>
#include <vector>

class CDataSource;
class CCatalogIndex;

// Kinds of catalogue records.
enum CatalogKind {
    CatalogResourcesAny = 1,   // resources, any category
    CatalogResources = 2,      // resources (category 0)
    CatalogClassifier = 3,     // classifier records (category 1)
    CatalogPrices = 4,         // resource prices
    CatalogNorms = 5,          // norms without owner
    CatalogOwnNorms = 6,       // norms of the current user
    CatalogNormExpenses = 7,   // expenses of a norm
    CatalogNormsAnyOwner = 12, // norms of any owner
    CatalogClxTypes = 13,      // classifier types
};

// How the records of a query are chosen; the key's meaning in brackets.
enum CatalogQueryMode {
    QueryAll = 0,          // all records (XML: the container's children)
    QueryContainer = 1,    // all records (XML: the container itself)
    QueryById = 2,         // (id)
    QueryChildren = 3,     // (the parent's id)
    QueryTopLevel = 4,     // the records at the top level
    QueryByName = 5,       // (name) of the category and type
    QueryByCode = 6,       // (code)
    QueryByGlobalCode = 7, // (code_KQN_global)
    QueryDescendants = 8,  // all records (XML: every descendant of the container)
};

// Resource-kind bits of a record's `type`; a bit from 16 up in a cursor's
// type selects the auxiliary variant (subitem_aux = 1).
enum ResourceKind {
    ResourceLabour = 32,
    ResourceMaterials = 64,
    ResourceMachinery = 128,
    ResourceOther = 256,
};
inline constexpr int kAuxiliaryType = 0x10000;

// Where the records of a kind live: the table, and in XML the document,
// the container, the element and the parent element of a children query.
struct CatalogKindInfo
{
    const char *table;     // null: no records in SQL
    bool catalogueDom;     // the catalogue document; else the settings document
    const char *container; // an XPath
    const char *element;   // empty: no records in XML
    const char *parentElement;
};
// Null for a kind outside 1 to 13.
const CatalogKindInfo *CatalogKindInfoOf(int kind);

// Reads and writes catalogue records alike over a data source's SQL tables
// and over its XML catalogue and settings documents. XML results are
// walked in the order of the records' `order` (records without one first).
// A cursor is a short-lived local: it never outlives its source, and an
// XML record removed by another cursor must not be read through this one.
class CCatalogCursor
{
public:
    explicit CCatalogCursor(CDataSource *source = nullptr);
    virtual ~CCatalogCursor();
    CCatalogCursor(const CCatalogCursor &) = delete;
    CCatalogCursor &operator=(const CCatalogCursor &) = delete;

    CDataSource *GetSource() const { return m_pSource; }
    void SetSource(CDataSource *source);
    bool IsOpen() const { return m_bOpen; }
    bool IsSql() const;
    int GetKind() const { return m_nKind; }
    int GetQueryMode() const { return m_nQueryMode; }
    int GetType() const { return m_nType; }
    // XML: the current record's element; null in SQL or without one.
    pugi::xml_node GetCurrentNode() const { return m_node; }

    // Queries and navigation. Names and codes are compared as they stand
    // (apostrophes included) in both kinds of source.
    bool Query(int kind, int mode, int key = 0, int type = 0, CCatalogCursor *parent = nullptr);
    bool Query(int kind, int mode, const QString &key, int type = 0, CCatalogCursor *parent = nullptr);
    bool OpenSameRecord(CCatalogCursor &other);
    bool OpenChildren(CCatalogCursor &other, int kind, int type);
    bool MoveFirst();
    bool MoveNext();
    bool IsEof() const;
    bool GetField(const char *name, QString &value);
    // A date field (date_modified) as a day number on every kind of source;
    // false when it is absent or unreadable.
    bool GetFieldDays(const char *name, int &days);
    bool GetName(QString &value, const char *field = "name");
    bool GetParentId(QString &value);

    // Editing. A new record is added below the current one (at the top level
    // after a QueryContainer query, SQL); in SQL it is stored by Update,
    // together with the order shift that AddNew asked for.
    bool AddNew(int kind = 0, int position = -1);
    bool ShiftOrder(int first, int delta, int kind = 0, bool topLevel = false, int parentId = 0, int type = 0);
    bool SetField(const char *name, const QString &value);
    bool SetFieldText(const char *name, const QString &value);
    bool SetFieldInt(const char *name, int value);
    bool SetFieldDouble(const char *name, double value);
    bool ClearField(const char *name);
    bool SetName(const QString &value, const char *field = "name");
    bool TouchModified();
    void Edit();
    bool Update();
    // With its subtree; norms take their expenses and resources their prices along.
    bool DeleteRecord();
    // Refuses a parent inside the record's own subtree, and one that does not exist.
    bool MoveTo(int newParentId, bool toTopLevel, int ownerKind = 0);
    // Moves the record of the kind with the id to the position among the
    // new parent's children of newKind (those from the position on move down
    // one) and closes its gap among the old parent's. One step: refused or
    // failed, no order and no parent changes (SQL: one transaction).
    bool MoveToPosition(int kind, int id, int newKind, bool toTopLevel, int newParentId, int position,
                        bool fromTopLevel, int oldParentId);
    // SQL: the `user` of the record and of its subtree (null empties it).
    bool SetUserOnSubtree(const QString *name);

    // The current record with its expenses and child records as an `item`
    // element. A null element is made in a new document, handed out through
    // holder (which must then be given).
    bool ToItemXml(pugi::xml_node &element, XmlDocPtr *holder = nullptr);
    // Stores the element (and its item and subitem children) as new records
    // below the current one; nothing is stored when any part fails.
    bool FromItemXml(pugi::xml_node element, int kind = 0);

    // Set directly before a series of writes: every successful write then
    // stamps date_modified.
    bool m_bStampModified = false;

    // XML lookups by id, name and code go through a per-document index;
    // tests compare with the plain XPath evaluation.
    static void SetXmlIndexEnabled(bool enabled);

private:
    // Closes this cursor and takes the other's source when it has none;
    // false when the other is closed or there is no open source.
    bool TakeSourceOf(const CCatalogCursor &other);
    struct PendingShift
    {
        bool active = false;
        int first = 0;
        int delta = 1;
        int kind = 0;
        bool topLevel = false;
        int parentId = 0;
        int type = 0;
    };

    bool QueryImpl(int kind, int mode, int key, const QString &textKey, int type, CCatalogCursor *parent);
    bool QuerySql(int kind, int mode, int key, const QString &textKey, int type);
    bool QueryXml(int kind, int mode, int key, const QString &textKey, int type, CCatalogCursor *parent);
    bool SelectXPath(const QByteArray &xpath, const QString &textKey, pugi::xml_node context);
    bool SelectIndexed(const CatalogKindInfo &info, int mode, int key, const QString &textKey);
    void BuildOrder(int mode);
    bool Position();
    pugi::xml_node ListNodeAt(int position) const;
    CADODatabase *Connection() const;
    XmlDocPtr DocumentFor(int kind) const;

    bool WriteValue(const char *name, const QVariant &sqlValue, const QString &xmlText);
    bool WriteAttr(const char *name, const QString &value);
    bool RemoveAttr(const char *name);
    bool RunShift(const PendingShift &shift);
    // XML: the element a move of the current record goes into; null when
    // the move is refused.
    pugi::xml_node XmlMoveTarget(int newParentId, bool toTopLevel, int ownerKind);
    bool DeleteSqlTree();
    bool IsAllowedSqlParent(int id, int newParentId);
    void ForgetSubtree(pugi::xml_node root);
    bool RemoveNode(pugi::xml_node node);
    bool FillItemXml(pugi::xml_node element);
    void CopyFields(pugi::xml_node element, bool subitemMap);
    bool StoreItemXml(pugi::xml_node element, int kind, pugi::xml_node *created);

    CDataSource *m_pSource = nullptr;
    pugi::xml_node m_node;
    bool m_bOpen = false;
    int m_nKind = 0;
    int m_nQueryMode = 0;
    int m_nKey = 0;
    QString m_strKey;
    int m_nType = 0;
    CADORecordset m_rs;
    XmlDocPtr m_doc;
    std::vector<pugi::xml_node> m_list;
    int m_nPos = 0;
    int m_nCount = 0;
    CSortedIndex m_index;
    bool m_bSorted = false;
    PendingShift m_shift;
};

// GetName over a recordset opened elsewhere: the interface language's
// variant when there is one, else the plain field; null fields do not count.
bool GetRecordName(CADORecordset &rs, QString &value, const char *field = "name");
