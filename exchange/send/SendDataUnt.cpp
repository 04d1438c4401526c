/*
 * Makes a package from the main database for the chosen table sets, units, period and flag.
 * Execute drives it: it finds the chosen units, checks unit information and formulas for each
 * table set, and only then lets CopyAll fill the writer, whose Finish puts the package at its
 * target. FUnits, filled by FindUnits, decides whose rows are copied, and FMainTables, read near
 * the start of CopyAll, tells CopyRows which source tables exist. Write errors don't stop the
 * copying: the writer collects them, and Execute puts them into FMessage when Finish fails.
 */
#include "SendDataUnt.h"

#include "DMConnUnt.h"
#include "DMRpExchangeUnt.h"
#include "RpDWInfoTable.h"
#include "RpPackageFile.h"

#include <QSqlField>
#include <QSqlRecord>
#include <array>

namespace {

const QString FailedText = QStringLiteral("制作数据报送盘失败！");
// The failures told at most; the rest are counted.
constexpr int ToldErrors = 20;

QSqlRecord RecordOf(std::initializer_list<std::pair<QString, QVariant>> fields)
{
    QSqlRecord record;
    for (const auto &[name, value] : fields) {
        // The field takes its type from the value, so texts and numbers need no separate handling.
        QSqlField field(name, value.metaType());
        field.setValue(value);
        record.append(field);
    }
    return record;
}

QString FailureText(const QStringList &errors)
{
    QStringList lines{FailedText};
    lines << errors.mid(0, ToldErrors);
    // With 23 errors, 20 are listed and the last line counts the other 3; with exactly 20 there is
    // no such line.
    if (errors.size() > ToldErrors)
        lines << QStringLiteral("……另有 %1 处错误。").arg(errors.size() - ToldErrors);
    return lines.join(QLatin1Char('\n'));
}

const TRpPackageTable &Fixed(const char *name)
{
    // The result is dereferenced untested, so name must be one of the fixed tables; for others
    // PackageFixedTable returns null.
    return *PackageFixedTable(QString::fromLatin1(name));
}

} // namespace

TSendData::TSendData(TDMRpExchange &exchange) : FExchange(exchange)
{}

TSendResult TSendData::Execute(const QString &target)
{
    // FindUnits only appends, so without this a second run on the same object would copy units
    // twice and could show an old message.
    FMessage.clear();
    FUnits.clear();
    if (TBs.isEmpty()) {
        FMessage = QStringLiteral("请选择套表！");
        return TSendResult::Refused;
    }
    TRpPackageWriter writer(TDMRpExchange::ExchangeDir());
    try {
        FindUnits();
        // All table sets are checked before Begin, so a refusal comes before a database has been
        // made.
        for (const TRpIdName &tb : TBs)
            if (!CheckUnitInformation(tb) || !CheckFormulas(tb))
                return TSendResult::Refused;
        // When Begin fails, copying is skipped and control goes on to Finish, which then returns
        // false with the writer's errors.
        if (writer.Begin())
            CopyAll(writer);
    } catch (const EDatabaseError &error) {
        // A failed query lands here and returns without Finish, so no package appears at target.
        FMessage = FailureText({QString::fromUtf8(error.what())});
        return TSendResult::Failed;
    }
    if (!writer.Finish(target)) {
        FMessage = FailureText(writer.Errors());
        return TSendResult::Failed;
    }
    return TSendResult::Sent;
}

QString TSendData::IdList(const QList<TRpIdName> &items) const
{
    QStringList ids;
    // The ids are integers and can go into the SQL text directly: 3, 7 and 12 give "3,7,12". An
    // empty list gives an empty text, so the unit queries are skipped when there are no units.
    for (const TRpIdName &item : items)
        ids << QString::number(item.ID);
    return ids.join(QLatin1Char(','));
}

QString TSendData::TBIdList() const
{
    return IdList(TBs);
}

// A unit name chosen once selects that unit in every chosen table set.
void TSendData::FindUnits()
{
    if (TBs.isEmpty())
        return;
    QSqlQuery query = FExchange.Conn().OpenQuery(
        QStringLiteral("SELECT sClassID, sTBID, sDWID, sName FROM Rp_DW WHERE sTBID IN (%1) AND sClassID=? AND "
                       "sFlag=? ORDER BY sTBID, sDispOrder, sDWID")
            .arg(TBIdList()),
        {ClassID, DWFlag});
    while (query.next()) {
        const QString name = query.value(3).toString();
        // The same name can match several rows, one in each table set with its own sDWID, and each
        // is kept together with its table set.
        if (DWNames.contains(name))
            FUnits.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(), name});
    }
}

QList<TRpIdName> TSendData::UnitsOf(int32_t tbId) const
{
    QList<TRpIdName> units;
    for (const TSendDWInfo &unit : FUnits)
        if (unit.TBID == tbId)
            units.append({unit.DWID, unit.DWName});
    return units;
}

bool TSendData::CheckUnitInformation(const TRpIdName &tb)
{
    TRpTBFields fields;
    fields.LoadFromDB(ClassID, tb.ID, FExchange.Conn());
    // Required means that the set has items and its Rp_TB row holds 1 in sDescript; LIKE without a
    // wildcard compares the whole text. Without items the count query isn't run at all.
    const bool required = fields.Count() > 0
        && FExchange.Conn().QueryIntParam(
               QStringLiteral("SELECT COUNT(*) FROM Rp_TB WHERE sClassID=%1 AND sTBID=%2 AND sDescript LIKE ?")
                   .arg(ClassID)
                   .arg(tb.ID),
               QStringLiteral("1"))
            > 0;
    if (!required)
        return true;
    const QString table = GetDWInfoTableName(ClassID, tb.ID);
    const bool exists = FExchange.Conn().TableExists(table);
    for (const TRpIdName &unit : UnitsOf(tb.ID)) {
        // A missing table counts as incomplete for the first unit, while a table set without
        // chosen units passes.
        if (!exists || !UnitInformationComplete(table, unit.ID, fields.Items())) {
            FMessage = QStringLiteral("【%1】未录单位信息或单位信息不完整，终止制作报送盘！").arg(unit.Name);
            return false;
        }
    }
    return true;
}

// The unit's row exists, and each required item holds at least its input
// length of characters (a date: a value); long texts are not looked at.
bool TSendData::UnitInformationComplete(const QString &table, int32_t dwId, const QVector<TRpTBField> &items)
{
    QSqlQuery query = FExchange.Conn().OpenQuery(
        QStringLiteral("SELECT * FROM %1 WHERE sDWID=? AND sFlag=?").arg(table), {dwId, DWFlag});
    if (!query.next())
        return false;
    for (const TRpTBField &item : items) {
        // An input length below 1 demands nothing, so such an item is skipped even when it may not
        // be empty.
        if (item.ItemAllowEmpty || item.ItemInputLen < 1)
            continue;
        const QVariant value = query.value(item.ItemID);
        if (item.IsDateType() && value.isNull())
            return false;
        // With an input length of 4, a text of three characters fails and one of four passes.
        if ((item.IsCodeType() || item.IsStringType() || item.IsNumberType())
            && FieldText(value).length() < item.ItemInputLen)
            return false;
    }
    return true;
}

bool TSendData::CheckFormulas(const TRpIdName &tb)
{
    // Runs for this one table set with its own units and a single period, so the lists of start
    // and end hold one date each.
    const TRpCheckTBsResult result =
        RunCheckTBs(ClassID, DWFlag, ClassName, {tb}, UnitsOf(tb.ID), {StartDate}, {EndDate}, true, true);
    if (result == TRpCheckTBsResult::Passed)
        return true;
    FMessage = QStringLiteral("校验未通过，终止制作报送盘！");
    // A missing library stops the sending just like a failed check; only this extra line tells the
    // two apart.
    if (result == TRpCheckTBsResult::LibraryMissing)
        FMessage += QStringLiteral("\n未找到校验程序库 %1。").arg(CheckLibraryFileName());
    return false;
}

void TSendData::Step()
{
    // The callbacks are optional; an unset one is skipped.
    if (Progress.Step)
        Progress.Step();
}

void TSendData::CopyAll(TRpPackageWriter &writer)
{
    TDMConn &conn = FExchange.Conn();
    const QString tbClause = QStringLiteral("sTBID IN (%1) AND sClassID=%2").arg(TBIdList()).arg(ClassID);
    // One step for each sub-table plus ten fixed ones: four for the first tables, one each for the
    // units and Rp_TBItems, two for the notes, one each for the period and the configuration. With
    // 7 sub-tables the maximum is 17. Adding or removing a Step call elsewhere means changing the
    // 10.
    if (Progress.SetMaximum)
        Progress.SetMaximum(conn.QueryInt(QStringLiteral("SELECT COUNT(*) FROM Rp_ZB WHERE ") + tbClause) + 10);
    if (Progress.SetStatus)
        Progress.SetStatus(QStringLiteral("正在生成报送盘数据......"));
    // Must be read before the first CopyTable, because CopyRows looks up its source table in this
    // list.
    FMainTables = conn.TableNames();

    CopyTable(writer, Fixed("Rp_TBClass"), QStringLiteral("SELECT * FROM Rp_TBClass WHERE sClassID=?"), {ClassID});
    CopyTable(writer, Fixed("Rp_TB"), QStringLiteral("SELECT * FROM Rp_TB WHERE ") + tbClause);
    CopyTable(writer, Fixed("Rp_TBInfo"), QStringLiteral("SELECT * FROM Rp_TBInfo WHERE ") + tbClause);
    CopyTable(writer, Fixed("Rp_ZB"),
              QStringLiteral("SELECT sClassID, sTBID, sZBID, sName FROM Rp_ZB WHERE ") + tbClause);
    // Each table set's own units.
    const TRpPackageTable units =
        PackageDWTable(FExchange.MainFieldExists(QStringLiteral("Rp_DW"), QStringLiteral("sDescript")));
    // The result isn't tested here: the writer keeps the error, and Finish then returns false.
    writer.CreateTable(units);
    // Queried set by set, because a unit's sDWID may differ between table sets; one id list for
    // all sets could pick up another unit with the same number.
    for (const TRpIdName &tb : TBs) {
        const QList<TRpIdName> ids = UnitsOf(tb.ID);
        if (!ids.isEmpty())
            CopyRows(writer, units,
                     QStringLiteral("SELECT * FROM Rp_DW WHERE sTBID=? AND sDWID IN (%1) AND sClassID=? AND sFlag=?")
                         .arg(IdList(ids)),
                     {tb.ID, ClassID, DWFlag});
    }
    Step();
    CopyTable(writer, Fixed("Rp_TBItems"), QStringLiteral("SELECT * FROM Rp_TBItems WHERE ") + tbClause);
    CopyDataTables(writer);
    CopyNotes(writer);
    CopyPeriod(writer);
    CopyUnitInformation(writer);
    CopyConfig(writer);
}

void TSendData::CopyTable(TRpPackageWriter &writer, const TRpPackageTable &table, const QString &select,
                          const QVariantList &values)
{
    if (writer.CreateTable(table))
        CopyRows(writer, table, select, values);
    // Counted even when the table could not be created, so the number of steps still fits the
    // maximum.
    Step();
}

void TSendData::CopyRows(TRpPackageWriter &writer, const TRpPackageTable &table, const QString &select,
                         const QVariantList &values)
{
    // The select must read the table of this same name, since the name decides whether it is run.
    // A missing source is no error: the package table just stays empty.
    const QString source = table.Name;
    if (!SqlDialect::ContainsName(FMainTables, source))
        return;
    QSqlQuery query = FExchange.Conn().OpenQuery(select, values);
    // Positions are worked out once from the result's columns, so the row loop needs no lookup by
    // name.
    const QList<int> positions = TRpPackageWriter::ColumnPositions(table, query.record());
    QVariantList row;
    while (query.next()) {
        row.clear();
        // A position of -1 marks a column the source doesn't have; the empty QVariant put in its
        // place is stored as NULL and keeps the later values in line.
        for (const int position : positions)
            row << (position >= 0 ? query.value(position) : QVariant());
        writer.InsertValues(table, row);
    }
}

// The sub-tables in id order: a standard one into its own table, the others
// into the one table of free-form cells; with each its person details.
void TSendData::CopyDataTables(TRpPackageWriter &writer)
{
    TDMConn &conn = FExchange.Conn();
    // The ids are collected first, and the inner block ends the query before the loop runs further
    // ones on the same connection.
    QList<std::array<int32_t, 3>> subTables;
    {
        QSqlQuery query = conn.OpenQuery(
            QStringLiteral("SELECT sClassID, sTBID, sZBID FROM Rp_ZB WHERE sTBID IN (%1) AND sClassID=? ORDER BY "
                           "sClassID, sTBID, sZBID")
                .arg(TBIdList()),
            {ClassID});
        while (query.next())
            subTables.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
    }
    const QString periodClause = QStringLiteral("sStartDate=? AND sEndDate=? AND sFlag=?");
    bool specialCreated = false;
    for (const auto &[classId, tbId, zbId] : subTables) {
        const QList<TRpIdName> ids = UnitsOf(tbId);
        // Without units this would read "sDWID IN ()", so the selects below are run only when ids
        // isn't empty. The clause has no placeholders, hence the bound values are just start, end
        // and flag.
        const QString unitClause = QStringLiteral("sDWID IN (%1) AND ").arg(IdList(ids));
        int dataCols = 0;
        if (FExchange.IsStandardZB(classId, tbId, zbId, dataCols)) {
            const TRpPackageTable table = PackageDataTable(classId, tbId, zbId, dataCols);
            if (writer.CreateTable(table) && !ids.isEmpty())
                CopyRows(writer, table,
                         QStringLiteral("SELECT * FROM %1 WHERE ").arg(table.Name) + unitClause + periodClause,
                         {StartDate, EndDate, DWFlag});
        } else {
            const TRpPackageTable &table = Fixed("Rp_SJ_DataSpecial");
            // The package has this table once: the first free-form sub-table creates it and later
            // ones add their rows. After a failed try the next such sub-table tries again.
            // GetZBWhere limits each select to the current sub-table.
            specialCreated = specialCreated || writer.CreateTable(table);
            if (specialCreated && !ids.isEmpty())
                CopyRows(writer, table,
                         QStringLiteral("SELECT * FROM Rp_SJ_DataSpecial WHERE ") + unitClause + periodClause
                             + QStringLiteral(" AND ") + GetZBWhere(classId, tbId, zbId),
                         {StartDate, EndDate, DWFlag});
        }
        const QString person = GetZBPersonTableName(classId, tbId, zbId);
        // The package gets a person table only where the main database has one, for standard and
        // free-form sub-tables alike.
        if (SqlDialect::ContainsName(FMainTables, person)) {
            const TRpPackageTable table = FExchange.PackagePersonTableOf(classId, tbId, zbId);
            if (writer.CreateTable(table) && !ids.isEmpty())
                CopyRows(writer, table,
                         QStringLiteral("SELECT * FROM %1 WHERE ").arg(person) + unitClause + periodClause,
                         {StartDate, EndDate, DWFlag});
        }
        Step();
    }
}

// The notes of each table set's own units.
void TSendData::CopyNotes(TRpPackageWriter &writer)
{
    for (const char *name : {"Rp_SJ_NoteFloat", "Rp_SJ_NoteText"}) {
        const TRpPackageTable &table = Fixed(name);
        if (writer.CreateTable(table)) {
            for (const TRpIdName &tb : TBs) {
                const QList<TRpIdName> ids = UnitsOf(tb.ID);
                // A table set without chosen units is passed over; the package table exists all
                // the same.
                if (!ids.isEmpty())
                    CopyRows(writer, table,
                             QStringLiteral("SELECT * FROM %1 WHERE sClassID=? AND sTBID=? AND sDWID IN (%2) AND "
                                            "sStartDate=? AND sEndDate=? AND sFlag=?")
                                 .arg(table.Name, IdList(ids)),
                             {ClassID, tb.ID, StartDate, EndDate, DWFlag});
            }
        }
        Step();
    }
}

void TSendData::CopyPeriod(TRpPackageWriter &writer)
{
    Step();
    const TRpPackageTable &table = Fixed("DateDWInfo");
    // For January to December 2024 a yearly report gives "2024至2024", any other "2024-01至2024-12".
    const QString format = IsYearReport ? QStringLiteral("yyyy") : QStringLiteral("yyyy-MM");
    const QString sendDate = StartDate.toString(format) + QStringLiteral("至") + EndDate.toString(format);
    if (writer.CreateTable(table))
        writer.InsertRow(table,
                         RecordOf({{QStringLiteral("SendDate"), sendDate},
                                   {QStringLiteral("DWName"), DWNames.join(QLatin1Char(','))},
                                   {QStringLiteral("IsYearReport"), IsYearReport ? 1 : 0}}));
}

// Each table set's unit information, its table first brought in line with
// its items (nothing of it thrown away).
void TSendData::CopyUnitInformation(TRpPackageWriter &writer)
{
    TDMConn &conn = FExchange.Conn();
    for (const TRpIdName &tb : TBs) {
        // Comes before the existence test and the copy, so that both see the table as syncing left
        // it. The callback answers false whatever it is asked.
        SyncDWInfoTable(conn, ClassID, tb.ID, [](const QString &) { return false; });
        const QString name = GetDWInfoTableName(ClassID, tb.ID);
        TRpTBFields fields;
        fields.LoadFromDB(ClassID, tb.ID, conn);
        // A set without items or without a table gets no table in the package. No progress step is
        // counted in this loop, so the maximum in CopyAll leaves it out.
        if (!conn.TableExists(name) || fields.Count() == 0)
            continue;
        QList<TRpPackageItem> items;
        for (const TRpTBField &item : fields.Items())
            items.append({item.ItemID, item.ItemType, item.ItemLen});
        const TRpPackageTable table = PackageDWInfoTable(ClassID, tb.ID, items);
        const QList<TRpIdName> ids = UnitsOf(tb.ID);
        if (writer.CreateTable(table) && !ids.isEmpty())
            CopyRows(writer, table,
                     QStringLiteral("SELECT * FROM %1 WHERE sDWID IN (%2) AND sFlag=?").arg(name, IdList(ids)),
                     {DWFlag});
    }
}

void TSendData::CopyConfig(TRpPackageWriter &writer)
{
    const TRpPackageTable &table = Fixed("RpExchange_Config");
    // The values are fixed, not read from the main database; columns not named here, such as
    // sDescript, become NULL.
    if (writer.CreateTable(table))
        writer.InsertRow(
            table,
            RecordOf({{QStringLiteral("sVersion"), QStringLiteral("2.0")}, {QStringLiteral("IsBaseVersion"), 1}}));
    Step();
}
