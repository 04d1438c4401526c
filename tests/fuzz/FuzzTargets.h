#pragma once
// The readers of outside input, each driven by one input as the fuzzing
// harnesses and the regression test drive them. Each answers what came of
// the input: the reader's message when it refused it, else a short account
// of what it read. Anything else it does (a crash, a hang, a sanitizer's
// report) is a fault.

#include <QByteArrayView>
#include <QString>

namespace KorpFuzz {

// A stored book: read, every number shown in its format, written and read back.
QString BookStream(QByteArrayView input);
// An .xlsx workbook: read, then stored and read back as the grid keeps it.
// An input that is no zip package is the XML of a one-sheet workbook's
// worksheet, shared strings and styles, NUL apart.
QString XlsxBook(QByteArrayView input);
// The first 8 bytes a double (little-endian), the rest a format code in UTF-8.
QString NumberFormat(QByteArrayView input);
// A sub-table formula in UTF-8: checked and expanded as a cell formula and
// as a row/column formula, then calculated.
QString Formula(QByteArrayView input);
// An INI file: read, one key written, read back.
QString IniFile(QByteArrayView input);
// A personnel script in UTF-8: parsed and checked against a small catalogue
// for SQL Server (with the report variables' functions) and for Oracle.
QString Script(QByteArrayView input);
// A key=value text of a template in UTF-8, read by each reader of such texts:
// the script variables (read back from their own text, which must give the
// same text), a person condition, a fetch way, chosen sub-tables and
// person-class databases.
QString KeyValue(QByteArrayView input);
// A backup archive restored into a folder that holds a file and a link to a
// file outside it; the input is the archive, or its volumes (at most four)
// cut apart by the line "--KoRp-volume--". Nothing outside the folder may
// change, nor any volume be read twice.
QString BackupArchive(QByteArrayView input);
// A cell condition text in UTF-8 (<~key=~value~> entries) over a few personnel
// items: its where-clause in every SQL form, and its person query run on a
// small SQLite personnel database that must stay as it was.
QString Condition(QByteArrayView input);
// A fetch expression in UTF-8 checked as the fetch-way dialog checks it: read,
// translated and tried on the SQLite personnel database; what it stores must
// be one expression.
QString FetchExpr(QByteArrayView input);
// A template's key-value text in UTF-8 read as sub-table list, person classes,
// condition, search condition and fetch-number way, and its person query built.
QString TemplateText(QByteArrayView input);

// A list of stored analysis conditions in UTF-8 (kind letter, comma, body, as
// the delimited lists carry them): written and read back item for item, each
// condition read strictly; a period's dates must be real first days of months.
QString StudyCondition(QByteArrayView input);

// An own exchange package (.QZP) read through the one bounded path and looked
// at as the viewer does: its period, its tree, each sub-table of (at most
// four of) its units drawn on a small local layout. Nothing may be written
// outside its scratch folder, nor left in it, nor the local database change.
QString Package(QByteArrayView input);

} // namespace KorpFuzz
