#pragma once

#include <QString>
#include <pugixml.hpp>
#include <vector>

class CEstimateCalc;
class CVelmDoc;

// Price profiles: named copies of every resource price of an estimate, kept
// in the estimate (a `price_profile` element under general/price_profiles
// per profile, and one `price_profile` entry per profile under each
// resource it covers). No widgets.

struct PriceProfileInfo
{
    int id = 0;
    int type = 0; // 1 direct costs, 2 contract price, 3 budget, 0 other price
    int date = 0; // whole days since 30 December 1899
    QString name;
    QString description;
    pugi::xml_node node;
};

// The profile root; with create it is made (and general with it) when the
// document has none.
pugi::xml_node PriceProfilesRoot(pugi::xml_node dataFile, bool create);
std::vector<PriceProfileInfo> ReadPriceProfiles(pugi::xml_node dataFile);
pugi::xml_node FindPriceProfile(pugi::xml_node dataFile, int id);

// Adds a profile of type 0 dated today with the largest id plus 1 (0 for
// the first) and copies the current prices into it; its id, or -1 without
// a data_file. The calculator gives the tree and the category amounts.
int AddPriceProfile(CVelmDoc &doc, CEstimateCalc &calc);
// Copies every resource price of the calculator's tree into entries of the
// profile. A category gets resources of the kinds 32, 64, 128 and 256 that
// it lacks (count 1); a category's resource without a price gets a virtual
// entry holding the category's amount of its kind.
void CopyPricesToProfile(CVelmDoc &doc, CEstimateCalc &calc, int profileId);
// Removes the profile and, when it was there, its entries everywhere.
bool DeletePriceProfile(CVelmDoc &doc, int id);
// Makes the profile's prices the current ones: each resource with an entry
// takes its price, name, group and formula (a virtual entry removes the
// price); resources without an entry keep theirs. The number of resources
// changed. The caller invalidates the calculator's totals.
int ApplyPriceProfile(CVelmDoc &doc, int id);

// Whole days of today since 30 December 1899.
int PriceProfileToday();
