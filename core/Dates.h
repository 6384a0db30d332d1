#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <pugixml.hpp>

// Dates as the documents and printouts show them. Day numbers count days
// since 30 December 1899, the form stored in item attributes.

// Date styles of FormatDate; -1 takes the profile value opt_prn_date.
enum DateStyle : int {
    dsDayMonthYear = 0,  // 5.1.2009, also any unknown style
    dsYearMonthDay = 1,  // 2009.1.5
    dsLong = 2,          // 2009. gada 5. janvārī
    dsDayMonthYear0 = 3, // 05.01.2009
    dsYearMonthDay0 = 4, // 2009.01.05
    dsFromProfile = -1,
};

int DayNumber(const QDate &date);
QDate DateFromDayNumber(int days);
// A stored date as a day number: the XML catalogue keeps a number of days
// (comma or point decimals, the time of day dropped), a database a date or a
// timestamp. -1 when the value is empty or neither.
int DayNumberOfValue(const QVariant &value);

// The month form index picks one of the month's "/"-separated forms:
// 0 nominative, 1 genitive, 2 dative, 3 locative. A negative language is
// the interface language.
QString FormatDate(const QDateTime &date, int mode, int monthForm = 0, int lcid = -1);
QString FormatDateFromDays(int days, int mode, int monthForm = 0, int lcid = -1);

// The date kept in year, month and day attributes, or "<prefix>_year" etc.
// With any of the three missing the result is the current date and time;
// an impossible date gives an invalid value.
QDateTime XmlGetDate(pugi::xml_node node, const char *prefix = nullptr);
void XmlSetDate(const QDate &date, pugi::xml_node node, const char *prefix = nullptr);
