/*
 * Turns a note definition with marks into text with bracket pairs, and reads edited text back into
 * values. The link between the two is position alone: the i-th pair of a kind belongs to the i-th
 * mark of that kind in the definition, and Write, Numbers and GetPrintNoteText rely on this. Load
 * comes first, since it sets the definition and the saved text the later steps work from.
 * CheckNoteChange protects the positions by refusing edits that alter the text around the
 * brackets.
 */
#include "RpEntryNotes.h"

#include "DMConnUnt.h"
#include "RpColorCfgUnt.h"
#include "RpEntryMgrInfo.h"
#include "TextConvert.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

constexpr QChar NumberOpen = u'『', NumberClose = u'』', TextOpen = u'【', TextClose = u'】';

// The text with the contents of its bracket pairs taken out: what no edit
// may change. A missing close mark leaves the rest of the text in.
QStringList OutsideParts(const QString &text, QChar open, QChar close)
{
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype start = text.indexOf(open); start >= 0; start = text.indexOf(open, from)) {
        const qsizetype end = text.indexOf(close, start + 1);
        if (end < 0)
            break;
        parts << text.mid(from, start + 1 - from);
        // Goes on from the close mark, so the mark itself counts as fixed text. For "a『1』b" the
        // parts are "a『" and "』b", and they stay the same when 1 becomes 25.
        from = end;
    }
    parts << text.mid(from);
    return parts;
}

bool IsNoteNumber(const QString &content)
{
    const QString value = content.trimmed();
    double number = 0;
    return value.isEmpty() || value == QLatin1String("-") || TryStrToFloat(value, number);
}

// The number a 『』 entry stores: empty, "-" and other text store 0.
double NoteNumberValue(const QString &content)
{
    double number = 0;
    return TryStrToFloat(content.trimmed(), number) ? number : 0;
}

// The stored values by index (1..10) of one note table, as shown. The
// statement is prepared once: a unit's notes are read at every opening.
std::map<int, QString> StoredNotes(TDMConn &conn, const char *table, const TZBCellKey &key,
                                   const std::function<QString(const TDMStatement &)> &shown)
{
    // The table name is put in with arg because a placeholder can stand only for a value. The key
    // values must keep the order of the question marks.
    TDMStatement &rows =
        conn.OpenPrepared(QStringLiteral("select sIndex, sData from %1 where sClassID=? and sTBID=? and "
                                         "sZBID=? and sDWID=? and sFlag=? and sStartDate=? and "
                                         "sEndDate=?")
                              .arg(QLatin1String(table)),
                          {key.ClassID, key.TBID, key.ZBID, key.DWID, key.Flag, key.StartDate, key.EndDate});
    std::map<int, QString> values;
    while (rows.Next())
        values[rows.Int(0)] = shown(rows);
    // rows refers to a statement that outlives this call, so its reading is ended here before the
    // next use.
    rows.Finish();
    return values;
}

bool HoldsAnyMark(const QString &noteInfo, const std::array<const char16_t *, 10> &marks)
{
    for (const char16_t *mark : marks)
        if (noteInfo.contains(QString::fromUtf16(mark)))
            return true;
    return false;
}

// Puts each mark's value, between open and close, where the definition has the mark.
void FillMarks(QString &text, const std::array<const char16_t *, 10> &marks, const std::map<int, QString> &stored,
               QChar open, QChar close)
{
    for (int index = 1; index <= 10; ++index) {
        // An index without a stored row still gets an empty pair, so there is a place to type in.
        // With 5 stored under index 1, mark 1 becomes 『5』 and the mark itself is gone from the
        // text.
        const auto value = stored.find(index);
        const QString content = value == stored.end() ? QString() : value->second;
        text.replace(QString::fromUtf16(marks[index - 1]), open + content + close);
    }
}

// The mark index of the i-th pair: -1 beyond the marks the definition holds.
int PairIndex(const QVector<int> &order, qsizetype pair)
{
    return pair < order.size() ? order[pair] : -1;
}

} // namespace

QStringList BracketContents(const QString &text, QChar open, QChar close)
{
    // Pairs by count, not by nesting. The list gets one entry for each open mark, even an unclosed
    // one, so its indexes stay in line with the mark order: "『5』『』" gives "5" and an empty string.
    QList<qsizetype> closes;
    for (qsizetype at = text.indexOf(close); at >= 0; at = text.indexOf(close, at + 1))
        closes << at;
    QStringList contents;
    qsizetype i = 0;
    for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1), ++i)
        contents << (i < closes.size() && closes[i] > at ? text.mid(at + 1, closes[i] - at - 1) : QString());
    return contents;
}

QVector<int> OrderedNoteMarks(const QString &noteInfo, const std::array<const char16_t *, 10> &marks)
{
    // The map sorts by position in the text, not by index: a definition with mark 3 before mark 1
    // gives 3, 1. Absent marks are left out.
    std::map<qsizetype, int> byPosition;
    for (int index = 1; index <= 10; ++index) {
        const qsizetype at = noteInfo.indexOf(QString::fromUtf16(marks[index - 1]));
        if (at >= 0)
            byPosition[at] = index;
    }
    QVector<int> order;
    for (const auto &[position, index] : byPosition)
        order << index;
    return order;
}

TRpNoteChange CheckNoteChange(const QString &oldText, const QString &newText)
{
    // An edit inside 『』 lies outside 【】 and the other way round, so one of the two comparisons
    // differs even for a proper edit. The text is refused when both differ: going from 『1』【x】 to
    // 『2』【x】 keeps the number parts equal and passes.
    const bool outsideNumbers =
        OutsideParts(oldText, NumberOpen, NumberClose) != OutsideParts(newText, NumberOpen, NumberClose);
    const bool outsideTexts = OutsideParts(oldText, TextOpen, TextClose) != OutsideParts(newText, TextOpen, TextClose);
    if (outsideNumbers && outsideTexts)
        return TRpNoteChange::OutsideBrackets;
    const QStringList numbers = BracketContents(newText, NumberOpen, NumberClose);
    return std::all_of(numbers.cbegin(), numbers.cend(), IsNoteNumber) ? TRpNoteChange::Accepted
                                                                       : TRpNoteChange::NotANumber;
}

QString NoteChangeMessage(TRpNoteChange change)
{
    switch (change) {
    case TRpNoteChange::OutsideBrackets: return QStringLiteral("必须在 『』 或者 【】 内输入!");
    case TRpNoteChange::NotANumber: return QStringLiteral("在 『』 内只能录入数字!");
    case TRpNoteChange::Accepted: break;
    }
    return {};
}

QString GetPrintNoteText(const QString &noteInfo, const QString &noteText)
{
    QString result = noteInfo;
    // Without note text the definition comes back with its marks still in it.
    if (noteText.isEmpty())
        return result;
    const QVector<int> numberOrder = OrderedNoteMarks(noteInfo, NumberNoteMarks);
    const QStringList numbers = BracketContents(noteText, NumberOpen, NumberClose);
    // Stops at the shorter list: surplus pairs are dropped and surplus marks stay as they are.
    // With mark 2 first in the definition, the first pair replaces mark 2.
    for (qsizetype i = 0; i < numbers.size() && i < numberOrder.size(); ++i)
        result.replace(QString::fromUtf16(NumberNoteMarks[numberOrder[i] - 1]),
                       QLatin1Char(' ') + numbers[i].trimmed() + QLatin1Char(' '));
    const QVector<int> textOrder = OrderedNoteMarks(noteInfo, TextNoteMarks);
    const QStringList texts = BracketContents(noteText, TextOpen, TextClose);
    for (qsizetype i = 0; i < texts.size() && i < textOrder.size(); ++i)
        result.replace(QString::fromUtf16(TextNoteMarks[textOrder[i] - 1]), texts[i]);
    return result;
}

bool TRpEntryNotes::ReadsStored(const QString &noteInfo)
{
    return HoldsAnyMark(noteInfo, NumberNoteMarks) || HoldsAnyMark(noteInfo, TextNoteMarks);
}

void TRpEntryNotes::Load(TDMConn &conn, const QString &noteInfo, const TZBCellKey &key)
{
    FNoteInfo = noteInfo;
    NoteText = noteInfo;
    if (HoldsAnyMark(noteInfo, NumberNoteMarks))
        FillMarks(NoteText, NumberNoteMarks,
                  StoredNotes(conn, "Rp_SJ_NoteFloat", key,
                              [](const TDMStatement &row) {
                                  const double value = row.Figure(1); // NaN: NULL, shown empty like zero
                                  return std::isnan(value) ? QString() : TRpEntryMgrInfo::FigureText(value);
                              }),
                  NumberOpen, NumberClose);
    // Asks the definition and not NoteText, which by now may hold loaded numbers.
    if (HoldsAnyMark(noteInfo, TextNoteMarks))
        FillMarks(NoteText, TextNoteMarks,
                  StoredNotes(conn, "Rp_SJ_NoteText", key,
                              [](const TDMStatement &row) {
                                  const QString text = row.Text(1);
                                  return text == QLatin1String("0") ? QString() : text;
                              }),
                  TextOpen, TextClose);
    // The loaded text becomes the base for Changed and for the comparisons in Write.
    FSavedText = NoteText;
}

void TRpEntryNotes::Write(TDMRp &rp, const TZBCellKey &key) const
{
    if (NoteText.isEmpty())
        return;
    const QVector<int> numberOrder = OrderedNoteMarks(FNoteInfo, NumberNoteMarks);
    const QStringList numbers = BracketContents(NoteText, NumberOpen, NumberClose);
    const QStringList savedNumbers = BracketContents(FSavedText, NumberOpen, NumberClose);
    // A copy, since Col is set below to the index of the mark the value belongs to.
    TZBCellKey note = key;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        // Compares with the text as loaded or last saved, trimmed, so added blanks alone cause no
        // write. A number that was cleared does get written, as 0.
        if (i < savedNumbers.size() && numbers[i].trimmed() == savedNumbers[i].trimmed())
            continue;
        note.Col = PairIndex(numberOrder, i);
        // The throw stops at the first failure, with earlier values already written; the caller's
        // transaction has to undo them.
        if (!rp.WriteNoteFigure(note, NoteNumberValue(numbers[i])))
            throw EDatabaseError(rp.Conn()->LastErrorText().toStdString());
    }
    const QVector<int> textOrder = OrderedNoteMarks(FNoteInfo, TextNoteMarks);
    const QStringList texts = BracketContents(NoteText, TextOpen, TextClose);
    const QStringList savedTexts = BracketContents(FSavedText, TextOpen, TextClose);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Texts are compared untrimmed, so a blank added or removed is stored.
        if (i < savedTexts.size() && texts[i] == savedTexts[i])
            continue;
        note.Col = PairIndex(textOrder, i);
        if (!rp.WriteNoteText(note, texts[i]))
            throw EDatabaseError(rp.Conn()->LastErrorText().toStdString());
    }
}

std::array<double, 10> TRpEntryNotes::Numbers() const
{
    // All ten start at 0, so marks the definition lacks need no handling. With the order 3, 1 the
    // first pair lands in values[2].
    std::array<double, 10> values{};
    const QVector<int> order = OrderedNoteMarks(FNoteInfo, NumberNoteMarks);
    const QStringList numbers = BracketContents(NoteText, NumberOpen, NumberClose);
    for (qsizetype i = 0; i < numbers.size() && i < order.size(); ++i)
        values[order[i] - 1] = NoteNumberValue(numbers[i]);
    return values;
}
