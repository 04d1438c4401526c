#pragma once

#include "DMRpUnt.h"
#include "KoDBClasses.h"
#include "veCondition_Lib.h"
#include "veFieldManger.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

// Everything known about one sub-table's template but its workbook: sizes,
// cell ranges, conditions and fetch ways, script variables, formula texts,
// note and page settings, and the item columns of its person list. It also
// keeps the sub-table's data table and person-list table in the template's
// shape.
class TveTempletInfo
{
public:
    explicit TveTempletInfo(TDMRp &rp);
    TveTempletInfo(const TveTempletInfo &) = delete;
    TveTempletInfo &operator=(const TveTempletInfo &) = delete;

    QStringList Items;          // personnel items the template refers to
    bool LoadConditions = true; // false: a load keeps the conditions and fetch ways
    int32_t FixedRows = 0;
    int32_t FixedCols = 0;
    int32_t DataRows = 0;
    int32_t DataCols = 0;
    TveCondition GeneralCondition;
    TveGridCells DataRange;
    TveGridCells TotalRange;
    TveGridCells ReadOnlyRange;
    TveGridCells PersonRange;
    TveConditions CellConditions;
    TveFetchNumberWays FetchWays;
    TKoFields ScriptVars;
    QString NoteInfo;
    QString PrintSetup;
    QString RowCheck;
    QString ColCheck;
    QString CellCheck;
    QString RowCalc;
    QString ColCalc;
    QString CellCalc;
    TveFields BuildItems; // LinkID: the personnel item that fills the column
    bool IsStandardTable = false;
    bool ShowGridLines = true;
    int32_t ClassID = 0;
    int32_t TBID = 0;
    int32_t ZBID = 0;

    // Reads the sub-table's definition. Without an Rp_ZB row the fields read
    // from it keep their values. Raises what the connection raises, and
    // EGridCellsError for a range text that cannot be read.
    void LoadTemplet(int32_t classId, int32_t tbId, int32_t zbId);
    int32_t GetRowCount() const { return FixedRows + DataRows; }
    int32_t GetColCount() const { return FixedCols + DataCols; }
    // Creates the data table of a standard sub-table, or adds the columns it
    // lacks (columns beyond the template keep their figures until an
    // administrator drops them), and creates or reshapes the person-list
    // table when the template has person items, keeping its rows. A reshape
    // the database refuses leaves the old table as it was.
    void EnsureDataTables();
    bool TableExists(const QString &name) const;
    // Items := the personnel items the template reads (its conditions' and
    // fetch ways' items and scriptItems, the items its report variables
    // read, which the caller gathers), each once, report variables ("_" ids)
    // left out. True when each exists and is built; otherwise the item error
    // file lists them and is shown.
    bool CheckItemsBuilt(const QStringList &scriptItems);
    // The same check; items that exist but are not built are offered for
    // building in a question owned by owner. Stays false after a build: the
    // caller then starts again. Raises what reading the catalogue raises.
    bool BuildMissingItems(const QString &unitName, const QString &zbName, const QStringList &scriptItems,
                           QWidget *owner = nullptr);

private:
    void EnsurePersonTable();
    // Whether the person-list table has the key columns and one column of
    // the right kind per item, and nothing else.
    bool PersonTableMatches(const QHash<QString, QString> &columnTypes) const;
    // Rebuilds the table in the new shape, copying its rows and the values
    // of the items it keeps, in one transaction.
    bool RebuildPersonTable(const QString &table, const QHash<QString, QString> &oldColumns);
    QVector<TZBPersonItem> PersonItems() const;
    QStringList GatherItems(const QStringList &scriptItems);
    // Adds the column of one unbuilt item to its set's table (making the
    // table when the set has none) and marks it built, in one transaction.
    // Raises EDatabaseError.
    void BuildItem(const QString &itemId);

    TDMRp &FRp;
};
