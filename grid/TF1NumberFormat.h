#pragma once

#include "F1Types.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

// A compiled number format of the grid ("General", "@", "#,##0.00",
// "yyyy年m月d日", up to four sections positive;negative;zero;text, colours).
// Compiling validates; an invalid code raises EF1Error. Compiled formats are
// shared and cached, so compiling the same code again is cheap.
class TF1NumberFormat
{
public:
    static TF1NumberFormat Compile(const QString &code);
    static bool IsValid(const QString &code);
    // For showing a stored format, which may come from a file: the compiled
    // code, or General when the grid cannot read it. Never raises.
    static TF1NumberFormat CompileForDisplay(const QString &code);

    const QString &Code() const;
    bool IsGeneral() const;
    // "@": what is typed into such a cell stays text.
    bool IsText() const;
    // The first section shows a date or a time.
    bool IsDate() const;

    // The text the grid shows for a number or a text under this format.
    QString Format(double value) const;
    QString FormatText(const QString &text) const;
    // The colour a section asks for ([Red] ...), as 0x00BBGGRR, or -1.
    qint64 ColorFor(double value) const;

    // The edit form of a number: the shortest text of at most 15 significant
    // digits that reads back the same, fixed notation for 1e-9 <= |x| < 1e15,
    // else 1.5E+20.
    static QString GeneralText(double value);
    // A plain number as typed ([+-]digits[.digits][E[+-]digits], no
    // separators, surrounding blanks ignored); nothing for any other text.
    static std::optional<double> ParsePlainNumber(const QString &text);
    // The date of a day serial of the 1900 system (1 = 1900-01-01; 60 is the
    // nonexistent 1900-02-29 and gives an invalid date).
    static QDate SerialToDate(int serial);
    static double DateToSerial(const QDate &date);

    struct Compiled;

private:
    explicit TF1NumberFormat(std::shared_ptr<const Compiled> compiled) : FCompiled(std::move(compiled)) {}
    std::shared_ptr<const Compiled> FCompiled;
};
