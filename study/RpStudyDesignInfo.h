#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// What the template designer knows of an analysis template besides its sheet:
// the identity, the title and data sizes, and the conditions bound to the data
// rows and columns. The operations keep the bindings on the lines that carry
// them; the grid follows in the designer.

// One side of the sheet: the data rows or the data columns.
struct TRpStudyAxis
{
    QString Kind;       // 日期, 单位 or 指标
    QStringList Conds;  // condition bodies, without the kind letter
    QList<int> Numbers; // the sheet row (column) of each, ascending
    // System and table set of the conditions (0 for periods).
    int32_t ClassID = 0;
    int32_t TBID = 0;

    // A line inserted at sheet line at: the bindings from there on move down.
    void LineInserted(int at);
    // Sheet line at deleted: its binding goes, those below move up.
    void LineDeleted(int at);
    // Every binding moves by delta lines (title lines added or taken away).
    void Shift(int delta);
    // Bindings past the last line go (data lines cut at the end).
    void CutAfter(int last);
};

struct TRpStudyDesignInfo
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t ZBID = -1;
    QString Name;
    bool IsPublic = true;
    // False for a new template until its first save.
    bool Stored = false;

    int TitleRows = 2;
    int TitleCols = 2;
    int DataRows = 0;
    int DataCols = 0;
    TRpStudyAxis Rows;
    TRpStudyAxis Cols;

    int MaxRow() const { return TitleRows + DataRows; }
    int MaxCol() const { return TitleCols + DataCols; }
    TRpStudyAxis &Axis(bool rows) { return rows ? Rows : Cols; }
    const TRpStudyAxis &Axis(bool rows) const { return rows ? Rows : Cols; }
    int &Titles(bool rows) { return rows ? TitleRows : TitleCols; }
    int &Datas(bool rows) { return rows ? DataRows : DataCols; }

    // The system and table set the template is saved under: the rows' when
    // they have one, else the columns'.
    int32_t ConditionClassID() const { return Rows.ClassID != 0 ? Rows.ClassID : Cols.ClassID; }
    int32_t ConditionTBID() const { return Rows.ClassID != 0 ? Rows.TBID : Cols.TBID; }

    // A line inserted at sheet line at (a title line when at is inside the titles).
    void InsertLine(bool rows, int at);
    // Sheet line at deleted, title or data.
    void DeleteLine(bool rows, int at);
    // New title and data counts: bindings stay on their lines, those on lines cut away go.
    void Resize(int titleRows, int titleCols, int dataRows, int dataCols);
};

// The request of the new-analysis dialog: the kinds, bodies and names of the
// data rows and columns as the pickers gave them.
struct TRpStudyNewSides
{
    TRpStudyAxis Rows;
    TRpStudyAxis Cols;
    QStringList RowNames;
    QStringList ColNames;
};

// A new template's model: two title rows and columns, the data lines bound
// in order from sheet line 3.
TRpStudyDesignInfo NewStudyDesign(const TRpStudyNewSides &sides);
// 3, 4, ... one for each of count lines.
QList<int> NewLineNumbers(int count);
