/*
 * Builds a small but complete reporting system from the constant tables below and stores it as one
 * transaction. The class goes in first, then the table sets with their units; after that each
 * sub-table is laid out on a fresh grid, saved as a template and filled with three months of
 * generated figures. Rights for the operator and the monthly mode follow, and the commit comes
 * last. One TDemoZB record drives both the layout and the figures, so its heads, number format and
 * sum rule have to agree with each other.
 */
#include "RpDemoSystem.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpPrivileges.h"
#include "RpSchema_Lib.h"
#include "RpTempletCatalog.h"
#include "RpTempletDesignStore.h"
#include "RpTempletLayout.h"
#include "RpUserKind.h"
#include "TF1Book.h"
#include "TempletDesignGrid.h"
#include "TempletDesignInfo.h"

#include <QRandomGenerator>
#include <cmath>

namespace {

constexpr int32_t kClassID = 1;
constexpr int16_t kDataKind = 2; // the ordinary units' data the main window works with
const QString kAdministrator = QStringLiteral("ADMIN");

// How the figures of a sub-table hang together.
enum class TSums {
    FirstRowOfRest,     // the first row is the sum of the rows below it
    FirstColOfRest,     // the first column is the sum of the columns right of it
    ProfitAndYearToDate // rows: income, costs ..., profit last; columns: month, year to date
};

// TBID has to be one of kTableSets, and TBID with ZBID has to be unique, since the pair goes into
// the template's key, the rights map and the name of the data table. The numbers of row and column
// heads become the data rows and columns of the template.
struct TDemoZB
{
    int32_t TBID;
    int32_t ZBID;
    QString Name;
    QString Title;
    QString Unit;
    QStringList ColHeads;
    QStringList RowHeads;
    QString NumberFormat;
    TSums Sums;
    double Scale; // the size of a typical figure
};

struct TDemoTB
{
    int32_t TBID;
    QString Name;
};

const TDemoTB kTableSets[] = {{1, QStringLiteral("劳动工资月报")}, {2, QStringLiteral("财务状况月报")}};

const QString kRoles[] = {QStringLiteral("合计"),     QStringLiteral("管理人员"),     QStringLiteral("专业技术人员"),
                          QStringLiteral("办事人员"), QStringLiteral("生产操作人员"), QStringLiteral("其他人员")};

QStringList Roles()
{
    return QStringList(std::begin(kRoles), std::end(kRoles));
}

QList<TDemoZB> DemoZBs()
{
    return {
        {1,
         1,
         QStringLiteral("从业人员情况"),
         QStringLiteral("从业人员情况表"),
         QStringLiteral("计量单位：人"),
         {QStringLiteral("期末人数"), QStringLiteral("其中：女性"), QStringLiteral("其中：劳务派遣"),
          QStringLiteral("本月平均人数")},
         Roles(),
         QStringLiteral("0"),
         TSums::FirstRowOfRest,
         120},
        {1,
         2,
         QStringLiteral("工资总额构成"),
         QStringLiteral("工资总额构成情况表"),
         QStringLiteral("计量单位：千元"),
         {QStringLiteral("工资总额"), QStringLiteral("计时工资"), QStringLiteral("奖金"), QStringLiteral("津贴和补贴"),
          QStringLiteral("加班加点工资")},
         Roles(),
         QStringLiteral("0.00"),
         TSums::FirstColOfRest,
         300},
        {2,
         1,
         QStringLiteral("利润表"),
         QStringLiteral("利润表"),
         QStringLiteral("计量单位：千元"),
         {QStringLiteral("本月数"), QStringLiteral("本年累计数")},
         {QStringLiteral("营业收入"), QStringLiteral("营业成本"), QStringLiteral("税金及附加"),
          QStringLiteral("销售费用"), QStringLiteral("管理费用"), QStringLiteral("财务费用"),
          QStringLiteral("营业利润")},
         QStringLiteral("#,##0.00"),
         TSums::ProfitAndYearToDate,
         5000},
        {2,
         2,
         QStringLiteral("资产负债简表"),
         QStringLiteral("资产负债简表"),
         QStringLiteral("计量单位：千元"),
         {QStringLiteral("年初数"), QStringLiteral("期末数")},
         {QStringLiteral("资产总计"), QStringLiteral("货币资金"), QStringLiteral("应收账款"), QStringLiteral("存货"),
          QStringLiteral("固定资产"), QStringLiteral("其他资产")},
         QStringLiteral("#,##0.00"),
         TSums::FirstRowOfRest,
         20000},
    };
}

// The position gives the unit number: the first entry is unit 1 in AddUnits, and the figures are
// made for the same numbers 1 to 5. GrantOperator passes the names instead.
const QString kUnits[] = {QStringLiteral("第一机械厂"), QStringLiteral("红星纺织有限公司"),
                          QStringLiteral("光明食品集团"), QStringLiteral("东方建筑工程公司"),
                          QStringLiteral("市电子仪表厂")};

TF1CellFormat Borders()
{
    TF1CellFormat format;
    for (int side :
         {F1BorderLeft, F1BorderRight, F1BorderTop, F1BorderBottom, F1BorderInsideHorizontal, F1BorderInsideVertical})
        format.SetBorderStyle(side, F1LineThin);
    return format;
}

// A standard template as an administrator lays it out in the designer: a
// merged title, the unit of measure, column heads over the 甲/乙/1.. row, the
// row heads with their numbers, borders and the figures' number format.
void LayOut(const TDemoZB &zb, TF1Book &book, TempletDesignInfo &info)
{
    info.IsStandard = true;
    info.FixedRows = 4;
    info.FixedCols = 2;
    info.DataRows = int32_t(zb.RowHeads.size());
    info.DataCols = int32_t(zb.ColHeads.size());
    // The reset in SetupNewGrid would lose the four sizes, so they are carried over it in a copy;
    // the name and the start cells are set only afterwards for the same reason.
    const TempletDesignInfo sized = info;
    SetupNewGrid(book, info); // resets the model to a fresh standard one
    info.FixedRows = sized.FixedRows;
    info.FixedCols = sized.FixedCols;
    info.DataRows = sized.DataRows;
    info.DataCols = sized.DataCols;
    info.Name = zb.Name;
    // 甲栏 and 编号栏 both start at the cell under 项目's head.
    info.RowIDStartRow = info.ColIDStartRow = 4;
    info.RowIDStartCol = info.ColIDStartCol = 2;
    const int cols = info.ColCount(), rows = info.RowCount();

    book.SetSelection(1, 1, 1, cols);
    TF1CellFormat title;
    title.SetMergeCells(true);
    title.SetFontSize(16);
    title.SetFontBold(true);
    book.SetCellFormat(title);
    book.SetEntry(1, 1, zb.Title);
    book.SetRowHeight(1, 1, 720, false);
    book.SetSelection(2, 1, 2, cols);
    TF1CellFormat unit;
    unit.SetMergeCells(true);
    unit.SetAlignHorizontal(F1HAlignRight);
    book.SetCellFormat(unit);
    book.SetEntry(2, 1, zb.Unit);

    // The fixed positions below follow from four title rows and two title columns: figures start
    // at row 5, column 3. A change of FixedRows or FixedCols has to be carried into them.
    book.SetEntry(3, 1, QStringLiteral("项目"));
    book.SetEntry(3, 2, QStringLiteral("行次"));
    book.SetEntry(4, 2, QStringLiteral("乙"));
    for (int c = 0; c < zb.ColHeads.size(); ++c)
        book.SetEntry(3, 3 + c, zb.ColHeads[c]);
    for (int r = 0; r < zb.RowHeads.size(); ++r)
        book.SetEntry(5 + r, 1,
                      r == 0 || zb.Sums != TSums::FirstRowOfRest ? zb.RowHeads[r]
                                                                 : QStringLiteral("  ") + zb.RowHeads[r]);
    book.SetRowHeight(3, 3, 600, false);
    book.SetColWidth(1, 1, 5200);
    book.SetColWidth(2, 2, 1300);
    // Two overlapping ranges make an L: the title columns down to the last row, and the head rows
    // across to the last column. The figure cells get no borders from these two calls.
    book.SetCellFormat({3, 1, rows, 2}, Borders());
    book.SetCellFormat({3, 1, 4, cols}, Borders());
    RefreshTempletLayout(book, info, true);
    TF1CellFormat figures;
    figures.SetNumberFormat(zb.NumberFormat);
    book.SetCellFormat({info.FixedRows + 1, info.FixedCols + 1, rows, cols}, figures);
    book.SetActiveCell(info.FixedRows + 1, info.FixedCols + 1);
}

// Figures of one unit and month that add up as the sub-table says.
QVector<TZBDataRow> Figures(const TDemoZB &zb, int32_t dwId, const QDate &month, QRandomGenerator &random)
{
    const int rows = int(zb.RowHeads.size()), cols = int(zb.ColHeads.size());
    // Makes the units differ in size: 0.85 for unit 1, rising by 0.25 to 1.85 for unit 5.
    const double unitSize = 0.6 + 0.25 * dwId;
    const auto figure = [&](double share) {
        // The random factor runs from 0.85 to just under 1.15. With scale 120, unit 1 and share 1
        // the value lies between 86.7 and 117.3.
        const double value = zb.Scale * unitSize * share * (0.85 + 0.3 * random.generateDouble());
        // Rounded to the places the format shows, before anything is summed, so that the displayed
        // parts add up to the displayed total.
        return zb.NumberFormat == QStringLiteral("0") ? std::round(value) : std::round(value * 100) / 100;
    };
    std::vector<std::vector<double>> values(rows, std::vector<double>(cols, 0));
    switch (zb.Sums) {
    // The total row is accumulated, not drawn. Later columns get 1/2, 1/3 and 1/4 of the first
    // one's typical size, which keeps the two 其中 columns below the first.
    case TSums::FirstRowOfRest:
        for (int c = 0; c < cols; ++c)
            for (int r = 1; r < rows; ++r) {
                values[r][c] = figure(1.0 / (c + 1));
                values[0][c] += values[r][c];
            }
        break;
    // Column 0 is the sum, so the loop starts at 1, which also keeps 1.0 / c defined; the parts
    // get shares 1, 1/2, 1/3 and 1/4.
    case TSums::FirstColOfRest:
        for (int r = 0; r < rows; ++r)
            for (int c = 1; c < cols; ++c) {
                values[r][c] = figure(1.0 / c);
                values[r][0] += values[r][c];
            }
        break;
    case TSums::ProfitAndYearToDate: {
        values[0][0] = figure(1);
        // Profit is what remains of the income. At a typical income of 4250 for unit 1, the second
        // row takes 70 %, 2975, and the four expenses about 127.5 each, which leaves 765. Even the
        // lowest income with the highest expenses leaves a profit.
        double profit = values[0][0];
        for (int r = 1; r < rows - 1; ++r) {
            values[r][0] = r == 1 ? std::round(values[0][0] * 0.7 * 100) / 100 : figure(0.03);
            profit -= values[r][0];
        }
        values[rows - 1][0] = std::round(profit * 100) / 100;
        // Year to date is the month's figure times the month number: 4250 in September gives
        // 38250. Since the whole column is multiplied by one integer, its rows balance as the
        // month's do.
        for (int r = 0; r < rows; ++r)
            values[r][1] = std::round(values[r][0] * month.month() * 100) / 100;
        break;
    }
    }
    QVector<TZBDataRow> data;
    for (int r = 0; r < rows; ++r) {
        // A month is kept as the editor keeps it: its first day as start and end.
        TZBDataRow row{dwId, month, month, kDataKind, r + 1, {}};
        row.Values = QVector<double>(values[r].begin(), values[r].end());
        data << row;
    }
    return data;
}

// i + 1 is both unit number and display order, and the units are inserted again for every table
// set. The first failed insert ends the loop; the rows before it are left to the caller's
// transaction.
bool AddUnits(TDMConn &conn, int32_t tbId)
{
    for (int i = 0; i < int(std::size(kUnits)); ++i) {
        if (!conn.ExecSQLValues("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) "
                                "VALUES (?, ?, ?, ?, ?, ?)",
                                {kClassID, tbId, i + 1, kDataKind, kUnits[i], i + 1}))
            return false;
    }
    return true;
}

// The operator may work on every sub-table and unit of the demonstration.
bool GrantOperator(TDMConn &conn)
{
    QMap<TRpZBKey, QString> rights;
    for (const TDemoZB &zb : DemoZBs())
        rights.insert({kClassID, zb.TBID, zb.ZBID}, QStringLiteral("浏览,修改"));
    bool ok = InsertRpLoginUsers(conn) && SaveZBRights(conn, {RpOperatorUser}, rights);
    const QStringList units(std::begin(kUnits), std::end(kUnits));
    for (const TDemoTB &tb : kTableSets)
        ok = ok && SetDWGrants(conn, {RpOperatorUser}, kClassID, tb.TBID, units, true);
    return ok;
}

} // namespace

bool MakeRpDemoSystem(TDMConn &conn, QString &report)
{
    // Checked before the transaction opens. A second run thus returns true, and only report tells
    // that nothing was added.
    if (conn.QueryInt("SELECT count(*) FROM Rp_TBClass") > 0) {
        report = QStringLiteral("the database already holds a system; nothing added");
        return true;
    }
    const auto fail = [&report](const QString &why) {
        report = why;
        return false;
    };
    // All of it or nothing, so a failed run can be repeated.
    TDMConnTrans trans(conn);
    if (!InsertClass(conn, kClassID, QStringLiteral("企业统计报表")))
        return fail(QStringLiteral("the system could not be stored"));
    for (const TDemoTB &tb : kTableSets) {
        if (!InsertTB(conn, kClassID, tb.TBID, tb.Name) || !AddUnits(conn, tb.TBID))
            return fail(QStringLiteral("the table set %1 could not be stored").arg(tb.Name));
    }
    TDMRp rp(&conn);
    // A fixed seed gives the same figures on every run. The generator is shared by all sub-tables,
    // so a change in the order or number of draws alters the figures that follow.
    QRandomGenerator random(20261201);
    const QDate firstMonth(2026, 9, 1);
    for (const TDemoZB &zb : DemoZBs()) {
        TF1Book book;
        TempletDesignInfo info(true);
        info.ClassID = kClassID;
        info.TBID = zb.TBID;
        LayOut(zb, book, info);
        const TRpTempletSheet sheet{book.WriteToBytes(), QString(), true};
        QString error;
        if (!SaveTempletDesign(conn, info, sheet, {kClassID, zb.TBID, zb.ZBID, zb.Name, true}, kAdministrator, &error))
            return fail(QStringLiteral("the sub-table %1 could not be saved: %2").arg(zb.Name, error));
        QVector<TZBDataRow> rows;
        // Collected first and written in one call per sub-table: 3 months, 5 units and 6 rows make
        // 90 records for the first one.
        for (int month = 0; month < 3; ++month)
            for (int32_t dw = 1; dw <= int32_t(std::size(kUnits)); ++dw)
                rows << Figures(zb, dw, firstMonth.addMonths(month), random);
        if (!rp.WriteZBData(GetZBDataTableName(kClassID, zb.TBID, zb.ZBID), info.DataCols, rows))
            return fail(QStringLiteral("the figures of %1 could not be stored").arg(zb.Name));
    }
    if (!GrantOperator(conn))
        return fail(QStringLiteral("the operator's rights could not be stored"));
    // The figures are monthly reports: the program opens them in monthly mode.
    if (!conn.ExecSQL(QStringLiteral("Update Jq_Config Set IsYearType = %1").arg(conn.Dialect().BoolLiteral(false))))
        return fail(QStringLiteral("the monthly mode could not be set"));
    if (!trans.Commit())
        return fail(QStringLiteral("the demonstration could not be committed"));
    report = QStringLiteral("demonstration system stored");
    return true;
}
