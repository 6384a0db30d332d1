#pragma once

#include <QString>
#include <vector>

class CADODatabase;

// The data of the actual-cost documents page: the document tree by year,
// month, document and line, and the writes of line entry, deletion and
// import. A document is its date, number and partner (0 for none). No
// widgets: the page turns these into nodes and messages.

// Filter values of the tree's procedures; -1 means all. The object filter
// applies at filter index 2, the resource filter at index 1 and only for a
// resource node (kind 11).
int PprObjectFilter(int filterIndex, int objectId);
int PprResourceFilter(int filterIndex, int nodeKind, int nodeId);

struct PprDocumentRow
{
    int date = 0;
    QString number;
    QString partner;
    int partnerId = 0;
    double sum = 0;
};

struct PprLineRow
{
    int id = 0;
    QString number;
    int date = 0;
    int partnerId = 0;
    QString partnerName;
    int docId = 0;
    int docItemId = 0;
    int expensesId = 0;
    QString docNum, docName, docItemNpk, docItemName, docItemCode;
    QString expensesName, expensesNameEx, unit;
    double amount = 0, price = 0, discount = 0;
};

// The tree's levels; false in ok when the query failed (no rows then).
std::vector<int> LoadPprYears(CADODatabase *db, int object, int resource, bool *ok = nullptr);
std::vector<int> LoadPprMonths(CADODatabase *db, int year, int object, int resource, bool *ok = nullptr);
std::vector<PprDocumentRow> LoadPprDocuments(CADODatabase *db, int year, int month, int object, int resource,
                                             bool *ok = nullptr);
// Lines of one document: date, number, partner id of the document node.
// Only number, partner and the ids of the line itself are left empty.
std::vector<PprLineRow> LoadPprLines(CADODatabase *db, const PprDocumentRow &document, int object, int resource,
                                     bool *ok = nullptr);
// One line with its document, object, section, resource and partner; false
// when it cannot be read.
bool LoadPprLine(CADODatabase *db, int id, PprLineRow &row);

// The live sections of an object as the section lists offer them: item
// data the section's id; "code | npk name" with codes (uncoded sections
// left out), else "npk name"; names over 50 characters cut with "...".
struct PprSectionEntry
{
    int id = 0;
    QString text;
};
std::vector<PprSectionEntry> LoadPprSections(CADODatabase *db, int objectId, bool withCodes);

// The entry form's values. Ids are the selected entries' item data, -1
// when the list has no selected entry.
struct PprEntry
{
    QString number;
    int date = 0;
    int partnerId = -1;
    QString partnerText;
    int objectId = -1;
    int sectionId = -1;
    int resourceKind = 0;
    int resourceId = 0;
    int materialId = -1;
    QString nameEx;
    double amount = 0;
    QString unit;
    double price = 0;
    double discount = 0;
};

// The message that refuses the entry, in the order the page checks, or 0:
// 345 no number, 346 no object, 386 an unlisted partner while partners are
// not added on the way, 347 no section, 348 no resource chosen.
unsigned CheckPprEntry(const PprEntry &entry, bool autoAddPartners);

// The line being edited and its document.
struct PprEditedLine
{
    int id = 0;
    int date = 0;
    QString number;
    int partnerId = 0;
};
// Whether the entry changes the edited document's date, number or partner
// (the page then asks whether to move the whole document). A partner typed
// but not yet listed is a change.
bool PprHeaderChanged(const PprEntry &entry, const PprEditedLine &edited);

struct PprAddOptions
{
    bool autoAddPartners = false;
    bool autoAddMaterials = false;
    const PprEditedLine *edited = nullptr;
    // Move the edited document's lines to the entry's date, number and partner.
    bool moveDocument = false;
    // Delete the edited line: the new one replaces it.
    bool deleteEdited = false;
};

struct PprAddResult
{
    qint64 id = 0;           // the new line, 0 when nothing was stored
    int partnerId = -1;      // the line's partner
    int addedPartnerId = 0;  // a partner added on the way
    int addedMaterialId = 0; // a material name added on the way
    // 0, or the message of the failed step: 339 partner, 333 material name,
    // 338 document move, 337 deleting the edited line, 335 insert.
    unsigned failure = 0;
};
// Adds the entry as a line: partner and material name added when allowed,
// the edited document moved and the edited line deleted when asked, then
// the insert; all in one transaction, nothing stored when any step fails.
// The entry must have passed CheckPprEntry.
PprAddResult AddPprLine(CADODatabase *db, const PprEntry &entry, const PprAddOptions &options);

// Soft deletes of one line, or of one document's own lines.
bool DeletePprLine(CADODatabase *db, int id);
bool DeletePprDocument(CADODatabase *db, int date, const QString &number, int partnerId);

// A matched spreadsheet row to insert (discount 0).
struct PprImportLine
{
    int objectId = 0;
    int partnerId = -1;
    int sectionId = 0;
    int expensesId = 0;
    QString number;
    int date = 0;
    QString name;
    QString unit;
    double amount = 0;
    double price = 0;
};
// Inserts all lines in one transaction; false with none inserted.
bool InsertPprLines(CADODatabase *db, const std::vector<PprImportLine> &lines);

// Which rows (number, partner name, actual name) match a live line, by one
// query for all of them; empty when the query failed.
struct PprDuplicateKey
{
    QString number;
    QString partner;
    QString name;
};
std::vector<bool> FindExistingPprLines(CADODatabase *db, const std::vector<PprDuplicateKey> &rows, bool *ok = nullptr);
