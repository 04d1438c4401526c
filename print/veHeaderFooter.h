#pragma once
// One block of title or footer text and the font it prints in.

#include <QString>
#include <QStringList>

// A font as the print library keeps it: size in points, colour as a
// COLORREF (lowest byte red) stored as a signed integer.
struct TveReportFont
{
    QString Name = QStringLiteral("宋体");
    int Size = 10;
    int Color = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TveReportFont &) const = default;
};

enum TveTextControl : unsigned {
    xtcNormal = 1u << 0,
    xtcWordBreak = 1u << 1, // wrap lines to the width
    xtcSelfAdapt = 1u << 2, // shrink the font to fit; wrapping wins when both are set
    xtcCalcRect = 1u << 3,
};
using TveTextControls = unsigned;

class THeaderFooter
{
public:
    QStringList Strings;
    TveReportFont Font;
    TveTextControls TextFormat = xtcWordBreak;

    // Replaces the lines from one text (CR LF or LF between lines; a final
    // line break adds no empty line).
    void SetText(const QString &text);
    // The lines, each followed by CR LF.
    QString Text() const;
    // The lines joined by CR LF.
    QString JoinedLines() const { return Strings.join(QStringLiteral("\r\n")); }
};
