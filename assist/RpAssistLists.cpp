/*
 * Reads the comma-delimited list fields of the export records into typed lists. SplitAssistList
 * cuts the text into items, AssistListIds turns items into numbers, and the two Read functions
 * pair parallel lists by position. One bad item or a difference in length rejects the whole
 * result, so no pair is ever shifted.
 */
#include "RpAssistLists.h"

namespace {
const QChar Delimiter = QLatin1Char(',');
const QChar Quote = QLatin1Char('"');
} // namespace

QStringList SplitAssistList(const QString &text)
{
    QStringList items;
    // Blank text gives no items, whereas a pair of quotes alone gives one empty item.
    if (text.trimmed().isEmpty())
        return items;
    QString item;
    bool quoted = false;    // inside quotes
    bool wasQuoted = false; // the item had quotes: its blanks are its own
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // Two quotes in a row inside quotes add one and skip the second: "A ""B"", C" reads as
            // the single item A "B", C.
            if (ch != Quote)
                item += ch;
            else if (i + 1 < text.size() && text[i + 1] == Quote)
                item += Quote, ++i;
            else
                quoted = false;
        } else if (ch == Quote) {
            quoted = wasQuoted = true;
        } else if (ch == Delimiter) {
            items << (wasQuoted ? item : item.trimmed());
            item.clear();
            // Until this reset, text between a closing quote and the next comma is dropped.
            wasQuoted = false;
        } else if (!wasQuoted) {
            item += ch;
        }
    }
    // The last item has no comma after it. A trailing comma therefore adds an empty item, which
    // AssistListIds rejects.
    items << (wasQuoted ? item : item.trimmed());
    return items;
}

std::optional<std::vector<qint32>> AssistListIds(const QStringList &items)
{
    std::vector<qint32> ids;
    ids.reserve(size_t(items.size()));
    for (const QString &item : items) {
        bool ok = false;
        const qint32 id = item.toInt(&ok);
        if (!ok)
            return std::nullopt;
        ids.push_back(id);
    }
    return ids;
}

std::optional<TRpCheckItems> ReadCheckItems(const QString &ids, const QString &names)
{
    const auto numbers = AssistListIds(SplitAssistList(ids));
    const QStringList nameList = SplitAssistList(names);
    if (!numbers || numbers->size() != size_t(nameList.size()))
        return std::nullopt;
    TRpCheckItems items;
    for (size_t i = 0; i < numbers->size(); ++i)
        items.push_back({(*numbers)[i], nameList[qsizetype(i)]});
    return items;
}

std::optional<TRpCheckPeriods> ReadCheckPeriods(const QString &startDates, const QString &endDates)
{
    const QStringList starts = SplitAssistList(startDates), ends = SplitAssistList(endDates);
    // At least one period is required because callers take the front of the list; ReadCheckItems
    // accepts two empty lists.
    if (starts.isEmpty() || starts.size() != ends.size())
        return std::nullopt;
    TRpCheckPeriods periods;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const QDate start = QDate::fromString(starts[i], Qt::ISODate), end = QDate::fromString(ends[i], Qt::ISODate);
        if (!start.isValid() || !end.isValid())
            return std::nullopt;
        periods.push_back({start, end});
    }
    return periods;
}
