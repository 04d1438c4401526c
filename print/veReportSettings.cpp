// The page settings of a grid report as one property-bag text, the form a
// sub-table keeps them in.

#include "veReportF1Book.h"
#include "veReportInfo.h"
#include "veStringVar.h"

namespace {

// Entry i is the key prefix of Block(i) in both LoadSettings and SaveSettings, so the order here
// must match the block numbering, and the loops' fixed bound of 8 must match the length. A key is
// prefix plus property: entry 1 with "FontSize" gives "TitleLeftFontSize".
const char *const kBlockNames[] = {"Title",  "TitleLeft",  "TitleCenter",  "TitleRight",
                                   "Footer", "FooterLeft", "FooterCenter", "FooterRight"};

// Options copied as text between the settings and the options list, with
// the value they take when absent.
struct CopiedOption
{
    // Serves both as the key in the text and as the option's name in ReportAttrib.
    const char *Name;
    // Stands in for a missing value in both directions, so a report without the option saves the
    // same text that loading would assume.
    const char *Absent;
};
const CopiedOption kCopiedOptions[] = {
    {"RowAfterCol", "1"}, {"AutoCalcRowCount", "1"}, {"RowCountPerPage", "20"}, {"DrawNullRow", "0"}};
// Unlike the options above, these are set through SetBoolOption on loading; on saving their stored
// text is written as it is, "0" when absent.
const char *const kAutoPositions[] = {"AutoFooterPos", "AutoTitlePos", "AutoLeftPos", "AutoRightPos"};

struct BorderSide
{
    const char *Name;
    // The bit of DrawBorder that stands for this side.
    unsigned Side;
};
const BorderSide kBorderSides[] = {{"DrawBorderTop", xdbTop},
                                   {"DrawBorderLeft", xdbLeft},
                                   {"DrawBorderRight", xdbRight},
                                   {"DrawBorderBottom", xdbBottom}};

QString Name(const char *name)
{
    return QLatin1String(name);
}

// Reads 64 bits wide and falls back to absent when the number does not fit an int, so 3000000000
// gives the default instead of a wrapped negative value.
int Int(const TveStringVar &bag, const QString &name, int absent)
{
    const int64_t value = bag.GetInt64(name, absent);
    return value >= INT32_MIN && value <= INT32_MAX ? int(value) : absent;
}

} // namespace

// A missing key has one of two effects: the six margins, PrintNoColor and IsPrintLineColor keep
// what the report has now, while the rest go back to a fixed default. Loading a partial text into
// a report already in use therefore mixes old and new settings.
void TveF1BookReport::LoadSettings(const QString &text)
{
    const TveStringVar bag(text);
    TReportInfo &info = GetReportInfo();
    const int width = Int(bag, QStringLiteral("PageWidth"), 210);
    const int height = Int(bag, QStringLiteral("PageHeight"), 297);
    // A size no printer has (0, or kilometres) reads as the default paper.
    const bool sensible = TReportInfo::IsSensiblePaperSize(width, height);
    // Width and height fall back together: a width of 0 beside a height of 500 gives 210 x 297,
    // not 210 x 500.
    info.PaperWidthMM = sensible ? width : 210;
    info.PaperHeightMM = sensible ? height : 297;
    info.Orientation = Int(bag, QStringLiteral("PrinterOrientation"), 0) == 1 ? 1 : 0;
    // Called once size and orientation are in place, so it works on the new values.
    info.Refresh();

    Margin.Top = Int(bag, QStringLiteral("MarginTop"), Margin.Top);
    Margin.Left = Int(bag, QStringLiteral("MarginLeft"), Margin.Left);
    Margin.Right = Int(bag, QStringLiteral("MarginRight"), Margin.Right);
    Margin.Bottom = Int(bag, QStringLiteral("MarginBottom"), Margin.Bottom);
    Margin.title = Int(bag, QStringLiteral("MarginTitle"), Margin.title);
    Margin.Footer = Int(bag, QStringLiteral("MarginFooter"), Margin.Footer);
    // The print offsets start from 0 when absent; an offset from earlier settings does not carry
    // over as a margin does.
    Margin.PrintOffsetHorz = Int(bag, QStringLiteral("MarginPrintOffSetHorz"), 0);
    Margin.PrintOffsetVert = Int(bag, QStringLiteral("MarginPrintOffSetVert"), 0);
    // The text and the options list name this setting differently; SaveSettings must use the same
    // pairing.
    ReportAttrib.SetValue(QStringLiteral("ckbHCenter"),
                          bag.GetValue(QStringLiteral("HAlignCenter"), QStringLiteral("0")));
    ReportAttrib.SetValue(QStringLiteral("ckbVCenter"),
                          bag.GetValue(QStringLiteral("VAlignCenter"), QStringLiteral("0")));

    for (int i = 0; i < 8; ++i) {
        THeaderFooter &block = *Block(i);
        const QString prefix = Name(kBlockNames[i]);
        block.SetText(bag.GetValue(prefix + QStringLiteral("Str"), QString()));
        block.Font.Name = bag.GetValue(prefix + QStringLiteral("FontName"), QStringLiteral("宋体"));
        block.Font.Size = Int(bag, prefix + QStringLiteral("FontSize"), 10);
        block.Font.Color = Int(bag, prefix + QStringLiteral("FontColor"), 0);
        block.Font.Bold = bag.GetBool(prefix + QStringLiteral("FontBold"), false);
        block.Font.Italic = bag.GetBool(prefix + QStringLiteral("FontItalic"), false);
        block.Font.Underline = bag.GetBool(prefix + QStringLiteral("FontUnderline"), false);
        block.Font.StrikeOut = bag.GetBool(prefix + QStringLiteral("FontStrikeOut"), false);
    }
    for (const CopiedOption &option : kCopiedOptions)
        ReportAttrib.SetValue(Name(option.Name), bag.GetValue(Name(option.Name), Name(option.Absent)));
    for (const char *name : kAutoPositions)
        SetBoolOption(name, bag.GetBool(Name(name), false));
    // Cleared first because the loop can set bits but not remove them. An absent side counts as
    // drawn: a text that just turns DrawBorderTop off leaves the left, right and bottom bits.
    DrawBorder = 0;
    for (const BorderSide &side : kBorderSides)
        if (bag.GetBool(Name(side.Name), true))
            DrawBorder |= side.Side;
    IsDrawBorder = bag.GetBool(QStringLiteral("IsDrawBorder"), true);
    PrintNoColor = bag.GetBool(QStringLiteral("PrintNoColor"), PrintNoColor);
    IsPrintLineColor = bag.GetBool(QStringLiteral("IsPrintLineColor"), IsPrintLineColor);
}

// Writes under each key LoadSettings reads, so a setting added to one must be added to the other
// to survive a round trip.
QString TveF1BookReport::SaveSettings() const
{
    TveStringVar bag;
    const TReportInfo &info = GetReportInfo();
    bag.SetInt64(QStringLiteral("PageWidth"), info.PaperWidthMM);
    bag.SetInt64(QStringLiteral("PageHeight"), info.PaperHeightMM);
    bag.SetInt64(QStringLiteral("PrinterOrientation"), info.Orientation);
    bag.SetInt64(QStringLiteral("MarginTop"), Margin.Top);
    bag.SetInt64(QStringLiteral("MarginLeft"), Margin.Left);
    bag.SetInt64(QStringLiteral("MarginRight"), Margin.Right);
    bag.SetInt64(QStringLiteral("MarginBottom"), Margin.Bottom);
    bag.SetInt64(QStringLiteral("MarginTitle"), Margin.title);
    bag.SetInt64(QStringLiteral("MarginFooter"), Margin.Footer);
    bag.SetInt64(QStringLiteral("MarginPrintOffSetHorz"), Margin.PrintOffsetHorz);
    bag.SetInt64(QStringLiteral("MarginPrintOffSetVert"), Margin.PrintOffsetVert);
    bag.SetValue(QStringLiteral("HAlignCenter"),
                 ReportAttrib.GetValue(QStringLiteral("ckbHCenter"), QStringLiteral("0")));
    bag.SetValue(QStringLiteral("VAlignCenter"),
                 ReportAttrib.GetValue(QStringLiteral("ckbVCenter"), QStringLiteral("0")));

    for (int i = 0; i < 8; ++i) {
        const THeaderFooter &block = *Block(i);
        const QString prefix = Name(kBlockNames[i]);
        bag.SetValue(prefix + QStringLiteral("Str"), block.Text());
        bag.SetValue(prefix + QStringLiteral("FontName"), block.Font.Name);
        bag.SetInt64(prefix + QStringLiteral("FontSize"), block.Font.Size);
        bag.SetInt64(prefix + QStringLiteral("FontColor"), block.Font.Color);
        bag.SetBool(prefix + QStringLiteral("FontBold"), block.Font.Bold);
        bag.SetBool(prefix + QStringLiteral("FontItalic"), block.Font.Italic);
        bag.SetBool(prefix + QStringLiteral("FontUnderline"), block.Font.Underline);
        bag.SetBool(prefix + QStringLiteral("FontStrikeOut"), block.Font.StrikeOut);
    }
    for (const CopiedOption &option : kCopiedOptions)
        bag.SetValue(Name(option.Name), ReportAttrib.GetValue(Name(option.Name), Name(option.Absent)));
    for (const char *name : kAutoPositions)
        bag.SetValue(Name(name), ReportAttrib.GetValue(Name(name), QStringLiteral("0")));
    // The masked value becomes a bool, so it is true wherever the side's bit stands. Bits of
    // DrawBorder outside the four sides are not kept.
    for (const BorderSide &side : kBorderSides)
        bag.SetBool(Name(side.Name), DrawBorder & side.Side);
    bag.SetBool(QStringLiteral("IsDrawBorder"), IsDrawBorder);
    bag.SetBool(QStringLiteral("PrintNoColor"), PrintNoColor);
    bag.SetBool(QStringLiteral("IsPrintLineColor"), IsPrintLineColor);
    return bag.Text;
}
