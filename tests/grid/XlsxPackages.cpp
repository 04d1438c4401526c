/*
 * Builds .xlsx packages in memory for the reader tests, from XML text that the tests may make as
 * odd as they like. SheetXml wraps rows into a worksheet, OneSheetBook adds the parts a minimal
 * workbook needs, and Package zips them and returns the bytes. The fixed parts depend on each
 * other through their paths and the id rId1, so a change to one must be matched in the others.
 */
#include "XlsxPackages.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <zip.h>

namespace XlsxPackages {

const QByteArray kRootRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const QByteArray kWorkbook =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="表一" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const QByteArray kWorkbookRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";

QByteArray Package(const Parts &parts)
{
    // libzip writes to a path, so the archive passes through a temporary directory that is removed
    // on return.
    QTemporaryDir dir;
    const QString path = dir.filePath("p.zip");
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The final 0 of zip_source_buffer leaves ownership with the caller and nothing is copied, so
    // the data in parts must live until zip_close.
    for (const auto &[name, data] : parts)
        zip_file_add(z, name, zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0), 0);
    // The archive is written only here, so the file has to be read after this call.
    zip_close(z);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text in after follows sheetData, the place where elements such as mergeCells belong.
QByteArray SheetXml(const QByteArray &rows, const QByteArray &after)
{
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        + rows + "</sheetData>" + after + "</worksheet>";
}

QByteArray OneSheetBook(const QByteArray &sheetXml, const Parts &extra)
{
    Parts parts{{"_rels/.rels", kRootRels},
                {"xl/workbook.xml", kWorkbook},
                {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                {"xl/worksheets/sheet1.xml", sheetXml}};
    for (const auto &part : extra) {
        // Names are compared by content, since equal literals may have different addresses.
        const auto same =
            std::find_if(parts.begin(), parts.end(), [&](const auto &p) { return qstrcmp(p.first, part.first) == 0; });
        // An extra part with a known name replaces the default one, because adding a second entry
        // of the same name would fail in libzip.
        if (same != parts.end())
            same->second = part.second;
        else
            parts.push_back(part);
    }
    return Package(parts);
}

} // namespace XlsxPackages
