/*
 * Edits the addition lines of an act header, `akts_percentage` children whose position is only
 * their `order` attribute. Lines gives them sorted by that order, NewLine shifts later orders to
 * open a slot, DeleteLines renumbers the remaining lines from 0, and SwapOrders exchanges two
 * positions. SetType resets the mode, StoreValue normalises numbers, and the text helpers look
 * values up in paired resource strings, giving empty text for values a list does not name.
 */
#include "tracking/ActAdditions.h"

#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "tracking/ActsStringIds.h"

#include <algorithm>

namespace {

constexpr int kValueDecimals = 10;

int Order(pugi::xml_node line)
{
    // A missing attribute reads as 0.
    return line.attribute("order").as_int();
}

void SetOrder(pugi::xml_node line, int order)
{
    XmlSetAttr(line, "order", QString::number(order), true);
}

QString PairText(unsigned id, int value)
{
    // Text for a value only when the split pair list contains it; otherwise empty.
    QStringList pieces;
    SplitResString(id, pieces);
    return FindPairIndex(pieces, value) >= 0 ? GetPairText(pieces, value) : QString();
}

} // namespace

namespace ActAdditions {

std::vector<pugi::xml_node> Lines(pugi::xml_node header)
{
    std::vector<pugi::xml_node> lines;
    // Lines lacking id or type are skipped.
    for (pugi::xml_node line : header.children("akts_percentage"))
        if (line.attribute("id") && line.attribute("type"))
            lines.push_back(line);
    // A stable sort keeps document order for equal orders.
    std::stable_sort(lines.begin(), lines.end(),
                     [](pugi::xml_node a, pugi::xml_node b) { return Order(a) < Order(b); });
    return lines;
}

pugi::xml_node FindLine(pugi::xml_node header, int id)
{
    for (pugi::xml_node line : header.children("akts_percentage"))
        if (line.attribute("id") && line.attribute("id").as_int() == id)
            return line;
    return {};
}

pugi::xml_node NewLine(pugi::xml_node header, int position)
{
    // Every line at or after the position moves down first; orders 0, 1, 2 with position 1 become
    // 0, 2, 3 and the new line takes 1. If creation fails, the shift stays.
    for (pugi::xml_node line : header.children("akts_percentage"))
        if (Order(line) >= position)
            SetOrder(line, Order(line) + 1);
    pugi::xml_node line = XmlCreateElement(header, "akts_percentage", QString(), true);
    if (!line)
        return {};
    XmlSetAttr(line, "type", QStringLiteral("0"), true);
    SetOrder(line, position);
    return line;
}

void DeleteLines(pugi::xml_node header, const std::vector<int> &ids)
{
    int position = 0;
    for (pugi::xml_node line : Lines(header)) {
        // Kept lines get 0, 1, 2… in sorted order; deleting the line at order 1 of four gives the
        // rest 0, 1, 2.
        if (std::find(ids.begin(), ids.end(), line.attribute("id").as_int()) != ids.end())
            XmlRemoveChild(header, line, true);
        else
            SetOrder(line, position++);
    }
}

void SwapOrders(pugi::xml_node a, pugi::xml_node b)
{
    const int orderA = Order(a);
    SetOrder(a, Order(b));
    SetOrder(b, orderA);
}

void SetType(pugi::xml_node line, int type)
{
    XmlSetAttr(line, "type", QString::number(type), true);
    // Mode back to 0 so an old type's mode is not reused.
    XmlSetAttr(line, "mode", QStringLiteral("0"), true);
}

QString StoreValue(pugi::xml_node line, const QString &text)
{
    // Blank or whitespace-only text removes the attribute and returns empty.
    if (text.trimmed().isEmpty()) {
        XmlRemoveAttr(line, "value", true);
        return {};
    }
    // Returns the stored form so the caller can show the normalised number.
    const QString stored = FormatNumber(ParseNumber(text), kValueDecimals);
    XmlSetAttr(line, "value", stored, true);
    return stored;
}

unsigned ModeListId(int type)
{
    // Types 0 to 3 map to consecutive ids from kIdsAdditionModes; any other type gives 0.
    return type >= 0 && type <= 3 ? kIdsAdditionModes + unsigned(type) : 0;
}

QString TypeText(int type)
{
    return PairText(kIdsAdditionTypes, type);
}

QString ModeText(int type, int mode)
{
    return PairText(ModeListId(type), mode);
}

} // namespace ActAdditions
