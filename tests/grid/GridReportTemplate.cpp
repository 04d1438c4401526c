/*
 * Builds one fixed report whose texts, fills, number formats and borders sit at known cells, so
 * that a caller can check positions and looks against it. Formats are made one at a time and laid
 * over ranges that overlap. The frame goes over the heading row after its fill, and the widget
 * test still expects that fill to show there.
 */
#include "GridReportTemplate.h"

void FillReportTemplate(TF1Book &b)
{
    b.SetMaxRow(40);
    b.SetMaxCol(8);
    b.SetEntry(1, 1, QStringLiteral("二〇〇二年职工工资统计表"));
    TF1CellFormat title = b.CreateNewCellFormat();
    title.SetMergeCells(true);
    title.SetAlignHorizontal(F1HAlignCenter);
    title.SetAlignVertical(F1VAlignCenter);
    title.SetFontName(QStringLiteral("黑体"));
    title.SetFontSize(16);
    title.SetFontBold(true);
    b.SetCellFormat(TF1Range{1, 1, 1, 8}, title);
    b.SetRowHeight(1, 600);

    const QStringList heads = {"单位", "人数", "基本工资", "津贴", "奖金", "扣款", "实发", "备注"};
    // Columns count from 1 but the list from 0, hence c - 1.
    for (int c = 1; c <= 8; ++c)
        b.SetEntry(3, c, heads[c - 1]);
    TF1CellFormat head = b.CreateNewCellFormat();
    head.SetPatternStyle(1);
    head.SetPatternFG(GridTemplateFill);
    head.SetAlignHorizontal(F1HAlignCenter);
    head.SetFontBold(true);
    b.SetCellFormat(TF1Range{3, 1, 3, 8}, head);
    TF1CellFormat frame = b.CreateNewCellFormat();
    for (int side : {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight})
        frame.SetBorderStyle(side, F1LineMedium);
    // The four outer sides above get a medium line round the whole block; these two get thin lines
    // between its cells.
    for (int side : {F1BorderInsideVertical, F1BorderInsideHorizontal})
        frame.SetBorderStyle(side, F1LineThin);
    b.SetCellFormat(TF1Range{3, 1, 12, 8}, frame);
    TF1CellFormat money = b.CreateNewCellFormat();
    money.SetNumberFormat(QStringLiteral("#,##0.00"));
    b.SetCellFormat(TF1Range{4, 3, 12, 7}, money);

    const QStringList units = {"机关", "一厂", "二厂", "三厂", "四厂", "合计"};
    // Units land in rows 4 to 9: r = 1 gives row 5 with 17 people and 2469.
    for (int r = 0; r < units.size(); ++r) {
        b.SetEntry(4 + r, 1, units[r]);
        b.SetEntry(4 + r, 2, QString::number(10 + r * 7));
        b.SetEntry(4 + r, 3, QString::number(1234.5 * (r + 1)));
        // These zeros are there to be hidden by SetShowZeroValues(false) below.
        b.SetEntry(4 + r, 4, QStringLiteral("0"));
    }
    TF1CellFormat note = b.CreateNewCellFormat();
    note.SetWordWrap(true);
    note.SetFontColor(F1Rgb(200, 0, 0));
    b.SetCellFormat(TF1Range{4, 8, 4, 8}, note);
    b.SetEntry(4, 8, QStringLiteral("含离退休人员的补贴"));
    b.SetRowHeight(4, 500);
    b.SetColWidth(1, 3000);
    b.SetColWidth(8, 3200);

    b.SetFixedRows(3);
    b.SetFixedCols(1);
    b.SetShowZeroValues(false);
    b.AddRowPageBreak(10);
    b.SetColHeadingText(1, QStringLiteral("栏目"));
    b.SetRowHeadingText(3, QString());
}
