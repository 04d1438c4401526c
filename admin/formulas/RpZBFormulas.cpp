/*
 * Ties each formula kind to its caption, its Rp_ZB column and its parser. kKinds is indexed by the
 * enum value, so its rows must follow the order of TRpFormulaKind. Testing and compiling choose
 * the parser by kind, while reading and storing build their SQL from the same column table and
 * GetZBWhere. FormulaLineNumber stands apart: it turns the line a parser complains about back into
 * a line number of the text.
 */
#include "RpZBFormulas.h"

#include "DMConnUnt.h"
#include "RpCatalog.h"
#include "RpKey_Lib.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

struct TKindInfo
{
    const char16_t *Caption;
    const char *Column;
};

// In the order of the window's kind buttons.
constexpr TKindInfo kKinds[fkCount] = {
    {u"计算", "sCellCalc"},      {u"行校验", "sRowCheck"},   {u"列校验", "sColCheck"},
    {u"表间校验", "sCellCheck"}, {u"计算汇总", "sReserve2"}, {u"汇总方式", "sGroupExpr"},
};

} // namespace

QString FormulaKindCaption(TRpFormulaKind kind)
{
    return QString::fromUtf16(kKinds[kind].Caption);
}

QString FormulaKindColumn(TRpFormulaKind kind)
{
    return QString::fromLatin1(kKinds[kind].Column);
}

QVector<TRpFormulaKind> FormulaWindowKinds(bool monthly)
{
    QVector<TRpFormulaKind> kinds{fkCellCalc, fkRowCheck, fkColCheck, fkCellCheck, fkCalcTotal};
    if (monthly)
        kinds << fkGroupExpr;
    return kinds;
}

// Except for the total method, a text passes exactly when CompileFormula accepts it; the compiled
// form is thrown away here.
bool TestFormula(TRpFormulaKind kind, const QString &text, const TveParseErrorEvent &onError)
{
    // The column of 计算汇总 marks analysis templates with a bare "3": a
    // sub-table never stores that text, or it would turn into one.
    if (kind == fkCalcTotal && IsAnalysisTempletMark(text)) {
        if (onError)
            onError(text, QStringLiteral("计算汇总公式不能只是“3”"));
        return false;
    }
    if (kind == fkGroupExpr) {
        TveParseTotal parser(text);
        parser.OnError = onError;
        return parser.TryParse();
    }
    QString compiled;
    return CompileFormula(kind, text, onError, compiled);
}

namespace {

// A line as the parsers compare it: without its "//" comment and blanks, in lower case.
QString PlainLine(const QString &line)
{
    // Without a comment indexOf gives -1, and left(-1) returns the whole line.
    QString plain = line.left(line.indexOf(QLatin1String("//")));
    plain.removeIf([](QChar ch) { return ch.isSpace(); });
    return plain.toLower();
}

} // namespace

// For "A1 = B1\nC1 = 2" the failing line "c1=2" equals the second plain line and gives 2; "b1"
// equals none, so the second pass finds it inside the first line and gives 1. Of several matches
// the topmost wins.
int FormulaLineNumber(const QString &text, const QString &failingLine)
{
    const QString wanted = PlainLine(failingLine);
    if (wanted.isEmpty())
        return 0;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = PlainLine(line);
    // The whole line, else the line holding the failing part (a variable of it).
    for (const bool whole : {true, false})
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (whole ? lines[i] == wanted : lines[i].contains(wanted))
                return int(i + 1);
    return 0;
}

// compiled is written only after a successful check; on failure the caller's string stays as it
// was.
bool CompileFormula(TRpFormulaKind kind, const QString &text, const TveParseErrorEvent &onError, QString &compiled)
{
    switch (kind) {
    case fkRowCheck:
    case fkColCheck: {
        TveParseRowColFormula parser(text);
        parser.OnError = onError;
        if (!parser.Check())
            return false;
        compiled = parser.Text;
        return true;
    }
    case fkCellCalc:
    case fkCellCheck:
    case fkCalcTotal: {
        TveParseFormula parser(text);
        parser.OnError = onError;
        if (!parser.Check())
            return false;
        compiled = parser.Lines.join(QLatin1Char('\n'));
        return true;
    }
    default: return false;
    }
}

QString ReadZBFormula(TDMConn &conn, const TRpZBSelection &zb, TRpFormulaKind kind)
{
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT %1 FROM Rp_ZB WHERE ").arg(FormulaKindColumn(kind))
                                     + GetZBWhere(zb.ClassID, zb.TBID, zb.ZBID));
    // A missing row and a NULL column both come back as an empty text.
    return query.next() ? query.value(0).toString() : QString();
}

bool StoreZBFormula(TDMConn &conn, const TRpZBSelection &zb, TRpFormulaKind kind, const QString &text)
{
    int rows = 0;
    // The column name cannot be a bound value, so it is put into the statement from kKinds; the
    // text itself is bound. An UPDATE that runs but matches no row leaves rows at 0 and counts as
    // a failure.
    return conn.ExecSQLValues(QStringLiteral("UPDATE Rp_ZB SET %1=? WHERE ").arg(FormulaKindColumn(kind))
                                  + GetZBWhere(zb.ClassID, zb.TBID, zb.ZBID),
                              {text}, &rows)
        && rows > 0;
}
