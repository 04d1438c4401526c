#pragma once
// The caption macros of a report's pages: its period, ids and names, and the
// page number in digits and Chinese words. The designer and the editor fill
// them from their own reports.

#include <QDate>
#include <QString>
#include <cstdint>

class TReportMacro;

struct TveCaptionMacroValues
{
    QString StartDate; // "[起始日期]"
    QString EndDate;   // "[截止日期]"
    int32_t ClassID = 0;
    int32_t TBID = 0;
    int32_t ZBID = 0;
    int32_t DWID = 0;
    QString ClassName;
    QString TBName;
    QString ZBName;
    QString DWName;
};

// A monthly period's date macro: year and month, no leading zeros ("2024年3月").
QString CaptionMonthText(const QDate &date);
// A yearly report's date macros: "<year>年1月1日" and "<year>年12月31日".
QString CaptionYearStartText(int year);
QString CaptionYearEndText(int year);

// Sets the macros of the values, and the page number of pageCount pages
// (both page macros empty when the report has no pages).
void SetCaptionMacros(TReportMacro &macro, const TveCaptionMacroValues &values, int pageNumber, int pageCount);
