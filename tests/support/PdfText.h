#pragma once

#include <QString>
#include <QStringList>

// The standard output of a program run to its end; empty when it could not
// run or failed.
QString RunTool(const QString &program, const QStringList &arguments);

// The text as written: the CJK font draws some ideographs with the glyph of
// a radical, and the PDF maps such a glyph back to the radical's code point
// (工 comes out as the Kangxi radical ⼯, 页 as ⻚).
QString Readable(const QString &extracted);

// The pages of a PDF file as pdftotext reads them (layout kept), readable.
QStringList PdfPages(const QString &fileName);
