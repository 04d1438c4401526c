#pragma once

#include <QByteArray>
#include <utility>
#include <vector>

// Hand-made .xlsx packages, as other programs (or a hostile sender) might write them.
namespace XlsxPackages {

using Parts = std::vector<std::pair<const char *, QByteArray>>;

// A zip package of the given parts, in that order.
QByteArray Package(const Parts &parts);

// A worksheet part whose sheetData holds `rows`; `after` follows the sheetData.
QByteArray SheetXml(const QByteArray &rows, const QByteArray &after = QByteArray());

// A book of one sheet "表一" in xl/worksheets/sheet1.xml, with the extra parts.
QByteArray OneSheetBook(const QByteArray &sheetXml, const Parts &extra = {});

extern const QByteArray kRootRels, kWorkbook, kWorkbookRels;

} // namespace XlsxPackages
