#pragma once

#include "TF1Workbook.h"

#include <QByteArray>

// The stored workbook: "F1BK", a 16-bit version, 16-bit flags and the 32-bit
// length of the payload (little-endian), then the payload, a CBOR document
// compressed with zlib. Writing is deterministic: a book read from a stream
// writes the same bytes again. Each sheet is stored within its extent
// (MaxRow x MaxCol); what lies beyond is not stored.
class TF1BookStream
{
public:
    static constexpr quint16 Version = 1;
    // The most cells a book's sheets hold in all that every reader takes,
    // however well they pack: a layout of this many cells (rows x columns),
    // each with a format and its borders, reads back. Hosts that let a user
    // lay out a sheet keep it within this; past it a book reads back only
    // while its stored bytes are large enough.
    static constexpr int MaxLayoutCells = 1 << 20;

    static QByteArray Write(const TF1Workbook &book);
    // Raises EF1ReadError for empty, foreign or damaged bytes, for a book
    // holding more than its stored size allows, and when memory runs out.
    static TF1Workbook Read(const QByteArray &bytes);
    // True when the bytes start like a stored workbook.
    static bool IsBookStream(const QByteArray &bytes);
};
