#pragma once

#include "records/DocumentHeader.h"

#include <QHash>
#include <QString>
#include <pugixml.hpp>
#include <utility>
#include <vector>

// The parts of a summary or object estimate: the item elements under its
// root, one per part file or dividing header, in the order of their order
// attribute. The summary never writes a part's file; it reads each part
// only for its kind, its header and its subtotal lines.

// One row of the parts list, as the list keeps it for its row.
struct CSummaryPartRow
{
    int kind = 0;   // the part's document kind; 0 for a header or an unknown kind
    int header = 0; // 1 for a dividing header
    int order = 0;  // the row's position, the element's order
    QString path;   // absolute path of the part file; empty for a header
    pugi::xml_node element;
};

// A row with the texts of its columns.
struct CSummaryPartDisplay
{
    CSummaryPartRow row;
    QString title;       // column 0
    QString baseCaption; // column 1
    QString fileName;    // column 2
    QString folder;      // column 3
    QString description; // column 4
    int image = 0;
};

// What the summary takes from one part file.
struct CPartFileData
{
    bool loaded = false; // the file was read as XML
    int kind = 0;        // 0 when not loaded
    bool incomeLoaded = false;
    // The subtotal lines (income lines of type 1): id and name, in stored order.
    std::vector<std::pair<int, QString>> subtotals;
    CDocumentHeader header;
};

// Part files read once and kept by path until their modification time or
// size changes, so that refreshes after an edit of the list do not parse
// unchanged files again.
class CPartFileCache
{
public:
    const CPartFileData &Get(const QString &path);
    // Files parsed so far (not answered from the cache).
    int GetReadCount() const { return m_reads; }
    void Clear() { m_entries.clear(); }

private:
    struct Entry
    {
        qint64 modified = -1;
        qint64 size = -1;
        CPartFileData data;
    };
    QHash<QString, Entry> m_entries;
    int m_reads = 0;
};

// Reads a part file (nothing cached).
CPartFileData ReadPartFile(const QString &path);

// The rows of the summary whose root element (data_file) is given. A part
// without a cached type gets it from its file, and a base line the part no
// longer has is dropped; neither write marks the document modified.
std::vector<CSummaryPartDisplay> ReadSummaryParts(pugi::xml_node root, CPartFileCache &cache);

// The title of a part added from a file with this header: the number, the
// date when known, then the building and the object.
QString ComposePartTitle(const CDocumentHeader &header);
// The title of a new dividing header.
QString DividingHeaderTitle(bool objectEstimate);
// The one-line text of the summary's header label.
QString SummaryHeaderText(const CDocumentHeader &header);
// The choices of a part's base line: the total before VAT (0), then its subtotals.
std::vector<std::pair<int, QString>> BaseLineChoices(const CPartFileData &part);
// Kinds a summary takes as parts when adding and when locating.
bool IsAddablePartKind(int kind);
bool IsLocatablePartKind(int kind);
