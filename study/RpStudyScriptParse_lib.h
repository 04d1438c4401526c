#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <stdexcept>

// The texts of analysis conditions. A stored condition (Rp_Condition.sReserve)
// is a kind letter, a comma and a body: "D" a period, "O" a unit, "I" an
// indicator cell. Bodies also arrive in template packages from other sites, so
// each is read strictly into typed values; a body that does not conform is
// refused with EStudyConditionError, and nothing built from it reaches SQL.

class EStudyConditionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One group of a date body: a year and a month, each absolute or counted back
// from today (absolute years 1000 to 9999, months 1 to 12; counted back,
// years 0 to 100 and months 0 to 11).
struct TStudyDateGroup
{
    bool AbsoluteYear = false;
    int Year = 0;
    bool AbsoluteMonth = true;
    int Month = 1;

    bool operator==(const TStudyDateGroup &) const = default;
};

// A period from the start group's month to the end group's month. Written
// "Y<f>,<year>,M<f>,<month>" for each group, the flag 1 when absolute; a
// yearly template's groups carry the month as "M1,1".
struct TStudyDateBody
{
    TStudyDateGroup Start;
    TStudyDateGroup End;

    QString Text() const;
    bool operator==(const TStudyDateBody &) const = default;
};

// The first days of the period's first and last months.
struct TStudyPeriod
{
    QDate Start;
    QDate End;

    // "2004-9-01,2005-3-01": no leading zeros in year and month.
    QString Text() const;
    bool operator==(const TStudyPeriod &) const = default;
};

// One cell of an ordinary sub-table. Row and Col count from the first data row
// and column of a standard sub-table, else they are sheet coordinates. The
// six-field form names the sub-table's system and table set; the four-field
// form leaves them to the caller.
struct TStudyIndicatorBody
{
    bool HasIds = false;
    int32_t ClassID = -1;
    int32_t TBID = -1;
    bool IsStandardTable = false;
    int32_t ZBID = 0;
    int32_t Row = 0;
    int32_t Col = 0;

    // "-1,5,2,3" or "3,7,-1,5,2,3".
    QString Text() const;
    // The table of the cell's figures; classId and tbId stand for a
    // four-field body's system and table set.
    QString DataTable(int32_t classId, int32_t tbId) const;
    bool operator==(const TStudyIndicatorBody &) const = default;
};

TStudyDateBody ParseDateBody(const QString &body);
int32_t ParseUnitBody(const QString &body);
TStudyIndicatorBody ParseIndicatorBody(const QString &body);
// A date of a period text: "2004-9-01" and "2005-03-01" alike.
QDate ParseStudyDate(const QString &text);
// A period text: a start date, a comma, an end date.
TStudyPeriod ParseStudyPeriod(const QString &text);

// The first day of a group's month, in the given month: a counted-back month
// borrows a year.
QDate DateGroupMonth(const TStudyDateGroup &group, int curYear, int curMonth);
// The period a date body stands for in the given month: counted-back months
// borrow a year from their own group only.
TStudyPeriod DateBodyPeriod(const TStudyDateBody &body, int curYear, int curMonth);

// The delimited-list form of the splitting of range texts.
class TScriptParse
{
public:
    // When the delimited text has more than count items: head is its first
    // count items joined by ",", rest the text after head and one character,
    // and the result true; else false with both untouched.
    static bool SplitHead(const QString &text, QString &head, QString &rest, int count);
};

// Lists of bodies, numbers and names travel between the windows as one text:
// items joined by ",", an item holding a comma, a double quote or a blank or
// control character in double quotes (inner quotes doubled), a list of one
// empty item as "". Reading skips blanks before an item; an unquoted item ends
// at a comma or a blank; a comma at the very end adds an empty item.
class TScriptParses : public TScriptParse
{
public:
    static QString WriteList(const QStringList &items);
    static QStringList ReadList(const QString &text);
};

// Today's date for counted-back periods; tests set their own.
using TStudyClock = std::function<QDate()>;

// The readings of condition bodies the run and the designer need.
class TItemParase
{
public:
    explicit TItemParase(TStudyClock clock = {});

    // The period texts of a delimited list of date bodies, in this month of
    // the clock, as a delimited list in the bodies' order.
    QString GetDateRanges(const QString &bodies) const;
    static QString GetDateRanges(const QString &bodies, int curYear, int curMonth);
    // Row (isRow) or column of an indicator body.
    static int32_t GetCellRowCol(const QString &body, bool isRow);
    static int32_t GetZBID(const QString &body);
    // The data table of an indicator body; a six-field body's own system and
    // table set replace classId and tbId.
    static QString GetDataTableIds(const QString &body, int32_t &classId, int32_t &tbId);
    // month becomes month - count; when that is not above 0, 12 is added and
    // the result is -1 (a year borrowed), else 0. count is 0 to 11.
    static int MonthsBack(int &month, int count);

private:
    TStudyClock FClock;
};
