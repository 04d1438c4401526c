#pragma once

#include "RpExchangeHelpers.h"
#include "RpKey_Lib.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>

class TDMRpExchange;
class TRpPackageWriter;
struct TRpPackageTable;

// One unit of one table set found for a send.
struct TSendDWInfo
{
    int32_t ClassID = 0;
    int32_t TBID = 0;
    int32_t DWID = 0;
    QString DWName;
};

// How a send ended.
enum class TSendResult {
    Sent,
    Refused, // unit information incomplete, or the check formulas did not pass: nothing written
    Failed,  // a table or row could not be read or written: the target not written
};

// What a send shows while it runs.
struct TSendProgress
{
    std::function<void(int maximum)> SetMaximum;
    std::function<void()> Step;
    std::function<void(const QString &text)> SetStatus;
};

// Sends the figures of one system's table sets, for chosen units and one
// period, into an own package. First every chosen unit's unit information
// must be complete where its table set asks for it, and every table set
// must pass its check formulas (the wizards library); then the definitions,
// figures, person details, notes and unit information are copied into the
// package, values bound, each table set with its own units only. The target
// appears only whole, and only when every table and row went in; the
// failures are collected and told once (Message()).
class TSendData
{
public:
    explicit TSendData(TDMRpExchange &exchange);

    int32_t ClassID = 0;
    QString ClassName;
    QList<TRpIdName> TBs; // the chosen table sets
    QStringList DWNames;  // the chosen units, by name
    QDate StartDate;      // the period: a month's or the report year's first day
    QDate EndDate;
    bool IsYearReport = false;
    int32_t DWFlag = 0;
    TSendProgress Progress;

    TSendResult Execute(const QString &target);
    // What to tell the user when the send did not end Sent.
    const QString &Message() const { return FMessage; }
    const QList<TSendDWInfo> &Units() const { return FUnits; }

private:
    void FindUnits();
    QList<TRpIdName> UnitsOf(int32_t tbId) const;
    // False (with the message) when a unit's information is incomplete.
    bool CheckUnitInformation(const TRpIdName &tb);
    bool UnitInformationComplete(const QString &table, int32_t dwId, const QVector<TRpTBField> &items);
    bool CheckFormulas(const TRpIdName &tb);
    void CopyAll(TRpPackageWriter &writer);
    // Creates the table in the package and copies the rows of the select on
    // the main database into it; a table the main database lacks stays empty.
    void CopyTable(TRpPackageWriter &writer, const TRpPackageTable &table, const QString &select,
                   const QVariantList &values = {});
    void CopyRows(TRpPackageWriter &writer, const TRpPackageTable &table, const QString &select,
                  const QVariantList &values);
    void CopyDataTables(TRpPackageWriter &writer);
    void CopyNotes(TRpPackageWriter &writer);
    void CopyPeriod(TRpPackageWriter &writer);
    void CopyUnitInformation(TRpPackageWriter &writer);
    void CopyConfig(TRpPackageWriter &writer);
    QString TBIdList() const;
    QString IdList(const QList<TRpIdName> &items) const;
    void Step();

    TDMRpExchange &FExchange;
    QList<TSendDWInfo> FUnits;
    QStringList FMainTables;
    QString FMessage;
};
