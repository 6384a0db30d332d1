/*
 * Converts between dates and day numbers counted from 30 December 1899, turns stored date values
 * from the XML catalogue or a database into such numbers, and formats dates for printouts in
 * several styles. The long style takes its format string and '/'-separated month forms from the
 * language strings and fills them through FillFormat, in an order chosen by the language code. XML
 * dates are kept as three separate year, month and day attributes, with an optional name prefix.
 */
#include "core/Dates.h"

#include "core/LangModules.h"
#include "core/Language.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/SqlDialect.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <QStringList>
#include <variant>

namespace {

// Day 0 of the numbering: DayNumber gives 1 for 31 December 1899, and DateFromDayNumber(0) returns
// this date.
const QDate kDayZero(1899, 12, 30);

using FormatArg = std::variant<int, QString>;

// printf-style filling of a format that a language module supplies: each
// conversion takes the next argument whatever its letter says, so a
// translated format with other letters cannot read past the arguments.
QString FillFormat(const QString &format, std::initializer_list<FormatArg> args)
{
    QString out;
    // Argument cursor; once the arguments run out, later conversions produce empty text, still
    // padded to their width.
    auto next = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A lone '%' as the last character is copied literally.
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        // '%%' gives one '%' and uses up no argument.
        if (format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool zeroPad = false, leftAlign = false;
        // Of the flags, only '0' and '-' change the output; '+', ' ' and '#' are skipped.
        for (; j < format.size() && QStringLiteral("-0+ #").contains(format[j]); ++j) {
            zeroPad |= format[j] == QLatin1Char('0');
            leftAlign |= format[j] == QLatin1Char('-');
        }
        int width = 0;
        for (; j < format.size() && format[j].isDigit(); ++j)
            width = width * 10 + format[j].digitValue();
        // Length modifiers are skipped, so '%li' takes the argument the same way '%i' does.
        while (j < format.size() && QStringLiteral("hlL").contains(format[j]))
            ++j;
        // A conversion cut off by the end of the format is copied as written from its '%'.
        if (j >= format.size()) {
            out += format.mid(i);
            break;
        }
        QString piece;
        if (next != args.end()) {
            if (const int *n = std::get_if<int>(&*next))
                piece = QString::number(*n);
            else
                piece = std::get<QString>(*next);
            ++next;
        }
        // Padding only widens, and a longer piece is kept whole: '%02i' with 5 gives '05', and
        // '%-4s' with 'ab' gives 'ab  '.
        if (piece.size() < width) {
            if (leftAlign)
                piece = piece.leftJustified(width);
            else
                piece = piece.rightJustified(width, zeroPad ? QLatin1Char('0') : QLatin1Char(' '));
        }
        out += piece;
        // i lands on the conversion letter, and the loop's ++i steps past it.
        i = j;
    }
    return out;
}

QString LongDate(const QDate &date, int monthForm, int lcid)
{
    if (lcid < 0)
        lcid = g_nUiLcid;
    const int month = date.month();
    // Month names are consecutive string ids starting at January; a month outside 1..12 gives id 0
    // and no month text.
    const unsigned monthId = month >= 1 && month <= 12 ? kIdsMonthNamesJanuary + unsigned(month - 1) : 0;
    QString format, forms;
    int orderLcid = lcid;
    if (lcid != g_nUiLcid && lcid == g_nPrintLcid) {
        format = LoadLangString(kIdsLongDateFormat);
        forms = monthId ? LoadLangString(monthId) : QString();
    } else {
        // A language that is neither the interface nor the print language
        // has no strings of its own here: the interface language stands in.
        if (lcid != g_nUiLcid)
            orderLcid = g_nUiLcid;
        format = LoadString(kIdsLongDateFormat);
        forms = monthId ? LoadString(monthId) : QString();
    }
    QStringList parts;
    SplitString(forms, parts, QLatin1Char('/'));
    // A form index past the forms gives empty month text: index 2 of 'a/b' yields ''.
    const QString monthText = monthForm >= 0 && monthForm < parts.size() ? parts[monthForm] : QString();
    // The argument order follows the language whose strings are used: 1033 takes month, day, year;
    // 1049 takes day, month, year; any other takes year, day, month. A format with fewer
    // conversions drops the remaining arguments.
    switch (orderLcid) {
    case 1033:
        return FillFormat(format, {monthText, date.day(), date.year()});
    case 1049:
        return FillFormat(format, {date.day(), monthText, date.year()});
    default:
        return FillFormat(format, {date.year(), date.day(), monthText});
    }
}

QByteArray AttrName(const char *prefix, const char *part)
{
    if (!prefix)
        return QByteArray(part);
    // Prefix 'start' and part 'year' give 'start_year'.
    return QByteArray(prefix) + '_' + part;
}

} // namespace

int DayNumber(const QDate &date)
{
    // An invalid date gives 0, the same number as day zero itself.
    return date.isValid() ? int(kDayZero.daysTo(date)) : 0;
}

QDate DateFromDayNumber(int days)
{
    return kDayZero.addDays(days);
}

int DayNumberOfValue(const QVariant &value)
{
    if (value.isNull())
        return -1;
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        // int() truncates toward zero, so 40000.75 gives 40000.
        return int(value.toDouble());
    default: {
        bool ok = false;
        // Text is first read as a number, with ',' accepted as the decimal point, so ' 40000,5 '
        // gives 40000.
        const double days = value.toString().replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
        if (ok)
            return int(days);
    }
    }
    // Dates, timestamps and non-numeric text go through the dialect's conversion, and the time of
    // day is dropped.
    const QDateTime date = CSqlDialect::ToDateTime(value);
    return date.isValid() ? DayNumber(date.date()) : -1;
}

QString FormatDate(const QDateTime &date, int mode, int monthForm, int lcid)
{
    if (mode == dsFromProfile)
        mode = GetProfileInt(kLocalSettings, QStringLiteral("opt_prn_date"), dsDayMonthYear);
    // The time part of the argument never appears in the output.
    const QDate d = date.date();
    switch (mode) {
    case dsYearMonthDay:
        return QString::asprintf("%i.%i.%i", d.year(), d.month(), d.day());
    case dsLong:
        return LongDate(d, monthForm, lcid);
    case dsDayMonthYear0:
        return QString::asprintf("%02i.%02i.%04i", d.day(), d.month(), d.year());
    case dsYearMonthDay0:
        return QString::asprintf("%04i.%02i.%02i", d.year(), d.month(), d.day());
    // Style 0 and any unknown style end up here.
    default:
        return QString::asprintf("%i.%i.%i", d.day(), d.month(), d.year());
    }
}

QString FormatDateFromDays(int days, int mode, int monthForm, int lcid)
{
    return FormatDate(QDateTime(DateFromDayNumber(days), QTime(0, 0)), mode, monthForm, lcid);
}

QDateTime XmlGetDate(pugi::xml_node node, const char *prefix)
{
    QString year, month, day;
    // A missing attribute returns the current moment rather than an invalid value; it differs from
    // a stored today only in its time of day.
    if (!XmlGetAttr(node, AttrName(prefix, "year").constData(), year) ||
        !XmlGetAttr(node, AttrName(prefix, "month").constData(), month) ||
        !XmlGetAttr(node, AttrName(prefix, "day").constData(), day))
        return QDateTime::currentDateTime();
    const QDate date(LeadingInt(year), LeadingInt(month), LeadingInt(day));
    if (!date.isValid())
        return QDateTime();
    return QDateTime(date, QTime(0, 0));
}

void XmlSetDate(const QDate &date, pugi::xml_node node, const char *prefix)
{
    // Uses the same attribute names that XmlGetDate reads, without zero padding, so a date written
    // here reads back unchanged.
    XmlSetAttr(node, AttrName(prefix, "year").constData(), QString::number(date.year()), true);
    XmlSetAttr(node, AttrName(prefix, "month").constData(), QString::number(date.month()), true);
    XmlSetAttr(node, AttrName(prefix, "day").constData(), QString::number(date.day()), true);
}
