/*
 * Writes a report's period, ids and names into its macro list under bracketed names, ready for
 * Expand to put into block texts. SetCaptionMacros overwrites the line of a name that is already
 * there, so it can be called again for the next page without the list growing.
 */
#include "veCaptionMacros.h"

#include "FunStr_Lib.h"
#include "veAttribStrings.h"

QString CaptionMonthText(const QDate &date)
{
    return QStringLiteral("%1年%2月").arg(date.year()).arg(date.month());
}

QString CaptionYearStartText(int year)
{
    return QStringLiteral("%1年1月1日").arg(year);
}

QString CaptionYearEndText(int year)
{
    return QStringLiteral("%1年12月31日").arg(year);
}

void SetCaptionMacros(TReportMacro &macro, const TveCaptionMacroValues &values, int pageNumber, int pageCount)
{
    const auto set = [&macro](const char *name, const QString &value) {
        macro.SetValue(QString::fromUtf8(name), value);
    };
    set("[起始日期]", values.StartDate);
    set("[截止日期]", values.EndDate);
    set("[系统编号]", QString::number(values.ClassID));
    set("[套表编号]", QString::number(values.TBID));
    set("[子表编号,数字]", QString::number(values.ZBID));
    set("[子表编号,汉字]", TveFunctionStr::NumberToChinese(values.ZBID));
    set("[单位编号]", QString::number(values.DWID));
    set("[系统名称]", values.ClassName);
    set("[套表名称]", values.TBName);
    set("[子表名称]", values.ZBName);
    set("[单位名称]", values.DWName);
    // With no pages both macros are set to empty rather than left out, so "&" + name vanishes from
    // the text and no earlier page number stays.
    const bool paged = pageCount > 0;
    set("[子表页号,数字]", paged ? QString::number(pageNumber) : QString());
    set("[子表页号,汉字]", paged ? TveFunctionStr::NumberToChinese(pageNumber) : QString());
}
