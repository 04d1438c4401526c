/*
 * Static helpers without state of their own: INI access, the rows picked in a grid, the login
 * record, and two queries over the personnel item catalogue. An INI call opens its file anew or
 * goes through TKoIniUtils, and keeps no value for the next call. LoadItems fills a temporary list
 * and hands it over at the end, while CheckItemsExist compares ids with the catalogue, writes a
 * report file and opens it in the viewer. Neither of the two catches database errors, so these
 * reach the caller.
 */
#include "veOtherFun.h"

#include "DMConnUnt.h"
#include "IniFile.h"
#include "KoIniUtils.h"
#include "PublicVar_Lib.h"
#include "RpParams.h"
#include "ShellOpen.h"
#include "TextConvert.h"
#include "veFieldManger.h"

#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <QtDebug>

namespace {

// Runs a write; a failure is logged and otherwise ignored.
template <typename Write>
void WriteIgnoringFailure(const QString &FileName, Write write)
{
    // The IniFile is constructed inside the try block, so a failure to open the file is swallowed
    // the same way as a failure to write the value.
    try {
        IniFile ini(FileName);
        write(ini);
    } catch (const std::exception &error) {
        qWarning() << "setting not written to" << FileName << ":" << error.what();
    }
}

} // namespace

bool TveOtherFun::ReadIniBool(const QString &FileName, const QString &Section, const QString &Ident, bool Default)
{
    return TKoIniUtils::ReadBool(FileName, Section, Ident, Default);
}

int TveOtherFun::ReadIniInt(const QString &FileName, const QString &Section, const QString &Ident, int Default)
{
    return IniFile(FileName).ReadInteger(Section, Ident, Default);
}

QDateTime TveOtherFun::ReadIniDateTime(const QString &FileName, const QString &Section, const QString &Ident,
                                       const QDateTime &Default)
{
    return TKoIniUtils::ReadDateTime(FileName, Section, Ident, Default);
}

void TveOtherFun::WriteIniBool(const QString &FileName, const QString &Section, const QString &Ident, bool Value)
{
    WriteIgnoringFailure(FileName, [&](IniFile &ini) { ini.WriteBool(Section, Ident, Value); });
}

void TveOtherFun::WriteIniDateTime(const QString &FileName, const QString &Section, const QString &Ident,
                                   const QDateTime &Value)
{
    // The time is appended only when it is not midnight: 08:30 adds " 08:30:00", with the leading
    // blank of the format as separator, while 00:00 leaves the date alone.
    QString text = DateToStr(Value.date());
    if (Value.time() != QTime(0, 0))
        text += Value.time().toString(QStringLiteral(" hh:mm:ss"));
    WriteIgnoringFailure(FileName, [&](IniFile &ini) { ini.WriteString(Section, Ident, text); });
}

void TveOtherFun::GetSelectedRows(const QTableView &Spread, QStringList &List, bool UseActiveRow)
{
    List.clear();
    // A view without a model counts as zero rows and columns, so the range test on the current row
    // below fails and the list stays empty.
    const int rowCount = Spread.model() ? Spread.model()->rowCount() : 0;
    const int colCount = Spread.model() ? Spread.model()->columnCount() : 0;
    const QItemSelection selection = Spread.selectionModel() ? Spread.selectionModel()->selection() : QItemSelection();
    if (!selection.isEmpty()) {
        // Only the first range of the selection is looked at. Zero-based rows 2 to 4 give "5",
        // "4", "3"; with the last row first, a caller can delete by number without shifting the
        // rows still to come.
        const QItemSelectionRange &block = selection.first();
        if (block.left() == 0 && block.right() == colCount - 1)
            for (int row = block.bottom(); row >= block.top(); --row)
                List << QString::number(row + 1);
    }
    // An invalid current index has row -1, which becomes 0 here and is kept out by the test for at
    // least 1.
    const int activeRow = Spread.currentIndex().row() + 1;
    if (List.isEmpty() && UseActiveRow && activeRow >= 1 && activeRow <= rowCount)
        List << QString::number(activeRow);
}

void TveOtherFun::FillCommParam(TCommParam &Param)
{
    const TLoginGlobals &login = LoginGlobals();
    Param.DataBase = login.DataBase;
    Param.DBPassWord = login.DBPassWord;
    Param.DBCatalog = login.DBCatalog;
    // This is null when no window of the application is active.
    Param.AppWindowHandle = QApplication::activeWindow();
    Param.CurrentUser = login.CurrentUser;
    Param.DBUser = login.DBUser;
    // The reserved members are emptied so that a record used again carries nothing over from an
    // earlier call.
    Param.Reserved1.clear();
    Param.Reserved2.clear();
}

void TveOtherFun::LoadItems(TDMConn &Conn, TveFields &Fields, bool WantSelected, bool WantUnselected, bool PersonSets,
                            bool UnitSets, bool WithKind3)
{
    // Returning here leaves Fields untouched, and it guarantees that at least one set condition
    // exists below, so the where clause is never empty.
    if ((!WantSelected && !WantUnselected) || (!PersonSets && !UnitSets))
        return;
    QStringList conditions;
    // When both states are wanted no condition on Selected is added. The unbuilt case has to name
    // null itself, because a comparison of null with '1' is not true in SQL and would drop those
    // rows.
    if (WantSelected != WantUnselected)
        conditions << (WantSelected ? QStringLiteral("SetItems.Selected='1'")
                                    : QStringLiteral("(SetItems.Selected<>'1' or SetItems.Selected is null)"));
    // Kind 3 joins only when both person and unit sets are asked for, WithKind3 is on and the
    // login's DBType is 0.
    if (PersonSets && UnitSets)
        conditions << (WithKind3 && LoginGlobals().DBType == 0
                           ? QStringLiteral("(DBType='1' or DBType='2' or DBType='3' )")
                           : QStringLiteral("(DBType='1' or DBType='2')"));
    else
        conditions << (PersonSets ? QStringLiteral("DBType='1'") : QStringLiteral("DBType='2'"));
    // Items not built (Selected NULL) come after the built ones on every engine.
    const QString selectedOrder = Conn.Dialect().DescNullsLast(QStringLiteral("SetItems.Selected"));
    // The reads below go by position, so the order of the selected columns must match value(0) to
    // value(7).
    QSqlQuery rows = Conn.OpenQuery(
        QStringLiteral("Select SetItems.SetID, ItemID, ItemName, ItemType, CodeID, ItemLen, ItemDecimal,DispWidth "
                       "from SetItems left join SetTable on SetItems.SetID=SetTable.SetID  where ")
        + conditions.join(QStringLiteral(" and ")) + QStringLiteral(" order by setitems.setid, ") + selectedOrder
        + QStringLiteral(", setitems.itemorder ,setitems.itemid"));
    // Rows are gathered apart from Fields, so an error raised by the query leaves the caller's
    // list as it was.
    TveFields loaded;
    while (rows.next()) {
        TveField *field = loaded.Add();
        field->SetID = FieldText(rows.value(0));
        field->ItemID = FieldText(rows.value(1));
        field->ItemName = FieldText(rows.value(2));
        field->ItemType = FieldText(rows.value(3));
        field->CodeID = FieldText(rows.value(4));
        field->ItemLen = rows.value(5).toInt();
        field->ItemDecimal = rows.value(6).toInt();
        field->DispWidth = rows.value(7).toInt();
    }
    Fields.Assign(loaded);
}

bool TveOtherFun::CheckItemsExist(TDMConn &Conn, QStringList &ItemIDs, bool ReplaceWithUnbuilt)
{
    // An empty list counts as fully built. It also must not reach the query, where it would
    // produce "in ()".
    if (ItemIDs.isEmpty())
        return true;
    const QString rule = QString(24, QLatin1Char('*'));
    QStringList placeholders;
    QVariantList ids;
    // Each id gets its own bound parameter and is never pasted into the statement. An id listed
    // twice is simply bound twice.
    for (const QString &id : std::as_const(ItemIDs)) {
        placeholders << QStringLiteral("?");
        ids << id.toUpper();
    }
    // Ids are compared without case, as the personnel product stores them.
    QSqlQuery items =
        Conn.OpenQuery(QStringLiteral("Select SetName,SetID,ItemName,ItemID, Selected from "
                                      "View_Jq_SetItems where upper(ItemID) in (%1) order by SetID,ItemID")
                           .arg(placeholders.join(QLatin1Char(','))),
                       ids);
    // Ids are kept in upper case here because the search for missing ids below also compares in
    // upper case.
    QSet<QString> found;
    QStringList unbuilt, unbuiltIds;
    while (items.next()) {
        const QString itemId = FieldText(items.value(3));
        found.insert(itemId.toUpper());
        if (FieldText(items.value(4)) != QLatin1String("1")) {
            unbuilt << QStringLiteral("%1(%2)  %3(%4)")
                           .arg(FieldText(items.value(0)), FieldText(items.value(1)), FieldText(items.value(2)),
                                itemId);
            // The spelling kept is the one from the database, not the one the caller passed.
            unbuiltIds << itemId;
        }
    }

    QStringList log;
    // Missing ids are found one by one: counting rows would be fooled by an
    // id listed twice or an item found in two sets.
    for (const QString &id : std::as_const(ItemIDs))
        if (!found.contains(id.toUpper())) {
            if (log.isEmpty())
                log << QStringLiteral("以下指标不存在") << rule;
            log << id;
        }
    if (!unbuilt.isEmpty())
        log << QStringLiteral("以下指标未建库") << rule << unbuilt;
    // This must follow the search for missing ids, which reads the original list. Missing ids are
    // not carried over, and with nothing unbuilt the list becomes empty.
    if (ReplaceWithUnbuilt)
        ItemIDs = unbuiltIds;
    if (log.isEmpty())
        return true;

    const QString logFile = TvePublicVar::GetViewPath() + QStringLiteral("ItemErr.txt");
    QFile file(logFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((log.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    else
        qWarning() << "item log not written:" << logFile;
    // The quotes keep a path with blanks together as one argument.
    ShellOpenFile(TvePublicVar::GetEditorExe(), QLatin1Char('"') + logFile + QLatin1Char('"'));
    return false;
}
