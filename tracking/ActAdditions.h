#pragma once

#include <QString>
#include <pugixml.hpp>
#include <vector>

// The additions of the acts (advances, accumulations, the total for
// payment): `akts_percentage` lines under t_o_certificates, kept at
// consecutive `order` positions.
enum AdditionType : int { atAdvancePercent = 0, atAdvanceSum = 1, atAccumulation = 2, atTotalForPayment = 3 };

namespace ActAdditions {

// The shown lines (with id and type) by ascending order.
std::vector<pugi::xml_node> Lines(pugi::xml_node header);
pugi::xml_node FindLine(pugi::xml_node header, int id);
// A new unnamed line of type 0 at the position; the lines at or after it
// move one down.
pugi::xml_node NewLine(pugi::xml_node header, int position);
// Removes the lines; the others take their positions.
void DeleteLines(pugi::xml_node header, const std::vector<int> &ids);
// Exchanges the positions of two lines.
void SwapOrders(pugi::xml_node a, pugi::xml_node b);
// A type change starts the new type's modes over.
void SetType(pugi::xml_node line, int type);
// An empty text removes the value; else a number with up to 10 decimals.
QString StoreValue(pugi::xml_node line, const QString &text);

// The texts the list shows; empty for values their lists do not name.
QString TypeText(int type);
QString ModeText(int type, int mode);
// The string of the mode list of a type.
unsigned ModeListId(int type);

} // namespace ActAdditions
