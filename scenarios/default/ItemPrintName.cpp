#include "scenarios/default/ItemPrintName.h"

#include "core/Language.h"
#include "records/PrintSettings.h"

#include <algorithm>
#include <vector>

namespace {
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
constexpr int kThisOnNewLine = 2;
constexpr int kRecordKinds[] = {64, 32, 128, 256};

QString Attr(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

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

QString PieceText(pugi::xml_node item, int piece, bool forPrint)
{
    QString text;
    switch (piece) {
    case npName:
        XmlGetLocalizedName(item, text, forPrint);
        return text;
    case npSecondName:
        XmlGetLocalizedName(item, text, forPrint, "name_2");
        return text;
    case npComment:
        return Attr(item, "comment");
    case npPrivateComment:
        return Attr(item, "comment_private");
    case npCode:
        return Attr(item, "code");
    case npNormsCode:
        return Attr(item, "code_norms");
    default:
        if (piece >= npRecordNames && piece < npRecordNames + 8)
            return RecordNames(item, kRecordKinds[(piece - npRecordNames) % 4], piece >= npRecordNames + 4, forPrint);
        return {};
    }
}
} // namespace

QString ComposeItemPrintName(pugi::xml_node item, const CPrintSettings &settings, bool forPrint)
{
    std::vector<const CNameLayoutItem *> active;
    for (const auto &piece : settings.name_layout.items)
        if (piece && piece->active)
            active.push_back(piece.get());
    // Without a layout the name alone.
    if (active.empty()) {
        QString name;
        XmlGetLocalizedName(item, name, forPrint);
        return name;
    }
    std::stable_sort(active.begin(), active.end(),
                     [](const CNameLayoutItem *a, const CNameLayoutItem *b) { return a->order < b->order; });
    QString out;
    bool newLine = false;
    for (const CNameLayoutItem *piece : active) {
        const QString text = PieceText(item, piece->index, forPrint);
        if (text.isEmpty())
            continue;
        if (!out.isEmpty())
            out += newLine || piece->special == kThisOnNewLine ? QStringLiteral("\n") : settings.name_layout.separator;
        out += piece->prefix + text + piece->postfix;
        newLine = piece->special == kNextOnNewLine;
    }
    return out;
}

QString GetItemCodeText(pugi::xml_node item)
{
    const QString code = Attr(item, "code");
    const QString norms = Attr(item, "code_norms");
    if (!code.isEmpty() && !norms.isEmpty())
        return code + QLatin1Char('/') + norms;
    return code;
}
