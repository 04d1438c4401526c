/*
 * Checks and stores the values of a partial cell format, then merges that format with full TF1Xf
 * records. Setters validate before they write, so a rejected value raises EF1Error and leaves the
 * format as it was. Non-border attributes pair a value in FXf with a bit in FMask, while borders
 * carry their own flags per slot. A range is read by starting with FromXf on one cell and calling
 * IntersectWith for the others; ApplyTo goes the other way and lays the defined attributes over a
 * base.
 */
#include "TF1CellFormat.h"

#include "TF1NumberFormat.h"

bool TF1CellFormat::IsEmpty() const
{
    if (FMask)
        return false;
    // Borders have no bits in FMask, so a format that sets only a border colour is found here. A
    // style set to F1LineNone also counts as content, since it is defined.
    for (const Border &b : FBorders)
        if (b.StyleDefined || b.ColorDefined)
            return false;
    return true;
}

void TF1CellFormat::SetAlignHorizontal(int value)
{
    if (value < F1HAlignGeneral || value > F1HAlignCenterAcrossCells)
        throw EF1Error(QStringLiteral("无效的水平对齐方式：%1").arg(value));
    Define(AttrHAlign);
    FXf.HAlign = value;
}

void TF1CellFormat::SetAlignVertical(int value)
{
    if (value < F1VAlignTop || value > F1VAlignBottom)
        throw EF1Error(QStringLiteral("无效的垂直对齐方式：%1").arg(value));
    Define(AttrVAlign);
    FXf.VAlign = value;
}

void TF1CellFormat::SetNumberFormat(const QString &value)
{
    // Compile runs before Define, so a format it rejects leaves the old one in place. What is kept
    // is the compiled format's Code(), not the caller's text.
    FXf.NumberFormat = TF1NumberFormat::Compile(value).Code();
    Define(AttrNumberFormat);
}

void TF1CellFormat::SetPatternStyle(int value)
{
    if (value < 0 || value > F1PatternStyleMax)
        throw EF1Error(QStringLiteral("无效的填充图案：%1").arg(value));
    Define(AttrPatternStyle);
    FXf.PatternStyle = value;
}

void TF1CellFormat::SetFontSize(double value)
{
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (!(value > 0 && value <= 409))
        throw EF1Error(QStringLiteral("无效的字号：%1").arg(value));
    Define(AttrFontSize);
    FXf.Font.Size = value;
}

int TF1CellFormat::BorderSlot(int side)
{
    if (side < F1BorderInsideHorizontal || side > F1BorderRight)
        throw EF1Error(QStringLiteral("无效的边线位置：%1").arg(side));
    // Outer sides 0 to 3 are their own slots; the inside lines follow, -1 in slot 4 (3 - -1) and
    // -2 in slot 5.
    return side >= 0 ? side : 3 - side;
}

int TF1CellFormat::BorderStyle(int side) const
{
    const Border &b = FBorders[BorderSlot(side)];
    return b.StyleDefined ? b.Style : 0;
}

quint32 TF1CellFormat::BorderColor(int side) const
{
    const Border &b = FBorders[BorderSlot(side)];
    return b.ColorDefined ? b.Color : 0;
}

void TF1CellFormat::SetBorderStyle(int side, int style)
{
    if (style < F1LineNone || style > F1LineStyleMax)
        throw EF1Error(QStringLiteral("无效的边线样式：%1").arg(style));
    Border &b = FBorders[BorderSlot(side)];
    b.StyleDefined = true;
    b.Style = style;
}

void TF1CellFormat::SetBorderColor(int side, quint32 color)
{
    Border &b = FBorders[BorderSlot(side)];
    b.ColorDefined = true;
    b.Color = color;
}

void TF1CellFormat::UndefineBorder(int side)
{
    FBorders[BorderSlot(side)] = Border();
}

TF1Xf TF1CellFormat::ApplyTo(const TF1Xf &base) const
{
    TF1Xf xf = base;
    // Undefined attributes keep the value from base. Merging and borders are not carried into the
    // result, so callers handle them separately.
    const auto take = [this](Attr attr, auto &to, const auto &from) {
        if (Defined(attr))
            to = from;
    };
    take(AttrHAlign, xf.HAlign, FXf.HAlign);
    take(AttrVAlign, xf.VAlign, FXf.VAlign);
    take(AttrWordWrap, xf.WordWrap, FXf.WordWrap);
    take(AttrNumberFormat, xf.NumberFormat, FXf.NumberFormat);
    take(AttrPatternStyle, xf.PatternStyle, FXf.PatternStyle);
    take(AttrPatternFG, xf.PatternFG, FXf.PatternFG);
    take(AttrPatternBG, xf.PatternBG, FXf.PatternBG);
    take(AttrFontName, xf.Font.Name, FXf.Font.Name);
    take(AttrFontCharSet, xf.Font.CharSet, FXf.Font.CharSet);
    take(AttrFontSize, xf.Font.Size, FXf.Font.Size);
    take(AttrFontBold, xf.Font.Bold, FXf.Font.Bold);
    take(AttrFontItalic, xf.Font.Italic, FXf.Font.Italic);
    take(AttrFontUnderline, xf.Font.Underline, FXf.Font.Underline);
    take(AttrFontStrikeout, xf.Font.Strikeout, FXf.Font.Strikeout);
    take(AttrFontColor, xf.Font.Color, FXf.Font.Color);
    take(AttrFontOutline, xf.Font.Outline, FXf.Font.Outline);
    take(AttrFontShadow, xf.Font.Shadow, FXf.Font.Shadow);
    return xf;
}

TF1CellFormat TF1CellFormat::FromXf(const TF1Xf &xf)
{
    TF1CellFormat format;
    format.FXf = xf;
    // Sets bits 0 to 17, then drops bit 17 below, because a TF1Xf supplies no merge state here.
    // The mask ends as 0x1FFFF.
    format.FMask = (1u << AttrCount) - 1;
    format.Undefine(AttrMergeCells);
    return format;
}

void TF1CellFormat::IntersectWith(const TF1Xf &xf)
{
    const TF1Font &a = FXf.Font;
    const TF1Font &b = xf.Font;
    // Entries must stand in Attr order, because the index is used as the attribute below.
    const bool same[] = {
        FXf.HAlign == xf.HAlign,
        FXf.VAlign == xf.VAlign,
        FXf.WordWrap == xf.WordWrap,
        FXf.NumberFormat == xf.NumberFormat,
        FXf.PatternStyle == xf.PatternStyle,
        FXf.PatternFG == xf.PatternFG,
        FXf.PatternBG == xf.PatternBG,
        a.Name == b.Name,
        a.CharSet == b.CharSet,
        a.Size == b.Size,
        a.Bold == b.Bold,
        a.Italic == b.Italic,
        a.Underline == b.Underline,
        a.Strikeout == b.Strikeout,
        a.Color == b.Color,
        a.Outline == b.Outline,
        a.Shadow == b.Shadow,
    };
    // Catches a missing or extra entry, but not two entries swapped.
    static_assert(sizeof(same) / sizeof(same[0]) == AttrMergeCells);
    // Bits are only ever cleared: for sizes 10, 12, 10 the second cell undefines the size and the
    // third does not bring it back.
    for (int attr = 0; attr < AttrMergeCells; ++attr)
        if (!same[attr])
            Undefine(Attr(attr));
}
