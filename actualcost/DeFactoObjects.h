#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

class CADODatabase;
class CDocProperty;
class QAbstractItemModel;

// The objects of the actual-cost module (estimates written to its
// database, rows of tblDocs) as the pages list, choose, filter, correct and
// delete them. A null database stands for the module's connection.

// One live object with a number.
struct DfObjectRecord
{
    int id = 0;
    QString number;
    // A day number; 0 when the column is empty.
    int date = 0;
    bool nameNull = false;
    QString name;
    QString addedUser;
    QString addedDate;
    QString modifiedDate;
    // visible 1 or empty: in active use.
    bool visible = true;
};

// The live objects by number; objects without a number are left out.
// False when the rows could not be read.
bool ReadDfObjects(CADODatabase *db, std::vector<DfObjectRecord> &objects);
// The name as the lists show it, "{nenosaukts}" for none.
QString DfObjectName(const DfObjectRecord &object);

// An entry of a combo box: its text and item data.
struct DfComboEntry
{
    QString text;
    int data = 0;
};

// The entries of an object combo: "{Nenoteikts}" and "{Visi objekti}" as
// asked (item data 0), then "number name" of each object (only those in
// active use when asked).
std::vector<DfComboEntry> ObjectComboEntries(CADODatabase *db, bool addUndefined, bool addAll, bool onlyVisible);
// "{Visi partneri}" as asked, then "name (code)" of each partner with a code.
std::vector<DfComboEntry> PartnerComboEntries(CADODatabase *db, bool addAll);
// Puts the entries in place of the model's rows: the text as display, the
// data as Qt::UserRole. The row to select: the first whose data is
// selectId, else 0; -1 for no rows.
int FillComboModel(QAbstractItemModel &model, const std::vector<DfComboEntry> &entries, int selectId);
// The object and partner combos' fillers over a combo's model; the number
// of entries, with the row to select in *selected.
int FillObjectCombo(QAbstractItemModel &model, int selectId, bool addUndefined, bool addAll, bool onlyVisible,
                    int *selected, CADODatabase *db = nullptr);
int FillPartnerCombo(QAbstractItemModel &model, int selectId, bool addAll, int *selected, CADODatabase *db = nullptr);

// Sets which objects are in active use, all in one transaction.
bool SetDfObjectsVisible(CADODatabase *db, const std::vector<std::pair<int, bool>> &visibility);

// Marks the object, its items and its resources deleted, in one
// transaction: all or nothing.
bool DeleteDfObject(CADODatabase *db, int id);

// The object's fields that the lists correct in place.
enum class DfObjectField { Number, Date, Name };
bool UpdateDfObjectField(CADODatabase *db, int id, DfObjectField field, const QVariant &value);
// The stored day number; none when the object or its date is missing.
std::optional<int> ReadDfObjectDate(CADODatabase *db, int id);
// The object's row as it is stored now; none when it is gone.
std::optional<DfObjectRecord> ReadDfObject(CADODatabase *db, int id);

// The object properties the objects page lists, in its order: each
// property of the table with its caption, a family of ten for the ids
// from 20000 to 39999 (base + 100 n, the caption formatted with n).
struct DfPropertyRow
{
    int id = 0;
    QString caption;
};
std::vector<DfPropertyRow> DfObjectPropertyRows();
// Reads the values of the properties of one object with one query; a
// property without a stored value keeps its value. False when the rows
// could not be read.
bool LoadDocProperties(CADODatabase *db, int docId, const std::vector<CDocProperty *> &properties);
