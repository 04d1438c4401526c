#pragma once
// What the stored workbook benchmarks share: the payload inside a stored
// workbook, and the check that a book read back holds the cells it should.

#include "BenchRatio.h"
#include "TF1Book.h"

#include <QtEndian>
#include <cstdint>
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
