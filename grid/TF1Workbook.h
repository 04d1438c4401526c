#pragma once

#include "TF1Sheet.h"

#include <QString>
#include <memory>
#include <vector>

// Switches of the whole book: what the user may do in the grid and how it
// behaves. The last five are kept and stored; the grid builds no feature for
// them.
struct TF1BookOptions
{
    bool ShowTabs = false;
    int ShowHScrollBar = 2; // 0 off, 1 on, 2 when needed
    int ShowVScrollBar = 2;
    int ShowSelections = 1; // 0 off, 1 on, 2 when focused
    bool EnterMovesDown = true;
    bool AllowInCellEditing = true;
    bool AllowSelections = true;
    bool AllowResize = true;
    bool AllowArrows = true;
    bool AllowTabs = true;
    bool AllowFormulas = true;
    bool AllowDelete = true;
    bool AllowFillRange = true;
    bool AllowMoveRange = true;
    bool AllowAutoFill = true;
    bool AllowEditHeaders = false;
    bool AllowCellTextDlg = false;
    bool AllowDesigner = false;

    bool operator==(const TF1BookOptions &) const = default;
};

// A workbook: its sheets, the default font and the book's switches.
class TF1Workbook
{
public:
    TF1Workbook();

    QString DefaultFontName = QStringLiteral("宋体");
    double DefaultFontSize = 9;
    int FontCharSet = 134; // GB2312; kept for the files
    TF1BookOptions Options;

    int SheetCount() const { return int(FSheets.size()); }
    // Sheets by position from 0.
    TF1Sheet &SheetAt(int index) { return *FSheets.at(size_t(index)); }
    const TF1Sheet &SheetAt(int index) const { return *FSheets.at(size_t(index)); }
    int ActiveIndex() const { return FActive; }
    void SetActiveIndex(int index);
    TF1Sheet &Active() { return SheetAt(FActive); }
    const TF1Sheet &Active() const { return SheetAt(FActive); }
    // Inserts count fresh sheets before position index (0 .. SheetCount).
    void InsertSheets(int index, int count);
    // Removes count sheets from index; the last sheet is never removed.
    void DeleteSheets(int index, int count);
    // Appends a sheet made elsewhere (reading a stored book).
    TF1Sheet &AppendSheet(std::unique_ptr<TF1Sheet> sheet);
    void RemoveAllSheets()
    {
        FSheets.clear();
        FActive = 0;
    }

private:
    QString FreshName() const;
    std::vector<std::unique_ptr<TF1Sheet>> FSheets;
    int FActive = 0;
};
