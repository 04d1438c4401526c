#pragma once
// The formula language of sub-tables: comments, variables, ranges and "#"
// expressions expanded into single cell references, the syntax test, the
// relation helpers, the compiler that takes a line apart into its texts and
// references, and the total method.
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

using TveIntArray = std::vector<qint32>;

struct TvePoint
{
    qint32 Row = 0;
    qint32 Col = 0;
    friend bool operator==(const TvePoint &, const TvePoint &) = default;
};
using TvePointArray = std::vector<TvePoint>;

// A failure in a formula text: the line (FormulaText) and what is wrong with it.
class EveParseFormula : public std::runtime_error
{
public:
    EveParseFormula(const QString &formulaText, const QString &errorText);
    QString FormulaText;
    QString ErrorText;
};

using TveParseErrorEvent = std::function<void(const QString &formulaText, const QString &errorText)>;

class TveParseBase
{
public:
    explicit TveParseBase(const QString &text = QString()) : Text(text) {}
    virtual ~TveParseBase() = default;

    QString Text;
    TveParseErrorEvent OnError;

    void SetText(const QString &text) { Text = text; }
    virtual void Parse() = 0;
    // Parse and answer True; failures raise.
    virtual bool Check();
    [[noreturn]] void Error(const QString &message) const;
    [[noreturn]] static void ErrorFor(const QString &formulaText, const QString &message);
    void DoError(const QString &formulaText, const QString &errorText) const;

protected:
    // Runs Parse; a failure goes to OnError and answers False.
    bool ParseReporting();
};

// The numbers of one coordinate or one variable's value list.
class TveParseExpress : public TveParseBase
{
public:
    using TveParseBase::TveParseBase;
    QStringList Signs;
    bool IntegerMode = true; // sorted, each value once; off: written order, signs kept

    // Text with its ".." ranges expanded.
    void Parse() override { ExpandRanges(Text); }
    static void ExpandRanges(QString &text);
    void GetNumbers(TveIntArray &numbers);
};

// One variable definition ";name=values".
class TveParseVar : public TveParseBase
{
public:
    using TveParseBase::TveParseBase;
    QString Name;
    TveIntArray Values;
    void Parse() override;
};

class TveParseVars : public TveParseBase
{
public:
    using TveParseBase::TveParseBase;
    std::vector<TveParseVar> Items;
    TveParseVar &AddVar(const QString &definition);
    const TveParseVar *FindVar(const QString &name) const;
    void Parse() override;
};

// Removes "//" and "/* */" comments and empty lines.
class TveParseComment : public TveParseBase
{
public:
    using TveParseBase::TveParseBase;
    void Parse() override;
};

// One cell-formula line expanded into single-reference lines.
class TveParseLine : public TveParseBase
{
public:
    using TveParseBase::TveParseBase;
    QStringList Lines;
    bool HasSum = false;
    void Parse() override;
};

class TveParseLines : public TveParseBase
{
public:
    using TveParseBase::TveParseBase;
    QStringList Lines;
    void Parse() override;
};

// The inner text of one bracket expanded into its single references.
class TveParseSection : public TveParseBase
{
public:
    using TveParseBase::TveParseBase;
    void Parse() override;
};

class TveParseSections : public TveParseBase
{
public:
    using TveParseBase::TveParseBase;
    bool Parenthesize = true; // an expansion that differs from its bracket is put in parentheses
    void Parse() override;
};

// A cell check or calculation text: Lines gets the expanded formulas.
class TveParseFormula : public TveParseBase
{
public:
    using TveParseBase::TveParseBase;
    QStringList Lines;
    void Parse() override;
    bool Check() override;
    // The syntax test of every line, references read as 1.
    static bool CheckLines(const QString &text);
    // The lines, unexpanded, whose references all lie in the same sub-table.
    void GetInTableLines(QStringList &list);
};

// A row or column check or calculation text, normalised in Text.
class TveParseRowColFormula : public TveParseBase
{
public:
    using TveParseBase::TveParseBase;
    void Parse() override;
    bool Check() override;
};

void SplitFormulaLine(const QString &line, QString &left, QString &right, QString &vars, QString &relation);
void SplitAtFirstRelation(const QString &line, QString &left, QString &right, QString &relation);
void GetFailRelation(const QString &relation, QString &text);

// One compiled cell reference.
struct TveRpStruct
{
    qint32 ClassID = 0;
    qint32 TBID = 0;
    qint32 ZBID = 0;
    qint32 DWID = 0; // 0: the current unit
    qint32 MonthOffset = 0;
    qint32 Row = 0; // 0: the note numbers
    qint32 Col = 0;
    qint32 Extra = 0;
    qint32 Reserve = 0;
    QString ReserveText;
};
using TveRpStructArray = std::vector<TveRpStruct>;

// Takes an expanded line apart into the texts between its references and the references.
class TveCompilerExpress
{
public:
    explicit TveCompilerExpress(const QString &text = QString(), bool monthly = true) : Text(text), Monthly(monthly) {}
    QString Text;
    bool Monthly;      // six coordinates name a month offset (monthly system) or a system (yearly)
    QString ErrorText; // why the last compile answered False

    bool CompileRefs(const TveRpStruct &base, TveRpStructArray &refs, QStringList &texts);
    bool CompileRef(const TveRpStruct &base, const QString &refText, TveRpStruct &ref) const;
    bool CompileRowCol(TvePointArray &points, QStringList &texts);
    bool CompileNumbers(TveIntArray &numbers, QStringList &texts) const;

private:
    // Texts gets the text before each bracket and after the last; Take compiles
    // a bracket's inner text.
    bool WalkBrackets(QStringList &texts, const std::function<bool(const QString &inner)> &take);
};

// ---- total method ----

class TveParseTotalData
{
public:
    TveIntArray Rows;
    TveIntArray Cols;
    TvePointArray Cells;
    void AddRows(const TveIntArray &numbers);
    void AddCols(const TveIntArray &numbers);
    void AddCells(const TvePointArray &points);
    bool HasRow(qint32 row) const;
    bool HasCol(qint32 col) const;
    bool HasCell(qint32 row, qint32 col) const;
};

struct TveRoundData
{
    qint32 Row = 0;
    qint32 Col = 0;
    qint32 Digits = 0;
};
using TveRoundDataArray = std::vector<TveRoundData>;

class TveParseRoundData
{
public:
    TveRoundDataArray Items;
    void AddCells(const TvePointArray &points, qint32 digits);
    bool HasCell(qint32 row, qint32 col) const;
    qint32 GetDigits(qint32 row, qint32 col) const;
};

// The total method text: 期初, 期末, 平均 and 小数 lines.
class TveParseTotal : public TveParseBase
{
public:
    using TveParseBase::TveParseBase;
    TveParseTotalData FirstData;
    TveParseTotalData AverageData;
    TveParseTotalData LastData;
    TveParseRoundData RoundData;
    void Parse() override;
    bool TryParse() { return ParseReporting(); }
};
