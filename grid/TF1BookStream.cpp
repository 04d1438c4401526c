#include "TF1BookStream.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QIODevice>
#include <QtEndian>
#include <cmath>
#include <zlib.h>

namespace {

constexpr char Magic[4] = {'F', '1', 'B', 'K'};
constexpr int HeaderSize = 12;
constexpr quint32 MaxPayload = 512u * 1024 * 1024;

// Keys of the book and sheet maps. Readers skip keys they do not know.
enum BookKey { BookFontName = 1, BookFontSize, BookCharSet, BookActive, BookOptions, BookSheets };
enum SheetKey {
    SheetName = 1, SheetMaxRow, SheetMaxCol, SheetDefaultRowHeight, SheetDefaultColWidth, SheetView,
    SheetPageSetup, SheetXfs, SheetRows, SheetCols, SheetCells, SheetTopEdges, SheetLeftEdges, SheetMerges,
    SheetRowBreaks, SheetColBreaks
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
        &TF1BookOptions::ShowTabs, &TF1BookOptions::EnterMovesDown, &TF1BookOptions::AllowInCellEditing,
        &TF1BookOptions::AllowSelections, &TF1BookOptions::AllowResize, &TF1BookOptions::AllowArrows,
        &TF1BookOptions::AllowTabs, &TF1BookOptions::AllowFormulas, &TF1BookOptions::AllowDelete,
        &TF1BookOptions::AllowFillRange, &TF1BookOptions::AllowMoveRange, &TF1BookOptions::AllowAutoFill,
        &TF1BookOptions::AllowEditHeaders, &TF1BookOptions::AllowCellTextDlg, &TF1BookOptions::AllowDesigner,
    };
    return flags;
}

const std::vector<bool TF1SheetView::*> &ViewFlags()
{
    static const std::vector<bool TF1SheetView::*> flags = {
        &TF1SheetView::ShowGridLines, &TF1SheetView::ShowZeroValues, &TF1SheetView::ShowRowHeading,
        &TF1SheetView::ShowColHeading,
    };
    return flags;
}

const std::vector<int TF1SheetView::*> &ViewNumbers()
{
    static const std::vector<int TF1SheetView::*> numbers = {
        &TF1SheetView::HdrWidth, &TF1SheetView::HdrHeight, &TF1SheetView::FixedRow, &TF1SheetView::FixedCol,
        &TF1SheetView::FixedRows, &TF1SheetView::FixedCols, &TF1SheetView::TopRow, &TF1SheetView::LeftCol,
        &TF1SheetView::ViewScale, &TF1SheetView::Row, &TF1SheetView::Col,
    };
    return numbers;
}

const std::vector<bool TF1PageSetup::*> &PageFlags()
{
    static const std::vector<bool TF1PageSetup::*> flags = {
        &TF1PageSetup::CenterHoriz, &TF1PageSetup::CenterVert, &TF1PageSetup::Landscape,
        &TF1PageSetup::PrintGridLines, &TF1PageSetup::PrintHeadings, &TF1PageSetup::PrintBlackWhite,
        &TF1PageSetup::PrintDraft, &TF1PageSetup::PrintLeftToRight,
    };
    return flags;
}

const std::vector<double TF1PageSetup::*> &PageMargins()
{
    static const std::vector<double TF1PageSetup::*> margins = {
        &TF1PageSetup::LeftMargin, &TF1PageSetup::RightMargin, &TF1PageSetup::TopMargin,
        &TF1PageSetup::BottomMargin, &TF1PageSetup::HeaderMargin, &TF1PageSetup::FooterMargin,
    };
    return margins;
}

template <typename T, typename Field> qint64 PackFlags(const T &object, const std::vector<Field> &fields)
{
    qint64 bits = 0;
    for (size_t i = 0; i < fields.size(); ++i)
        if (object.*fields[i])
            bits |= qint64(1) << i;
    return bits;
}

template <typename T, typename Field> void UnpackFlags(T &object, const std::vector<Field> &fields, qint64 bits)
{
    for (size_t i = 0; i < fields.size(); ++i)
        object.*fields[i] = (bits >> i) & 1;
}

int FontFlags(const TF1Xf &xf)
{
    const TF1Font &f = xf.Font;
    return (f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Underline ? 4 : 0) | (f.Strikeout ? 8 : 0)
        | (f.Outline ? 16 : 0) | (f.Shadow ? 32 : 0) | (xf.WordWrap ? 64 : 0);
}

// ---- writing

// The CBOR writer's output: appends to a byte array, cheaper than a QBuffer.
class AppendDevice : public QIODevice
{
public:
    explicit AppendDevice(QByteArray &bytes) : FBytes(bytes) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        FBytes.append(data, qsizetype(size));
        return size;
    }

private:
    QByteArray &FBytes;
};

class SheetWriter
{
public:
    SheetWriter(QCborStreamWriter &w, const TF1Sheet &sheet)
        : W(w), S(sheet), XfIndex(size_t(sheet.Xfs().Count()), -1)
    {
    }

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
            W.append(qint64(cell.Type) | (cell.IsFormula() ? CellFormula : 0) | (qint64(Remap(cell.Xf)) << CellXfShift));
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

    void WriteEdges(int key, const std::map<quint32, TF1Edge> &edges, const TF1Range &area)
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
    std::vector<int> XfIndex;  // sheet format -> stored index, -1 while unused
    std::vector<int> Order;
};

// ---- reading

[[noreturn]] void Damaged(const QString &what)
{
    throw EF1ReadError(QStringLiteral("工作簿数据已损坏（%1）").arg(what));
}

// Reads a flat array front to back, checking types and ranges as it goes.
class Cursor
{
public:
    explicit Cursor(const QCborValue &value, const char *what) : A(value.toArray()), N(A.size()), What(what)
    {
        if (!value.isArray())
            Damaged(QString::fromLatin1(What));
    }
    bool AtEnd() const { return I >= N; }
    qsizetype Size() const { return N; }
    QCborValue Next()
    {
        if (AtEnd())
            Damaged(QString::fromLatin1(What));
        return A.at(I++);
    }
    qint64 Int(qint64 lo, qint64 hi)
    {
        const QCborValue v = Next();
        if (!v.isInteger() || v.toInteger() < lo || v.toInteger() > hi)
            Damaged(QString::fromLatin1(What));
        return v.toInteger();
    }
    double Double()
    {
        const QCborValue v = Next();
        if (v.isInteger())
            return double(v.toInteger());
        if (!v.isDouble())
            Damaged(QString::fromLatin1(What));
        return v.toDouble();
    }
    QString Text()
    {
        const QCborValue v = Next();
        if (!v.isString())
            Damaged(QString::fromLatin1(What));
        return v.toString();
    }

private:
    QCborArray A;
    qsizetype N;
    const char *What;
    qsizetype I = 0;
};

qint64 MapInt(const QCborMap &map, int key, qint64 lo, qint64 hi, const char *what)
{
    const QCborValue v = map.value(key);
    if (!v.isInteger() || v.toInteger() < lo || v.toInteger() > hi)
        Damaged(QString::fromLatin1(what));
    return v.toInteger();
}

void ReadXfs(const QCborValue &value, TF1Sheet &sheet)
{
    Cursor table(value, "formats");
    int entry = 0;
    while (!table.AtEnd()) {
        Cursor c(table.Next(), "format");
        TF1Xf xf;
        xf.HAlign = int(c.Int(F1HAlignGeneral, F1HAlignCenterAcrossCells));
        xf.VAlign = int(c.Int(F1VAlignTop, F1VAlignBottom));
        xf.NumberFormat = c.Text();
        xf.PatternStyle = int(c.Int(0, F1PatternStyleMax));
        xf.PatternFG = quint32(c.Int(0, 0xFFFFFFFF));
        xf.PatternBG = quint32(c.Int(0, 0xFFFFFFFF));
        xf.Font.Name = c.Text();
        xf.Font.Size = c.Double();
        xf.Font.CharSet = int(c.Int(0, 255));
        const int flags = int(c.Int(0, 127));
        xf.Font.Bold = flags & 1;
        xf.Font.Italic = flags & 2;
        xf.Font.Underline = flags & 4;
        xf.Font.Strikeout = flags & 8;
        xf.Font.Outline = flags & 16;
        xf.Font.Shadow = flags & 32;
        xf.WordWrap = flags & 64;
        xf.Font.Color = quint32(c.Int(0, 0xFFFFFFFF));
        // Entries are distinct and the first is the plain format, so each
        // keeps its stored index.
        if (sheet.Xfs().Intern(xf) != entry++)
            Damaged(QStringLiteral("formats"));
    }
    if (entry == 0)
        Damaged(QStringLiteral("formats"));
}

void ReadLines(const QCborValue &value, std::map<int, TF1LineInfo> &lines, int limit, int xfCount)
{
    Cursor c(value, "rows/columns");
    int last = 0;
    while (!c.AtEnd()) {
        const int index = int(c.Int(last + 1, limit));
        last = index;
        TF1LineInfo info;
        info.Size = int(c.Int(-1, 255 * 256));
        const int flags = int(c.Int(0, 7));
        info.Hidden = flags & LineHidden;
        info.DefaultFlag = flags & LineDefaultFlag;
        if (flags & LineHeading)
            info.Heading = c.Text();
        info.Xf = int(c.Int(-1, xfCount - 1));
        if (!info.IsPlain())
            lines[index] = info;
    }
}

void ReadCells(const QCborValue &value, TF1Sheet &sheet)
{
    Cursor c(value, "cells");
    quint32 key = 0;
    while (!c.AtEnd()) {
        key += quint32(c.Int(1, TF1Sheet::Key(F1MaxRows, F1MaxCols)));
        const int row = TF1Sheet::KeyRow(key), col = TF1Sheet::KeyCol(key);
        if (row < 1 || row > sheet.MaxRow() || col < 1 || col > sheet.MaxCol())
            Damaged(QStringLiteral("cells"));
        const qint64 head = c.Int(0, (qint64(sheet.Xfs().Count()) << CellXfShift) - 1);
        TF1Cell cell;
        cell.Type = TF1CellType(head & 7);
        if (cell.Type > F1TypeError || (head & ~(qint64(-1) << CellXfShift)) > (F1TypeError | CellFormula))
            Damaged(QStringLiteral("cells"));
        cell.Xf = int(head >> CellXfShift);
        switch (cell.Type) {
        case F1TypeNumber: cell.Number = c.Double(); break;
        case F1TypeLogical: cell.Number = double(c.Int(0, 1)); break;
        case F1TypeText:
        case F1TypeError: cell.Text = c.Text(); break;
        default: break;
        }
        if (head & CellFormula)
            cell.Formula = c.Text();
        sheet.Cells().insert_or_assign(sheet.Cells().end(), key, std::move(cell));
    }
}

void ReadEdges(const QCborValue &value, std::map<quint32, TF1Edge> &edges, int maxRow, int maxCol)
{
    Cursor c(value, "borders");
    quint32 key = 0;
    while (!c.AtEnd()) {
        key += quint32(c.Int(1, TF1Sheet::Key(F1MaxRows + 1, F1MaxCols + 1)));
        const int length = int(c.Int(1, F1MaxCols + 1));
        TF1Edge edge;
        edge.Style = int(c.Int(1, F1LineStyleMax));
        edge.Color = quint32(c.Int(0, 0xFFFFFFFF));
        const int row = TF1Sheet::KeyRow(key), col = TF1Sheet::KeyCol(key);
        if (row < 1 || row > maxRow || col < 1 || col + length - 1 > maxCol)
            Damaged(QStringLiteral("borders"));
        for (int i = 0; i < length; ++i)  // keys ascend: each goes last
            edges.insert_or_assign(edges.end(), key + quint32(i), edge);
        key += quint32(length - 1);
    }
}

void ReadSheet(const QCborValue &value, TF1Sheet &sheet)
{
    if (!value.isMap())
        Damaged(QStringLiteral("sheet"));
    const QCborMap map = value.toMap();
    if (!map.value(SheetName).isString())
        Damaged(QStringLiteral("sheet name"));
    sheet.Name = map.value(SheetName).toString();
    sheet.SetMaxRow(int(MapInt(map, SheetMaxRow, 1, F1MaxRows, "extent")));
    sheet.SetMaxCol(int(MapInt(map, SheetMaxCol, 1, F1MaxCols, "extent")));
    sheet.SetDefaultRowHeight(int(MapInt(map, SheetDefaultRowHeight, 0, 8192, "row height")));
    sheet.SetDefaultColWidth(int(MapInt(map, SheetDefaultColWidth, 0, 255 * 256, "column width")));

    Cursor view(map.value(SheetView), "view");
    UnpackFlags(sheet.View, ViewFlags(), view.Int(0, 0xFFFF));
    for (auto field : ViewNumbers())
        sheet.View.*field = int(view.Int(0, F1MaxRows));
    const TF1SheetView &v = sheet.View;
    if (v.Row < 1 || v.Row > F1MaxRows || v.Col < 1 || v.Col > F1MaxCols || v.TopRow < 1 || v.LeftCol < 1
        || v.LeftCol > F1MaxCols || v.FixedRow < 1 || v.FixedCol < 1 || v.FixedCol > F1MaxCols
        || v.FixedRows >= F1MaxRows || v.FixedCols >= F1MaxCols || v.ViewScale < 10 || v.ViewScale > 400)
        Damaged(QStringLiteral("view"));
    sheet.View.Selection.clear();
    while (!view.AtEnd()) {
        TF1Range block;
        block.Row1 = int(view.Int(1, F1MaxRows));
        block.Col1 = int(view.Int(1, F1MaxCols));
        block.Row2 = int(view.Int(block.Row1, F1MaxRows));
        block.Col2 = int(view.Int(block.Col1, F1MaxCols));
        sheet.View.Selection.push_back(block);
    }
    if (sheet.View.Selection.empty())
        Damaged(QStringLiteral("selection"));

    Cursor page(map.value(SheetPageSetup), "page setup");
    UnpackFlags(sheet.PageSetup, PageFlags(), page.Int(0, 0xFFFF));
    sheet.PageSetup.PaperSize = int(page.Int(0, 1000));
    for (auto field : PageMargins())
        sheet.PageSetup.*field = page.Double();

    ReadXfs(map.value(SheetXfs), sheet);
    ReadLines(map.value(SheetRows), sheet.Rows(), sheet.MaxRow(), sheet.Xfs().Count());
    ReadLines(map.value(SheetCols), sheet.Cols(), sheet.MaxCol(), sheet.Xfs().Count());
    ReadCells(map.value(SheetCells), sheet);
    ReadEdges(map.value(SheetTopEdges), sheet.TopEdges(), sheet.MaxRow() + 1, sheet.MaxCol());
    ReadEdges(map.value(SheetLeftEdges), sheet.LeftEdges(), sheet.MaxRow(), sheet.MaxCol() + 1);

    Cursor merges(map.value(SheetMerges), "merged cells");
    std::vector<TF1Range> areas;
    while (!merges.AtEnd()) {
        TF1Range m;
        m.Row1 = int(merges.Int(1, F1MaxRows));
        m.Col1 = int(merges.Int(1, F1MaxCols));
        m.Row2 = int(merges.Int(m.Row1, F1MaxRows));
        m.Col2 = int(merges.Int(m.Col1, F1MaxCols));
        for (const TF1Range &other : areas)
            if (other.Intersects(m))
                Damaged(QStringLiteral("merged cells"));
        areas.push_back(m);
    }
    sheet.SetMerges(std::move(areas));

    for (auto [key, breaks, limit] : {std::tuple{SheetRowBreaks, &sheet.RowBreaks, sheet.MaxRow()},
                                      std::tuple{SheetColBreaks, &sheet.ColBreaks, sheet.MaxCol()}}) {
        Cursor c(map.value(key), "page breaks");
        while (!c.AtEnd())
            breaks->insert(int(c.Int(1, limit)));
    }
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
    if (length > MaxPayload)
        Damaged(QStringLiteral("length"));
    QByteArray payload(qsizetype(length), Qt::Uninitialized);
    uLongf size = length;
    const int rc = uncompress(reinterpret_cast<Bytef *>(payload.data()), &size,
                              reinterpret_cast<const Bytef *>(bytes.constData() + HeaderSize),
                              uLong(bytes.size() - HeaderSize));
    if (rc != Z_OK || size != length)
        Damaged(QStringLiteral("compression"));
    return payload;
}

}  // namespace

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
    const QByteArray payload = Uncompress(bytes);
    QCborParserError error;
    const QCborValue root = QCborValue::fromCbor(payload, &error);
    if (error.error != QCborError::NoError || !root.isMap())
        Damaged(QStringLiteral("CBOR"));
    const QCborMap map = root.toMap();
    TF1Workbook book;
    try {
        if (!map.value(BookFontName).isString())
            Damaged(QStringLiteral("font"));
        book.DefaultFontName = map.value(BookFontName).toString();
        book.DefaultFontSize = map.value(BookFontSize).toDouble();
        if (!(book.DefaultFontSize > 0 && book.DefaultFontSize <= 409))
            Damaged(QStringLiteral("font size"));
        book.FontCharSet = int(MapInt(map, BookCharSet, 0, 255, "charset"));
        Cursor options(map.value(BookOptions), "options");
        UnpackFlags(book.Options, OptionFlags(), options.Int(0, 0xFFFFFFF));
        book.Options.ShowHScrollBar = int(options.Int(0, 2));
        book.Options.ShowVScrollBar = int(options.Int(0, 2));
        book.Options.ShowSelections = int(options.Int(0, 2));
        Cursor sheets(map.value(BookSheets), "sheets");
        if (sheets.Size() < 1)
            Damaged(QStringLiteral("sheets"));
        book.RemoveAllSheets();
        while (!sheets.AtEnd())
            ReadSheet(sheets.Next(), book.AppendSheet(std::make_unique<TF1Sheet>()));
        book.SetActiveIndex(int(MapInt(map, BookActive, 0, book.SheetCount() - 1, "active sheet")));
    } catch (const EF1ReadError &) {
        throw;
    } catch (const EF1Error &e) {
        Damaged(e.Message());
    }
    return book;
}
