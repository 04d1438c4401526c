#include "veReadBdyFile.h"

#include "GbkCodec.h"
#include "TF1Book.h"
#include "TempletDesignInfo.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The sections in the order the file lists them; each runs up to the next
// one of this list, wherever that stands in the file.
constexpr std::array kMarkers = {".表名",   ".宾栏",   ".主栏", ".注释",   ".行校核", ".列校核",
                                 ".行列校", ".表间校", ".算法", ".页行数", ".页栏数", ".结束"};
enum Section {
    SecName,
    SecHead,
    SecRowHeads,
    SecNotes,
    SecRowCheck,
    SecColCheck,
    SecRowColCheck,
    SecInterTableCheck,
    SecAlgorithm,
    SectionCount = int(kMarkers.size())
};

// Box-drawing characters in GBK. The first nine draw a line at a cell's
// right edge; every one of them is dropped from cell texts.
constexpr const char *kBar = "\xA9\xA6";       // │
constexpr const char *kRule = "\xA9\xA4";      // ─
constexpr const char *kHeavyRule = "\xA9\xA5"; // ━
constexpr std::array kEdgeChars = {kBar,       "\xA9\xC0", "\xA9\xD0", "\xA9\xC8", "\xA9\xB0",
                                   "\xA9\xE0", "\xA9\xB1", "\xA9\xC9", kHeavyRule};
// A rule under a cell lies within the three bytes before its right edge.
constexpr std::array<qsizetype, 2> kRuleOffsets = {3, 2};

const QString kFormatError = u"文件格式有错误,不能导入(若要继续，请先用记事本修改其格式)!"_s;

constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kBlack = 0;

// A line of GBK bytes that knows where its characters start, so that a
// two-byte character is matched only where it begins. Positions count bytes
// from 0; every access is checked against the line's length.
class GbkLine
{
public:
    explicit GbkLine(QByteArray bytes) : FBytes(std::move(bytes)), FStarts(FBytes.size(), false)
    {
        for (qsizetype pos = 0; pos < FBytes.size(); pos += CharLength(pos))
            FStarts[pos] = true;
    }

    qsizetype Size() const { return FBytes.size(); }

    bool CharAt(qsizetype pos, const char *ch) const
    {
        return pos >= 0 && pos + 1 < Size() && FStarts[pos] && FBytes[pos] == ch[0] && FBytes[pos + 1] == ch[1];
    }
    bool EdgeCharAt(qsizetype pos) const
    {
        return std::any_of(kEdgeChars.begin(), kEdgeChars.end(), [&](const char *ch) { return CharAt(pos, ch); });
    }
    bool BoxCharAt(qsizetype pos) const { return EdgeCharAt(pos) || CharAt(pos, kRule); }

    std::vector<qsizetype> Find(const char *ch) const
    {
        std::vector<qsizetype> found;
        for (qsizetype pos = 0; pos < Size(); ++pos)
            if (CharAt(pos, ch))
                found.push_back(pos);
        return found;
    }

    // The characters lying wholly in [from, to), box-drawing ones left out.
    QString Chars(qsizetype from, qsizetype to) const
    {
        from = std::max<qsizetype>(from, 0);
        to = std::min(to, Size());
        QByteArray text;
        for (qsizetype pos = from; pos < to; ++pos) {
            if (!FStarts[pos])
                continue;
            const int length = CharLength(pos);
            if (pos + length <= to && !BoxCharAt(pos))
                text.append(FBytes.constData() + pos, length);
        }
        return FromGbk(text);
    }

private:
    int CharLength(qsizetype pos) const
    {
        const auto lead = uchar(FBytes[pos]);
        return lead >= 0x81 && lead <= 0xFE && pos + 1 < Size() ? 2 : 1;
    }

    QByteArray FBytes;
    std::vector<bool> FStarts;
};

// A section's lines without those that are blank.
std::vector<QByteArray> SectionLines(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    std::vector<QByteArray> lines;
    if (to <= from)
        return lines;
    for (QByteArray line : bytes.mid(from, to - from).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.push_back(line);
    }
    return lines;
}

QString JoinLines(const std::vector<QByteArray> &lines)
{
    QStringList texts;
    for (const QByteArray &line : lines)
        texts.append(FromGbk(line));
    return texts.join(u"\r\n"_s);
}

bool IsBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString TrimLineBreaks(QString text)
{
    while (text.startsWith(u'\n'))
        text.remove(0, 1);
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

TF1CellFormat HeadCellFormat()
{
    TF1CellFormat format;
    format.SetPatternStyle(1);
    format.SetPatternFG(kWhite);
    format.SetPatternBG(kWhite);
    format.SetFontName(u"宋体"_s);
    format.SetFontSize(9);
    format.SetFontBold(true);
    format.SetFontColor(kBlack);
    format.SetAlignHorizontal(F1HAlignCenter);
    format.SetWordWrap(false);
    format.SetAlignVertical(F1VAlignCenter);
    return format;
}

void SetBorder(TF1CellFormat &format, int side, bool drawn)
{
    format.SetBorderStyle(side, drawn ? F1LineThin : F1LineNone);
    format.SetBorderColor(side, drawn ? kBlack : kWhite);
}

} // namespace

bool TveReadBdyFile::Refuse(const QString &message)
{
    FErrorText = message;
    return false;
}

bool TveReadBdyFile::ReadFile(const QString &fileName)
{
    FileName = fileName;
    FErrorText.clear();
    // The base name, so that a dot in a folder name does not cut the number.
    TableNo = QFileInfo(fileName).fileName().section(u'.', 0, 0).toInt();
    QFile file(fileName);
    if (!file.exists())
        return Refuse(u"文件"_s + fileName + u"不存在！"_s);
    if (!file.open(QIODevice::ReadOnly))
        return Refuse(u"文件"_s + fileName + u"不能读取："_s + file.errorString());
    if (!Parse(file.readAll()))
        return false;
    Draw();
    return true;
}

bool TveReadBdyFile::Parse(const QByteArray &bytes)
{
    std::array<qsizetype, SectionCount> markerAt{};
    std::array<qsizetype, SectionCount> textAt{};
    for (int section = 0; section < SectionCount; ++section) {
        const QByteArray marker = ToGbk(QString::fromUtf8(kMarkers[section]));
        markerAt[section] = bytes.indexOf(marker);
        if (markerAt[section] < 0)
            return Refuse(kFormatError);
        textAt[section] = markerAt[section] + marker.size();
    }
    const auto lines = [&](int section) { return SectionLines(bytes, textAt[section], markerAt[section + 1]); };

    std::vector<QByteArray> name = lines(SecName);
    if (name.size() > 1)
        name.pop_back();
    TableName = JoinLines(name).trimmed();
    Notes = JoinLines(lines(SecNotes));
    RowCheck = JoinLines(lines(SecRowCheck));
    ColCheck = JoinLines(lines(SecColCheck));
    RowColCheck = JoinLines(lines(SecRowColCheck));
    InterTableCheck = JoinLines(lines(SecInterTableCheck));
    Algorithm = JoinLines(lines(SecAlgorithm));

    if (!ParseHead(lines(SecHead)))
        return false;
    ParseRowHeads(lines(SecRowHeads));
    if (FRowHeads.size() > size_t(MaxLines))
        return Refuse(u"表格超过%1行或%1列，不能导入！"_s.arg(MaxLines));
    HeaderRows = int(FHead.size());
    FixedCols = 2;
    DataCols = int(FWidth.size()) - FixedCols;
    RowItems = int(FRowHeads.size());
    return true;
}

// The column head: the section's first line is skipped, the second gives the
// drawing's width, and from there on each line is one grid row. The bars of
// the last line mark where the columns end.
bool TveReadBdyFile::ParseHead(const std::vector<QByteArray> &sectionLines)
{
    if (sectionLines.size() < 2)
        return Refuse(kFormatError);
    const qsizetype width = sectionLines[1].size();
    std::vector<GbkLine> drawing;
    for (size_t k = 1; k < sectionLines.size(); ++k)
        drawing.emplace_back(sectionLines[k]);
    if (drawing.size() > size_t(MaxLines))
        return Refuse(u"表格超过%1行或%1列，不能导入！"_s.arg(MaxLines));

    // A last line without a closing bar still closes its last column.
    const GbkLine last(sectionLines.back() + kBar);
    std::vector<qsizetype> starts;
    std::vector<qsizetype> edges; // the first byte of each column's closing bar
    for (qsizetype bar : last.Find(kBar)) {
        if (bar > width)
            break;
        starts.push_back(edges.empty() ? 0 : edges.back() + 2);
        edges.push_back(bar);
    }
    if (edges.size() < 3)
        return Refuse(kFormatError);
    if (edges.size() > size_t(MaxLines))
        return Refuse(u"表格超过%1行或%1列，不能导入！"_s.arg(MaxLines));
    edges.back() += 2;
    FWidth.clear();
    for (size_t n = 0; n < edges.size(); ++n)
        FWidth.push_back(int(edges[n] - starts[n] + 1));

    FHead.assign(drawing.size(), HeadRow(edges.size()));
    for (size_t k = 0; k < drawing.size(); ++k) {
        const bool lastLine = k + 1 == drawing.size();
        for (size_t n = 0; n < edges.size(); ++n) {
            HeadCell &cell = FHead[k][n];
            const qsizetype edge = edges[n];
            cell.Text = drawing[k].Chars(starts[n], edge);
            if (lastLine || n + 1 == edges.size()) {
                cell.VLine = true;
            } else {
                cell.VLine = drawing[k].EdgeCharAt(edge);
            }
            if (lastLine) {
                cell.HLine = true;
            } else {
                const GbkLine &below = drawing[k + 1];
                cell.HLine = std::any_of(kRuleOffsets.begin(), kRuleOffsets.end(), [&](qsizetype offset) {
                    return below.CharAt(edge - offset, kRule) || below.CharAt(edge - offset, kHeavyRule);
                });
            }
        }
    }

    // Rule lines and blank lines give no row.
    std::erase_if(FHead, [](const HeadRow &row) {
        QString joined;
        for (const HeadCell &cell : row)
            joined += cell.Text;
        return IsBlank(joined);
    });
    // The last line (the column numbers) moves up over the line before it.
    if (FHead.size() >= 2)
        FHead.erase(FHead.end() - 2);
    if (FHead.empty())
        return Refuse(kFormatError);
    return true;
}

// Row heads: the lines with a bar and no rule. Of a line with more than two
// bars only the part behind the last but two is read: the name up to the
// next bar, the code behind it up to the closing bar.
void TveReadBdyFile::ParseRowHeads(const std::vector<QByteArray> &sectionLines)
{
    FRowHeads.clear();
    for (const QByteArray &bytes : sectionLines) {
        const GbkLine line(bytes);
        const std::vector<qsizetype> bars = line.Find(kBar);
        if (bars.empty() || !line.Find(kRule).empty())
            continue;
        const size_t cut = bars.size() > 2 ? bars.size() - 2 : 0;
        const qsizetype nameFrom = cut > 0 ? bars[cut - 1] + 2 : 0;
        const qsizetype nameBar = bars[cut];
        FRowHeads.push_back({line.Chars(nameFrom, nameBar), line.Chars(nameBar + 2, line.Size() - 2)});
    }
}

void TveReadBdyFile::Draw()
{
    TF1Book &book = *Book;
    // A fresh sheet: nothing of the layout before is left behind.
    book.InsertSheets(1, 1);
    book.DeleteSheets(2, 1);
    book.SetRowHeight(1, MaxLines, 400, true);
    DrawHead();
    book.SetMaxCol(int(FWidth.size()));
    book.SetMaxRow(HeaderRows + RowItems);
    if (HeaderRows > 1)
        book.SetRowHeight(1, HeaderRows - 1, 260, false);
    DrawRowHeads();
    book.SetTopRow(1);
    book.SetLeftCol(1);
    MergeRuns();
    book.SetActiveCell(1, 1);
}

void TveReadBdyFile::DrawHead()
{
    TF1Book &book = *Book;
    const int cols = int(FWidth.size());
    for (int col = 1; col <= cols; ++col)
        book.SetColWidth(col, std::min(FWidth[col - 1] * 250, F1MaxColWidth));
    for (int row = 1; row <= HeaderRows; ++row) {
        for (int col = 1; col <= cols; ++col) {
            const HeadCell &cell = FHead[row - 1][col - 1];
            TF1CellFormat format = HeadCellFormat();
            SetBorder(format, F1BorderLeft, col == 1 || FHead[row - 1][col - 2].VLine);
            SetBorder(format, F1BorderRight, cell.VLine);
            SetBorder(format, F1BorderTop, row == 1 || FHead[row - 2][col - 1].HLine);
            SetBorder(format, F1BorderBottom, cell.HLine);
            book.SetCellFormat(TF1Range::Cell(row, col), format);
            book.SetText(row, col, cell.Text);
        }
    }
}

void TveReadBdyFile::DrawRowHeads()
{
    TF1Book &book = *Book;
    TF1CellFormat format = HeadCellFormat();
    for (int side : {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight})
        SetBorder(format, side, true);
    for (int n = 0; n < RowItems; ++n) {
        const int row = HeaderRows + 1 + n;
        book.SetCellFormat(TF1Range{row, 1, row, 2}, format);
        book.SetText(row, 1, FRowHeads[n].Name);
        book.SetText(row, 2, FRowHeads[n].Code);
    }
}

// Head cells not parted by a rule merge, down each column, into one cell
// holding their texts one per line. The row heads all have rules, so runs
// only form within the head. The name column keeps its texts' spaces (they
// indent); the other columns are trimmed.
void TveReadBdyFile::MergeRuns()
{
    TF1Book &book = *Book;
    TF1CellFormat format;
    for (int side : {F1BorderTop, F1BorderBottom, F1BorderLeft})
        format.SetBorderStyle(side, F1LineThin);
    for (int side :
         {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight, F1BorderInsideVertical, F1BorderInsideHorizontal})
        format.SetBorderColor(side, kBlack);
    format.SetAlignVertical(F1VAlignCenter);
    format.SetMergeCells(true);
    format.SetWordWrap(true);

    const int cols = int(FWidth.size());
    for (int col = 1; col <= cols; ++col) {
        const bool nameCol = col == 1;
        const bool fixedCol = col <= FixedCols;
        format.SetAlignHorizontal(nameCol ? F1HAlignLeft : F1HAlignCenter);
        int first = 1;
        QStringList pieces;
        for (int row = 1; row <= HeaderRows; ++row) {
            const HeadCell &cell = FHead[row - 1][col - 1];
            const QString &text = cell.Text;
            pieces.append(IsBlank(text) ? QString() : fixedCol ? text : text.trimmed());
            if (!cell.HLine && row < HeaderRows)
                continue;
            if (row > first) {
                QString joined = pieces.join(u'\n');
                joined = nameCol ? TrimLineBreaks(joined) : joined.trimmed();
                book.SetCellFormat(TF1Range{first, col, row, col}, format);
                // The merged cell holds every text; none stays hidden under it.
                book.ClearRange(first + 1, col, row, col, F1ClearValues);
                book.SetText(first, col, joined);
            }
            first = row + 1;
            pieces.clear();
        }
    }
}

QString BdyFormulaText(QString text)
{
    text = text.trimmed();
    // Again from the start after each change, so "...." ends as "..".
    while (text.contains(u"..."_s))
        text.replace(u"..."_s, u".."_s);
    for (const QString &mark : {u"N:"_s, u"W:"_s, u",#"_s})
        text.remove(mark);
    return text;
}

void TakeBdyTable(const TveReadBdyFile &reader, TempletDesignInfo &info)
{
    info.FixedRows = reader.HeaderRows;
    info.FixedCols = reader.FixedCols;
    info.DataRows = reader.RowItems;
    info.DataCols = reader.DataCols;
    info.RowIDStartRow = info.ColIDStartRow = info.FixedRows;
    info.RowIDStartCol = info.ColIDStartCol = info.FixedCols;
    info.ZBID = reader.TableNo;
    info.Name = reader.TableName.trimmed();
    info.NoteText = reader.Notes;
    info.RowCheck = BdyFormulaText(reader.RowCheck);
    info.ColCheck = BdyFormulaText(reader.ColCheck);
    info.CellCheck = BdyFormulaText((reader.RowColCheck + u"\r\n"_s + reader.InterTableCheck).trimmed());
    info.CellCalc = BdyFormulaText(reader.Algorithm);
}
