/*
 * Builds an estimate item's printed name from the print settings' name layout. The constructor
 * keeps the layout's active pieces, stably sorted by their order. Compose turns each piece's index
 * into text through PieceText, which reads the item's attributes read before, or the item element
 * itself for the private comment and the cost record names. Pieces with empty text drop out, and
 * the rest are joined by the layout's separator or by a line break. NameInPrintLanguage and
 * GetItemCodeText give the texts of the name and code pieces.
 */
#include "scenarios/default/ItemPrintName.h"

#include "core/LangModules.h"
#include "core/Language.h"
#include "core/PrintDictionary.h"
#include "records/PrintSettings.h"
#include "scenarios/default/ReportItemData.h"

#include <algorithm>
#include <vector>

namespace {
// The values are the index a layout piece carries, which PieceText switches on.
enum NamePiece : int {
    npName = 0,
    npSecondName = 1,
    npComment = 2,
    npPrivateComment = 3,
    npCode = 4,
    npNormsCode = 5,
    // The names of the cost records: materials, labour, machinery, other,
    // then their auxiliary variants.
    npRecordNames = 6,
};
// Line breaks of a piece.
constexpr int kNextOnNewLine = 1;
// Only these two values of a piece's special field change line breaks; any other value joins by
// the separator.
constexpr int kThisOnNewLine = 2;
// Record types in the order of the record-name pieces: piece npRecordNames + k takes
// kRecordKinds[k % 4].
constexpr int kRecordKinds[] = {64, 32, 128, 256};

QString Attr(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// The localized print names of the item's subitem children of one type, joined by ", ".
// subitem_aux equal to 1 marks an auxiliary record, and only records whose mark matches auxiliary
// are taken. Records without a localized name, or with an empty one, are left out.
QString RecordNames(pugi::xml_node item, int kind, bool auxiliary, bool forPrint)
{
    QStringList names;
    for (pugi::xml_node record : item.children("subitem")) {
        if (record.attribute("type").as_int() != kind || (record.attribute("subitem_aux").as_int() == 1) != auxiliary)
            continue;
        QString name;
        if (XmlGetLocalizedName(record, name, forPrint) && !name.isEmpty())
            names << name;
    }
    return names.join(QStringLiteral(", "));
}

QString Text(const char *value)
{
    return QString::fromUtf8(value ? value : "");
}

QString PieceText(pugi::xml_node item, const CElementAttributes &attributes, int piece)
{
    switch (piece) {
    case npName:
        return NameInPrintLanguage(attributes.printName, attributes.name, attributes.Lcid());
    case npSecondName:
        return NameInPrintLanguage(attributes.printName2, attributes.name2, attributes.Lcid());
    case npComment:
        return Text(attributes.comment);
    case npPrivateComment:
        return Attr(item, "comment_private");
    case npCode:
        return Text(attributes.code);
    case npNormsCode:
        return Text(attributes.codeNorms);
    default:
        // Pieces 6 to 9 name the plain records and 10 to 13 the auxiliary ones; piece 11, for
        // example, takes kind 32 with auxiliary set. Any other index gives an empty text, which
        // Compose skips.
        if (piece >= npRecordNames && piece < npRecordNames + 8)
            return RecordNames(item, kRecordKinds[(piece - npRecordNames) % 4], piece >= npRecordNames + 4, true);
        return {};
    }
}
} // namespace

QString NameInPrintLanguage(const char *printName, const char *name, int lcid)
{
    // The print-language attribute is used only with language modules present and a non-empty
    // value.
    if (HasLanguageModules() && printName && *printName)
        return QString::fromUtf8(printName);
    if (!name)
        return {};
    // A null name gives an empty string without a dictionary lookup.
    return thePrintDictionary.Translate(QString::fromUtf8(name), lcid, g_nPrintLcid, 1);
}

CItemPrintName::CItemPrintName(const CPrintSettings &settings) : m_separator(settings.name_layout.separator)
{
    for (const auto &piece : settings.name_layout.items)
        if (piece && piece->active)
            m_pieces.push_back(piece.get());
    // Pieces with equal order keep the order of the settings.
    std::stable_sort(m_pieces.begin(), m_pieces.end(),
                     [](const CNameLayoutItem *a, const CNameLayoutItem *b) { return a->order < b->order; });
}

QString CItemPrintName::Compose(pugi::xml_node item, const CElementAttributes &attributes) const
{
    // Without a layout the name alone.
    if (m_pieces.empty())
        return PieceText(item, attributes, npName);
    QString out;
    bool newLine = false;
    for (const CNameLayoutItem *piece : m_pieces) {
        const QString text = PieceText(item, attributes, piece->index);
        if (text.isEmpty())
            continue;
        if (!out.isEmpty())
            out += newLine || piece->special == kThisOnNewLine ? QStringLiteral("\n") : m_separator;
        out += piece->prefix + text + piece->postfix;
        // Only a piece that produced text sets or clears the flag; skipped empty pieces leave it
        // as it was.
        newLine = piece->special == kNextOnNewLine;
    }
    return out;
}

QString GetItemCodeText(const CElementAttributes &attributes)
{
    const char *code = attributes.code;
    const char *norms = attributes.codeNorms;
    // A code "A1" with norms code "N2" gives "A1/N2". Without a norms code the code stands alone,
    // and a null code gives an empty string.
    if (code && *code && norms && *norms)
        return Text(code) + QLatin1Char('/') + Text(norms);
    return Text(code);
}
