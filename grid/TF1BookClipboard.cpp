// TF1Book: copy, cut and paste.
#include "TF1Book.h"

#include "TF1BookStream.h"
#include "TF1Clipboard.h"
#include "TF1SheetBlock.h"

namespace {
TF1QtClipboard &DefaultClipboard()
{
    static TF1QtClipboard clipboard;
    return clipboard;
}
} // namespace

// The cells themselves travel as a book of just that block; a block the
// extent cuts through a merged area travels as text alone.
QByteArray TF1Book::BlockBytes(const TF1Range &block) const
{
    if (ActiveSheet().CutsMerge(block))
        return QByteArray();
    TF1Book cells;
    cells.SetMaxRow(block.Rows());
    cells.SetMaxCol(block.Cols());
    cells.CopyRange(1, 1, block.Rows(), block.Cols(), SheetHandle(), block.Row1, block.Col1, block.Row2, block.Col2);
    return cells.WriteToBytes();
}

void TF1Book::SetClipboard(IF1Clipboard *clipboard)
{
    FClipboard = clipboard;
}

IF1Clipboard &TF1Book::Clipboard() const
{
    return FClipboard ? *FClipboard : DefaultClipboard();
}

void TF1Book::EditCopy()
{
    const TF1Range first = GetSelection(0);
    const TF1Range block{first.Row1, first.Col1, std::min(first.Row2, MaxRow()), std::min(first.Col2, MaxCol())};
    if (block.Row1 > block.Row2 || block.Col1 > block.Col2)
        return; // wholly beyond the extent: nothing shown, nothing copied
    std::vector<QStringList> rows;
    for (int row = block.Row1; row <= block.Row2; ++row) {
        QStringList cells;
        for (int col = block.Col1; col <= block.Col2; ++col)
            cells << FormattedText(row, col);
        rows.push_back(cells);
    }
    Clipboard().Set(TF1ClipText::Join(rows), BlockBytes(block));
}

void TF1Book::EditCut()
{
    EditCopy();
    EditClear(F1ClearAll);
}

void TF1Book::EditPaste(TF1PasteKind what)
{
    const TF1Range first = GetSelection(0);
    const QByteArray gridData = Clipboard().GridData();
    if (!gridData.isEmpty()) {
        // The grid's own data is always a stored book: nothing else is read from it.
        const TF1Workbook cells = TF1BookStream::Read(gridData);
        const TF1Sheet &sheet = cells.Active();
        const TF1Range source{1, 1, sheet.MaxRow(), sheet.MaxCol()};
        TF1SheetBlock::Extract(sheet, source).PasteInto(ActiveSheet(), first.Row1, first.Col1, what);
        SetSelection(first.Row1, first.Col1, first.Row1 + source.Row2 - 1, first.Col1 + source.Col2 - 1);
        return;
    }
    if (what == F1ClearFormats)
        return; // plain text carries no formats
    const std::vector<QStringList> rows = TF1ClipText::Split(Clipboard().Text());
    if (rows.empty())
        return;
    qsizetype cols = 0;
    for (const QStringList &cells : rows)
        cols = std::max(cols, cells.size());
    const TF1Range target{first.Row1, first.Col1, first.Row1 + int(rows.size()) - 1, first.Col1 + int(cols) - 1};
    if (target.Row2 > F1MaxRows || target.Col2 > F1MaxCols)
        throw EF1Error(QStringLiteral("粘贴的区域超出了工作表"));
    for (size_t i = 0; i < rows.size(); ++i)
        for (qsizetype j = 0; j < rows[i].size(); ++j)
            SetEntry(target.Row1 + int(i), target.Col1 + int(j), rows[i][j]);
    SetSelection(target);
}
