#include "GridTestBooks.h"
#include "TF1BookStream.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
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
        EXPECT_EQ(book.WriteToBytes(), first); // writing twice gives the same bytes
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
    // Texts that open with a byte order mark or hold the replacement mark keep them.
    const QStringList marked = {QStringLiteral("\uFEFF前言"), QStringLiteral("替换\uFFFD字符"),
                                QStringLiteral("\uFEFF\uFFFD")};
    for (int col = 1; col <= int(marked.size()); ++col)
        book.SetText(2, col, marked[col - 1]);
    TF1Book copy;
    copy.ReadFromBytes(book.WriteToBytes());
    for (int col = 1; col <= int(marked.size()); ++col)
        EXPECT_EQ(copy.Text(2, col), marked[col - 1]) << col;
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

// The CBOR bytes inside a stream (qUncompress wants the length in front).
QByteArray PayloadBytes(const QByteArray &stream)
{
    QByteArray sized(4, 0);
    qToBigEndian<quint32>(qFromLittleEndian<quint32>(stream.constData() + 8), sized.data());
    return qUncompress(sized + stream.mid(12));
}

QCborValue Payload(const QByteArray &stream)
{
    return QCborValue::fromCbor(PayloadBytes(stream));
}

// The stream with its payload bytes changed and packed again.
QByteArray WithPayload(const QByteArray &stream, const std::function<void(QByteArray &payload)> &change)
{
    QByteArray payload = PayloadBytes(stream);
    change(payload);
    QByteArray out = stream.left(12);
    qToLittleEndian<quint32>(quint32(payload.size()), out.data() + 8);
    return out + qCompress(payload).mid(4);
}

// The stream's payload decoded, changed and encoded again.
QByteArray Repacked(const QByteArray &stream, const std::function<void(QCborMap &book, QCborMap &sheet)> &change,
                    QCborValue::EncodingOptions options = QCborValue::NoTransformation)
{
    return WithPayload(stream, [&](QByteArray &payload) {
        QCborMap book = QCborValue::fromCbor(payload).toMap();
        QCborArray sheets = book.value(6).toArray();
        QCborMap sheet = sheets.at(0).toMap();
        change(book, sheet);
        sheets[0] = sheet;
        book.insert(6, sheets);
        payload = book.toCborValue().toCbor(options);
    });
}

TEST(BookStream, DamagedContentRaises)
{
    TF1Book book;
    book.SetMaxRow(3);
    book.SetEntry(3, 1, "x");
    book.SetSelection(1, 1, 2, 2);
    TF1CellFormat merge;
    merge.SetMergeCells(true);
    merge.SetFontBold(true);
    book.SetCellFormat(merge);
    const QByteArray good = book.WriteToBytes();
    // Unchanged, the repacked stream reads.
    TF1Book copy;
    copy.ReadFromBytes(Repacked(good, [](QCborMap &, QCborMap &) {}));
    EXPECT_EQ(copy.Text(3, 1), "x");

    const std::vector<std::function<void(QCborMap &, QCborMap &)>> damages = {
        [](QCborMap &, QCborMap &sheet) { sheet.insert(2, 0); }, // no rows
        [](QCborMap &, QCborMap &sheet) { sheet.insert(2, 2); }, // a cell past the extent
        [](QCborMap &book, QCborMap &) { book.insert(4, 3); },   // no such active sheet
        [](QCborMap &, QCborMap &sheet) {
            sheet.insert(14, QCborArray{1, 1, 2, 2, 2, 2, 3, 3});
        },                                // overlap
        [](QCborMap &, QCborMap &sheet) { // a format used twice
            QCborArray xfs = sheet.value(8).toArray();
            xfs.append(xfs.at(0));
            sheet.insert(8, xfs);
        },
        [](QCborMap &, QCborMap &sheet) { sheet.insert(8, QCborArray()); }, // no formats
        [](QCborMap &, QCborMap &sheet) {
            sheet.insert(11, QCborArray{1, 2});
        },                                                       // a cell cut short
        [](QCborMap &, QCborMap &sheet) { sheet.insert(1, 5); }, // a name that is no text
        [](QCborMap &, QCborMap &sheet) {
            sheet.insert(12, QCborArray{TF1Sheet::Key(1, 1), 300, 1, 0});
        },
        [](QCborMap &, QCborMap &sheet) { sheet.remove(9); },                             // no rows part
        [](QCborMap &, QCborMap &sheet) { sheet.insert(2, QCborValue(QCborTag(1), 3)); }, // a tagged extent
        [](QCborMap &, QCborMap &sheet) {
            sheet.insert(6, QCborMap{{1, 2}});
        }, // a view that is no array
        // Merged areas that share a cell: one inside another, crossing, at a corner, from the same first cell.
        [](QCborMap &, QCborMap &sheet) {
            sheet.insert(14, QCborArray{1, 1, 3, 3, 2, 2, 2, 3});
        },
        [](QCborMap &, QCborMap &sheet) {
            sheet.insert(14, QCborArray{2, 1, 2, 3, 1, 2, 3, 2});
        },
        [](QCborMap &, QCborMap &sheet) {
            sheet.insert(14, QCborArray{2, 2, 3, 3, 1, 1, 2, 2});
        },
        [](QCborMap &, QCborMap &sheet) {
            sheet.insert(14, QCborArray{1, 1, 1, 2, 1, 1, 2, 1});
        },
        // Figures that are no numbers.
        [](QCborMap &, QCborMap &sheet) {
            sheet.insert(11, QCborArray{TF1Sheet::Key(1, 1), 1, qQNaN()});
        },
        [](QCborMap &, QCborMap &sheet) {
            sheet.insert(11, QCborArray{TF1Sheet::Key(1, 1), 1, -qInf()});
        },
    };
    for (size_t i = 0; i < damages.size(); ++i) {
        EXPECT_THROW(copy.ReadFromBytes(Repacked(good, damages[i])), EF1ReadError) << i;
        EXPECT_EQ(copy.Text(3, 1), "x");
    }

    // Merged areas side by side, one above another, and around a corner share no cell.
    for (const QCborArray &apart : {QCborArray{1, 1, 1, 2, 2, 1, 2, 2}, QCborArray{1, 1, 3, 1, 1, 2, 3, 2},
                                    QCborArray{1, 1, 2, 1, 1, 2, 1, 3, 3, 1, 3, 3, 2, 2, 2, 3}}) {
        copy.ReadFromBytes(Repacked(good, [&](QCborMap &, QCborMap &sheet) { sheet.insert(14, apart); }));
        EXPECT_EQ(copy.ActiveSheet().Merges().size(), size_t(apart.size() / 4));
    }

    // Damages below the level of values.
    const QByteArray plain = Repacked(good, [](QCborMap &, QCborMap &) {});
    const std::vector<std::function<void(QByteArray &)>> broken = {
        [](QByteArray &p) { p.replace("Sheet1", "Sheet\xff"); },    // a name that is no UTF-8
        [](QByteArray &p) { p.replace("Sheet1", "Sheet\xe4"); },    // cut inside a character
        [](QByteArray &p) { p.replace("Sheet1", "Shee\xc0\xb1"); }, // a character spelt long
        [](QByteArray &p) {
            p[0] = char(0xA7);
            p.append("\x03\x18\x86", 3);
        },                                        // a key given twice
        [](QByteArray &p) { p[0] = char(0xA7); }, // more entries than there are
        [](QByteArray &p) { p[0] = char(0xBC); }, // a reserved length
        [](QByteArray &p) { p.chop(1); },         // cut short
    };
    for (size_t i = 0; i < broken.size(); ++i) {
        EXPECT_THROW(copy.ReadFromBytes(WithPayload(plain, broken[i])), EF1ReadError) << i;
        EXPECT_EQ(copy.Text(3, 1), "x");
    }
}

// The same content encoded otherwise reads as the same book: numbers as
// small floats, keys in another order, keys the reader does not know.
TEST(BookStream, OtherEncodingsReadAlike)
{
    TF1Book book;
    GridTestBooks::FillRandomly(book, 11);
    const QByteArray good = book.WriteToBytes();
    const std::vector<QByteArray> variants = {
        Repacked(
            good, [](QCborMap &, QCborMap &) {}, QCborValue::UseFloat16),
        Repacked(good,
                 [](QCborMap &, QCborMap &sheet) {
                     QCborMap reversed;
                     for (auto it = sheet.constEnd(); it != sheet.constBegin();) {
                         --it;
                         reversed.insert(it.key(), it.value());
                     }
                     sheet = reversed;
                 }),
        Repacked(good,
                 [](QCborMap &book, QCborMap &sheet) {
                     book.insert(99, QCborMap{{1, QCborArray{1, "x", QCborValue(QCborTag(1), 5)}}});
                     sheet.insert(QStringLiteral("note"), 1.5);
                     sheet.insert(-3, QByteArray("raw"));
                 }),
    };
    for (size_t i = 0; i < variants.size(); ++i) {
        TF1Book copy;
        copy.ReadFromBytes(variants[i]);
        EXPECT_EQ(copy.WriteToBytes(), good) << i;
    }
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
    EXPECT_THROW(book.Write(path, TF1FileType(99)), EF1Error); // no such file type
}

// A layout of as many cells as a book may hold, each filled and bordered,
// reads back though it packs into a few kilobytes; twice as many does not.
TEST(BookStream, TheLargestLayoutReadsBackAndALargerOneIsRefused)
{
    // Not whole rows: those take their format on the row.
    const int cols = 128;
    for (const int rows : {TF1BookStream::MaxLayoutCells / cols, 2 * TF1BookStream::MaxLayoutCells / cols}) {
        SCOPED_TRACE(rows);
        TF1Book book;
        book.SetMaxRow(rows);
        book.SetMaxCol(cols);
        TF1CellFormat format;
        format.SetPatternStyle(1);
        format.SetPatternFG(15132390);
        for (int side : {F1BorderLeft, F1BorderRight, F1BorderTop, F1BorderBottom, F1BorderInsideHorizontal,
                         F1BorderInsideVertical})
            format.SetBorderStyle(side, F1LineThin);
        book.SetCellFormat({1, 1, rows, cols}, format);
        const QByteArray stored = book.WriteToBytes();
        TF1Book copy;
        if (rows * cols > TF1BookStream::MaxLayoutCells) {
            EXPECT_THROW(copy.ReadFromBytes(stored), EF1ReadError);
            continue;
        }
        copy.ReadFromBytes(stored);
        EXPECT_EQ(copy.ActiveSheet().Cells().size(), size_t(TF1BookStream::MaxLayoutCells));
        EXPECT_EQ(copy.CellFormatAt(rows, cols).BorderStyle(F1BorderBottom), F1LineThin);
        EXPECT_EQ(copy.WriteToBytes(), stored);
    }
}

// The stored layout of a small book, pinned: templates stored in databases
// must stay readable, so a change here needs a new version number.
TEST(BookStream, StoredLayoutIsStable)
{
    TF1Book book;
    book.SetMaxRow(3);
    book.SetMaxCol(2);
    book.SetEntry(1, 1, "标题");
    book.SetNumber(2, 2, 12.5);
    book.SetSelection(1, 1, 1, 2);
    TF1CellFormat format;
    format.SetMergeCells(true);
    format.SetFontBold(true);
    format.SetBorderStyle(F1BorderBottom, F1LineThin);
    book.SetCellFormat(format);
    book.SetRowHeadingText(3, "");
    book.AddRowPageBreak(3);
    const QByteArray stream = book.WriteToBytes();
    EXPECT_EQ(stream.left(8).toHex(), "4631424b01000000");
    EXPECT_EQ(Payload(stream).toDiagnosticNotation(),
              "{1: \"\\u5B8B\\u4F53\", 2: 9.0, 3: 134, 4: 0, 5: [4094, 2, 2, 1], 6: [{1: \"Sheet1\", 2: 3, 3: 2, "
              "4: 270, 5: 2340, 6: [15, 500, 255, 1, 1, 0, 0, 1, 1, 100, 1, 1, 1, 1, 1, 2], "
              "7: [0, 9, 0.75, 0.75, 1.0, 1.0, 0.5, 0.5], 9: [3, -1, 4, \"\", -1], 10: [], "
              "11: [513, 18, \"\\u6807\\u9898\", 1, 16, 512, 1, 12.5], "
              "8: [[1, 3, \"General\", 0, 0, 16777215, \"\", 0.0, 0, 0, 0], "
              "[1, 3, \"General\", 0, 0, 16777215, \"\", 0.0, 0, 1, 0]], 12: [1025, 2, 1, 0], 13: [], "
              "14: [1, 1, 1, 2], 15: [3], 16: []}]}");
}

} // namespace
