/*
 * Describes the tables of a package as plain data and turns such a description into a CREATE TABLE
 * statement. Tables come either from one constant list, searched by name, or from builders that
 * work out a table name from ids and add columns for a given count or list of items. Nothing here
 * touches a database: a type word stays text in the column until PackageKindOf reads it, and
 * PackageCreateSql then maps the kind to a SQLite type. Type words are taken apart by BaseWord
 * alone, so case and blanks are handled in one place.
 */
#include "RpPackageSchema.h"

#include <QRegularExpression>

namespace {

// "varChar (100)" -> ("varchar", "100"); the word alone when there is no length.
QString BaseWord(const QString &typeWord, QString *length = nullptr)
{
    // The digits are captured apart from the word, so "varchar (50)" gives "varchar" and "50".
    // Empty brackets, or anything but blanks after them, match nothing, and the caller gets an
    // empty word that equals no known type.
    static const QRegularExpression form(QStringLiteral("^\\s*([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*$"));
    const auto match = form.match(typeWord);
    if (!match.hasMatch())
        return QString();
    // For a word without brackets the capture is empty, which is how callers tell a missing length
    // from a given one.
    if (length)
        *length = match.captured(2);
    return match.captured(1).toLower();
}

TRpPackageColumn Column(const char *name, const char *typeWord, bool notNull = false)
{
    return {QString::fromLatin1(name), QString::fromLatin1(typeWord), notNull};
}

TRpPackageTable Table(const char *name, QList<TRpPackageColumn> columns, QStringList key = {})
{
    return {QString::fromLatin1(name), std::move(columns), std::move(key)};
}

QString SubTableName(int classID, int tbID, int zbID)
{
    return QStringLiteral("Rp_SJ_%1_%2_%3").arg(classID).arg(tbID).arg(zbID);
}

// The period and flag columns every data row of a package carries.
QList<TRpPackageColumn> DataKeyColumns()
{
    // Order matters: PackagePersonTable changes the type words of columns 1 and 2 by position,
    // counted from 0, so the two dates must stay there.
    return {Column("sDWID", "int"), Column("sStartDate", "DateTime"), Column("sEndDate", "Datetime"),
            Column("sFlag", "smallint"), Column("sRow", "Int")};
}

const QList<TRpPackageTable> &FixedTables()
{
    // Built on the first call and kept for the rest of the run, so the pointers PackageFixedTable
    // hands out stay valid and callers must not free them.
    static const QList<TRpPackageTable> tables = {
        Table("Rp_TBClass",
              {Column("sClassID", "int"), Column("sDispOrder", "int"), Column("sName", "varchar(100)"),
               Column("sDescript", "MEMO")}),
        Table("Rp_TB",
              {Column("sTBID", "Int"), Column("sClassID", "Int"), Column("sDispOrder", "Int"),
               Column("sName", "varChar(100)"), Column("sDescript", "MEMO")}),
        Table("Rp_TBInfo",
              {Column("sClassID", "Int"), Column("sTBID", "Int"), Column("sItemID", "varChar(10)"),
               Column("sValue", "varChar(200)")}),
        Table("Rp_ZB",
              {Column("sClassID", "int"), Column("sTBID", "int"), Column("sZBID", "int"),
               Column("sName", "varchar(100)")}),
        Table("Rp_TBItems",
              {Column("sClassID", "int", true), Column("sTBID", "int", true), Column("ItemID", "varchar (50)", true),
               Column("ItemName", "varchar (100)"), Column("ItemType", "varchar (5)"), Column("ItemLen", "int"),
               Column("ItemInputMask", "varchar (200)"), Column("ItemInputLen", "int"), Column("CodeID", "varchar (5)"),
               Column("ItemAllowEmpty", "int"), Column("ItemOrder", "int"), Column("Reserve", "varchar (50)"),
               Column("Reserve2", "varchar (100)")}),
        Table("Rp_SJ_DataSpecial",
              {Column("sClassID", "Int"), Column("sTBID", "Int"), Column("sZBID", "Int"), Column("sDWID", "Int"),
               Column("sStartDate", "DateTime"), Column("sEndDate", "Datetime"), Column("sRow", "Int"),
               Column("sCol", "Int"), Column("sFlag", "Int"), Column("sData", "float")},
              {QStringLiteral("sClassID"), QStringLiteral("sTBID"), QStringLiteral("sZBID"), QStringLiteral("sDWID"),
               QStringLiteral("sStartDate"), QStringLiteral("sEndDate"), QStringLiteral("sFlag"),
               QStringLiteral("sRow"), QStringLiteral("sCol")}),
        Table("Rp_SJ_NoteFloat",
              {Column("sClassID", "Int"), Column("sTBID", "Int"), Column("sZBID", "Int"), Column("sDWID", "Int"),
               Column("sStartDate", "datetime"), Column("sEndDate", "datetime"), Column("sIndex", "Int"),
               Column("sFlag", "Int"), Column("sData", "float")}),
        Table("Rp_SJ_NoteText",
              {Column("sClassID", "Int"), Column("sTBID", "Int"), Column("sZBID", "Int"), Column("sDWID", "Int"),
               Column("sStartDate", "datetime"), Column("sEndDate", "datetime"), Column("sIndex", "Int"),
               Column("sFlag", "Int"), Column("sData", "MEMO")}),
        Table("DateDWInfo",
              {Column("SendDate", "varChar(100)"), Column("DWName", "MEMO"), Column("IsYearReport", "smallint")}),
        Table("RpExchange_Config",
              {Column("sVersion", "varchar(50)"), Column("IsBaseVersion", "int"), Column("sDescript", "memo"),
               Column("sReserve", "varchar(50)"), Column("sReserve2", "memo"), Column("sReserve3", "int")}),
    };
    return tables;
}

// An item's column by its type letter; false for a letter without one.
bool ItemColumn(const TRpPackageItem &item, const QString &id, bool memo, TRpPackageColumn &column)
{
    // The id becomes a column name in the statement: a plain name only.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // An id such as "1A" or "A-B" is refused here, before column is touched.
    if (!plainName.match(id).hasMatch())
        return false;
    // Blanks and case in the letter don't matter: " s" is read as S. Name is set before the type
    // is known, so a caller may use column only when the result is true.
    const QString type = item.Type.trimmed().toUpper();
    column.Name = id;
    if (type == QLatin1String("S") || type == QLatin1String("C"))
        column.TypeWord = QStringLiteral("varchar(%1)").arg(item.Length);
    else if (type == QLatin1String("D"))
        column.TypeWord = QStringLiteral("DateTime");
    else if (type == QLatin1String("N"))
        column.TypeWord = QStringLiteral("Float");
    else if (memo && type == QLatin1String("M"))
        column.TypeWord = QStringLiteral("Memo");
    else
        return false;
    return true;
}

} // namespace

bool PackageKindOf(const QString &typeWord, TRpPackageKind &kind)
{
    QString length;
    const QString word = BaseWord(typeWord, &length);
    // varchar is tested first so that the next branch can refuse a length on everything else:
    // "varchar(100)" is Text, "int(4)" is refused. On false, kind keeps the value the caller gave
    // it.
    if (word == QLatin1String("varchar"))
        kind = TRpPackageKind::Text;
    else if (!length.isEmpty())
        return false; // only varchar takes a length
    else if (word == QLatin1String("int") || word == QLatin1String("smallint"))
        kind = TRpPackageKind::Int;
    else if (word == QLatin1String("memo") || word == QLatin1String("text"))
        kind = TRpPackageKind::Text;
    else if (word == QLatin1String("datetime"))
        kind = TRpPackageKind::Date;
    else if (word == QLatin1String("float"))
        kind = TRpPackageKind::Float;
    else
        return false;
    return true;
}

QString PackageSqlType(TRpPackageKind kind)
{
    switch (kind) {
    case TRpPackageKind::Int: return QStringLiteral("INTEGER");
    case TRpPackageKind::Text:
    case TRpPackageKind::Date: return QStringLiteral("TEXT");
    case TRpPackageKind::Float: return QStringLiteral("REAL");
    }
    return QString();
}

int PackageTextLength(const QString &typeWord)
{
    QString length;
    if (BaseWord(typeWord, &length) != QLatin1String("varchar"))
        return 0;
    // A bare varchar has an empty length, and toInt turns that, or a number too large for int,
    // into 0.
    return length.toInt();
}

QString PackageCreateSql(const TRpPackageTable &table)
{
    QStringList parts;
    for (const TRpPackageColumn &column : table.Columns) {
        // Text is the fallback: PackageKindOf leaves kind alone when it doesn't know the word, and
        // its result isn't looked at, so such a column is created as TEXT.
        TRpPackageKind kind = TRpPackageKind::Text;
        PackageKindOf(column.TypeWord, kind);
        parts << column.Name + QLatin1Char(' ') + PackageSqlType(kind)
                + (column.NotNull ? QStringLiteral(" NOT NULL") : QString());
    }
    // The key goes last, after the columns it names. A table Rp_SJ_1_2_3 keyed by sDWID and sRow
    // would get "CONSTRAINT Rp_SJ_1_2_3_Constraint PRIMARY KEY (sDWID,sRow)".
    if (!table.Key.isEmpty())
        parts << QStringLiteral("CONSTRAINT %1_Constraint PRIMARY KEY (%2)").arg(table.Name, table.Key.join(u','));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.Name, parts.join(QStringLiteral(", ")));
}

const TRpPackageTable *PackageFixedTable(const QString &name)
{
    for (const TRpPackageTable &table : FixedTables())
        if (table.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

TRpPackageTable PackageDWTable(bool withDescript)
{
    TRpPackageTable table =
        Table("Rp_DW",
              {Column("sClassID", "Int"), Column("sTBID", "Int"), Column("sDWID", "Int"), Column("sFlag", "smallint"),
               Column("sName", "varChar(100)"), Column("sDispOrder", "Int")});
    // The further columns are appended, so the first six keep their positions in both forms.
    // "Text" maps to the same SQLite type as MEMO.
    if (withDescript)
        table.Columns << Column("sDescript", "Text") << Column("sReserve", "varChar(100)")
                      << Column("sReserveInt", "Int");
    return table;
}

TRpPackageTable PackageDataTable(int classID, int tbID, int zbID, int dataCols)
{
    TRpPackageTable table{SubTableName(classID, tbID, zbID), DataKeyColumns(), {}};
    // Figure columns are numbered from 1: dataCols 3 gives C1, C2 and C3, and 0 or less gives
    // none, which leaves just the columns of DataKeyColumns.
    for (int col = 1; col <= dataCols; ++col)
        table.Columns << TRpPackageColumn{QStringLiteral("C%1").arg(col), QStringLiteral("float"), false};
    // The leading columns together form the key, so one unit, period and flag can hold many rows,
    // but each sRow once.
    table.Key = {QStringLiteral("sDWID"), QStringLiteral("sStartDate"), QStringLiteral("sEndDate"),
                 QStringLiteral("sFlag"), QStringLiteral("sRow")};
    return table;
}

TRpPackageTable PackagePersonTable(int classID, int tbID, int zbID, const QList<TRpPackageItem> &items)
{
    TRpPackageTable table{SubTableName(classID, tbID, zbID) + QLatin1Char('P'), DataKeyColumns(), {}};
    // Both date columns get one spelling of the word here. The SQLite type is unchanged, since
    // case is ignored when the word is read.
    table.Columns[1].TypeWord = table.Columns[2].TypeWord = QStringLiteral("DateTime");
    table.Columns << Column("sCol", "Int") << Column("sID", "int") << Column("sDispOrder", "int");
    for (const TRpPackageItem &item : items) {
        TRpPackageColumn column;
        // False for the memo argument: an item of type M gets no column here, unlike in
        // PackageDWInfoTable.
        if (ItemColumn(item, item.ID.toUpper(), false, column))
            table.Columns << column;
    }
    // The same key as a data table, extended by sCol and sID, so one cell can hold several entries
    // as long as their sID differ.
    table.Key = {QStringLiteral("sDWID"), QStringLiteral("sStartDate"), QStringLiteral("sEndDate"),
                 QStringLiteral("sFlag"), QStringLiteral("sRow"),       QStringLiteral("sCol"),
                 QStringLiteral("sID")};
    return table;
}

TRpPackageTable PackageDWInfoTable(int classID, int tbID, const QList<TRpPackageItem> &items)
{
    // sDWID with sFlag is the key, so a unit has at most one row for each flag.
    TRpPackageTable table{QStringLiteral("Rp_DWInfo_%1_%2").arg(classID).arg(tbID),
                          {Column("sDWID", "int"), Column("sFlag", "smallint")},
                          {QStringLiteral("sDWID"), QStringLiteral("sFlag")}};
    for (const TRpPackageItem &item : items) {
        TRpPackageColumn column;
        // The id keeps its case and M is accepted, so a long text gets a Memo column.
        if (ItemColumn(item, item.ID, true, column))
            table.Columns << column;
    }
    return table;
}
