#include "TF1XlsxFormula.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace F1XlsxFormula {

using namespace F1Xlsx;

namespace {

// A cell reference standing alone: not part of a name, a function or a sheet name.
const QRegularExpression &CellRefPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![A-Za-z0-9_.$'])(\$?)([A-Za-z]{1,3})(\$?)([0-9]{1,7})(?![A-Za-z0-9_.('!]))"));
    return pattern;
}

QString ShiftedCode(QStringView code, int rows, int cols)
{
    QString out;
    qsizetype from = 0;
    for (auto it = CellRefPattern().globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += code.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        int row = 0, col = 0;
        if (!ParseCellRef(m.captured(2) + m.captured(4), row, col)) {
            out += m.captured();
            continue;
        }
        const bool fixedCol = !m.captured(1).isEmpty(), fixedRow = !m.captured(3).isEmpty();
        const qint64 newRow = fixedRow ? row : qint64(row) + rows, newCol = fixedCol ? col : qint64(col) + cols;
        if (newRow < 1 || newRow > 1048576 || newCol < 1 || newCol > 16384) {
            out += QStringLiteral("#REF!");
            continue;
        }
        const QString rowText = QString::number(newRow);
        out += m.captured(1) + CellRefText(int(newRow), int(newCol)).chopped(rowText.size()) + m.captured(3) + rowText;
    }
    out += code.mid(from);
    return out;
}

// A recursive-descent reading of the common forms, computing as it reads.
class Evaluator {
public:
    Evaluator(const QString &formula, const Cells &cells) : text_(formula), cells_(cells) {}

    std::optional<double> Run()
    {
        const std::optional<double> value = Sum();
        Blanks();
        return at_ == text_.size() && value && std::isfinite(*value) ? value : std::nullopt;
    }

private:
    // Deeper brackets than any sane formula: the reading gives up instead of
    // running out of stack.
    static constexpr int kMaxDepth = 64;

    std::optional<double> Sum()
    {
        std::optional<double> value = Product();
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
        std::optional<double> value = Unary();
        while (value && Take(u'^')) {
            const std::optional<double> next = Unary();
            value = next ? std::optional(std::pow(*value, *next)) : std::nullopt;
        }
        return value;
    }

    std::optional<double> Unary()
    {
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
                if (!cells_.numbers(area, [&](double v) { numbers.push_back(v); }))
                    return false;
                continue;
            }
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
        if (area.r1 > area.r2) std::swap(area.r1, area.r2);
        if (area.c1 > area.c2) std::swap(area.c1, area.c2);
        Blanks();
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
        if (name == u"MIN")
            return args.empty() ? 0 : *std::min_element(args.begin(), args.end());
        if (name == u"MAX")
            return args.empty() ? 0 : *std::max_element(args.begin(), args.end());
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
        while (at_ < text_.size() && (text_[at_].isLetterOrNumber() || text_[at_] == u'$' || text_[at_] == u'_'
                                      || text_[at_] == u'.'))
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
        out += i % 2 ? pieces[i].toString() : ShiftedCode(pieces[i], rows, cols);
    }
    return out;
}

std::optional<double> Evaluate(const QString &formula, const Cells &cells)
{
    return Evaluator(formula, cells).Run();
}

} // namespace F1XlsxFormula
