#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <map>
#include <set>
#include <vector>

class CADODatabase;

// The employees' time sheet of an object: its periods, the estimate items
// with their labour resources, the employees assigned to them with hourly
// rates, the hours per period, the period locks and the employee list. No
// widgets. Periods are numbered from 0.

// ---- The sheet ----

// The object's periods as the sheet shows them: the count, the captions
// ("#n" for a period without a row) and the locked periods. A lock belongs
// to its period's own row, whatever that row's visibility.
struct TimeSheetPeriods
{
    int count = 0;
    std::map<int, QString> captions;
    std::set<int> locked;

    QString Caption(int period) const;
    bool IsLocked(int period) const { return locked.count(period) != 0; }
};
TimeSheetPeriods LoadTimeSheetPeriods(CADODatabase *db, int docId);

// An estimate item below a parent (0: the top level).
struct TimeSheetItemRow
{
    int id = 0;
    QString npk, name, code, unit;
    double amount = 0;
    int codeItemId = 0;
    // "npk name", with " [code]" when there is a code.
    QString Caption() const;
};
std::vector<TimeSheetItemRow> LoadTimeSheetItems(CADODatabase *db, int docId, int parentId);

// A labour resource of an item that comes from the estimate.
struct TimeSheetResourceRow
{
    int id = 0;
    QString name, unit;
    double unitPrice = 0;
    // The resource's planned quantity in the whole item.
    double totalAmount = 0;
    bool auxiliary = false;
};
std::vector<TimeSheetResourceRow> LoadLabourResources(CADODatabase *db, int docId, int itemId);

// An employee assigned to a resource.
struct TimeSheetAssignmentRow
{
    int id = 0;
    int personId = 0;
    double rate = 0;
    QString name, surname;
    bool personDeleted = false;
    // "name surname", or "[name surname] - <deleted>" for a deleted employee.
    QString Caption(const QString &deletedText) const;
};
std::vector<TimeSheetAssignmentRow> LoadAssignments(CADODatabase *db, int docId, int resourceId);

// Hours per period of one assignment, and their sum.
struct TimeSheetHours
{
    std::map<int, double> byPeriod;
    double total = 0;
};
// The live hours of several assignments in one query; periods outside
// 0 .. periodCount - 1 are left out. Every asked id gets an entry.
std::map<int, TimeSheetHours> LoadHours(CADODatabase *db, int docId, const std::vector<int> &assignmentIds,
                                        int periodCount);
// A resource's hours: those of its employees summed per period.
TimeSheetHours SumHours(const std::vector<const TimeSheetHours *> &employees);

// Stores typed hours: a number (comma or point) replaces the period's
// hours, an empty text, 0 or text that is not a number removes them.
// Locked periods are refused before anything is written.
enum class HoursStore { Stored, Removed, Locked, Failed };
HoursStore StoreHours(CADODatabase *db, const TimeSheetPeriods &periods, int docId, int assignmentId, int period,
                      const QString &text);

// Assigns an employee to a labour resource with the rate; the new
// assignment's id, 0 when refused (no employee or resource) or failed.
int AddAssignment(CADODatabase *db, int docId, int resourceId, int personId, double rate);
// Gives the assignment another employee and rate; its hours stay.
bool ChangeAssignment(CADODatabase *db, int assignmentId, int personId, double rate);
// Removes every assignment of the employee to the resource (their hours
// are left as they are).
bool RemoveEmployee(CADODatabase *db, int docId, int resourceId, int personId);

// Locks or unlocks a period on its own row, making the row when there is
// none. Only the administrator (network user mode 0) unlocks.
enum class LockChange { Locked, Unlocked, Refused, Failed };
LockChange TogglePeriodLock(CADODatabase *db, TimeSheetPeriods &periods, int docId, int period, int netUserMode);

// ---- The periods dialog ----

struct PeriodRow
{
    QString caption;
    int date = 0; // day number, 0 for none
    bool visible = false;
};
// The stored number (0 when NULL) and the stored rows by period.
struct PeriodSetup
{
    int count = 0;
    std::map<int, PeriodRow> rows;
};
PeriodSetup LoadPeriodSetup(CADODatabase *db, int docId);

inline constexpr int kMinPeriods = 1;
inline constexpr int kMaxPeriods = 10000;
// Writes the periods 0 .. rows.size() - 1 and their number in one
// transaction: existing rows get caption, date and visibility (their locks
// stay), missing ones are inserted. Refused for a number outside 1..10000.
bool SavePeriodSetup(CADODatabase *db, int docId, const std::vector<PeriodRow> &rows);

// ---- Employees ----

struct PersonRow
{
    int id = 0;
    QString name, surname, code, comment;
    double rate = 0;
    bool deleted = false;
    QString addedUser;
    QDateTime addedDate;
    // "name surname (code)", as the add-employee list shows it.
    QString ListText() const;
};
// The live employees by surname (the employees dialog).
std::vector<PersonRow> LoadLivePersons(CADODatabase *db);
// Every employee, the deleted ones too, sorted by their list text (the
// add-employee dialog).
std::vector<PersonRow> LoadPersonChoices(CADODatabase *db);
PersonRow LoadPerson(CADODatabase *db, int personId);

// The columns the employees dialog edits in place.
enum class PersonColumn { Name = 0, Surname = 1, Code = 2, Rate = 3, Comment = 4 };
// Stores an edited cell. A rate that is not a number is refused (Invalid)
// and the stored rate kept.
enum class PersonEdit { Stored, Invalid, Failed };
PersonEdit UpdatePersonField(CADODatabase *db, int personId, PersonColumn column, const QString &text);
bool DeletePerson(CADODatabase *db, int personId);
// The new employee's id, 0 when the insert failed.
int InsertPerson(CADODatabase *db, const PersonRow &person);
bool SetPersonRate(CADODatabase *db, int personId, double rate);

// A rate or hours typed with a comma or a point; false when the text is not
// wholly a number.
bool ParseDecimal(const QString &text, double &value);
// A rate as the add-employee dialog shows it: a point, no trailing zeros.
QString FormatRate(double rate);

// The hours an employee has worked on the object, over live hours of live
// assignments: in the period of the list column (column 0 asks period -1,
// which has none) and in all.
struct PersonHourTotals
{
    bool hasPeriod = false;
    double period = 0;
    bool hasTotal = false;
    double total = 0;
};
PersonHourTotals LoadPersonHourTotals(CADODatabase *db, int docId, int personId, int currentColumn);
