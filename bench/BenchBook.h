#pragma once
// What the stored workbook benchmarks share: the payload inside a stored
// workbook, and the check that a book read back holds the cells it should.

#include "BenchRatio.h"
#include "TF1Book.h"

#include <QtEndian>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>
#include <zlib.h>

// The stored workbook's header: "F1BK", version, flags, payload length.
constexpr int kBookHeaderSize = 12;

// The CBOR payload of a stored workbook, inflated.
inline QByteArray BookPayload(const QByteArray &stream)
{
    BenchCheck(stream.size() > kBookHeaderSize, QStringLiteral("stored workbook too short"));
    QByteArray payload(qFromLittleEndian<quint32>(stream.constData() + 8), Qt::Uninitialized);
    uLongf size = uLongf(payload.size());
    BenchCheck(uncompress(reinterpret_cast<Bytef *>(payload.data()), &size,
                          reinterpret_cast<const Bytef *>(stream.constData() + kBookHeaderSize),
                          uLong(stream.size() - kBookHeaderSize))
                       == Z_OK
                   && size == uLongf(payload.size()),
               QStringLiteral("stored workbook does not inflate"));
    return payload;
}

// What a writer of the same book must do at least: deflate its payload as the
// stored workbook does, behind the stored header of `like`.
inline QByteArray FloorBookStream(const QByteArray &payload, const QByteArray &like)
{
    uLongf size = compressBound(uLong(payload.size()));
    QByteArray bytes(kBookHeaderSize + qsizetype(size), Qt::Uninitialized);
    memcpy(bytes.data(), like.constData(), kBookHeaderSize);
    BenchCheck(compress2(reinterpret_cast<Bytef *>(bytes.data() + kBookHeaderSize), &size,
                         reinterpret_cast<const Bytef *>(payload.constData()), uLong(payload.size()), Z_BEST_SPEED)
                   == Z_OK,
               QStringLiteral("compress2"));
    bytes.resize(kBookHeaderSize + qsizetype(size));
    return bytes;
}

// Every cell of `read` has the value of the same cell of `expected` and no
// other; the number of cells compared.
inline std::int64_t CheckSameCells(const TF1Book &read, const TF1Book &expected)
{
    const auto &cells = read.ActiveSheet().Cells(), &wanted = expected.ActiveSheet().Cells();
    BenchCheck(cells.size() == wanted.size(),
               QStringLiteral("%1 cells read, %2 written").arg(cells.size()).arg(wanted.size()));
    for (auto cell = cells.begin(), want = wanted.begin(); cell != cells.end(); ++cell, ++want)
        if (cell->first != want->first || !cell->second.SameValue(want->second))
            BenchFail(QStringLiteral("cell R%1C%2 read as \"%3\"")
                          .arg(TF1Sheet::KeyRow(want->first))
                          .arg(TF1Sheet::KeyCol(want->first))
                          .arg(cell->second.Text));
    return std::int64_t(cells.size());
}

// The format of a block of figures: two decimals, thin borders all round and inside.
inline TF1CellFormat BorderedFigureFormat()
{
    TF1CellFormat format;
    format.SetNumberFormat(QStringLiteral("0.00"));
    for (const int side :
         {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight, F1BorderInsideVertical, F1BorderInsideHorizontal})
        format.SetBorderStyle(side, F1LineThin);
    return format;
}

// The least a reader of the same payload must do: inflate it, walk its CBOR
// without checking it, and build each cell (key and value) and each border
// piece the book holds into lists, freed again.
class BookFloorReader
{
public:
    explicit BookFloorReader(const QByteArray &stream)
        : Payload(BookPayload(stream)), At(reinterpret_cast<const uchar *>(Payload.constData())),
          End(At + Payload.size())
    {
        ReadMap([&](quint64 key) {
            if (key != 6) // the sheets
                return false;
            ReadArray([&] {
                ReadMap([&](quint64 part) {
                    switch (part) {
                    case 11: ReadArray([&] { ReadCell(); }); return true;
                    case 12:
                    case 13: ReadArray([&] { ReadEdgeRun(); }); return true;
                    default: return false;
                    }
                });
            });
            return true;
        });
        BenchCheck(At == End, QStringLiteral("floor: the payload does not end with the book"));
    }

    std::vector<std::pair<quint32, TF1Cell>> Cells;
    std::vector<std::pair<quint32, TF1Edge>> Edges;

private:
    struct Head
    {
        int Major, Info;
        quint64 Arg;
    };

    Head Next()
    {
        Head h{*At >> 5, *At & 31, quint64(*At & 31)};
        ++At;
        if (h.Info >= 24 && h.Info <= 27) {
            h.Arg = 0;
            for (int k = 0; k < 1 << (h.Info - 24); ++k)
                h.Arg = h.Arg << 8 | *At++;
        }
        return h;
    }
    // The items of an array (the writer leaves them open-ended) or, two by
    // two, of a map.
    template <typename Fn>
    void ForEachItem(const Head &h, int perItem, Fn fn)
    {
        if (h.Info == 31) {
            while (*At != 0xFF)
                fn();
            ++At;
        } else {
            for (quint64 i = 0; i < h.Arg * quint64(perItem); ++i)
                fn();
        }
    }
    template <typename Fn>
    void ReadArray(Fn item)
    {
        ForEachItem(Next(), 1, item);
    }
    // fn(key) reads the value of a key it knows and says so.
    template <typename Fn>
    void ReadMap(Fn fn)
    {
        ForEachItem(Next(), 1, [&] {
            if (!fn(Next().Arg))
                Skip(Next());
        });
    }
    void Skip(const Head &h)
    {
        if (h.Major == 2 || h.Major == 3)
            At += h.Arg;
        else if (h.Major == 4 || h.Major == 5)
            ForEachItem(h, h.Major == 5 ? 2 : 1, [&] { Skip(Next()); });
    }
    qint64 Int() { return Int(Next()); }
    static qint64 Int(const Head &h) { return h.Major == 0 ? qint64(h.Arg) : -1 - qint64(h.Arg); }
    double Number()
    {
        const Head h = Next();
        if (h.Major == 7)
            return h.Info == 27 ? std::bit_cast<double>(h.Arg) : std::bit_cast<float>(quint32(h.Arg));
        return double(Int(h));
    }
    QString Text()
    {
        const Head h = Next();
        const auto *text = reinterpret_cast<const char *>(At);
        At += h.Arg;
        return QString::fromUtf8(text, qsizetype(h.Arg));
    }

    void ReadCell()
    {
        const quint32 key = (Cells.empty() ? 0 : Cells.back().first) + quint32(Int());
        const qint64 head = Int();
        TF1Cell &cell = Cells.emplace_back(key, TF1Cell()).second;
        cell.Type = TF1CellType(head & 7);
        cell.Xf = int(head >> 4);
        if (cell.Type == F1TypeNumber || cell.Type == F1TypeLogical)
            cell.Number = Number();
        else if (cell.Type == F1TypeText || cell.Type == F1TypeError)
            cell.Text = Text();
        if (head & 8)
            cell.Formula = Text();
    }
    void ReadEdgeRun()
    {
        const quint32 key = EdgeKey + quint32(Int()), length = quint32(Int());
        TF1Edge edge;
        edge.Style = int(Int());
        edge.Color = quint32(Int());
        for (quint32 i = 0; i < length; ++i)
            Edges.emplace_back(key + i, edge);
        EdgeKey = key + length - 1;
    }

    const QByteArray Payload;
    const uchar *At, *End;
    quint32 EdgeKey = 0;
};

// The floor's cells and border pieces are those of `expected`; the number of
// cells compared.
inline std::int64_t CheckFloorBook(const BookFloorReader &floor, const TF1Book &expected)
{
    const TF1Sheet &sheet = expected.ActiveSheet();
    const auto &cells = sheet.Cells();
    BenchCheck(floor.Cells.size() == cells.size(), QStringLiteral("floor: %1 cells read").arg(floor.Cells.size()));
    BenchCheck(floor.Edges.size() == sheet.TopEdges().size() + sheet.LeftEdges().size(),
               QStringLiteral("floor: %1 border pieces read").arg(floor.Edges.size()));
    auto read = floor.Cells.begin();
    for (const auto &[key, cell] : cells) {
        if (read->first != key || !read->second.SameValue(cell))
            BenchFail(
                QStringLiteral("floor: cell R%1C%2 not decoded").arg(TF1Sheet::KeyRow(key)).arg(TF1Sheet::KeyCol(key)));
        ++read;
    }
    return std::int64_t(cells.size());
}
