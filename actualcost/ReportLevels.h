#pragma once

// Pieces that the reports by accounts, by document name, object and
// partner, and of the employees' time share: their texts, print styles,
// images and the cell texts that several of them format alike.
#include "actualcost/DeFactoReport.h"

#include <QString>

// Column definitions and texts.
inline constexpr unsigned kIdsDocsByObjectColumns = 419;
inline constexpr unsigned kIdsDocsByNameColumns = 420;
inline constexpr unsigned kIdsDocsByPartnerColumns = 421;
inline constexpr unsigned kIdsByAccountsColumns = 422;
inline constexpr unsigned kIdsPersonsColumns = 423;
inline constexpr unsigned kIdsDeletedMark = 524; // "dzēsts"
inline constexpr unsigned kIdsDocsByPartnerName = 2900400;
inline constexpr unsigned kIdsDocsByObjectName = 2900401;
inline constexpr unsigned kIdsDocsByNameName = 2900402;
inline constexpr unsigned kIdsByAccountsName = 2900403;
inline constexpr unsigned kIdsPersonsName = 2900404;
inline constexpr unsigned kIdsPersonsDescription = 2900405;
inline constexpr unsigned kIdsLinkedResources = 2900406;

// Print styles of rows and cells.
enum DfReportStyle : quint16 {
    dfsItem = 800,
    dfsItemCenter = 801,
    dfsItemRight = 802,
    dfsItemBgRight = 805,
    dfsCategory = 1040,
    dfsCategoryRight = 1041,
    dfsCategoryBg = 1042,
    dfsCategoryBgRight = 1043,
    dfsCategoryCenter = 1044,
    dfsCategoryBgCenter = 1045,
    dfsSubitem = 1552,
    dfsSubitemCenter = 1568,
    dfsSubitemLeft = 1584,
};

// How a report column looks on the page.
struct DfColumnLook
{
    int alignment; // 0 left, 1 right, 2 centre
    int displayFlags;
    int width;
};

// The column record of a definition: the caption, or the month name, " | "
// and the caption, as both header texts.
int DfAddReportColumn(CDeFactoReportData *data, const QString &caption, const QString *monthName,
                      const DfColumnLook &look);

// The image of a line by its cost kind: materials 4, labour 5, machinery 6,
// anything else 7.
int DfKindImage(int kind);
// "[text] - dzēsts".
QString DfDeletedText(const QString &text);
// The smallest price alone when both are equal, else "smallest-largest".
QString DfPriceRange(const CDeFactoReport &report, double smallest, double largest);
// The date text of a day number in the user's print-date format.
QString DfDayText(int day);
// "[object (number)] - dzēsts; [npk name] - dzēsts", each part marked only
// when deleted.
QString DfObjectItemText(const QString &objectName, const QString &objectNumber, bool objectDeleted, const QString &npk,
                         const QString &itemName, bool itemDeleted);

// The procedure call of a level: a failure leaves the level empty and is
// logged with the procedure's name.
bool DfCallReportProcedure(const CDeFactoReport &report, const char *name, const QVariantList &params, CDfRows &rows);

// The document cells that the document levels share: unit when all lines
// agree, price range, discount when equal and not 0, amount and sum.
struct DfDocumentKeys
{
    int unit, amount, price, discount, sum;
};
void DfFillDocumentCells(CDeFactoReport &report, CDeFactoReportRow *row, const CDfRows &rows, int record,
                         const DfDocumentKeys &keys, bool grouping);
