/*
 * Turns the open report's data and the window mode into the strings the editor displays, and into
 * sets of command captions to show or hide. The functions keep no state, so they may be called in
 * any order and again whenever the report or the mode changes. Commands are identified by caption,
 * so the strings here have to equal the actions' captions character for character.
 */
#include "RpEntryHeader.h"

#include "RpKey_Lib.h"
#include "RpSelZBDW.h"

#include <QList>
#include <QPair>

namespace {

const int32_t kTotalKinds[] = {10, 12, 11, 13};

QString TotalKindSuffix(int32_t flag)
{
    switch (flag) {
    case 10: return QStringLiteral(" [基层综合]");
    case 11: return QStringLiteral(" [综合汇总]");
    case 12: return QStringLiteral(" [直属综合]");
    case 13: return QStringLiteral(" [比较结果]");
    default: return QString();
    }
}

} // namespace

TRpEntryHeaderTexts RpEntryHeaderTexts(const TRpSelZBDW &report, const TRpEntryWindowMode &mode)
{
    TRpEntryHeaderTexts texts;
    // The three names go in through one arg call, so a name that itself contains something like
    // "%2" is not taken for a place marker by a later call.
    texts.Caption = QStringLiteral("编辑报表 [%1，  %2，  %3]")
                        .arg(report.ClassName.trimmed(), report.TBName.trimmed(), report.ZBName.trimmed());
    texts.UnitPanel = report.DWName;
    texts.DWLabel = QStringLiteral("%1 %2").arg(report.DWID).arg(report.DWName);
    if (mode.IsTotalVersion && mode.TotalIsOwnUnit)
        texts.DWLabel += TotalKindSuffix(report.Flag);
    texts.ZBLabel = QStringLiteral("%1 %2").arg(report.ZBID).arg(report.ZBName);
    texts.ZBIDLabel = QStringLiteral("第%1表").arg(report.ZBID);
    texts.PeriodText = RpEntryPeriodText(report.StartDate, report.EndDate, mode.Monthly);
    texts.SystemPanel =
        QStringLiteral("系统 [%1], 套表 [%2], 子表 [%3]").arg(report.ClassID).arg(report.TBID).arg(report.ZBID);
    return texts;
}

QString RpEntryPeriodText(const QDate &startDate, const QDate &endDate, bool monthly)
{
    if (!monthly)
        return QStringLiteral("%1 年").arg(startDate.year());
    if (startDate == endDate)
        return GetYearMonthText(true, startDate);
    return GetYearMonthText(true, startDate) + QStringLiteral("━") + GetYearMonthText(true, endDate);
}

QString RpEntryCellPosText(int row, int col, bool standard, int fixedRows, int fixedCols)
{
    // With 2 fixed rows and 1 fixed column, grid cell (5, 3) becomes data cell (3, 2); cell (2, 3)
    // becomes row 0, a heading, and gives the empty text.
    if (standard) {
        row -= fixedRows;
        col -= fixedCols;
    }
    if (row <= 0 || col <= 0)
        return QString();
    return QStringLiteral("%1 行,%2 列").arg(row).arg(col);
}

QSet<QString> RpEntryModeHiddenCommands(const TRpEntryWindowMode &mode)
{
    QSet<QString> hidden;
    if (mode.IsTotalVersion) {
        hidden = {QStringLiteral("另存为汇总数据"), QStringLiteral("录入单位信息"), QStringLiteral("生成报送盘"),
                  QStringLiteral("查看上报盘"),     QStringLiteral("批量输出"),     QStringLiteral("上一个单位"),
                  QStringLiteral("下一个单位"),     QStringLiteral("表间校验 ..."), QStringLiteral("表内计算"),
                  QStringLiteral("表间计算 ..."),   QStringLiteral("反查"),         QStringLiteral("重新取数"),
                  QStringLiteral("汇总 ..."),       QStringLiteral("关于"),         QStringLiteral("人员备注 ...")};
        if (!mode.TotalIsOwnUnit)
            hidden.insert(QStringLiteral("选单位..."));
    }
    // Both modes can apply at once; the set union then keeps a caption named in both lists just
    // once.
    if (mode.IsPmDMode)
        hidden += {QStringLiteral("另存为汇总数据"), QStringLiteral("录入单位信息"), QStringLiteral("生成报送盘"),
                   QStringLiteral("查看上报盘"),     QStringLiteral("批量输出"),     QStringLiteral("上一个单位"),
                   QStringLiteral("下一个单位"),     QStringLiteral("选单位..."),    QStringLiteral("打开"),
                   QStringLiteral("汇总 ..."),       QStringLiteral("关于"),         QStringLiteral("人员备注 ..."),
                   QStringLiteral("表间计算 ..."),   QStringLiteral("表间校验 ...")};
    return hidden;
}

QSet<QString> RpEntryReadOnlyCommands()
{
    return {QStringLiteral("保存"), QStringLiteral("剪切"), QStringLiteral("粘贴"), QStringLiteral("清除")};
}

QList<QPair<QString, bool>> RpEntryKindCommands(int32_t flag, bool monthly)
{
    const bool ordinary = flag != 2;
    return {{QStringLiteral("另存为汇总数据"), ordinary},
            {QStringLiteral("重新取数"), ordinary},
            {QStringLiteral("生成报送盘"), ordinary},
            {QStringLiteral("查看上报盘"), ordinary},
            {QStringLiteral("汇总 ..."), flag == 2 && monthly}};
}

int RpTotalKindIndex(int32_t flag)
{
    for (int i = 0; i < 4; ++i)
        if (kTotalKinds[i] == flag)
            return i;
    return 0;
}

int32_t RpTotalKindOfIndex(int index)
{
    // An index outside the list, such as the -1 of a chooser without a selection, gives kind 10.
    return kTotalKinds[index >= 0 && index < 4 ? index : 0];
}
