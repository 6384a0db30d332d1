#pragma once

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>
#include <vector>

class CCatalogCursor;
class CDataSource;

// The norms catalogue as the norms pane shows and changes it, without
// widgets. Groups are those of the tree images: 0 norm, 1 section, 2
// subtotal, 101 the own-norms root, 202 a provider root, -1 a resource row.

// Catalogue kind of a record under a root group: own norms under 101,
// catalogue norms elsewhere.
int NormsKindOfRoot(int rootGroup);

// "name (price currency | count unit)" with only the parts present.
QString FormatResourceLabel(const QString &name, const QString &price, const QString &currency, const QString &count,
                            const QString &unit);

// One record of the pane, read from the cursor's current record.
struct NormRecordEntry
{
    int id = 0;
    int type = 0;
    QString label;
    bool nameRead = false; // a record whose name could not be read gets no placeholder
};
// False when the record has no name, type or id.
bool ReadNormRecord(CCatalogCursor &cursor, NormRecordEntry &entry);

// A resource row of a norm.
struct NormResourceEntry
{
    int id = 0;
    int kindIndex = 0; // 1 materials, 2 labour, 3 machinery, 4 other; 0 unknown
    bool auxiliary = false;
    QString label;
};
// False when the price or count cannot be read plain.
bool ReadNormResource(CCatalogCursor &cursor, NormResourceEntry &entry);

// The child records of a record (the kind's top-level records for id 0).
std::vector<NormRecordEntry> ReadNormChildren(CDataSource *source, int kind, int parentId);
// The resource rows of a norm; rows that cannot be read are left out.
std::vector<NormResourceEntry> ReadNormResources(CDataSource *source, int kind, int normId);

// Who may rename, delete and move an item.
bool CanChangeNormsItem(int netUserMode, int rootGroup, int itemGroup);

// Enabled commands of the norms pane's context menu.
struct NormsMenuState
{
    bool newSection = false;
    bool newSubsection = false;
    bool renameDelete = false;
    bool moves = false;
    bool copy = false;
    bool paste = false;
};
// itemGroup of the selected item (-1 a resource row), rootGroup of its
// top-level ancestor, and whether the clipboard holds a copy-paste block.
NormsMenuState NormsMenuFor(int netUserMode, int rootGroup, int itemGroup, bool clipboardBlock);

// Deletes the record with its subtree and closes the gap in its siblings'
// orders; nothing changes when the delete fails.
bool DeleteNormRecord(CDataSource *source, int kind, int id, bool topLevel, int parentId);
// Stores two orders of a move together.
bool StoreNormOrders(CDataSource *source, int kind, int firstId, int firstOrder, int secondId, int secondOrder);
// A new section named "nenosaukts" below the parent (id 0: top level) at the
// order position; its id, or 0.
int AddNormSection(CDataSource *source, int kind, int parentId, int position);
// Renames a record and gives its new label; false for an empty or unchanged
// name or a failed write.
bool RenameNormRecord(CDataSource *source, int kind, int id, const QString &name, QString *label);

// The copy-paste block of one `item` element (MakeItemsCopyPasteBlock).
QByteArray MakeCopyPasteBlock(const QString &elementXml);
// The text of a block as the checked reader gives it (ReadItemsCopyPasteBlock),
// up to its first zero character; false when the block does not check.
bool ReadCopyPasteBlock(const QByteArray &block, QString &text);
// The norm or section as the block's element with crypted fields made plain.
bool NormRecordToXml(CDataSource *source, int kind, int id, QString &xml);
// Stores an `item` element with its content as new records below the
// parent (the kind's top level when topLevel) at the order position,
// making room first; fills the entry of the new record. False when nothing
// was stored.
bool InsertNormElement(CDataSource *source, int kind, int parentId, bool topLevel, int position, pugi::xml_node element,
                       NormRecordEntry *entry);
