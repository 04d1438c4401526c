#pragma once
// A report database for totals: system 1, table set 1; sub-table 1
// standard, 3 x 3 data cells under one fixed row and column, with a person
// range (grid cells 2:2 and 3:4) and the person item A0101; sub-table 2
// free-form, 2 x 2 data cells under one fixed row and column. Units 11
// (单位甲) and 12 (no name row of kind 2) hold figures of kind 2 for January
// to March 2024; unit 20 (合计) is the total unit.
//
// Standard figures of unit u, month m, cell (r, c), rows 1 and 2:
// UnitFactor(u) * m * (10r + c); free-form cell (2,2): UnitFactor(u) * m,
// cell (3,3): 0.5 m; note number 1: m.
#include "KorpDbTest.h"

#include <QDate>

class TveTotal;

class TotalDbTest : public KorpSchemaTest
{
protected:
    static constexpr qint32 kTarget = 20;

    static QDate Month(int month) { return QDate(2024, month, 1); }
    static QString MonthText(int month) { return Month(month).toString(Qt::ISODate); }
    static int UnitFactor(qint32 dwId) { return dwId == 11 ? 1 : 100; }

    void FillDatabase() override;

    void PutSpecial(qint32 dwId, int month, qint32 row, qint32 col, double figure);
    void PutNoteNumber(qint32 dwId, int month, qint32 index, double figure);
    void PutNoteText(qint32 dwId, int month, qint32 index, const QString &text);
    void PutPerson(qint32 dwId, int month, qint32 row, qint32 col, int id, int order, const QString &name);
    void SetMethod(qint32 zbId, const QString &text);

    // The units, January to March, into unit 20 for the quarter.
    void Aggregate(TveTotal &total, const QStringList &zbIds = {"1", "2"}, const QStringList &units = {"11", "12"});
    void Aggregate(const QStringList &zbIds = {"1", "2"});

    // The target's stored texts.
    QString Cell(qint32 row, qint32 col);
    int TargetRows();
    QString Special(qint32 row, qint32 col);
    QString Composition(const char *column, qint32 zbId = 1);
};

// The same with both sub-tables totalled for the quarter.
class AggregatedDbTest : public TotalDbTest
{
protected:
    void SetUp() override;
};
