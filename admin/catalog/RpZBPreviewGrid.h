#pragma once
// A sub-table's template on a grid for looking at, as the template manager and
// the formula window preview it.
#include "RpTempletCatalog.h"

#include <functional>

class QMenu;
class QWidget;
class TF1Book;

// Loads the template into book: the title and data rows and columns, the zoom
// in percent, the top left in view, grid lines unless the template hides them,
// nothing editable. A template that cannot be read is told to owner and shows
// as an empty sheet.
void ShowZBPreview(QWidget *owner, TF1Book &book, const TRpZBPreview &preview, int zoom);

// Every row and column heading of the sheet without text.
void ClearHeadings(TF1Book &book);

// The preview's zoom menu: 200% down to 20%, one checked; a pick goes to setZoom.
QMenu *NewZoomMenu(QWidget *parent, int zoom, const std::function<void(int percent)> &setZoom);
