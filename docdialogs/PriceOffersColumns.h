#pragma once

#include "docdialogs/PriceOffersData.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

// One list column of the offers comparison.
struct CPriceOfferColumn
{
    // None for the difference column.
    CPriceOffer *offer = nullptr;
    int type = 0;
    int width = 0;
};

// One item of the group header above the list: an offer's name over its
// columns, or "Delta" over the difference column.
struct CPriceOfferGroup
{
    CPriceOffer *offer = nullptr;
    QString caption;
    int width = 0;
};

struct CPriceOffersLayout
{
    std::vector<CPriceOfferColumn> columns;
    std::vector<CPriceOfferGroup> groups;
};

// The columns of the shown offers in their order, each offer's group
// header, and the difference column when comparing. Positions count the
// hidden offers too; the new positions go into the settings' order map and
// the settings into the document.
CPriceOffersLayout BuildPriceOfferColumns(CPriceOffersData &model);

// Caption, width and whether the user may type into a column of the type
// (labour per unit only for an offer given as one labour sum).
QString PriceOfferColumnCaption(int type);
int PriceOfferColumnWidth(int type);
bool IsPriceOfferColumnEditable(int type, int special);

// The text of a cell of the entry's row; nothing leaves the cell as it is
// (the entry has no alternative of the column's offer, or not both compared
// ones).
std::optional<QString> PriceOfferCellText(const CPriceOfferItem &entry, const CPriceOfferColumn &column,
                                          const CAltSettings &settings);

// How a cell is painted beyond the list's defaults; invalid colours keep
// the defaults.
struct CPriceOfferCellLook
{
    QColor background;
    QColor text;
    bool bold = false;
};
// readOnlyColumn: the column refuses typing. text: the cell's text (the
// difference column colours a negative one).
CPriceOfferCellLook PriceOfferCellLook(const CPriceOfferItem &entry, const CPriceOfferColumn &column,
                                       bool readOnlyColumn, const QString &text, const CAltSettings &settings);

// A colour as the settings keep it (0x00BBGGRR).
QColor AltSettingsColor(int bgr);
