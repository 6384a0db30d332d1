#pragma once

#include <QList>
#include <QString>
#include <pugixml.hpp>

class CCatalogCursor;

// Finds the catalogue resource behind a resource copied into an estimate,
// on the main data source, by the first key that finds one: its code (and
// provider), its global code, its catalogue resource id, its catalogue
// price id, its name with category and type. Every id met is appended to
// ids. With a price cursor the resource's prices are opened in it and the
// result is that of opening them. firstId is left alone when nothing is found.
bool FindCatalogResources(pugi::xml_node resource, CCatalogCursor *prices, int &firstId, QList<int> *ids = nullptr);

// Display name of a resource: classifier type (not for labour), classifier
// category and name, each only when known; with dropCaption a name that is
// only the caption of its cost kind is left out.
QString ComposeSubitemName(pugi::xml_node resource, int kind, bool auxiliary, bool forPrint, bool dropCaption);
// The same for a cached resource record of an estimate (none gives an empty text).
template <class Record> QString GetSubitemFullName(const Record *record, bool forPrint, bool dropCaption)
{
    if (!record)
        return {};
    return ComposeSubitemName(record->m_node, record->m_nType, record->GetSubitemAux() == 1, forPrint, dropCaption);
}

// The unit shared by every resource of the type below a classifier record
// (letter case aside); empty when they differ or none has one.
QString GetClassifierUnit(int classifierId, int type, bool auxiliary);
// Average `amount` of the prices of those resources; 0 without prices.
double GetClassifierAverageAmount(int classifierId, int type, bool auxiliary);

// String id of a cost kind's caption; the short form wins over the auxiliary one.
unsigned GetCostKindCaptionId(int kind, bool shortForm, bool auxiliary);
// 1 materials, 2 labour, 3 machinery, 4 other; 4 more for the auxiliary variant.
int CostKindIndex(int kind, bool auxiliary);
