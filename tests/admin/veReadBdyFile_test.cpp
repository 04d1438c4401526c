#include "GbkCodec.h"
#include "TF1Book.h"
#include "veReadBdyFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The column head of the sample: a partial rule under the two data columns,
// a full rule, a line the reader drops (the one before the last) and the
// column numbers, whose last column has no closing bar and which is two
// bytes shorter than the lines above it.
const QStringList kHead = {
    u"表头说明"_s,
    u"项目      │代码│本年实际│上年同期"_s,
    u"          │    ├────┼────"_s,
    u"（万元）  │    │金额    │金额    "_s,
    u"─────┼──┼────┼────"_s,
    u"单位"_s,
    u"甲        │乙  │1       │2     "_s,
};

const QStringList kRowHeads = {
    u"│名称│甲│"_s, u"├────┼──┤"_s, u"│产值│01│"_s, u"   "_s, u"利润│02"_s,
};

struct Sections
{
    QString Name = u"工业企业主要指标\n（年报）"_s;
    QString Head = kHead.join(u'\n');
    QString RowHeads = kRowHeads.join(u"\r\n"_s);
    QString Notes = u"注释一\n\n注释二"_s;
    QString RowCheck = u"[1]>=[2]"_s;
    QString ColCheck;
    QString RowColCheck = u"A=B"_s;
    QString InterTableCheck = u"C=D"_s;
    QString Algorithm = u"E=F+G"_s;
};

QStringList Markers()
{
    return {u".表名"_s,   u".宾栏"_s,   u".主栏"_s, u".注释"_s,   u".行校核"_s, u".列校核"_s,
            u".行列校"_s, u".表间校"_s, u".算法"_s, u".页行数"_s, u".页栏数"_s, u".结束"_s};
}

QString FileText(const Sections &s)
{
    const QStringList bodies = {s.Name,      s.Head,     s.RowHeads,    s.Notes,
                                s.RowCheck,  s.ColCheck, s.RowColCheck, s.InterTableCheck,
                                s.Algorithm, u"20"_s,    u"x"_s,        QString()};
    const QStringList markers = Markers();
    QString text;
    for (int i = 0; i < markers.size(); ++i)
        text += markers[i] + u'\n' + bodies[i] + u'\n';
    return text;
}

class BdyReader : public ::testing::Test
{
protected:
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = FDir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString Write(const QString &name, const Sections &sections) { return Write(name, ToGbk(FileText(sections))); }

    bool Read(const QString &path)
    {
        FReader.Book = &FBook;
        return FReader.ReadFile(path);
    }

    // A refused file leaves the grid as it was.
    void ExpectRefused(const QString &path, const QString &message)
    {
        FBook.SetText(1, 1, u"原有"_s);
        EXPECT_FALSE(Read(path)) << path.toStdString();
        EXPECT_EQ(FReader.ErrorText(), message);
        EXPECT_EQ(FBook.Text(1, 1), u"原有"_s);
    }

    QTemporaryDir FDir;
    TF1Book FBook;
    TveReadBdyFile FReader;
};

const QString kFormatError = u"文件格式有错误,不能导入(若要继续，请先用记事本修改其格式)!"_s;

TEST_F(BdyReader, ReadsTheSectionsAndSizes)
{
    ASSERT_TRUE(Read(Write(u"12.bdy"_s, Sections())));
    EXPECT_EQ(FReader.TableNo, 12);
    EXPECT_EQ(FReader.TableName, u"工业企业主要指标"_s);
    EXPECT_EQ(FReader.Notes, u"注释一\r\n注释二"_s);
    EXPECT_EQ(FReader.RowCheck, u"[1]>=[2]"_s);
    EXPECT_EQ(FReader.ColCheck, QString());
    EXPECT_EQ(FReader.RowColCheck, u"A=B"_s);
    EXPECT_EQ(FReader.InterTableCheck, u"C=D"_s);
    EXPECT_EQ(FReader.Algorithm, u"E=F+G"_s);
    EXPECT_EQ(FReader.HeaderRows, 3);
    EXPECT_EQ(FReader.FixedCols, 2);
    EXPECT_EQ(FReader.DataCols, 2);
    EXPECT_EQ(FReader.RowItems, 3);
}

TEST_F(BdyReader, DrawsTheHeadAndRowHeads)
{
    ASSERT_TRUE(Read(Write(u"12.bdy"_s, Sections())));
    EXPECT_EQ(FBook.MaxRow(), 6);
    EXPECT_EQ(FBook.MaxCol(), 4);
    // Widths in bytes of the drawing; the last column grows by two.
    const int widths[] = {11, 5, 9, 9};
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(FBook.ColWidth(col), widths[col - 1] * 250) << col;
    EXPECT_EQ(FBook.RowHeight(1), 260);
    EXPECT_EQ(FBook.RowHeight(2), 260);
    EXPECT_EQ(FBook.RowHeight(3), 400);
    EXPECT_TRUE(FBook.RowHeightDefaultFlag(3));

    const QString texts[6][4] = {
        {u"项目      \n（万元）"_s, u"代码"_s, u"本年实际"_s, u"上年同期"_s},
        {QString(), QString(), u"金额"_s, u"金额"_s},
        {u"甲"_s, u"乙"_s, u"1"_s, u"2"_s}, // the line before it ("单位") is dropped
        {u"名称"_s, u"甲"_s, QString(), QString()},
        {u"产值"_s, u"01"_s, QString(), QString()},
        {u"利润"_s, QString(), QString(), QString()}, // no closing bar: the code's last two bytes are lost
    };
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 4; ++col)
            EXPECT_EQ(FBook.Text(row, col).trimmed(), texts[row - 1][col - 1].trimmed()) << row << "," << col;

    const TF1Xf head = FBook.CellXf(1, 3);
    EXPECT_EQ(head.Font.Name, u"宋体"_s);
    EXPECT_EQ(head.Font.Size, 9);
    EXPECT_TRUE(head.Font.Bold);
    EXPECT_EQ(head.HAlign, F1HAlignCenter);
    EXPECT_EQ(head.VAlign, F1VAlignCenter);
    EXPECT_EQ(head.PatternStyle, 1);
    EXPECT_EQ(head.PatternFG, 0xFFFFFFu);
}

TEST_F(BdyReader, RulesGiveBordersAndUnruledCellsMerge)
{
    ASSERT_TRUE(Read(Write(u"12.bdy"_s, Sections())));
    // No rule under 项目 and 代码: each merges with the cell below.
    EXPECT_EQ(FBook.MergedAreaAt(1, 1), (TF1Range{1, 1, 2, 1}));
    EXPECT_EQ(FBook.MergedAreaAt(1, 2), (TF1Range{1, 2, 2, 2}));
    // One text a line; the name column keeps its spaces, which indent.
    EXPECT_EQ(FBook.Text(1, 1), u"项目      \n（万元）  "_s);
    EXPECT_EQ(FBook.Text(2, 1), QString());
    EXPECT_EQ(FBook.CellXf(1, 1).HAlign, F1HAlignLeft);
    EXPECT_EQ(FBook.CellXf(1, 2).HAlign, F1HAlignCenter);
    // The partial rule parts the data columns.
    EXPECT_EQ(FBook.MergedAreaAt(1, 3), TF1Range::Cell(1, 3));
    EXPECT_EQ(FBook.CellFormatAt(1, 3).BorderStyle(F1BorderBottom), F1LineThin);
    EXPECT_EQ(FBook.CellFormatAt(3, 4).BorderStyle(F1BorderRight), F1LineThin);
    EXPECT_EQ(FBook.CellFormatAt(5, 1).BorderStyle(F1BorderBottom), F1LineThin);
}

TEST_F(BdyReader, TableNumberIsTheBaseNameBeforeItsFirstDot)
{
    const struct
    {
        QString Name;
        int TableNo;
    } cases[] = {
        {u"12.bdy"_s, 12},
        {u"7.old.bdy"_s, 7},
        {u"v1.2/30.bdy"_s, 30},
        {u"工业.bdy"_s, 0},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(Read(Write(c.Name, Sections()))) << c.Name.toStdString();
        EXPECT_EQ(FReader.TableNo, c.TableNo) << c.Name.toStdString();
    }
}

TEST_F(BdyReader, RefusesMissingOrDamagedFiles)
{
    const QString missing = FDir.filePath(u"9.bdy"_s);
    ExpectRefused(missing, u"文件"_s + missing + u"不存在！"_s);

    // Every marker is needed, ".结束" too.
    const QString whole = FileText(Sections());
    for (const QString &marker : Markers()) {
        QString text = whole;
        text.remove(marker);
        ExpectRefused(Write(u"1.bdy"_s, ToGbk(text)), kFormatError);
    }

    Sections noDrawing;
    noDrawing.Head = u"表头说明"_s;
    ExpectRefused(Write(u"2.bdy"_s, noDrawing), kFormatError);

    Sections noColumns;
    noColumns.Head = u"说明\n项目 代码 本年\n甲   乙   1"_s;
    ExpectRefused(Write(u"3.bdy"_s, noColumns), kFormatError);

    const QString tooLarge = u"表格超过200行或200列，不能导入！"_s;
    Sections tallHead;
    tallHead.Head = u"说明\n"_s + QStringList(201, u"a│b│c"_s).join(u'\n');
    ExpectRefused(Write(u"4.bdy"_s, tallHead), tooLarge);
    Sections wideHead;
    wideHead.Head = u"说明\n"_s + QString(u"a│"_s).repeated(201);
    ExpectRefused(Write(u"5.bdy"_s, wideHead), tooLarge);
    Sections manyRowHeads;
    manyRowHeads.RowHeads = QStringList(201, u"│名│1│"_s).join(u'\n');
    ExpectRefused(Write(u"6.bdy"_s, manyRowHeads), tooLarge);

    // Binary rubbish that happens to hold the markers reads no further than its end.
    QByteArray rubbish = ToGbk(FileText(Sections()));
    rubbish.replace(ToGbk(kHead.join(u'\n')), QByteArray("\xA9\n\xA9\xA6\xA9", 6));
    ExpectRefused(Write(u"7.bdy"_s, rubbish), kFormatError);
}

TEST_F(BdyReader, MarkersOutOfOrderCutTheSections)
{
    // The note runs up to ".行校核", which now stands before it: empty.
    QString text = FileText(Sections());
    const qsizetype notes = text.indexOf(u".注释"_s);
    const qsizetype rowCheck = text.indexOf(u".行校核"_s);
    const QString noteSection = text.mid(notes, rowCheck - notes);
    text.remove(notes, noteSection.size());
    text += noteSection;
    ASSERT_TRUE(Read(Write(u"1.bdy"_s, ToGbk(text))));
    EXPECT_EQ(FReader.Notes, QString());
    EXPECT_EQ(FReader.RowCheck, u"[1]>=[2]"_s);
}

TEST_F(BdyReader, BarsAreFoundOnlyWhereACharacterStarts)
{
    // 癌 ends in the byte A9 and Α begins with A6: together they hold the
    // bytes of "│" across two characters, which mark no column.
    Sections sections;
    sections.Head = u"说明\n名称  │代码│癌Α\n甲    │乙  │癌Α"_s;
    ASSERT_TRUE(Read(Write(u"1.bdy"_s, sections)));
    EXPECT_EQ(FReader.DataCols, 1);
    EXPECT_EQ(FBook.Text(1, 3), u"癌Α"_s);
}

} // namespace
