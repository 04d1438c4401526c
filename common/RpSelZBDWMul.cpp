/*
 * Converts a selection of one sub-table, several units and a period to a name=value text and back.
 * The units travel as two parallel lists, DWList for names and DWListID for ids, tied together
 * only by line position. Saving therefore builds both in one pass, and loading creates the units
 * from the names before filling in ids. The current field values serve as defaults while loading,
 * and the ids are read last, so an error about them comes after the other fields have been set.
 */
#include "RpSelZBDWMul.h"

#include "KoClasses.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// A list written one item per line, each ended by CR LF.
QString Lines(const QStringList &items)
{
    QString text;
    for (const QString &item : items)
        text += item + QStringLiteral("\r\n");
    return text;
}

// The inverse of Lines. CR LF stands first in the pattern so that it counts as one line end, not
// two.
QStringList SplitLines(const QString &text)
{
    static const QRegularExpression ends(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(ends);
    // "A\r\nB\r\n" splits into A, B and an empty piece, which goes. Only one is dropped, so a last
    // unit with an empty name survives.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // after the last line's end
    return lines;
}

} // namespace

void TRpSelZBDWMul::LoadFromParamText(const QString &text)
{
    const TKoParamStringList params(text);
    Flag = params.GetInt(QStringLiteral("Flag"), Flag);
    StartDate = params.GetDateTime(QStringLiteral("StartDate"), StartDate.startOfDay()).date();
    EndDate = params.GetDateTime(QStringLiteral("EndDate"), EndDate.startOfDay()).date();
    ClsID = params.GetInt(QStringLiteral("ClsID"), ClsID);
    TBID = params.GetInt(QStringLiteral("TBID"), TBID);
    ZBID = params.GetInt(QStringLiteral("ZBID"), ZBID);
    ClsName = params.GetValue(QStringLiteral("ClsName"), ClsName);
    TBName = params.GetValue(QStringLiteral("TBName"), TBName);
    ZBName = params.GetValue(QStringLiteral("ZBName"), ZBName);
    Units.clear();
    // Id 0 stays on a unit when DWListID is absent or shorter than DWList.
    for (const QString &name : SplitLines(params.GetValue(QStringLiteral("DWList"), QString())))
        Units.append({0, name});
    const QStringList ids = SplitLines(params.GetValue(QStringLiteral("DWListID"), QString()));
    // Checked before the loop, which indexes Units by the id's position.
    if (ids.size() > Units.size())
        throw ERpSelZBDWMulError("more unit ids than units in the parameter text");
    for (int i = 0; i < ids.size(); ++i) {
        bool ok = false;
        // Blanks around an id are allowed; an empty line or a number too large for an int raises.
        Units[i].ID = ids.at(i).trimmed().toInt(&ok);
        if (!ok)
            throw ERpSelZBDWMulError(QStringLiteral("unit id \"%1\" is no whole number").arg(ids.at(i)).toStdString());
    }
}

QString TRpSelZBDWMul::SaveToParamText() const
{
    TKoParamStringList params;
    params.SetInt(QStringLiteral("Flag"), Flag);
    params.SetDateTime(QStringLiteral("StartDate"), StartDate.startOfDay());
    params.SetDateTime(QStringLiteral("EndDate"), EndDate.startOfDay());
    params.SetInt(QStringLiteral("ClsID"), ClsID);
    params.SetInt(QStringLiteral("TBID"), TBID);
    params.SetInt(QStringLiteral("ZBID"), ZBID);
    params.SetValue(QStringLiteral("ClsName"), ClsName);
    params.SetValue(QStringLiteral("TBName"), TBName);
    params.SetValue(QStringLiteral("ZBName"), ZBName);
    QStringList names, ids;
    for (const TRpCatalogEntry &unit : Units) {
        names << unit.Name;
        ids << QString::number(unit.ID);
    }
    params.SetValue(QStringLiteral("DWList"), Lines(names));
    params.SetValue(QStringLiteral("DWListID"), Lines(ids));
    return params.GetText();
}
