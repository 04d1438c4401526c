#pragma once

#include "veListBase_Lib.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

class QWidget;
class TDMConn;

// Where-clauses over the report keys, in one fixed text form. Ids are written
// in decimal; dates as the dialect's date literal 'yyyy-MM-dd' (the same on
// both engines), never with a time part.
QString GetRowColWhere(int32_t row, int32_t col);
QString GetClassWhere(int32_t classId);
QString GetTBWhere(int32_t classId, int32_t tbId);
QString GetTBFlagWhere(int32_t classId, int32_t tbId, int32_t flag);
QString GetZBWhere(int32_t classId, int32_t tbId, int32_t zbId);
// The sub-table key as placeholders, for a kept statement: bind the class,
// table set and sub-table ids in that order.
QString GetZBKeyWhere();
QString GetTBDWWhere(int32_t classId, int32_t tbId, int32_t dwId);
QString GetTBDWFlagWhere(int32_t classId, int32_t tbId, int32_t dwId, int32_t flag);
QString GetDWFlagWhere(int32_t dwId, int32_t flag);
QString GetDateWhere(const QDate &startDate, const QDate &endDate);
// Dates given as text ("yyyy-MM-dd", e.g. from lists in records or files):
// they are read as dates first ("2024-1-1" and a midnight time name the same
// day); a text that is not one selects no row.
QString GetDateTextWhere(const QString &startText, const QString &endText);
// Such a text as a date; invalid when it is not one.
QDate PeriodDateFromText(const QString &text);
QString GetDWDateWhere(int32_t dwId, const QDate &startDate, const QDate &endDate);
QString GetDWDateRowWhere(int32_t dwId, int32_t row, const QDate &startDate, const QDate &endDate);
QString GetDWDateCellWhere(int32_t dwId, int32_t row, int32_t col, const QDate &startDate, const QDate &endDate);
QString GetDWDateCellFlagWhere(int32_t dwId, int32_t row, int32_t col, int32_t flag, const QDate &startDate,
                               const QDate &endDate);
QString GetDWDateRowFlagWhere(int32_t dwId, int32_t row, int32_t flag, const QDate &startDate, const QDate &endDate);
QString GetDWDateFlagWhere(int32_t dwId, int32_t flag, const QDate &startDate, const QDate &endDate);
QString GetZBDWDateWhere(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, const QDate &startDate,
                         const QDate &endDate);
QString GetZBDWFlagDateWhere(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, int32_t flag,
                             const QDate &startDate, const QDate &endDate);
QString GetZBDWFlagDateIndexWhere(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, int32_t flag,
                                  int32_t index, const QDate &startDate, const QDate &endDate);
QString GetZBDWCellDateWhere(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, int32_t row, int32_t col,
                             const QDate &startDate, const QDate &endDate);
QString GetZBDWCellFlagDateWhere(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, int32_t row, int32_t col,
                                 int32_t flag, const QDate &startDate, const QDate &endDate);

// Periods: a month is stored as its first day, a year as 1 January.
QDate GetMonthFirstDay(const QDate &date);
QDate GetYearFirstDay(const QDate &date);
QString GetYearMonthText(bool chinese, const QDate &date); // 2024年3月 / 2024-3
// The first day of every month from startDate (stepping a month at a time,
// keeping its day) while not after endDate, as date text, into both lists.
void GetMonthDateLists(QStringList &startList, QStringList &endList, const QDate &startDate, const QDate &endDate);
// "2024-01 2024-02 ", cut to maxLength characters.
QString GetMonthRangeText(int maxLength, const QDate &startDate, const QDate &endDate);

// The caption macros of print headers and footers, "-=" lines between groups.
void AddCaptionMacros(QStringList &strings);
// Opens the help file RpHelp.chm of the program folder.
void ShowRpHelp();
// Opens the help document of that name in the program folder (.chm, .doc,
// .htm or .html, the first found); when there is none, says "未找到" + name.
void OpenRpHelpDocument(QWidget *owner, const QString &name);
// KoZncfg.ini [KoRp] IsPmDMode, default false.
bool IsPmDMode();
// B0001 and B0002 as whole words outside quoted text become UnitID.
QString ConvertUnitFieldsToUnitID(const QString &expr);

// One chosen sub-table.
struct TveZB
{
    int32_t ClsID = -1;
    int32_t TBID = -1;
    int32_t ZBID = -1;
    QString ZBName;
};

// Chosen sub-tables, stored as a key-value settings string (ZBCount, then
// ZBClsID<n>, ZBTBID<n>, ZBZBID<n>, ZBName<n> from n = 0).
class TveZBs : public TveListBase<TveZB>
{
public:
    TveZB *Add();
    // The entry with these ids, appended when there is none.
    TveZB *AddZB(int32_t classId, int32_t tbId, int32_t zbId);
    TveZB *Find(int32_t classId, int32_t tbId, int32_t zbId) const;
    void Assign(const TveZBs &source);
    void SetText(const QString &text);
    QString GetText() const;
};

// The person-class databases chosen for a fetch: ids and, line for line,
// their names; stored under PClassDBID and PClassDBName as delimited text.
class TPClassDB
{
public:
    QStringList IDs;
    QStringList Names;
    void SetText(const QString &text);
    // Empty when no id is chosen.
    QString GetText() const;
};

// One unit-information item of a table set.
struct TRpTBField
{
    QString ItemID;
    QString ItemName;
    QString ItemType; // upper case
    int32_t ItemLen = 0;
    QString CodeID;
    QString ItemInputMask;
    int32_t ItemInputLen = 0;
    bool ItemAllowEmpty = false;

    bool IsCodeType() const { return ItemType.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0; }
    bool IsDateType() const { return ItemType.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0; }
    bool IsMemoType() const { return ItemType.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0; }
    bool IsNumberType() const { return ItemType.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0; }
    bool IsStringType() const { return ItemType.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }
};

// The unit-information items of one table set, in ItemOrder.
class TRpTBFields
{
public:
    // Raises EDatabaseError when Rp_TBItems cannot be read.
    void LoadFromDB(int32_t classId, int32_t tbId, TDMConn &conn);
    const TRpTBField *FindByID(const QString &itemId) const;
    const TRpTBField &GetItem(int index) const { return FItems.at(index); }
    const QVector<TRpTBField> &Items() const { return FItems; }
    int Count() const { return FItems.size(); }
    int32_t ClassID() const { return FClassID; }
    int32_t TBID() const { return FTBID; }

private:
    int32_t FClassID = -1;
    int32_t FTBID = -1;
    QVector<TRpTBField> FItems;
};
