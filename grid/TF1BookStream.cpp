#include "TF1BookStream.h"

#include <QCborStreamWriter>
#include <QFloat16>
#include <QIODevice>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <zlib.h>

namespace {

constexpr char Magic[4] = {'F', '1', 'B', 'K'};
constexpr int HeaderSize = 12;
constexpr quint32 MaxPayload = 512u * 1024 * 1024;
// zlib never expands a byte to more than this many: a longer stated payload
// is a lie, found before it is allocated.
constexpr quint64 MaxDeflateRatio = 1032;

// Keys of the book and sheet maps. Readers skip keys they do not know.
enum BookKey { BookFontName = 1, BookFontSize, BookCharSet, BookActive, BookOptions, BookSheets };
enum SheetKey {
    SheetName = 1,
    SheetMaxRow,
    SheetMaxCol,
    SheetDefaultRowHeight,
    SheetDefaultColWidth,
    SheetView,
    SheetPageSetup,
    SheetXfs,
    SheetRows,
    SheetCols,
    SheetCells,
    SheetTopEdges,
    SheetLeftEdges,
    SheetMerges,
    SheetRowBreaks,
    SheetColBreaks
};

// Line record flags.
enum { LineHidden = 1, LineDefaultFlag = 2, LineHeading = 4 };
// Cell head: the value type, this bit for a formula, the format above.
constexpr int CellFormula = 8;
constexpr int CellXfShift = 4;

// The book's switches and the view's, in their stored order.
const std::vector<bool TF1BookOptions::*> &OptionFlags()
{
    static const std::vector<bool TF1BookOptions::*> flags = {
        &TF1BookOptions::ShowTabs,         &TF1BookOptions::EnterMovesDown,   &TF1BookOptions::AllowInCellEditing,
        &TF1BookOptions::AllowSelections,  &TF1BookOptions::AllowResize,      &TF1BookOptions::AllowArrows,
        &TF1BookOptions::AllowTabs,        &TF1BookOptions::AllowFormulas,    &TF1BookOptions::AllowDelete,
        &TF1BookOptions::AllowFillRange,   &TF1BookOptions::AllowMoveRange,   &TF1BookOptions::AllowAutoFill,
        &TF1BookOptions::AllowEditHeaders, &TF1BookOptions::AllowCellTextDlg, &TF1BookOptions::AllowDesigner,
    };
    return flags;
}

const std::vector<bool TF1SheetView::*> &ViewFlags()
{
    static const std::vector<bool TF1SheetView::*> flags = {
        &TF1SheetView::ShowGridLines,
        &TF1SheetView::ShowZeroValues,
        &TF1SheetView::ShowRowHeading,
        &TF1SheetView::ShowColHeading,
    };
    return flags;
}

const std::vector<int TF1SheetView::*> &ViewNumbers()
{
    static const std::vector<int TF1SheetView::*> numbers = {
        &TF1SheetView::HdrWidth,  &TF1SheetView::HdrHeight, &TF1SheetView::FixedRow, &TF1SheetView::FixedCol,
        &TF1SheetView::FixedRows, &TF1SheetView::FixedCols, &TF1SheetView::TopRow,   &TF1SheetView::LeftCol,
        &TF1SheetView::ViewScale, &TF1SheetView::Row,       &TF1SheetView::Col,
    };
    return numbers;
}

const std::vector<bool TF1PageSetup::*> &PageFlags()
{
    static const std::vector<bool TF1PageSetup::*> flags = {
        &TF1PageSetup::CenterHoriz,    &TF1PageSetup::CenterVert,       &TF1PageSetup::Landscape,
        &TF1PageSetup::PrintGridLines, &TF1PageSetup::PrintHeadings,    &TF1PageSetup::PrintBlackWhite,
        &TF1PageSetup::PrintDraft,     &TF1PageSetup::PrintLeftToRight,
    };
    return flags;
}

const std::vector<double TF1PageSetup::*> &PageMargins()
{
    static const std::vector<double TF1PageSetup::*> margins = {
        &TF1PageSetup::LeftMargin,   &TF1PageSetup::RightMargin,  &TF1PageSetup::TopMargin,
        &TF1PageSetup::BottomMargin, &TF1PageSetup::HeaderMargin, &TF1PageSetup::FooterMargin,
    };
    return margins;
}

template <typename T, typename Field>
qint64 PackFlags(const T &object, const std::vector<Field> &fields)
{
    qint64 bits = 0;
    for (size_t i = 0; i < fields.size(); ++i)
        if (object.*fields[i])
            bits |= qint64(1) << i;
    return bits;
}

template <typename T, typename Field>
void UnpackFlags(T &object, const std::vector<Field> &fields, qint64 bits)
{
    for (size_t i = 0; i < fields.size(); ++i)
        object.*fields[i] = (bits >> i) & 1;
}

int FontFlags(const TF1Xf &xf)
{
    const TF1Font &f = xf.Font;
    return (f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Underline ? 4 : 0) | (f.Strikeout ? 8 : 0) | (f.Outline ? 16 : 0)
        | (f.Shadow ? 32 : 0) | (xf.WordWrap ? 64 : 0);
}

// ---- writing

// The CBOR writer's output: appends to a byte array, cheaper than a QBuffer.
// The writer hands over an item or two at a time, so the array grows in
// doubling steps and is cut to what was written when the device goes.
class AppendDevice : public QIODevice
{
public:
    explicit AppendDevice(QByteArray &bytes) : FBytes(bytes), FUsed(bytes.size())
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~AppendDevice() override { FBytes.truncate(FUsed); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (FUsed + size > FBytes.size())
            FBytes.resize(std::max(FUsed + qsizetype(size), 2 * FBytes.size() + 4096));
        memcpy(FBytes.data() + FUsed, data, size_t(size));
        FUsed += qsizetype(size);
        return size;
    }

private:
    QByteArray &FBytes;
    qsizetype FUsed;
};

class SheetWriter
{
public:
    SheetWriter(QCborStreamWriter &w, const TF1Sheet &sheet) : W(w), S(sheet), XfIndex(size_t(sheet.Xfs().Count()), -1)
    {}

    void Write()
    {
        const TF1Range extent{1, 1, S.MaxRow(), S.MaxCol()};
        // The format table is numbered in first-use order (rows, columns,
        // cells) and written after them, so equal books store alike.
        Remap(0);

        W.startMap();
        W.append(SheetName);
        W.append(S.Name);
        W.append(SheetMaxRow);
        W.append(S.MaxRow());
        W.append(SheetMaxCol);
        W.append(S.MaxCol());
        W.append(SheetDefaultRowHeight);
        W.append(S.DefaultRowHeight());
        W.append(SheetDefaultColWidth);
        W.append(S.DefaultColWidth());
        WriteView();
        WritePageSetup();
        WriteLines(SheetRows, S.Rows(), S.MaxRow());
        WriteLines(SheetCols, S.Cols(), S.MaxCol());
        WriteCells(extent);
        WriteXfs();
        WriteEdges(SheetTopEdges, S.TopEdges(), {1, 1, S.MaxRow() + 1, S.MaxCol()});
        WriteEdges(SheetLeftEdges, S.LeftEdges(), {1, 1, S.MaxRow(), S.MaxCol() + 1});
        W.append(SheetMerges);
        W.startArray();
        for (const TF1Range &m : S.Merges())
            if (m.Row1 <= S.MaxRow() && m.Col1 <= S.MaxCol())
                for (int v : {m.Row1, m.Col1, m.Row2, m.Col2})
                    W.append(v);
        W.endArray();
        WriteBreaks(SheetRowBreaks, S.RowBreaks, S.MaxRow());
        WriteBreaks(SheetColBreaks, S.ColBreaks, S.MaxCol());
        W.endMap();
    }

private:
    int Remap(int xf)
    {
        if (xf < 0)
            return -1;
        int &index = XfIndex[size_t(xf)];
        if (index < 0) {
            index = int(Order.size());
            Order.push_back(xf);
        }
        return index;
    }

    void WriteView()
    {
        const TF1SheetView &v = S.View;
        W.append(SheetView);
        W.startArray();
        W.append(PackFlags(v, ViewFlags()));
        for (auto field : ViewNumbers())
            W.append(v.*field);
        for (const TF1Range &block : v.Selection)
            for (int value : {block.Row1, block.Col1, block.Row2, block.Col2})
                W.append(value);
        W.endArray();
    }

    void WritePageSetup()
    {
        const TF1PageSetup &p = S.PageSetup;
        W.append(SheetPageSetup);
        W.startArray();
        W.append(PackFlags(p, PageFlags()));
        W.append(p.PaperSize);
        for (auto field : PageMargins())
            W.append(p.*field);
        W.endArray();
    }

    void WriteXfs()
    {
        W.append(SheetXfs);
        W.startArray(quint64(Order.size()));
        for (int xf : Order) {
            const TF1Xf &f = S.Xfs().At(xf);
            W.startArray(11);
            W.append(f.HAlign);
            W.append(f.VAlign);
            W.append(f.NumberFormat);
            W.append(f.PatternStyle);
            W.append(f.PatternFG);
            W.append(f.PatternBG);
            W.append(f.Font.Name);
            W.append(f.Font.Size);
            W.append(f.Font.CharSet);
            W.append(FontFlags(f));
            W.append(f.Font.Color);
            W.endArray();
        }
        W.endArray();
    }

    void WriteLines(int key, const std::map<int, TF1LineInfo> &lines, int last)
    {
        W.append(key);
        W.startArray();
        for (const auto &[index, info] : lines) {
            if (index > last)
                break;
            W.append(index);
            W.append(info.Size);
            W.append((info.Hidden ? LineHidden : 0) | (info.DefaultFlag ? LineDefaultFlag : 0)
                     | (info.Heading ? LineHeading : 0));
            if (info.Heading)
                W.append(*info.Heading);
            W.append(Remap(info.Xf));
        }
        W.endArray();
    }

    void WriteNumber(double value)
    {
        // Whole numbers take a few bytes as integers; -0 stays a double.
        if (std::fabs(value) < 9007199254740992.0 && value == std::trunc(value) && !(value == 0 && std::signbit(value)))
            W.append(qint64(value));
        else
            W.append(value);
    }

    void WriteCells(const TF1Range &extent)
    {
        // Per cell: the step from the previous cell's key (1 for the next
        // column), the type and format packed in one number, the value.
        W.append(SheetCells);
        W.startArray();
        quint32 lastKey = 0;
        S.ForEachCell(extent, [&](int row, int col, const TF1Cell &cell) {
            const quint32 key = TF1Sheet::Key(row, col);
            W.append(key - lastKey);
            lastKey = key;
            W.append(qint64(cell.Type) | (cell.IsFormula() ? CellFormula : 0)
                     | (qint64(Remap(cell.Xf)) << CellXfShift));
            switch (cell.Type) {
            case F1TypeNumber:
            case F1TypeLogical: WriteNumber(cell.Number); break;
            case F1TypeText:
            case F1TypeError: W.append(cell.Text); break;
            default: break;
            }
            if (cell.IsFormula())
                W.append(cell.Formula);
        });
        W.endArray();
    }

    void WriteEdges(int key, const TF1EdgeMap &edges, const TF1Range &area)
    {
        // Runs of equal edges side by side in a row: the step from the end
        // of the previous run, the length, the style and colour.
        W.append(key);
        W.startArray();
        quint32 lastKey = 0, runStart = 0, runLength = 0;
        TF1Edge runEdge;
        auto flush = [&] {
            if (runLength == 0)
                return;
            W.append(runStart - lastKey);
            W.append(runLength);
            W.append(runEdge.Style);
            W.append(runEdge.Color);
            lastKey = runStart + runLength - 1;
        };
        TF1Sheet::ForEachIn(edges, area, [&](int row, int col, const TF1Edge &edge) {
            const quint32 k = TF1Sheet::Key(row, col);
            if (runLength > 0 && k == runStart + runLength && edge == runEdge) {
                ++runLength;
                return;
            }
            flush();
            runStart = k;
            runLength = 1;
            runEdge = edge;
        });
        flush();
        W.endArray();
    }

    void WriteBreaks(int key, const std::set<int> &breaks, int last)
    {
        W.append(key);
        W.startArray();
        for (int b : breaks)
            if (b <= last)
                W.append(b);
        W.endArray();
    }

    QCborStreamWriter &W;
    const TF1Sheet &S;
    std::vector<int> XfIndex; // sheet format -> stored index, -1 while unused
    std::vector<int> Order;
};

// ---- reading

[[noreturn]] void Damaged(const QString &what)
{
    throw EF1ReadError(QStringLiteral("工作簿数据已损坏（%1）").arg(what));
}

// The CBOR document read item by item, each checked for its type and range
// as it is taken: no tree of values is built, and nothing is allocated but
// what the book keeps. Damaged CBOR raises "CBOR"; an item of the wrong type
// or range, or a record cut short, names the part being read.
class Items
{
public:
    explicit Items(const QByteArray &payload)
        : P(reinterpret_cast<const uchar *>(payload.constData())), End(P + payload.size())
    {}

    void EnterArray(const char *what) { Enter(4, what); }
    void EnterMap(const char *what) { Enter(5, what); }
    // True while the open array or map has items left. This and the item
    // readers (Int, Double, Next, ReadHead) are inlined: every item of the
    // large parts passes through them.
    Q_ALWAYS_INLINE bool More() const
    {
        const qint64 left = Open.back();
        if (left >= 0)
            return left > 0;
        if (P >= End)
            Broken();
        return *P != Break;
    }
    // Items past those read are skipped: later versions may add some.
    void Leave()
    {
        while (More())
            Skip();
        if (Open.back() < 0)
            ++P; // the break
        Open.pop_back();
    }
    void Skip() { SkipBody(Next("CBOR"), 0); }
    // The next map key when it is one of 1..count; any other is skipped
    // and gives 0.
    int Key(int count)
    {
        const Head h = Next("CBOR");
        if (h.Major == 0 && h.Arg >= 1 && h.Arg <= quint64(count))
            return int(h.Arg);
        SkipBody(h, 0);
        return 0;
    }
    Q_ALWAYS_INLINE qint64 Int(qint64 lo, qint64 hi, const char *what)
    {
        const qint64 value = IntOf(Next(what), what);
        if (value < lo || value > hi)
            Damaged(QString::fromLatin1(what));
        return value;
    }
    Q_ALWAYS_INLINE double Double(const char *what)
    {
        const Head h = Next(what);
        double value;
        if (h.Major == 7 && h.Info == 25)
            value = double(float(std::bit_cast<qfloat16>(quint16(h.Arg))));
        else if (h.Major == 7 && h.Info == 26)
            value = std::bit_cast<float>(quint32(h.Arg));
        else if (h.Major == 7 && h.Info == 27)
            value = std::bit_cast<double>(h.Arg);
        else
            value = double(IntOf(h, what));
        // The grid holds figures only: NaN and infinity are no book's.
        if (!std::isfinite(value))
            Damaged(QString::fromLatin1(what));
        return value;
    }
    QString Text(const char *what)
    {
        const Head h = Next(what);
        if (h.Major != 3)
            Damaged(QString::fromLatin1(what));
        QByteArray chunks; // an open-ended text comes in pieces
        QByteArrayView utf8;
        if (h.Info != 31) {
            utf8 = Bytes(h.Arg);
        } else {
            while (!AtBreak()) {
                const Head chunk = ReadHead();
                if (chunk.Major != 3 || chunk.Info == 31)
                    Broken();
                chunks.append(Bytes(chunk.Arg));
            }
            utf8 = chunks;
        }
        // Most texts decode in one pass: fromUtf8 marks a bad sequence with
        // U+FFFD but drops a leading BOM, so only texts that start with one or
        // show that mark go through the checking decoder.
        const bool bom = utf8.size() >= 3 && uchar(utf8[0]) == 0xEF && uchar(utf8[1]) == 0xBB && uchar(utf8[2]) == 0xBF;
        if (!bom) {
            QString text = QString::fromUtf8(utf8);
            if (!text.contains(QChar::ReplacementCharacter))
                return text;
        }
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder(utf8);
        if (decoder.hasError())
            Broken();
        return text;
    }

private:
    static constexpr uchar Break = 0xFF;
    static constexpr int MaxDepth = 1024;

    struct Head
    {
        int Major;   // the CBOR major type
        int Info;    // the low five bits; 31 for open-ended
        quint64 Arg; // the value, length, count or float bits
    };

    [[noreturn]] static void Broken() { Damaged(QStringLiteral("CBOR")); }

    // The head of the open container's next item, counted off; raises when
    // the container has no more.
    Q_ALWAYS_INLINE Head Next(const char *what)
    {
        if (!More())
            Damaged(QString::fromLatin1(what));
        if (Open.back() > 0)
            --Open.back();
        return ReadHead();
    }

    Q_ALWAYS_INLINE Head ReadHead()
    {
        if (P >= End)
            Broken();
        Head h{*P >> 5, *P & 31, 0};
        ++P;
        if (h.Info < 24) {
            h.Arg = quint64(h.Info);
        } else if (h.Info <= 27) {
            const int size = 1 << (h.Info - 24);
            if (End - P < size)
                Broken();
            switch (size) {
            case 1: h.Arg = *P; break;
            case 2: h.Arg = qFromBigEndian<quint16>(P); break;
            case 4: h.Arg = qFromBigEndian<quint32>(P); break;
            default: h.Arg = qFromBigEndian<quint64>(P); break;
            }
            P += size;
        } else if (h.Info != 31 || h.Major < 2 || h.Major > 5) {
            Broken(); // reserved, or open-ended where only strings, arrays and maps may be
        }
        return h;
    }

    // True, and past it, at the break that ends an open-ended item.
    bool AtBreak()
    {
        if (P >= End)
            Broken();
        if (*P != Break)
            return false;
        ++P;
        return true;
    }

    QByteArrayView Bytes(quint64 size)
    {
        if (quint64(End - P) < size)
            Broken();
        const QByteArrayView bytes(P, qsizetype(size));
        P += size;
        return bytes;
    }

    static qint64 IntOf(const Head &h, const char *what)
    {
        if (h.Major > 1 || h.Arg > quint64(std::numeric_limits<qint64>::max()))
            Damaged(QString::fromLatin1(what));
        return h.Major == 0 ? qint64(h.Arg) : -1 - qint64(h.Arg);
    }

    void Enter(int major, const char *what)
    {
        const Head h = Next(what);
        if (h.Major != major)
            Damaged(QString::fromLatin1(what));
        if (h.Info == 31) {
            Open.push_back(-1);
        } else {
            if (h.Arg > quint64(End - P)) // each item takes a byte at least
                Broken();
            Open.push_back(qint64(h.Arg) * (major == 5 ? 2 : 1));
        }
    }

    // Passes over what an item holds after its head.
    void SkipBody(const Head &h, int depth)
    {
        if (depth > MaxDepth)
            Broken();
        switch (h.Major) {
        case 2:
        case 3:
            if (h.Info != 31) {
                Bytes(h.Arg);
                break;
            }
            while (!AtBreak()) {
                const Head chunk = ReadHead();
                if (chunk.Major != h.Major || chunk.Info == 31)
                    Broken();
                Bytes(chunk.Arg);
            }
            break;
        case 4:
        case 5:
            if (h.Info == 31) {
                while (!AtBreak())
                    SkipBody(ReadHead(), depth + 1);
                break;
            }
            if (h.Arg > quint64(End - P))
                Broken();
            for (quint64 i = 0, n = h.Arg * (h.Major == 5 ? 2 : 1); i < n; ++i)
                SkipBody(ReadHead(), depth + 1);
            break;
        case 6: SkipBody(ReadHead(), depth + 1); break; // a tag, then its item
        default: break;                                 // numbers and simple values are all head
        }
    }

    const uchar *P;
    const uchar *const End;
    // Items left in each open container, -1 when open-ended; the document
    // itself is one item.
    std::vector<qint64> Open{1};
};

// The keys of one map: each read once, none missing. Names[key] names the
// part a key holds, for the message.
template <int Count>
class Keys
{
public:
    explicit Keys(const std::array<const char *, Count + 1> &names) : Names(names) {}
    int Next(Items &in)
    {
        const int key = in.Key(Count);
        if (key != 0) {
            if (Seen & (1u << key))
                Damaged(QString::fromLatin1(Names[size_t(key)]));
            Seen |= 1u << key;
        }
        return key;
    }
    void CheckAllSeen() const
    {
        for (int key = 1; key <= Count; ++key)
            if (!(Seen & (1u << key)))
                Damaged(QString::fromLatin1(Names[size_t(key)]));
    }

private:
    const std::array<const char *, Count + 1> &Names;
    quint32 Seen = 0;
};

const std::array<const char *, 7> BookParts = {nullptr,        "font",    "font size", "charset",
                                               "active sheet", "options", "sheets"};
const std::array<const char *, 17> SheetParts = {nullptr,        "sheet name", "extent",     "extent",  "row height",
                                                 "column width", "view",       "page setup", "formats", "rows/columns",
                                                 "rows/columns", "cells",      "borders",    "borders", "merged cells",
                                                 "page breaks",  "page breaks"};

// How far a part of a sheet reaches: its last row and column and its
// highest format. Keys come in any order, so this is checked against the
// sheet's extent and format table once the whole sheet is read.
struct Reach
{
    int Row = 0, Col = 0, Xf = -1;

    void Take(int row, int col, int xf = -1)
    {
        Row = std::max(Row, row);
        Col = std::max(Col, col);
        Xf = std::max(Xf, xf);
    }
    void Check(int maxRow, int maxCol, int xfCount, const char *what) const
    {
        if (Row > maxRow || Col > maxCol || Xf >= xfCount)
            Damaged(QString::fromLatin1(what));
    }
};

// What a book may hold, in records, so that a few stored bytes cannot ask
// for gigabytes (one border record stands for a whole run of pieces, and
// zlib packs a run of like cells a thousandfold). Cells and border pieces
// first take their own shares: those of the largest layout a book is made
// with (TF1BookStream::MaxLayoutCells cells, each with its top and left
// border pieces, and the pieces along the far side and foot), so any layout
// the program lets a user make reads back however well it packs. Everything
// else (lines, formats, merged areas, page breaks, a sheet and every 32
// characters of text), and cells or pieces beyond their shares, comes out
// of a floor that any template's rest fits (a quarter million) and eight
// more per stored byte.
class Allowance
{
public:
    // A sheet, however empty, with its view, page setup and format table:
    // a few hundred sheets fit the floor.
    static constexpr qint64 SheetRecords = 1024;

    explicit Allowance(qsizetype storedBytes) : Left(250'000 + 8 * qint64(storedBytes)) {}
    void Take(qint64 records)
    {
        Left -= records;
        if (Left < 0)
            throw EF1ReadError(QStringLiteral("工作簿内容过多，无法读取"));
    }
    void TakeCells(qint64 cells) { Take(FromShare(CellsLeft, cells)); }
    void TakeBorderPieces(qint64 pieces) { Take(FromShare(PiecesLeft, pieces)); }
    void TakeText(const QString &text) { Take(text.size() / 32); }

private:
    // Takes what the share still holds; gives back what it could not.
    static qint64 FromShare(qint64 &share, qint64 records)
    {
        const qint64 taken = std::min(share, records);
        share -= taken;
        return records - taken;
    }

    qint64 Left;
    qint64 CellsLeft = TF1BookStream::MaxLayoutCells;
    qint64 PiecesLeft = 2 * qint64(TF1BookStream::MaxLayoutCells) + F1MaxRows + F1MaxCols;
};

// Reads one sheet's map straight into the sheet. A damaged sheet raises;
// the caller then drops the whole book.
class SheetReader
{
public:
    SheetReader(Items &in, Allowance &allowance, TF1Sheet &sheet) : In(in), Room(allowance), S(sheet) {}

    void Read()
    {
        Keys<SheetColBreaks> keys(SheetParts);
        In.EnterMap("sheet");
        while (In.More()) {
            switch (keys.Next(In)) {
            case SheetName: S.Name = Text("sheet name"); break;
            case SheetMaxRow: MaxRow = int(In.Int(1, F1MaxRows, "extent")); break;
            case SheetMaxCol: MaxCol = int(In.Int(1, F1MaxCols, "extent")); break;
            case SheetDefaultRowHeight: S.SetDefaultRowHeight(int(In.Int(0, 8192, "row height"))); break;
            case SheetDefaultColWidth: S.SetDefaultColWidth(int(In.Int(0, 255 * 256, "column width"))); break;
            case SheetView: ReadView(); break;
            case SheetPageSetup: ReadPageSetup(); break;
            case SheetXfs: ReadXfs(); break;
            case SheetRows: RowReach = ReadLines(S.Rows()); break;
            case SheetCols: ColReach = ReadLines(S.Cols()); break;
            case SheetCells: ReadCells(); break;
            case SheetTopEdges: TopReach = ReadEdges(S.TopEdges()); break;
            case SheetLeftEdges: LeftReach = ReadEdges(S.LeftEdges()); break;
            case SheetMerges: ReadMerges(); break;
            case SheetRowBreaks: RowBreakReach = ReadBreaks(S.RowBreaks); break;
            case SheetColBreaks: ColBreakReach = ReadBreaks(S.ColBreaks); break;
            default: In.Skip(); break;
            }
        }
        In.Leave();
        keys.CheckAllSeen();

        S.SetMaxRow(MaxRow);
        S.SetMaxCol(MaxCol);
        const int xfCount = S.Xfs().Count();
        RowReach.Check(MaxRow, 0, xfCount, "rows/columns");
        ColReach.Check(MaxCol, 0, xfCount, "rows/columns");
        CellReach.Check(MaxRow, MaxCol, xfCount, "cells");
        TopReach.Check(MaxRow + 1, MaxCol, xfCount, "borders");
        LeftReach.Check(MaxRow, MaxCol + 1, xfCount, "borders");
        RowBreakReach.Check(MaxRow, 0, xfCount, "page breaks");
        ColBreakReach.Check(MaxCol, 0, xfCount, "page breaks");
    }

private:
    void ReadView()
    {
        In.EnterArray("view");
        TF1SheetView &v = S.View;
        UnpackFlags(v, ViewFlags(), In.Int(0, 0xFFFF, "view"));
        for (auto field : ViewNumbers())
            v.*field = int(In.Int(0, F1MaxRows, "view"));
        if (v.Row < 1 || v.Row > F1MaxRows || v.Col < 1 || v.Col > F1MaxCols || v.TopRow < 1 || v.LeftCol < 1
            || v.LeftCol > F1MaxCols || v.FixedRow < 1 || v.FixedCol < 1 || v.FixedCol > F1MaxCols
            || v.FixedRows >= F1MaxRows || v.FixedCols >= F1MaxCols || v.ViewScale < 10 || v.ViewScale > 400)
            Damaged(QStringLiteral("view"));
        v.Selection.clear();
        while (In.More()) {
            v.Selection.push_back(ReadRange("view"));
            Room.Take(1);
        }
        In.Leave();
        if (v.Selection.empty())
            Damaged(QStringLiteral("selection"));
    }

    TF1Range ReadRange(const char *what)
    {
        TF1Range r;
        r.Row1 = int(In.Int(1, F1MaxRows, what));
        r.Col1 = int(In.Int(1, F1MaxCols, what));
        r.Row2 = int(In.Int(r.Row1, F1MaxRows, what));
        r.Col2 = int(In.Int(r.Col1, F1MaxCols, what));
        return r;
    }

    void ReadPageSetup()
    {
        In.EnterArray("page setup");
        UnpackFlags(S.PageSetup, PageFlags(), In.Int(0, 0xFFFF, "page setup"));
        S.PageSetup.PaperSize = int(In.Int(0, 1000, "page setup"));
        for (auto field : PageMargins())
            S.PageSetup.*field = In.Double("page setup");
        In.Leave();
    }

    void ReadXfs()
    {
        In.EnterArray("formats");
        int entry = 0;
        while (In.More()) {
            In.EnterArray("format");
            TF1Xf xf;
            xf.HAlign = int(In.Int(F1HAlignGeneral, F1HAlignCenterAcrossCells, "format"));
            xf.VAlign = int(In.Int(F1VAlignTop, F1VAlignBottom, "format"));
            xf.NumberFormat = Text("format");
            xf.PatternStyle = int(In.Int(0, F1PatternStyleMax, "format"));
            xf.PatternFG = quint32(In.Int(0, 0xFFFFFFFF, "format"));
            xf.PatternBG = quint32(In.Int(0, 0xFFFFFFFF, "format"));
            xf.Font.Name = Text("format");
            xf.Font.Size = In.Double("format");
            xf.Font.CharSet = int(In.Int(0, 255, "format"));
            const int flags = int(In.Int(0, 127, "format"));
            xf.Font.Bold = flags & 1;
            xf.Font.Italic = flags & 2;
            xf.Font.Underline = flags & 4;
            xf.Font.Strikeout = flags & 8;
            xf.Font.Outline = flags & 16;
            xf.Font.Shadow = flags & 32;
            xf.WordWrap = flags & 64;
            xf.Font.Color = quint32(In.Int(0, 0xFFFFFFFF, "format"));
            In.Leave();
            Room.Take(1);
            // Entries are distinct and the first is the plain format, so
            // each keeps its stored index.
            if (S.Xfs().Intern(xf) != entry++)
                Damaged(QStringLiteral("formats"));
        }
        In.Leave();
        if (entry == 0)
            Damaged(QStringLiteral("formats"));
    }

    Reach ReadLines(std::map<int, TF1LineInfo> &lines)
    {
        In.EnterArray("rows/columns");
        Reach reach;
        int last = 0;
        while (In.More()) {
            const int index = int(In.Int(last + 1, F1MaxRows, "rows/columns"));
            last = index;
            TF1LineInfo info;
            info.Size = int(In.Int(-1, 255 * 256, "rows/columns"));
            const int flags = int(In.Int(0, 7, "rows/columns"));
            info.Hidden = flags & LineHidden;
            info.DefaultFlag = flags & LineDefaultFlag;
            if (flags & LineHeading)
                info.Heading = Text("rows/columns");
            info.Xf = int(In.Int(-1, std::numeric_limits<int>::max(), "rows/columns"));
            reach.Take(index, 0, info.Xf);
            Room.Take(1);
            if (!info.IsPlain())
                lines.emplace_hint(lines.end(), index, std::move(info)); // indexes ascend
        }
        In.Leave();
        return reach;
    }

    void ReadCells()
    {
        In.EnterArray("cells");
        auto &cells = S.Cells();
        quint32 key = 0;
        while (In.More()) {
            key += quint32(In.Int(1, TF1Sheet::Key(F1MaxRows, F1MaxCols), "cells"));
            const int row = TF1Sheet::KeyRow(key), col = TF1Sheet::KeyCol(key);
            if (row < 1 || row > F1MaxRows || col < 1 || col > F1MaxCols)
                Damaged(QStringLiteral("cells"));
            const qint64 head = In.Int(0, (qint64(std::numeric_limits<int>::max()) << CellXfShift) | 15, "cells");
            const auto type = TF1CellType(head & 7);
            if (type > F1TypeError)
                Damaged(QStringLiteral("cells"));
            // Keys ascend, so each cell goes last; it is filled in place.
            TF1Cell &cell = cells.try_emplace(key).first->second;
            cell.Type = type;
            cell.Xf = int(head >> CellXfShift);
            CellReach.Take(row, col, cell.Xf);
            Room.TakeCells(1);
            switch (type) {
            case F1TypeNumber: cell.Number = In.Double("cells"); break;
            case F1TypeLogical: cell.Number = double(In.Int(0, 1, "cells")); break;
            case F1TypeText:
            case F1TypeError: cell.Text = Text("cells"); break;
            default: break;
            }
            if (head & CellFormula)
                cell.Formula = Text("cells");
        }
        In.Leave();
    }

    Reach ReadEdges(TF1EdgeMap &edges)
    {
        In.EnterArray("borders");
        Reach reach;
        quint32 key = 0;
        while (In.More()) {
            key += quint32(In.Int(1, TF1Sheet::Key(F1MaxRows + 1, F1MaxCols + 1), "borders"));
            const int length = int(In.Int(1, F1MaxCols + 1, "borders"));
            TF1Edge edge;
            edge.Style = int(In.Int(1, F1LineStyleMax, "borders"));
            edge.Color = quint32(In.Int(0, 0xFFFFFFFF, "borders"));
            const int row = TF1Sheet::KeyRow(key), col = TF1Sheet::KeyCol(key);
            if (row < 1 || row > F1MaxRows + 1 || col < 1 || col + length - 1 > F1MaxCols + 1)
                Damaged(QStringLiteral("borders"));
            reach.Take(row, col + length - 1);
            Room.TakeBorderPieces(length);
            edges.Fill(key, quint32(length), edge);
            key += quint32(length - 1);
        }
        In.Leave();
        return reach;
    }

    void ReadMerges()
    {
        In.EnterArray("merged cells");
        std::vector<TF1Range> areas;
        while (In.More()) {
            areas.push_back(ReadRange("merged cells"));
            Room.Take(1);
        }
        In.Leave();
        if (TF1Sheet::AnyOverlap(areas))
            Damaged(QStringLiteral("merged cells"));
        S.SetMerges(std::move(areas));
    }

    Reach ReadBreaks(std::set<int> &breaks)
    {
        In.EnterArray("page breaks");
        Reach reach;
        while (In.More()) {
            const int at = int(In.Int(1, F1MaxRows, "page breaks"));
            reach.Take(at, 0);
            Room.Take(1);
            breaks.insert(at);
        }
        In.Leave();
        return reach;
    }

    QString Text(const char *what)
    {
        QString text = In.Text(what);
        Room.TakeText(text);
        return text;
    }

    Items &In;
    Allowance &Room;
    TF1Sheet &S;
    int MaxRow = 1, MaxCol = 1;
    Reach RowReach, ColReach, CellReach, TopReach, LeftReach, RowBreakReach, ColBreakReach;
};

TF1Workbook ReadBook(Items &in, Allowance &room)
{
    TF1Workbook book;
    book.RemoveAllSheets();
    Keys<BookSheets> keys(BookParts);
    qint64 active = 0;
    in.EnterMap("CBOR");
    while (in.More()) {
        switch (keys.Next(in)) {
        case BookFontName: book.DefaultFontName = in.Text("font"); break;
        case BookFontSize:
            book.DefaultFontSize = in.Double("font size");
            if (!(book.DefaultFontSize > 0 && book.DefaultFontSize <= 409))
                Damaged(QStringLiteral("font size"));
            break;
        case BookCharSet: book.FontCharSet = int(in.Int(0, 255, "charset")); break;
        case BookActive: active = in.Int(0, std::numeric_limits<int>::max(), "active sheet"); break;
        case BookOptions:
            in.EnterArray("options");
            UnpackFlags(book.Options, OptionFlags(), in.Int(0, 0xFFFFFFF, "options"));
            book.Options.ShowHScrollBar = int(in.Int(0, 2, "options"));
            book.Options.ShowVScrollBar = int(in.Int(0, 2, "options"));
            book.Options.ShowSelections = int(in.Int(0, 2, "options"));
            in.Leave();
            break;
        case BookSheets:
            in.EnterArray("sheets");
            while (in.More()) {
                room.Take(Allowance::SheetRecords);
                SheetReader(in, room, book.AppendSheet(std::make_unique<TF1Sheet>())).Read();
            }
            in.Leave();
            if (book.SheetCount() < 1)
                Damaged(QStringLiteral("sheets"));
            break;
        default: in.Skip(); break;
        }
    }
    in.Leave();
    keys.CheckAllSeen();
    if (active >= book.SheetCount())
        Damaged(QStringLiteral("active sheet"));
    book.SetActiveIndex(int(active));
    return book;
}

QByteArray Uncompress(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw EF1ReadError(QStringLiteral("工作簿数据为空"));
    if (!TF1BookStream::IsBookStream(bytes))
        throw EF1ReadError(QStringLiteral("不是本系统的工作簿格式"));
    const auto *header = reinterpret_cast<const uchar *>(bytes.constData());
    const quint16 version = qFromLittleEndian<quint16>(header + 4);
    if (version > TF1BookStream::Version)
        throw EF1ReadError(QStringLiteral("工作簿格式版本%1较新，无法读取").arg(version));
    const quint32 length = qFromLittleEndian<quint32>(header + 8);
    if (length > MaxPayload || length > quint64(bytes.size() - HeaderSize) * MaxDeflateRatio)
        Damaged(QStringLiteral("length"));
    QByteArray payload(qsizetype(length), Qt::Uninitialized);
    uLongf size = length;
    const int rc =
        uncompress(reinterpret_cast<Bytef *>(payload.data()), &size,
                   reinterpret_cast<const Bytef *>(bytes.constData() + HeaderSize), uLong(bytes.size() - HeaderSize));
    if (rc != Z_OK || size != length)
        Damaged(QStringLiteral("compression"));
    return payload;
}

} // namespace

bool TF1BookStream::IsBookStream(const QByteArray &bytes)
{
    return bytes.size() >= HeaderSize && memcmp(bytes.constData(), Magic, 4) == 0;
}

QByteArray TF1BookStream::Write(const TF1Workbook &book)
{
    QByteArray payload;
    {
        AppendDevice device(payload);
        QCborStreamWriter w(&device);
        w.startMap();
        w.append(BookFontName);
        w.append(book.DefaultFontName);
        w.append(BookFontSize);
        w.append(book.DefaultFontSize);
        w.append(BookCharSet);
        w.append(book.FontCharSet);
        w.append(BookActive);
        w.append(book.ActiveIndex());
        w.append(BookOptions);
        w.startArray(4);
        w.append(PackFlags(book.Options, OptionFlags()));
        w.append(book.Options.ShowHScrollBar);
        w.append(book.Options.ShowVScrollBar);
        w.append(book.Options.ShowSelections);
        w.endArray();
        w.append(BookSheets);
        w.startArray(quint64(book.SheetCount()));
        for (int i = 0; i < book.SheetCount(); ++i)
            SheetWriter(w, book.SheetAt(i)).Write();
        w.endArray();
        w.endMap();
    }
    uLongf bound = compressBound(uLong(payload.size()));
    QByteArray out(HeaderSize + qsizetype(bound), Qt::Uninitialized);
    auto *header = reinterpret_cast<uchar *>(out.data());
    memcpy(header, Magic, 4);
    qToLittleEndian<quint16>(Version, header + 4);
    qToLittleEndian<quint16>(0, header + 6);
    qToLittleEndian<quint32>(quint32(payload.size()), header + 8);
    if (compress2(reinterpret_cast<Bytef *>(out.data() + HeaderSize), &bound,
                  reinterpret_cast<const Bytef *>(payload.constData()), uLong(payload.size()), Z_BEST_SPEED)
        != Z_OK)
        throw EF1Error(QStringLiteral("工作簿压缩失败"));
    out.resize(HeaderSize + qsizetype(bound));
    return out;
}

TF1Workbook TF1BookStream::Read(const QByteArray &bytes)
{
    try {
        const QByteArray payload = Uncompress(bytes);
        Items in(payload);
        Allowance room(bytes.size());
        return ReadBook(in, room);
    } catch (const EF1ReadError &) {
        throw;
    } catch (const EF1Error &e) {
        Damaged(e.Message());
    } catch (const std::bad_alloc &) {
        throw EF1ReadError(QStringLiteral("内存不足，无法读取工作簿"));
    }
}
