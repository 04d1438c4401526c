#pragma once
// The cells of one page of a grid report: the repeated corner, fixed rows
// and fixed columns, the page's own rectangle of the sheet, and the frame
// about them. Everything is read from the grid at the time of drawing,
// through accessors that leave its selection alone.

#include "veReportF1Book.h"

class TF1CellFormat;

class TveF1BookPageBody
{
public:
    TveF1BookPageBody(TveF1BookReport &report, const TveF1BookReportPage &page, TveDrawTarget target);
    void Draw();

    // The text a cell prints: empty for a zero the grid hides, else the
    // text as the grid shows it.
    static QString CellText(const TF1Book &book, int row, int col);

private:
    enum class Region { Corner, FixedRows, FixedCols, Body };
    struct RegionSpan
    {
        Region Kind;
        int Row1, Row2, Col1, Col2;
        QPoint Origin; // tenths of a millimetre on the paper
        int RowLimit;  // how far a merged cell may grow down
        int ColLimit;  // and right
    };
    // Sides of a cell, in the grid's numbering.
    enum Side { Top = 0, Left = 1, Bottom = 2, Right = 3 };

    void DrawRegion(const RegionSpan &region);
    void DrawCell(const RegionSpan &region, int row, int col, QPoint corner);
    void DrawNullRows(const RegionSpan &region, int top);
    void DrawFrame();
    // The sides on after the region's rules; lastRow and lastCol are the
    // cell's own last row and column on the page.
    void ApplyRegionRules(Region region, int lastRow, int lastCol, bool on[4]) const;
    // Edges in the format's colours and styles as the report asks; without
    // a format, solid black (the empty ruled rows).
    void DrawEdges(const QRect &tenths, const bool on[4], const TF1CellFormat *format);

    TveF1BookReport &FReport;
    const TF1Book &FBook;
    const TveF1BookReportPage &FPage;
    TveDrawTarget FTarget;
    int FFixedWidth = 0;
    int FFixedHeight = 0;
    int FNullRows = 0;
};
