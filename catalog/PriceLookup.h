#pragma once

#include <QString>
#include <functional>
#include <pugixml.hpp>

class CCatalogCursor;

// Which of a resource's stored prices applies to an estimate resource
// (subitem), and the way back: a price typed into an estimate is kept in
// the user's price database of the main data source.

// Walks the price rows from the cursor's row to its end (where it leaves
// the cursor). The outputs take the last row of the wanted group (a group
// above 0), else the last row marked last selected, else the last row of
// exactly the wanted price, else the first row. False, outputs untouched,
// for a null or exhausted cursor.
bool PickPriceRow(CCatalogCursor *prices, double wantedPrice, int wantedGroup, double &price, int &group);
// Leaves the price cursor on the first row marked last selected, else on
// its first row. With a resource cursor, its price rows are opened first.
// False when there is no row.
bool SeekLastSelectedPrice(CCatalogCursor *resource, CCatalogCursor *prices);
// Gives the subitem the database price of its resource; without force only
// a missing or empty price is filled. False for a null element and for a
// price kept; true otherwise, found or not.
bool FillSubitemPrice(pugi::xml_node subitem, bool force);
// The same for every subitem below the element.
void FillItemPrices(pugi::xml_node element, bool force);

// What the price database pane shows of the records AddSubitemToDatabase
// changes. The pane looks items up by record id and node image.
class IPricePaneDisplay
{
public:
    virtual ~IPricePaneDisplay() = default;
    // The text of the price row's item, when it is shown.
    virtual void SetPriceRowText(int rowId, const QString &text) = 0;
    // A price row item added last under the resource's item, when shown.
    virtual void AddPriceRowItem(int resourceId, int rowId, const QString &text) = 0;
    // A resource item added last under the kind's root, unless the root
    // still waits to be read; true when it was added.
    virtual bool AddRootResourceItem(int kind, bool auxiliary, int resourceId, const QString &text) = 0;
    virtual void Redraw() = 0;
};

// Stores the subitem's typed price: a row of that price becomes the last
// selected one; else the row that takes typed prices is rewritten, or a
// row is appended; a resource the database does not know becomes a new
// root record with that price. Nothing in read-only network modes. On a
// database source the writes commit together; on XML a failure removes
// what was added. The pane (may be null) follows the changes.
void AddSubitemToDatabase(pugi::xml_node subitem, IPricePaneDisplay *pane = nullptr);

// Tests make one of AddSubitemToDatabase's writes fail by its name
// ("record", "row"); empty restores the normal run.
void SetPriceLookupFault(std::function<bool(const char *step)> fault);
