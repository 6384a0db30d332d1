#pragma once

// The cost-document lines booked to one estimate item, as the lines
// dialog lists and corrects them. No widgets.
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

class CADODatabase;

struct PPRLineRow
{
    int id = 0;
    int docId = 0;
    int docItemId = 0;
    int expensesId = 0;
    QVariant number, date, partnerName, amount, price, discount, unit, nameEx;
    QVariant expensesType, expensesName;
    QVariant docItemName, addedDate, addedUser;
};

// The item's lines, live (deleted 0) or deleted (1), by date and number.
bool LoadPPRLines(CADODatabase *db, int itemId, int deleted, std::vector<PPRLineRow> &rows);

// The columns of the list that an edit may write, and the field of each.
enum PPRLineField : int {
    plfAmount = 4,
    plfPrice = 5,
    plfDiscount = 6,
    plfUnit = 7,
    plfNameEx = 8,
    plfExpenses = 9,
    plfSection = 10,
};
// Writes one field of a line with a bound value (numbers as typed, with a
// decimal comma or point; ids as given). A new section may carry a new
// cost target along. False for a column that is not editable or a failed
// statement.
bool UpdatePPRLine(CADODatabase *db, int lineId, int column, const QVariant &value,
                   const QVariant &expensesAlong = QVariant());

// Resource names of a section and the items below it (by number prefix),
// with the smallest id of each name.
bool LoadSectionResources(CADODatabase *db, int docId, int sectionId, std::vector<std::pair<QString, int>> &names);
// The object's live items as "number name" with their ids.
bool LoadObjectSections(CADODatabase *db, int docId, std::vector<std::pair<QString, int>> &sections);
