#pragma once

#include "platform/DocumentNotifier.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class CDataSource;
class CDocumentBase;
struct CFindResultGroup;

// The find options of the profile section LocalSettings. The private
// comment and the subcontractor are kept but no search reads them.
struct FindOptions
{
    bool caseSensitive = false;
    bool title = true;
    bool code = true;
    bool codeNorm = true;
    bool subitemTitle = true;
    bool motive = true;
    bool comment = true;
    bool commentPrivate = true;
    bool subcontractor = true;

    static FindOptions Read();
    void Write() const;
};

// The text to find, compared as Unicode upper-case copies unless the search
// is case-sensitive; a candidate matches when it contains the text.
class CFindMatcher
{
public:
    CFindMatcher(const QString &text, bool caseSensitive);
    bool Matches(const QString &candidate) const;
    const QString &Text() const { return m_text; }

private:
    QString m_text;
    bool m_caseSensitive;
};

// The lists of a group: the item hits, then the four resource kinds, then
// (prices only) their auxiliary variants.
enum FindList {
    FindItems = 0,
    FindLabour,
    FindMaterials,
    FindMachinery,
    FindOther,
    FindAuxLabour,
    FindAuxMaterials,
    FindAuxMachinery,
    FindAuxOther,
    FindListCount
};
// The list of a resource kind (32, 64, 128, anything else other).
int FindListOfKind(int type, bool aux);

// One hit. Estimate hits name their element by id, looked up again when
// the hit is followed; price hits carry the record id.
struct CFindResultItem
{
    CFindResultGroup *group = nullptr;
    QString text;
    QString provider;
    QString code;
    // Estimates: the found item's element id and type; prices: the record.
    int id = 0;
    int itemType = 0;
    int kind = 0;
    bool aux = false;
    bool price = false;
    bool section = false;
    bool clx = false;
    int providerId = 0;
    int providerRoot = -1;
    // Icon among the price database images (from the resource icon base).
    int PriceIcon() const;
    // Occurrences of one sub-item name, or the prices of one resource.
    std::vector<std::unique_ptr<CFindResultItem>> children;
};

// The hits of one open estimate, or of the price database. An estimate's
// group follows its document: once the document goes, Document() is null.
struct CFindResultGroup
{
    enum Kind { Estimate = 0, Prices = 1 };
    int kind = Estimate;
    QString title;
    bool sql = false;
    std::array<std::vector<std::unique_ptr<CFindResultItem>>, FindListCount> lists;

    CDocumentBase *Document() const { return m_documentAlive ? m_document : nullptr; }
    QObject *View() const { return m_view; }
    void SetDocument(CDocumentBase *document, QObject *view);
    bool IsEmpty() const;

private:
    CDocumentBase *m_document = nullptr;
    QPointer<CDocumentNotifier> m_documentAlive;
    QPointer<QObject> m_view;
};

using FindResults = std::vector<std::unique_ptr<CFindResultGroup>>;

// An open estimate to search: its document, its view, and the caption
// (number and name) of an item as the view shows it.
struct FindEstimate
{
    CDocumentBase *document = nullptr;
    QObject *view = nullptr;
    bool active = false;
    std::function<QString(pugi::xml_node item)> caption;
};

// Walks each document's items depth-first in their order. The group of the
// active estimate comes first; groups without hits are left out.
FindResults FindInEstimates(const std::vector<FindEstimate> &estimates, const QString &text,
                            const FindOptions &options);

// The price database of the main source: the database when it is one, else
// the catalogue of the settings document. queried tells whether a
// condition was built (every field off asks nothing). Null without hits.
std::unique_ptr<CFindResultGroup> FindInPrices(CDataSource *source, const QString &text, const FindOptions &options,
                                               bool *queried = nullptr);
// The statement and its bound patterns; empty without a condition.
QString PriceSearchSql(const QString &text, const FindOptions &options, QVariantList &params);

// The ids from the price pane's kind root down to the hit: the kind key
// (kind, plus 0x10000 for auxiliary kinds), the sections, the resource and,
// for a price, the price row.
std::vector<qint64> PricePathOf(CDataSource *source, const CFindResultItem &hit);
