#pragma once
// A small report database for the formula engine: system 1, table set 1,
// sub-table 1 standard 5 x 4 with note numbers, sub-table 2 standard 3 x 3,
// sub-table 3 free-form 2 x 2 data cells under one fixed row and column.
#include "KorpDbTest.h"

#include <QDate>

class FormulaDbTest : public KorpSchemaTest
{
protected:
    void FillDatabase() override;

    static QDate Month(int month) { return QDate(2024, month, 1); }
    // Unit dwId's data row of sub-table zbId in a month, kind 1.
    void PutRow(qint32 zbId, qint32 dwId, int month, qint32 row, const QVector<double> &values);
    void SetCellCalc(qint32 zbId, const QString &text);
    // A stored figure, empty when there is none.
    QString Cell(qint32 zbId, qint32 dwId, int month, qint32 row, qint32 col);
    QString Note(qint32 zbId, qint32 dwId, int month, qint32 index);
    QString Special(qint32 zbId, qint32 dwId, int month, qint32 row, qint32 col);
};
