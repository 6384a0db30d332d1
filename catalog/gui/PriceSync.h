#pragma once

#include <functional>
#include <memory>
#include <pugixml.hpp>

class QWidget;

// The price synchronisation dialog of a dropped norm: the differences
// between the norm's resource prices and the price database, shown for a
// choice. The data-exchange dialogs install it; without one a drop fills
// the prices from the database.
class IPriceSync
{
public:
    virtual ~IPriceSync() = default;
    // Collects the differences of the element's resources; their number.
    virtual int FindPriceDifferences(pugi::xml_node element) = 0;
    // Shows the differences modally; the box that also saves the chosen
    // prices in the norms is enabled as given.
    virtual void DoModal(QWidget *parent, bool saveInNormsEnabled) = 0;
    // Whether that box was ticked.
    virtual bool SaveInNorms() const = 0;
};
using PriceSyncFactory = std::function<std::unique_ptr<IPriceSync>()>;
void SetPriceSyncFactory(PriceSyncFactory factory);
// Null while no dialog is installed.
std::unique_ptr<IPriceSync> MakePriceSync();

// Saving the chosen prices in the norms is for the administrator, and for
// an own norm of any user who may write.
bool PriceSyncSaveEnabled(int netUserMode, bool ownNorm);
