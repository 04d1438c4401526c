#pragma once
// What the editor window says about its report (caption, header labels and
// status panels) and which commands each window mode offers.
#include <QDate>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <cstdint>

struct TRpSelZBDW;

// The session switches of the editor window.
struct TRpEntryWindowMode
{
    bool IsTotalVersion = false;  // the total version's data
    bool TotalReadOnly = false;   // figures cannot be changed
    bool TotalIsOwnUnit = false;  // the total version's unit is the root of its unit tree
    int32_t TotalRootUnitID = -1; // the root node of the total version's unit tree (Rp_DWLevel)
    int32_t TotalCurUnitID = -1;  // the node whose data is open
    bool IsPmDMode = false;       // restricted personnel mode
    bool Monthly = true;          // periods of months (else whole years)
};

struct TRpEntryHeaderTexts
{
    QString Caption;     // window caption
    QString DWLabel;     // lblDWName, also its hint
    QString ZBLabel;     // lblZBName, also its hint
    QString ZBIDLabel;   // lblZBID
    QString PeriodText;  // lblDate and status panel 1
    QString UnitPanel;   // status panel 0
    QString SystemPanel; // status panel 2
};

TRpEntryHeaderTexts RpEntryHeaderTexts(const TRpSelZBDW &report, const TRpEntryWindowMode &mode);

// "2005年3月", "2005年1月━2005年3月", or "2005 年" in yearly mode.
QString RpEntryPeriodText(const QDate &startDate, const QDate &endDate, bool monthly);

// Status panel 3: the current cell as row + " 行," + column + " 列", counted
// within the data area of a standard sub-table; empty outside it.
QString RpEntryCellPosText(int row, int col, bool standard, int fixedRows, int fixedCols);

// The commands (by caption) a window mode hides and disables.
QSet<QString> RpEntryModeHiddenCommands(const TRpEntryWindowMode &mode);
// The commands (by caption) the read-only window hides; shown otherwise.
QSet<QString> RpEntryReadOnlyCommands();
// The commands (by caption) whose visibility follows the data kind, each with
// whether it is shown for this kind and mode.
QList<QPair<QString, bool>> RpEntryKindCommands(int32_t flag, bool monthly);

// The total version's data kinds in the order of the data-kind chooser:
// 基层综合 10, 直属综合 12, 综合汇总 11, 比较结果 13. The chooser's line of a
// kind (other kinds: the first), and the kind of a line.
int RpTotalKindIndex(int32_t flag);
int32_t RpTotalKindOfIndex(int index);
