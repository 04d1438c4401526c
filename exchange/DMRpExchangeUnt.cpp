/*
 * Serves package exchange from two separate sources. The member functions read the main database
 * through FConn, and PersonItems supplies the one item list from which both the main-database
 * person table and its package form are made. The static mappings use no database: WykFind picks a
 * line of the ini file, then WykResult turns its other side into a number. The file is read again
 * on each look-up, so nothing is cached between calls.
 */
#include "DMRpExchangeUnt.h"

#include "DMConnUnt.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "RpKey_Lib.h"
#include "RpPackageFile.h"

#include <QFileInfo>
#include <QSqlRecord>
#include <QtDebug>
#include <optional>

namespace {

QString WykIniFile()
{
    return ProgramPath(QStringLiteral("KoZn2Wyk4.ini"));
}

struct TWykLine
{
    QString Key;
    QString Value;
};

// The first line of the section, in file order, whose key (byKey) or value
// is the text; keys are compared without case, values exactly.
std::optional<TWykLine> WykFind(const QString &section, const QString &text, bool byKey)
{
    const IniFile ini(WykIniFile());
    for (const QString &pair : ini.ReadSectionValues(section)) {
        // Splits at the first equals sign only, so "a=b=c" gives key "a" and value "b=c".
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const TWykLine line{pair.left(equals).trimmed(), pair.mid(equals + 1).trimmed()};
        if (byKey ? line.Key.compare(text, Qt::CaseInsensitive) == 0 : line.Value == text)
            return line;
    }
    return std::nullopt;
}

// The number a line maps to: its value (forward) or its key; empty or no
// number gives noNumber.
int WykResult(const QString &section, const TWykLine &line, bool forward, int noNumber)
{
    const QString &text = forward ? line.Value : line.Key;
    // An empty side falls back silently; only text that fails to parse is logged. Leading zeros
    // are accepted, so "05" gives 5.
    if (text.isEmpty())
        return noNumber;
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (!ok)
        qWarning().noquote() << QStringLiteral("KoZn2Wyk4.ini [%1] %2=%3: no decimal number, not mapped")
                                    .arg(section, line.Key, line.Value);
    return ok ? number : noNumber;
}

} // namespace

TDMRpExchange::TDMRpExchange(TDMConn &conn, TDMRp &rp) : FConn(conn), FRp(rp)
{}

QString TDMRpExchange::ExchangeDir()
{
    return DataPath(QStringLiteral("RpExchange/"));
}

QString TDMRpExchange::ExchangeDBFile()
{
    return ExchangeDir() + PackageDBName;
}

bool TDMRpExchange::MainFieldExists(const QString &table, const QString &column)
{
    // The condition matches no row, yet the result still describes the table's columns.
    QSqlQuery query = FConn.OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table));
    return query.record().indexOf(column) >= 0;
}

bool TDMRpExchange::IsStandardZB(int32_t classId, int32_t tbId, int32_t zbId, int &dataCols)
{
    QSqlQuery query = FConn.OpenQuery(QStringLiteral("SELECT sIsStandardTable, sDataCols FROM Rp_ZB WHERE ")
                                      + GetZBWhere(classId, tbId, zbId));
    if (!query.next())
        return false;
    // Also set when the sub-table exists but is not standard, so a false result does not mean
    // dataCols was left alone.
    dataCols = query.value(1).toInt();
    return query.value(0).toBool();
}

QVector<TZBPersonItem> TDMRpExchange::PersonItems(int32_t classId, int32_t tbId, int32_t zbId)
{
    QVector<TZBPersonItem> items;
    QSqlQuery query = FConn.OpenQuery(QStringLiteral("SELECT sItemID, sItemType, sItemLen FROM Rp_BiuldItems WHERE ")
                                      + GetZBWhere(classId, tbId, zbId) + QStringLiteral(" ORDER BY sItemOrder"));
    while (query.next())
        items.append({query.value(0).toString().trimmed().toUpper(), query.value(1).toString().trimmed(),
                      query.value(2).toInt()});
    return items;
}

bool TDMRpExchange::CreatePersonTable(int32_t classId, int32_t tbId, int32_t zbId, const QString &tableName)
{
    return FConn.ExecSQL(FRp.ZBPersonTableSQL(tableName, PersonItems(classId, tbId, zbId)));
}

TRpPackageTable TDMRpExchange::PackagePersonTableOf(int32_t classId, int32_t tbId, int32_t zbId)
{
    QList<TRpPackageItem> items;
    // Taking the items from PersonItems, as CreatePersonTable does, keeps ids, types, lengths and
    // order the same in both tables.
    for (const TZBPersonItem &item : PersonItems(classId, tbId, zbId))
        items.append({item.ItemID, item.ItemType, item.ItemLen});
    return PackagePersonTable(classId, tbId, zbId, items);
}

int TDMRpExchange::MapWykClass(int value, bool forward)
{
    if (!QFileInfo::exists(WykIniFile()))
        return value;
    const QString section = QStringLiteral("Cls");
    const auto line = WykFind(section, QString::number(value), forward);
    // With the line "12=3", forward 12 gives 3 and reverse 3 gives 12. Without a match, forward 13
    // stays 13 while reverse 4 gives 0.
    if (!line)
        return forward ? value : 0;
    // A reverse line without a system id gives the number back.
    return WykResult(section, *line, forward, forward || line->Key.isEmpty() ? value : 0);
}

int TDMRpExchange::MapWykTable(int wykClass, int value, bool forward)
{
    if (!QFileInfo::exists(WykIniFile()))
        return -1;
    const QString section = QString::number(wykClass);
    // Table numbers are written with two digits.
    const QString text = forward ? QString::number(value) : (QStringLiteral("00") + QString::number(value)).right(2);
    // WykFind compares values exactly, hence the padding: in the class's section, "7=05" maps 7
    // forward to 5, and reverse 5 is sought as "05" and gives 7.
    const auto line = WykFind(section, text, forward);
    if (!line)
        return forward ? -1 : 0;
    // In reverse, a matched line with an empty key gives -1, but a key that is no number gives 0,
    // the same as no match.
    return WykResult(section, *line, forward, forward || line->Key.isEmpty() ? -1 : 0);
}
