#pragma once
// A small report database for the wizards: system 1 (人事) with table set 1
// (月报); sub-tables 1 (收入表) and 2 (支出表) standard with 3 x 3 data cells,
// 3 (自由表) free-form with 2 x 2 data cells under one fixed row and column;
// units 9 (第一分厂) and 10 (第二 分厂), data kind 1. The program folder holds
// a stand-in text viewer that records the log it was asked to show.
#include "KorpDbTest.h"
#include "StandInViewer.h"

#include <QDate>
#include <QStringList>

// The lines of a log in View/ (read back as UTF-8); empty when it is missing.
QStringList ReadAssistLog(const QString &fileName);

class AssistDbTest : public KorpSchemaTest
{
protected:
    void FillDatabase() override;

    static QDate Month(int month) { return QDate(2024, month, 1); }
    void PutRow(qint32 zbId, qint32 dwId, int month, qint32 row, const QVector<double> &values, qint16 flag = 1);
    void PutSpecial(qint32 zbId, qint32 dwId, int month, qint32 row, qint32 col, double value);
    void SetChecks(qint32 zbId, const QString &row, const QString &col, const QString &cell);

    QString ViewerOpened() { return StandInViewerOpened(TestFolder()); }
};
