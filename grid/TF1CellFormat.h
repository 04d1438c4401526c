/*
 * Holds a cell format in which any attribute may be left unset, for changing or summarising many
 * cells at once. Setters record a value and mark it defined; getters look at the mark first and
 * fall back to zero, false or an empty string. Non-border values sit in a TF1Xf guarded by a bit
 * mask, the merge flag shares that mask but has its own field, and the border slots hold separate
 * marks for style and colour. Since a fallback can equal a real setting, callers that must tell
 * them apart ask the Defined methods first.
 */
#pragma once

#include "F1Types.h"
#include "TF1Xf.h"

#include <array>

// A partial cell format: only the attributes that were set (or, when read
// from a range, that all its cells share) are defined. Applying it changes
// just those attributes. An undefined attribute reads as 0, false or "".
class TF1CellFormat
{
public:
    // Each value is a bit position in FMask, so AttrCount has to stay below 32 for the shifts on a
    // 32-bit value to hold. A new attribute backed by TF1Xf also needs a line in ApplyTo and an
    // entry in IntersectWith.
    enum Attr : int {
        AttrHAlign,
        AttrVAlign,
        AttrWordWrap,
        AttrNumberFormat,
        AttrPatternStyle,
        AttrPatternFG,
        AttrPatternBG,
        AttrFontName,
        AttrFontCharSet,
        AttrFontSize,
        AttrFontBold,
        AttrFontItalic,
        AttrFontUnderline,
        AttrFontStrikeout,
        AttrFontColor,
        AttrFontOutline,
        AttrFontShadow,
        // Must come right after the attributes stored in TF1Xf: its value, 17, serves as their
        // count in IntersectWith.
        AttrMergeCells,
        AttrCount
    };

    bool Defined(Attr attr) const { return FMask & (1u << attr); }
    // Clears only the mark. The old value stays in FXf, hidden by the getters and skipped by
    // ApplyTo.
    void Undefine(Attr attr) { FMask &= ~(1u << attr); }
    // True when no attribute, merge flag or border part is defined, so a format explicitly set to
    // zeros is not empty.
    bool IsEmpty() const;

    int AlignHorizontal() const { return Defined(AttrHAlign) ? FXf.HAlign : 0; }
    void SetAlignHorizontal(int value);
    int AlignVertical() const { return Defined(AttrVAlign) ? FXf.VAlign : 0; }
    void SetAlignVertical(int value);
    bool WordWrap() const { return Defined(AttrWordWrap) && FXf.WordWrap; }
    void SetWordWrap(bool value)
    {
        Define(AttrWordWrap);
        FXf.WordWrap = value;
    }
    QString NumberFormat() const { return Defined(AttrNumberFormat) ? FXf.NumberFormat : QString(); }
    // Raises EF1Error when the grid cannot use the format.
    void SetNumberFormat(const QString &value);

    int PatternStyle() const { return Defined(AttrPatternStyle) ? FXf.PatternStyle : 0; }
    void SetPatternStyle(int value);
    quint32 PatternFG() const { return Defined(AttrPatternFG) ? FXf.PatternFG : 0; }
    void SetPatternFG(quint32 value)
    {
        Define(AttrPatternFG);
        FXf.PatternFG = value;
    }
    quint32 PatternBG() const { return Defined(AttrPatternBG) ? FXf.PatternBG : 0; }
    void SetPatternBG(quint32 value)
    {
        Define(AttrPatternBG);
        FXf.PatternBG = value;
    }

    QString FontName() const { return Defined(AttrFontName) ? FXf.Font.Name : QString(); }
    void SetFontName(const QString &value)
    {
        Define(AttrFontName);
        FXf.Font.Name = value;
    }
    int FontCharSet() const { return Defined(AttrFontCharSet) ? FXf.Font.CharSet : 0; }
    void SetFontCharSet(int value)
    {
        Define(AttrFontCharSet);
        FXf.Font.CharSet = value;
    }
    double FontSize() const { return Defined(AttrFontSize) ? FXf.Font.Size : 0; }
    void SetFontSize(double value);
    bool FontBold() const { return Defined(AttrFontBold) && FXf.Font.Bold; }
    void SetFontBold(bool value)
    {
        Define(AttrFontBold);
        FXf.Font.Bold = value;
    }
    bool FontItalic() const { return Defined(AttrFontItalic) && FXf.Font.Italic; }
    void SetFontItalic(bool value)
    {
        Define(AttrFontItalic);
        FXf.Font.Italic = value;
    }
    bool FontUnderline() const { return Defined(AttrFontUnderline) && FXf.Font.Underline; }
    void SetFontUnderline(bool value)
    {
        Define(AttrFontUnderline);
        FXf.Font.Underline = value;
    }
    bool FontStrikeout() const { return Defined(AttrFontStrikeout) && FXf.Font.Strikeout; }
    void SetFontStrikeout(bool value)
    {
        Define(AttrFontStrikeout);
        FXf.Font.Strikeout = value;
    }
    quint32 FontColor() const { return Defined(AttrFontColor) ? FXf.Font.Color : 0; }
    void SetFontColor(quint32 value)
    {
        Define(AttrFontColor);
        FXf.Font.Color = value;
    }
    bool FontOutline() const { return Defined(AttrFontOutline) && FXf.Font.Outline; }
    void SetFontOutline(bool value)
    {
        Define(AttrFontOutline);
        FXf.Font.Outline = value;
    }
    bool FontShadow() const { return Defined(AttrFontShadow) && FXf.Font.Shadow; }
    void SetFontShadow(bool value)
    {
        Define(AttrFontShadow);
        FXf.Font.Shadow = value;
    }

    bool MergeCells() const { return Defined(AttrMergeCells) && FMerged; }
    // Setting false still defines the attribute, which differs from leaving the merge state unset.
    void SetMergeCells(bool value)
    {
        Define(AttrMergeCells);
        FMerged = value;
    }

    // Borders by side (TF1BorderSide: 0 top, 1 left, 2 bottom, 3 right,
    // -1 and -2 the inside lines). An unknown side raises EF1Error.
    bool BorderStyleDefined(int side) const { return FBorders[BorderSlot(side)].StyleDefined; }
    // Style and colour are defined independently, so a side can have a colour while its style is
    // unset.
    bool BorderColorDefined(int side) const { return FBorders[BorderSlot(side)].ColorDefined; }
    // Returns 0 for an undefined style; BorderStyleDefined tells that from a style stored as 0.
    int BorderStyle(int side) const;
    quint32 BorderColor(int side) const;
    void SetBorderStyle(int side, int style);
    void SetBorderColor(int side, quint32 color);
    // Drops both the style and the colour of the side.
    void UndefineBorder(int side);

    // The full format that results from applying the defined non-border
    // attributes to base.
    TF1Xf ApplyTo(const TF1Xf &base) const;
    // A format with every non-border attribute of xf defined.
    static TF1CellFormat FromXf(const TF1Xf &xf);
    // Keeps defined only what also equals in xf (reading a mixed range).
    void IntersectWith(const TF1Xf &xf);

    // Four outer sides plus the two inside lines; BorderSlot yields 0 to 5 to match.
    static constexpr int BorderSides = 6;
    // Maps a side to its index in FBorders and raises EF1Error outside the range, which keeps
    // every array access here in bounds.
    static int BorderSlot(int side);

private:
    struct Border
    {
        bool StyleDefined = false;
        bool ColorDefined = false;
        int Style = 0;
        quint32 Color = 0;
    };

    void Define(Attr attr) { FMask |= (1u << attr); }

    // A value here means something only while its bit in FMask is set, so read it through the
    // getters or after Defined.
    TF1Xf FXf;
    bool FMerged = false;
    // One bit per Attr. Starts at 0, so a new format defines nothing.
    quint32 FMask = 0;
    std::array<Border, BorderSides> FBorders{};
};
