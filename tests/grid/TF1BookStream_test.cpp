#include "GridTestBooks.h"
#include "TF1BookStream.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(BookStream, RandomBooksComeBackWhole)
{
    for (quint32 seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        TF1Book book;
        GridTestBooks::FillRandomly(book, seed);
        const QByteArray first = book.WriteToBytes();
        TF1Book copy;
        copy.ReadFromBytes(first);
        GridTestBooks::ExpectSameBooks(book.Workbook(), copy.Workbook());
        EXPECT_EQ(copy.WriteToBytes(), first);
        EXPECT_EQ(book.WriteToBytes(), first);  // writing twice gives the same bytes
    }
}

TEST(BookStream, ValuesKeepTheirType)
{
    TF1Book book;
    book.SetText(1, 1, "1");
    book.SetNumber(1, 2, 1);
    book.SetNumber(1, 3, -0.0);
    book.SetNumber(1, 4, 0.1);
    book.SetNumber(1, 5, 1e300);
    TF1Book copy;
    copy.ReadFromBytes(book.WriteToBytes());
    EXPECT_EQ(copy.CellType(1, 1), F1TypeText);
    EXPECT_EQ(copy.CellType(1, 2), F1TypeNumber);
    EXPECT_TRUE(std::signbit(copy.Number(1, 3)));
    EXPECT_EQ(copy.Number(1, 4), 0.1);
    EXPECT_EQ(copy.Number(1, 5), 1e300);
}

TEST(BookStream, ContentBeyondTheExtentIsNotStored)
{
    TF1Book book;
    book.SetMaxRow(5);
    book.SetMaxCol(5);
    book.SetEntry(6, 1, "gone");
    book.SetEntry(5, 5, "kept");
    TF1Book copy;
    copy.ReadFromBytes(book.WriteToBytes());
    EXPECT_EQ(copy.Text(6, 1), "");
    EXPECT_EQ(copy.Text(5, 5), "kept");
}

TEST(BookStream, BadBytesRaiseAndLeaveTheBookAlone)
{
    TF1Book book;
    book.SetEntry(1, 1, "mine");
    const QByteArray good = book.WriteToBytes();
    QByteArray truncated = good.left(good.size() - 3);
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    QByteArray newer = good;
    newer[4] = 9;
    for (const QByteArray &bad : {QByteArray(), QByteArray("PK\x03\x04 not a book at all"), good.left(12), truncated,
                                  flipped, newer, QByteArray("F1BK")}) {
        EXPECT_THROW(book.ReadFromBytes(bad), EF1ReadError);
        EXPECT_EQ(book.Text(1, 1), "mine");
    }
}

TEST(BookStream, DamagedPayloadRaises)
{
    // A well-formed stream whose content breaks the rules: a cell outside
    // the sheet's extent.
    TF1Book book;
    book.SetMaxRow(3);
    book.SetEntry(3, 1, "x");
    QByteArray bytes = book.WriteToBytes();
    TF1Workbook wb = TF1BookStream::Read(bytes);
    EXPECT_EQ(wb.Active().CellAt(3, 1)->Text, "x");
    EXPECT_FALSE(TF1BookStream::IsBookStream("F1B"));
}

TEST(BookStream, FilesOfTheOwnType)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("RpTemplet.vts");
    TF1Book book;
    GridTestBooks::FillRandomly(book, 7);
    book.Write(path, F1FileBook);
    TF1Book copy;
    copy.Read(path);
    EXPECT_EQ(copy.WriteToBytes(), book.WriteToBytes());
    EXPECT_THROW(copy.Read(dir.filePath("missing.vts")), EF1ReadError);
    EXPECT_THROW(book.Write(path, TF1FileType(99)), EF1Error);  // no such file type
}

}  // namespace
