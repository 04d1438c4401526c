#pragma once

#include "KorpDbTest.h"

// A report database with two systems, three table sets and a few sub-tables:
//   system 1 工资统计 (order 1): table sets 1 月报 (sub-tables 1 人数表, 2 工资表), 2 年报 (sub-table 1 汇总表)
//   system 2 人员统计 (order 2): table set 1 季报, no sub-table
class AdminCatalogTest : public KorpSchemaTest
{
protected:
    void FillDatabase() override;
    // The rows of a query, each its columns' texts joined by spaces.
    QStringList Rows(const QString &sql);
    // Makes the table refuse every change from now on.
    void RefuseWrites(const char *table);
};
