#pragma once

#include "DMRpUnt.h"

#include <QDate>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>

// The figures analysis runs read: units 12 and 13 of table set (1, 7) report
// March and April 2005 in cell (row 2, column 5) of standard sub-table 3
// (Rp_SJ_1_7_3) and cell (6, 3) of free-form sub-table 4 (Rp_SJ_DataSpecial).
// Decoys: a stored two-month period, data of kind 1 (a unit of kind 1 shares
// id 12), another sub-table's special values, and table set 8's figures.
namespace StudyRunData {

inline const QString March = QStringLiteral("Y1,2005,M1,3,Y1,2005,M1,3");
inline const QString April = QStringLiteral("Y1,2005,M1,4,Y1,2005,M1,4");
inline const QString MarchRange = QStringLiteral("2005-03-01,2005-03-01");
inline const QString AprilRange = QStringLiteral("2005-04-01,2005-04-01");
inline const QString Standard = QStringLiteral("1,7,-1,3,2,5");
inline const QString Special = QStringLiteral("1,7,0,4,6,3");
// 1/3 as the sheet shows it: 15 significant digits.
inline const QString Third = QStringLiteral("0.333333333333333");

inline QDate Month(int month)
{
    return QDate(2005, month, 1);
}

inline void Fill(TDMRp &rp)
{
    const double nan = std::nan("");
    const auto row = [](int dw, QDate start, QDate end, int flag, int sheetRow, QVector<double> values) {
        TZBDataRow data;
        data.DWID = dw;
        data.StartDate = start;
        data.EndDate = end;
        data.Flag = int16_t(flag);
        data.Row = sheetRow;
        data.Values = values;
        return data;
    };
    ASSERT_TRUE(rp.WriteZBData(QStringLiteral("Rp_SJ_1_7_3"), 5,
                               {row(12, Month(3), Month(3), 2, 2, {nan, 7, nan, nan, 1.5}),
                                row(12, Month(4), Month(4), 2, 2, {nan, nan, nan, nan, 2.25}),
                                row(13, Month(3), Month(3), 2, 2, {nan, nan, nan, nan, 100}),
                                row(12, Month(3), Month(4), 2, 2, {nan, nan, nan, nan, 999}),
                                row(12, Month(3), Month(3), 1, 2, {nan, nan, nan, nan, 555})}));
    ASSERT_TRUE(rp.WriteZBData(QStringLiteral("Rp_SJ_1_8_3"), 5,
                               {row(12, Month(3), Month(3), 2, 2, {nan, nan, nan, nan, 42})}));
    ASSERT_TRUE(rp.PrepareSharedDataTables());
    const auto special = [&](int zb, int dw, int month, int flag, double figure) {
        TZBCellKey key{1, 7, zb, dw, Month(month), Month(month), int16_t(flag), 6, 3};
        ASSERT_TRUE(rp.WriteSpecialFigure(key, figure));
    };
    special(4, 12, 3, 2, 0.1);
    special(4, 12, 4, 2, 0.2);
    special(4, 13, 3, 2, 1.0 / 3);
    special(5, 12, 3, 2, 888);
    special(4, 12, 3, 1, 777);
}

} // namespace StudyRunData
