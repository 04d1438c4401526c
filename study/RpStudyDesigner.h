#pragma once

#include "F1Types.h"
#include "RpStudyDesignInfo.h"

#include <QString>
#include <QStringList>
#include <functional>

class TF1Book;

// What the analysis template designer does to its grid, without a window:
// the new sheet, the line commands that keep the bindings on their lines, the
// fills of the data area and the merge rule. Refusals are told through Tell
// and leave the sheet and the model as they were.

using TRpStudyTell = std::function<void(const QString &message)>;

// A selection cut to the data area of a sheet (what the clipboard commands of
// the designer and the result window act on): its start moved past the
// titles, its end back to the last data line.
TF1Range ClipToDataArea(const TF1Range &selection, int titleRows, int titleCols, int maxRow, int maxCol);

// Whole rows and columns of the grid, refused when a merged area crosses
// them (TF1Opr). MaxRow and MaxCol follow each insert and delete.
class TF1Opr
{
public:
    TF1Opr(TF1Book &book, TRpStudyTell tell) : F1(book), Tell(std::move(tell)) {}

    // No merged area reaches out of the whole row (column).
    bool RowIsFree(int row) const;
    bool ColIsFree(int col) const;
    bool DeleteRows(int row, int count);
    bool DeleteCols(int col, int count);
    bool InsertRows(int row, int count);
    bool InsertCols(int col, int count);
    // Inserts, then empties the headings of the new lines when clear is set.
    bool InsertRowsClearHeadings(int row, int count, bool clear);
    bool InsertColsClearHeadings(int col, int count, bool clear);

    bool LineIsFree(bool rows, int index) const { return rows ? RowIsFree(index) : ColIsFree(index); }
    bool DeleteLines(bool rows, int index, int count)
    {
        return rows ? DeleteRows(index, count) : DeleteCols(index, count);
    }
    bool InsertLinesClearHeadings(bool rows, int index, int count, bool clear)
    {
        return rows ? InsertRowsClearHeadings(index, count, clear) : InsertColsClearHeadings(index, count, clear);
    }

private:
    TF1Book &F1;
    TRpStudyTell Tell;
};

// Lays out a new sheet (TCreateTemplet): titles 项目, 编号 and 甲, the names
// and numbers of the data rows and columns, sizes, borders and the body fill.
class TCreateTemplet
{
public:
    explicit TCreateTemplet(TF1Book &book) : F1(book) {}
    void Build(const QStringList &rowNames, const QStringList &colNames);

private:
    void FillTitles(const QStringList &rowNames, const QStringList &colNames);
    void FormatSheet();
    void NumberHeadings();
    void DrawTitleLines();
    void FormatBody();

    TF1Book &F1;
};

class TRpStudyDesigner
{
public:
    TRpStudyDesigner(TF1Book &book, TRpStudyTell tell);

    TF1Book &Book() { return F1; }
    TRpStudyDesignInfo Info;

    // A new template from the new-analysis dialog's choice.
    void BuildNew(const TRpStudyNewSides &sides);
    // A stored template: its sheet read from bytes, then its model taken;
    // raises (nothing changed) when the bytes are not a sheet.
    void Load(const TRpStudyDesignInfo &info, const QByteArray &sheet);
    // The sheet's bytes as stored.
    QByteArray SheetBytes() const;

    // The commands on the selection; false when refused (told).
    bool Merge();
    bool InsertLine(bool rows);
    bool DeleteLine(bool rows);
    bool Resize(int titleRows, int titleCols, int dataRows, int dataCols);
    // The selection's part in the data area filled as statistics or plain data.
    void PaintSelection(bool statistics);
    // The selection cut to the data area (before the clipboard commands).
    void ClipSelection();
    // Title lines without headings, data lines numbered 1, 2, ...
    void RenumberHeadings();

private:
    // One data row (column) filled and ruled from the first data column (row) to the last.
    void PaintLine(bool rows, int index, bool statistics);
    // A line's grey rules redrawn across the data area after a deletion.
    void RedrawLineRules(bool rows, int index);
    bool CheckResizeFree(int titleRows, int titleCols, int dataRows, int dataCols);
    void ResizeTitles(bool rows, int count);
    void ResizeData(bool rows, int count);

    TF1Book &F1;
    TRpStudyTell Tell;
    TF1Opr Opr;
};

// Grid colours (0x00BBGGRR) of the analysis sheet.
constexpr quint32 kStudyStatisticsFill = F1Rgb(166, 246, 246);
constexpr quint32 kStudyDataFill = F1Rgb(230, 230, 230);
constexpr quint32 kStudyDataLines = F1Rgb(128, 128, 128);
