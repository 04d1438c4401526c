/*
 * Prepares a TF1Book for viewing a sub-table's template and builds the zoom menu that goes with
 * it. ShowZBPreview resets the book before loading, so nothing of the preceding preview remains.
 */
#include "RpZBPreviewGrid.h"

#include "KoMessageBox.h"
#include "TF1Book.h"
#include "TempletDesignGrid.h"

#include <QActionGroup>
#include <QMenu>

#include <algorithm>

void ShowZBPreview(QWidget *owner, TF1Book &book, const TRpZBPreview &preview, int zoom)
{
    // A sub-table without a stored template previews as an empty sheet.
    book.Workbook() = TF1Workbook();
    if (!preview.Templet.isEmpty()) {
        try {
            // A read error is reported but does not end the function: the sizes and the read-only
            // switches below are still applied.
            book.ReadFromBytes(preview.Templet);
        } catch (const std::exception &error) {
            ShowMessageBox(owner, QStringLiteral("子表的表样无法读取：%1").arg(QString::fromUtf8(error.what())),
                           NoticeCaption, MB_OK | MB_ICONINFORMATION);
        }
    }
    // A sheet has at least one row and column, also before the sizes are set.
    book.SetMaxRow(std::max(1, preview.FixedRows + preview.DataRows));
    book.SetMaxCol(std::max(1, preview.FixedCols + preview.DataCols));
    book.SetViewScale(zoom);
    book.SetTopRow(1);
    book.SetLeftCol(1);
    SetDesignerGridSwitches(book);
    book.SetAllowInCellEditing(false);
    book.SetAllowFillRange(false);
    book.SetAllowMoveRange(false);
    book.SetShowGridLines(preview.Reserve.isEmpty());
}

void ClearHeadings(TF1Book &book)
{
    // Headings are numbered from 1 up to and including MaxRow, so the sheet's size must be set
    // before this runs.
    for (int row = 1; row <= book.MaxRow(); ++row)
        book.SetRowHeadingText(row, QString());
    for (int col = 1; col <= book.MaxCol(); ++col)
        book.SetColHeadingText(col, QString());
}

QMenu *NewZoomMenu(QWidget *parent, int zoom, const std::function<void(int percent)> &setZoom)
{
    auto *menu = new QMenu(parent);
    // An action group is exclusive by default, so picking one zoom unchecks the other. A zoom
    // outside the list leaves all unchecked at first.
    auto *zooms = new QActionGroup(menu);
    for (int percent : {200, 150, 100, 80, 60, 40, 20}) {
        QAction *item = menu->addAction(QStringLiteral("%1%").arg(percent));
        item->setCheckable(true);
        item->setChecked(percent == zoom);
        zooms->addAction(item);
        // setZoom is captured by copy because the menu outlives this call.
        QObject::connect(item, &QAction::triggered, menu, [setZoom, percent] { setZoom(percent); });
    }
    return menu;
}
