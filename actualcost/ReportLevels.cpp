/*
 * Shared helpers for the report levels. None keeps state; each works only on its arguments and the
 * report passed in. They build column records from a look, pick the image of a cost kind, and
 * format deleted marks, price ranges, day numbers and the object-and-item cell. They also call a
 * level's procedure and log a failure, and fill a document row's summary cells from the ppr_*
 * columns that AddDocuments produces.
 */
#include "actualcost/ReportLevels.h"

#include "core/Dates.h"
#include "platform/StringTable.h"

#include <QDebug>

int DfAddReportColumn(CDeFactoReportData *data, const QString &caption, const QString *monthName,
                      const DfColumnLook &look)
{
    // A null data adds nothing and returns 0; otherwise one column is appended and 1 is returned.
    if (!data)
        return 0;
    CDeFactoReportColumn column;
    // With a month name, e.g. "March" and "Sum", the caption becomes "March | Sum" and the group
    // caption "March".
    column.caption = monthName ? *monthName + QStringLiteral(" | ") + caption : caption;
    // The printout puts the month in a row of its own above the caption.
    column.plainCaption = caption;
    if (monthName)
        column.groupCaption = *monthName;
    column.alignment = look.alignment;
    column.displayFlags = look.displayFlags;
    column.width = look.width;
    data->columns.push_back(column);
    return 1;
}

int DfKindImage(int kind)
{
    switch (kind) {
    case 64:
        return 4;
    case 32:
        return 5;
    case 128:
        return 6;
    default:
        return 7;
    }
}

QString DfDeletedText(const QString &text)
{
    return QStringLiteral("[") + text + QStringLiteral("] - ") + LoadString(kIdsDeletedMark);
}

QString DfPriceRange(const CDeFactoReport &report, double smallest, double largest)
{
    // The comparison is exact: equal prices give one amount, e.g. 5, and different ones give
    // "5-7", each part formatted.
    if (smallest == largest)
        return report.FormatAmount(smallest);
    return report.FormatAmount(smallest) + QLatin1Char('-') + report.FormatAmount(largest);
}

QString DfDayText(int day)
{
    return FormatDateFromDays(day, -1, 0);
}

QString DfObjectItemText(const QString &objectName, const QString &objectNumber, bool objectDeleted, const QString &npk,
                         const QString &itemName, bool itemDeleted)
{
    const QString deleted = QStringLiteral("] - ") + LoadString(kIdsDeletedMark);
    // Placeholders fill in order: an opening bracket, name, number and closing mark for the
    // object, then the same for the item. Live "Hall", "7", "1.2" and "Walls" give "Hall (7); 1.2
    // Walls".
    return QStringLiteral("%1%2 (%3)%4; %5%6 %7%8")
        .arg(objectDeleted ? QStringLiteral("[") : QString(), objectName, objectNumber,
             objectDeleted ? deleted : QString(), itemDeleted ? QStringLiteral("[") : QString(), npk, itemName,
             itemDeleted ? deleted : QString());
}

bool DfCallReportProcedure(const CDeFactoReport &report, const char *name, const QVariantList &params, CDfRows &rows)
{
    if (report.CallProcedure(QString::fromLatin1(name), params, rows))
        return true;
    // The caller sees false and returns without rows.
    qWarning().noquote()
        << QStringLiteral("report procedure %1 failed; its level stays empty").arg(QString::fromLatin1(name));
    return false;
}

void DfFillDocumentCells(CDeFactoReport &report, CDeFactoReportRow *row, const CDfRows &rows, int record,
                         const DfDocumentKeys &keys, bool grouping)
{
    const QString unitMin = CDeFactoReport::ReadText(rows, record, QStringLiteral("ppr_unit_min"));
    // The unit is written only when the smallest and largest unit agree, i.e. every line of the
    // document has the same one; otherwise the cell stays untouched.
    if (unitMin == CDeFactoReport::ReadText(rows, record, QStringLiteral("ppr_unit_max")))
        report.SetCellText(row, keys.unit, unitMin);
    report.SetCellText(row, keys.price,
                       DfPriceRange(report, CDeFactoReport::ReadNumber(rows, record, QStringLiteral("ppr_price_min")),
                                    CDeFactoReport::ReadNumber(rows, record, QStringLiteral("ppr_price_max"))));
    const double discount = CDeFactoReport::ReadNumber(rows, record, QStringLiteral("ppr_discount_min"));
    // The discount shows only when it is non-zero and equal across lines: min 5 and max 5 give 5,
    // while min 0 and max 5 give nothing.
    if (discount != 0 && discount == CDeFactoReport::ReadNumber(rows, record, QStringLiteral("ppr_discount_max")))
        report.SetCellText(row, keys.discount, CDeFactoReport::FormatQuantity(discount, grouping));
    report.SetCellText(row, keys.amount,
                       CDeFactoReport::FormatQuantity(
                           CDeFactoReport::ReadNumber(rows, record, QStringLiteral("ppr_amount_sum")), grouping));
    report.SetCellText(row, keys.sum,
                       report.FormatAmount(CDeFactoReport::ReadNumber(rows, record, QStringLiteral("ppr_sum"))));
}
