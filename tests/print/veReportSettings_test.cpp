/*
 * Checks the text form in which a report's settings are saved and loaded, and the ranges its
 * properties keep. Entry builds one setting of that text, and the tests feed such entries to
 * LoadSettings or look for them in SaveSettings. Values that are absent, unreadable or out of
 * range are replaced by defaults, and these can differ from the state of a new report. A saved
 * text must come back unchanged after loading and saving again.
 */
#include "PrintFixture.h"

namespace {

using ReportSettings = PrintFixture;

// A name and its value are enclosed as <~name=~value~>, and entries follow each other without a
// separator.
QString Entry(const QString &name, const QString &value)
{
    return QStringLiteral("<~") + name + QStringLiteral("=~") + value + QStringLiteral("~>");
}

TEST_F(ReportSettings, EmptyTextGivesTheDefaultsAndKeepsTheMargins)
{
    // Moves several settings away from their defaults first, so the checks below can tell a reset
    // value from an untouched one.
    Report.SetPageOrientation(1);
    Report.Margin.Top = 333;
    Report.Margin.PrintOffsetHorz = 4;
    Report.SetHortCenter(true);
    Report.DrawBorder = xdbTop;
    Report.SetRowAfterCol(false);
    Report.LoadSettings(QString());

    EXPECT_EQ(Report.PageWidthMM(), 210);
    EXPECT_EQ(Report.PaperHeightMM(), 297);
    EXPECT_EQ(Report.PageOrientation(), 0);
    // Page margins survive an empty text, but the printer adjustment beside them goes back to 0.
    EXPECT_EQ(Report.Margin.Top, 333);
    EXPECT_EQ(Report.Margin.PrintOffsetHorz, 0);
    EXPECT_FALSE(Report.HortCenter());
    EXPECT_EQ(Report.DrawBorder, kAllDrawBorders);
    EXPECT_TRUE(Report.AutoCalcRowCount());
    // This differs from a newly made report, where the value is false.
    EXPECT_TRUE(Report.RowAfterCol());
    EXPECT_EQ(Report.RowCountPerPage(), 20);
}

TEST_F(ReportSettings, ANewReportSavesPagesAcrossFirst)
{
    // The options list reads "0" for an absent page order, the settings
    // text writes "1": saving and loading a new report changes its order.
    EXPECT_FALSE(Report.RowAfterCol());
    const QString text = Report.SaveSettings();
    EXPECT_TRUE(text.contains(Entry(QStringLiteral("rowaftercol"), QStringLiteral("1"))));
    EXPECT_TRUE(text.contains(Entry(QStringLiteral("rowcountperpage"), QStringLiteral("20"))));
    EXPECT_TRUE(text.startsWith(Entry(QStringLiteral("pagewidth"), QStringLiteral("210"))
                                + Entry(QStringLiteral("pageheight"), QStringLiteral("297"))));
}

TEST_F(ReportSettings, TextsRoundTripByteForByte)
{
    TveF1BookReport customised;
    customised.SetPageOrientation(1);
    customised.Margin.Left = 155;
    // Zero and the negative offsets below have to come back as written and not be taken for
    // missing values.
    customised.Margin.title = 0;
    customised.Margin.PrintOffsetHorz = -3;
    customised.Margin.PrintOffsetVert = 2;
    customised.SetHortCenter(true);
    customised.Title.SetText(QStringLiteral("2024年度 &[单位名称]\r\n工资总额统计表"));
    customised.Title.Font = {QStringLiteral("黑体"), 16, -16777216, true, false, true, false};
    // Ends in two line breaks. The last one closes a line without opening another, so loading
    // gives the text and one empty line.
    customised.FooterRight.SetText(QStringLiteral("第&[页码]页\r\n\r\n"));
    customised.SetAutoCalcRowCount(false);
    customised.SetRowCountPerPage(25);
    customised.SetDrawNullRow(true);
    customised.SetAutoFooterPos(true);
    customised.DrawBorder = xdbTop | xdbBottom;
    customised.IsDrawBorder = false;
    customised.PrintNoColor = true;
    // Saved from a landscape report, so the loaded page is 297 wide.
    const QString saved = customised.SaveSettings();

    const QString texts[] = {
        TveF1BookReport().SaveSettings(),
        saved,
    };
    // Each text goes into a new report, so a setting that loading skipped would show up as a
    // difference.
    for (const QString &text : texts) {
        TveF1BookReport loaded;
        loaded.LoadSettings(text);
        EXPECT_EQ(loaded.SaveSettings(), text);
    }
    TveF1BookReport loaded;
    loaded.LoadSettings(saved);
    EXPECT_EQ(loaded.PageWidthMM(), 297);
    EXPECT_EQ(loaded.Title.Strings,
              QStringList({QStringLiteral("2024年度 &[单位名称]"), QStringLiteral("工资总额统计表")}));
    EXPECT_EQ(loaded.FooterRight.Strings, QStringList({QStringLiteral("第&[页码]页"), QString()}));
    EXPECT_EQ(loaded.Title.Font.Color, -16777216);
    EXPECT_EQ(loaded.RowCountPerPage(), 25);
    // Combining the flags gives an int, and the cast avoids comparing signed with unsigned.
    EXPECT_EQ(loaded.DrawBorder, unsigned(xdbTop | xdbBottom));
    EXPECT_FALSE(loaded.IsDrawBorder);
}

TEST_F(ReportSettings, MalformedEntriesTakeTheirDefaults)
{
    struct Case
    {
        QString Text;
        int Width, Height, MarginTop, RowCount;
    };
    // Width and height are judged as a pair: 99999 x 300 loses its usable height too, while 200 x
    // 300 is accepted. A margin must be a whole number that fits an int, so 12.5 gives the default
    // 250 and is not cut to 12.
    const Case cases[] = {
        {Entry(QStringLiteral("pagewidth"), QStringLiteral("abc")), 210, 297, 250, 20},
        // A paper no printer has would divide by zero in the preview.
        {Entry(QStringLiteral("pagewidth"), QStringLiteral("0"))
             + Entry(QStringLiteral("pageheight"), QStringLiteral("0")),
         210, 297, 250, 20},
        {Entry(QStringLiteral("pagewidth"), QStringLiteral("99999"))
             + Entry(QStringLiteral("pageheight"), QStringLiteral("300")),
         210, 297, 250, 20},
        {Entry(QStringLiteral("pagewidth"), QStringLiteral("200"))
             + Entry(QStringLiteral("pageheight"), QStringLiteral("300")),
         200, 300, 250, 20},
        {Entry(QStringLiteral("margintop"), QStringLiteral("12.5")), 210, 297, 250, 20},
        {Entry(QStringLiteral("margintop"), QStringLiteral("99999999999")), 210, 297, 250, 20},
        {Entry(QStringLiteral("rowcountperpage"), QStringLiteral("abc")), 210, 297, 250, 30},
    };
    for (const Case &c : cases) {
        TveF1BookReport report;
        report.LoadSettings(c.Text);
        EXPECT_EQ(report.PageWidthMM(), c.Width) << c.Text.toStdString();
        EXPECT_EQ(report.PaperHeightMM(), c.Height) << c.Text.toStdString();
        EXPECT_EQ(report.Margin.Top, c.MarginTop) << c.Text.toStdString();
        // There are two defaults: a missing row count gives 20, and one that is present but
        // unreadable gives 30.
        EXPECT_EQ(report.RowCountPerPage(), c.RowCount) << c.Text.toStdString();
    }
}

TEST_F(ReportSettings, PropertiesKeepTheirRanges)
{
    // Values outside the range are moved to its nearest end: -3 becomes 0, 300 columns become 256
    // and 70000 rows become 65536.
    Report.SetFixedRow(-3);
    Report.SetMaxCol(300);
    Report.SetMaxRow(70000);
    EXPECT_EQ(Report.FixedRow(), 0);
    EXPECT_EQ(Report.MaxCol(), 256);
    EXPECT_EQ(Report.MaxRow(), 65536);
    // Writes the option as text, past the setter and its range, so the conversion happens on
    // reading and falls back to 30.
    Report.ReportAttrib.SetValue(QStringLiteral("RowCountPerPage"), QStringLiteral("abc"));
    EXPECT_EQ(Report.RowCountPerPage(), 30);
    EXPECT_EQ(TveF1BookReport::Version(), QStringLiteral("veReport Version 1.5"));
}

TEST_F(ReportSettings, OrientationSwapsThePaperOnlyOnAChange)
{
    Report.SetPageOrientation(1);
    EXPECT_EQ(Report.PageWidthMM(), 297);
    EXPECT_EQ(Report.PaperHeightMM(), 210);
    // Asking for the same orientation again must leave the sides alone; a swap on every call would
    // turn the paper back to 210 x 297.
    Report.SetPageOrientation(1);
    EXPECT_EQ(Report.PageWidthMM(), 297);
    EXPECT_EQ(Report.PaperHeightMM(), 210);
}

} // namespace
