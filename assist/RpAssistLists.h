#pragma once
// The list fields of the wizards' export records: comma-delimited text, an
// item that holds a comma, a blank or a quote in double quotes; ids and
// names of parallel lists belong together by position.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One entry of the id and name lists a run goes over.
struct TRpCheckItem
{
    qint32 ID = 0;
    QString Name;
};
using TRpCheckItems = std::vector<TRpCheckItem>;

struct TRpCheckPeriod
{
    QDate StartDate;
    QDate EndDate;
};
using TRpCheckPeriods = std::vector<TRpCheckPeriod>;

// The items of a list text, split at commas outside quotes only (a unit name
// with a blank stays whole); doubled quotes inside quotes are one quote.
// Blanks around an unquoted item are dropped. Empty text: no items.
QStringList SplitAssistList(const QString &text);

// The ids of a list, each a whole decimal integer; empty when one is not.
std::optional<std::vector<qint32>> AssistListIds(const QStringList &items);

// An id list with its parallel name list; empty when an id is no integer or
// the two lists differ in length.
std::optional<TRpCheckItems> ReadCheckItems(const QString &ids, const QString &names);
// The periods of a start and a parallel end list of yyyy-MM-dd dates; empty
// when there is none, a date does not read or the lists differ in length.
std::optional<TRpCheckPeriods> ReadCheckPeriods(const QString &startDates, const QString &endDates);
