/*
 * Works on formula text in two independent ways. One moves the relative references of a formula by
 * rewriting its text outside the quotes, with a pattern each for cells, whole columns and whole
 * rows. The other reads a formula from left to right with one method per level of precedence, from
 * sums down to single values, and computes the number as it goes, fetching cells through the
 * caller's functions. There an empty result at any level ends the whole evaluation.
 */
#include "TF1XlsxFormula.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace F1XlsxFormula {

using namespace F1Xlsx;

namespace {

// Excel's sheet size, beyond which a moved reference is #REF!.
constexpr qint64 kFileRows = 1048576, kFileCols = 16384;

// References standing alone, not part of a name, a function or a sheet
// name: a cell ($A1), whole columns (A:$C) and whole rows (1:3).
const QRegularExpression &CellPattern()
{
    // The look-behind and look-ahead reject matches inside longer words: LOG10( fails at the
    // bracket and the sheet name in Q1!A1 at the exclamation mark. The reference after a sheet
    // name still matches, as "!" may stand before it, and in A1:B2 both corners match on their
    // own.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![A-Za-z0-9_.$'])(\$?)([A-Za-z]{1,3})(\$?)([0-9]{1,7})(?![A-Za-z0-9_.('!]))"));
    return pattern;
}

const QRegularExpression &ColumnsPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![A-Za-z0-9_.$'])(\$?)([A-Za-z]{1,3}):(\$?)([A-Za-z]{1,3})(?![A-Za-z0-9_.('!]))"));
    return pattern;
}

const QRegularExpression &RowsPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![A-Za-z0-9_.$':])(\$?)([0-9]{1,7}):(\$?)([0-9]{1,7})(?![A-Za-z0-9_.('!:]))"));
    return pattern;
}

// One coordinate of a reference, moved unless "$" fixes it; nothing when it leaves the sheet.
std::optional<QString> MovedColumn(QStringView dollar, QStringView letters, int cols)
{
    // A row of 1 is added so that the cell functions can do the work, and is chopped off again: C
    // moved by 2 is column 5, written E1, then E.
    int row = 0, col = 0;
    if (!ParseCellRef(letters.toString() + u'1', row, col))
        return std::nullopt;
    const qint64 moved = dollar.isEmpty() ? qint64(col) + cols : col;
    if (moved < 1 || moved > kFileCols)
        return std::nullopt;
    return dollar.toString() + CellRefText(1, int(moved)).chopped(1);
}

std::optional<QString> MovedRow(QStringView dollar, QStringView digits, int rows)
{
    // A row fixed by "$" does not move but must still lie on the sheet, so $0 gives nothing too.
    const qint64 row = digits.toLongLong();
    const qint64 moved = dollar.isEmpty() ? row + rows : row;
    if (row < 1 || moved < 1 || moved > kFileRows)
        return std::nullopt;
    return dollar.toString() + QString::number(moved);
}

// The code with each match of the pattern replaced by what `move` makes of
// its two coordinates (each a "$" or nothing and its text, and whether it is
// the first), or by #REF! when one leaves the sheet.
template <typename Move>
QString Substituted(const QString &code, const QRegularExpression &pattern, Move move)
{
    QString out;
    qsizetype from = 0;
    for (auto it = pattern.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(code).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const std::optional<QString> first = move(m.capturedView(1), m.capturedView(2), true);
        const std::optional<QString> second = move(m.capturedView(3), m.capturedView(4), false);
        // Empty for a cell, ":" for whole columns or rows.
        const QString between = code.mid(m.capturedEnd(2), m.capturedStart(3) - m.capturedEnd(2));
        out += first && second ? *first + between + *second : QStringLiteral("#REF!");
    }
    out += QStringView(code).mid(from);
    return out;
}

QString ShiftedCode(const QString &code, int rows, int cols)
{
    // Each pass reads the result of the one before, yet no reference moves twice: the patterns
    // accept different things, letters with digits, letters alone or digits alone.
    const QString cells = Substituted(code, CellPattern(), [&](QStringView dollar, QStringView part, bool column) {
        return column ? MovedColumn(dollar, part, cols) : MovedRow(dollar, part, rows);
    });
    const QString columns = Substituted(cells, ColumnsPattern(), [&](QStringView dollar, QStringView part, bool) {
        return MovedColumn(dollar, part, cols);
    });
    return Substituted(columns, RowsPattern(),
                       [&](QStringView dollar, QStringView part, bool) { return MovedRow(dollar, part, rows); });
}

// A recursive-descent reading of the common forms, computing as it reads.
class Evaluator
{
public:
    // Both arguments are held by reference and must outlive the evaluator.
    Evaluator(const QString &formula, const Cells &cells) : text_(formula), cells_(cells) {}

    std::optional<double> Run()
    {
        const std::optional<double> value = Sum();
        Blanks();
        // Text left over, as after the S1 of S1!A1, means a form this reader does not know, so the
        // value read so far is not given out.
        return at_ == text_.size() && value && std::isfinite(*value) ? value : std::nullopt;
    }

private:
    // Deeper brackets than any sane formula: the reading gives up instead of
    // running out of stack.
    static constexpr int kMaxDepth = 64;

    std::optional<double> Sum()
    {
        std::optional<double> value = Product();
        // The minus is only peeked at, so that the Take inside the loop can tell it from a plus.
        // The loop groups from the left: 10-3-2 is 5.
        while (value && (Take(u'+') || Peek(u'-'))) {
            const bool minus = Take(u'-');
            const std::optional<double> next = Product();
            value = next ? std::optional(minus ? *value - *next : *value + *next) : std::nullopt;
        }
        return value;
    }

    std::optional<double> Product()
    {
        std::optional<double> value = Power();
        while (value && (Take(u'*') || Peek(u'/'))) {
            const bool divide = Take(u'/');
            const std::optional<double> next = Power();
            if (!next || (divide && *next == 0))
                return std::nullopt;
            value = divide ? *value / *next : *value * *next;
        }
        return value;
    }

    std::optional<double> Power()
    {
        // Powers group from the left and signs bind tighter, as in spreadsheets: 2^3^2 is 64 and
        // -2^2 is 4.
        std::optional<double> value = Unary();
        while (value && Take(u'^')) {
            const std::optional<double> next = Unary();
            value = next ? std::optional(std::pow(*value, *next)) : std::nullopt;
        }
        return value;
    }

    std::optional<double> Unary()
    {
        // Every nested bracket, call and sign comes through here, so this one counter bounds the
        // recursion. Giving up leaves it raised, which has no effect because the evaluation ends
        // with it.
        if (++depth_ > kMaxDepth)
            return std::nullopt;
        std::optional<double> value;
        if (Take(u'-')) {
            value = Unary();
            if (value)
                value = -*value;
        } else if (Take(u'+')) {
            value = Unary();
        } else {
            value = Primary();
            // Percent signs follow a value and may repeat: 50%% is 0.005.
            while (value && Take(u'%'))
                *value /= 100;
        }
        --depth_;
        return value;
    }

    std::optional<double> Primary()
    {
        Blanks();
        if (Take(u'(')) {
            const std::optional<double> value = Sum();
            return Take(u')') ? value : std::nullopt;
        }
        if (at_ < text_.size() && (text_[at_].isDigit() || text_[at_] == u'.'))
            return Number();
        const QString name = Name();
        if (name.isEmpty())
            return std::nullopt;
        if (Take(u'('))
            return Function(name.toUpper());
        int row = 0, col = 0;
        if (!ParseCellRef(name, row, col))
            return std::nullopt;
        return cells_.number(row, col);
    }

    std::optional<double> Number()
    {
        static const QRegularExpression number(QStringLiteral(R"([0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?)"));
        // Anchored at at_, so that a number further on is not taken for one here.
        const QRegularExpressionMatch m =
            number.match(text_, at_, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            return std::nullopt;
        at_ = m.capturedEnd();
        return m.captured().toDouble();
    }

    // The arguments of an aggregate: each a number, or the numbers of an area.
    bool Arguments(std::vector<double> &numbers)
    {
        if (Take(u')'))
            return true;
        do {
            const qsizetype start = at_;
            Area area;
            if (AreaArgument(area)) {
                // False when a cell in the area has no value yet, so the whole formula has none
                // and can be tried again later.
                if (!cells_.numbers(area, [&](double v) { numbers.push_back(v); }))
                    return false;
                // In a do-while loop this jumps to the test for a comma, not to the top.
                continue;
            }
            // The failed try has already read a name, so the argument is read again from its start
            // as an expression.
            at_ = start;
            const std::optional<double> value = Sum();
            if (!value)
                return false;
            numbers.push_back(*value);
        } while (Take(u','));
        return Take(u')');
    }

    bool AreaArgument(Area &area)
    {
        Blanks();
        const QString first = Name();
        if (!Take(u':'))
            return false;
        Blanks();
        const QString last = Name();
        if (!ParseCellRef(first, area.r1, area.c1) || !ParseCellRef(last, area.r2, area.c2))
            return false;
        if (area.r1 > area.r2)
            std::swap(area.r1, area.r2);
        if (area.c1 > area.c2)
            std::swap(area.c1, area.c2);
        Blanks();
        // An area counts only as a whole argument; in SUM(A1:B2*2) the star makes this false.
        return Peek(u',') || Peek(u')');
    }

    std::optional<double> Function(const QString &name)
    {
        std::vector<double> args;
        if (!Arguments(args))
            return std::nullopt;
        const auto count = double(args.size());
        if (name == u"SUM")
            return std::accumulate(args.begin(), args.end(), 0.0);
        if (name == u"COUNT")
            return count;
        if (name == u"AVERAGE")
            return args.empty() ? std::nullopt : std::optional(std::accumulate(args.begin(), args.end(), 0.0) / count);
        // As in spreadsheets, MIN and MAX of nothing are 0, while AVERAGE has no value.
        if (name == u"MIN")
            return args.empty() ? 0 : *std::min_element(args.begin(), args.end());
        if (name == u"MAX")
            return args.empty() ? 0 : *std::max_element(args.begin(), args.end());
        // Negative places round left of the point: ROUND(1234,-2) scales by 0.01 to 12.34, rounds
        // to 12 and gives 1200.
        if (name == u"ROUND" && args.size() == 2 && std::fabs(args[1]) <= 15) {
            // Halves away from zero, as spreadsheets round.
            const double scale = std::pow(10.0, std::trunc(args[1]));
            return std::round(args[0] * scale) / scale;
        }
        return std::nullopt;
    }

    // A name or a reference: letters, digits, "$", "_" and ".".
    QString Name()
    {
        Blanks();
        const qsizetype start = at_;
        while (at_ < text_.size()
               && (text_[at_].isLetterOrNumber() || text_[at_] == u'$' || text_[at_] == u'_' || text_[at_] == u'.'))
            ++at_;
        return text_.mid(start, at_ - start);
    }

    void Blanks()
    {
        while (at_ < text_.size() && text_[at_] == u' ')
            ++at_;
    }

    bool Peek(QChar c)
    {
        Blanks();
        return at_ < text_.size() && text_[at_] == c;
    }

    bool Take(QChar c)
    {
        if (!Peek(c))
            return false;
        ++at_;
        return true;
    }

    const QString &text_;
    const Cells &cells_;
    qsizetype at_ = 0;
    int depth_ = 0;
};

} // namespace

QString Shifted(const QString &formula, int rows, int cols)
{
    // Every other piece between double quotes is a text constant ("" inside
    // a text splits it into two texts with nothing between: still right).
    const QList<QStringView> pieces = QStringView(formula).split(u'"');
    QString out;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += u'"';
        // Splitting A1&"A1" gives A1&, A1 and an empty piece. The odd pieces are the texts, so one
        // row down it reads A2&"A1".
        out += i % 2 ? pieces[i].toString() : ShiftedCode(pieces[i].toString(), rows, cols);
    }
    return out;
}

std::optional<double> Evaluate(const QString &formula, const Cells &cells)
{
    return Evaluator(formula, cells).Run();
}

} // namespace F1XlsxFormula
