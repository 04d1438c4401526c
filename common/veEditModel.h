#pragma once

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

// The typing rules of the edit control, apart from any widget: what a key
// does to the text, the caret and the selection in each data format, and how
// the text is checked when the control is left.

enum TDataFormat { xdfNormal, xdfInteger, xdfNumber, xdfDate };

// Characters as the control receives them.
inline constexpr QChar KeyNull = QChar(0);
inline constexpr QChar KeyBackspace = QChar(8);
inline constexpr QChar KeyEnter = QChar(13);

// The part of a single-line edit the rules read and change. The caret is the
// selection start; positions count characters before them.
struct TveEditState
{
    QString Text;
    int SelStart = 0;
    int SelLength = 0;
    bool Modified = false;
};

// Filters one typed character in Format. Returns the character that goes on
// to the control to be inserted as usual, or KeyNull when the rule swallowed
// it. Posted receives characters to be typed again later, in order (the
// automatic zeros of months and days).
QChar FilterEditChar(TDataFormat Format, TveEditState &State, QChar Key, QList<QChar> &Posted);

// The Delete key: true when it is swallowed (always in the date format, where
// it clears the text when all of it is selected).
bool FilterEditDelete(TDataFormat Format, TveEditState &State);

// The check made when the focus leaves the control: completes a date,
// clears an integer or number that does not convert.
void CheckEditOnLeave(TDataFormat Format, TveEditState &State);

// Completes a typed date with the pattern "2002-01-01", keeps the year within
// 1901..2999, and falls back to Today when the text is no date. Changed tells
// whether padding or the fall-back changed the text.
QString CompleteEditDate(const QString &Text, bool &Changed, const QDate &Today);

// The typed edit of the administration windows (TKoEdit) follows the same
// rules with three differences: a year-and-month format without a day, a dash
// typed just before a dash moves over it, and completion reads a lone month
// or day digit as tens ("2004-1" is October, "2004-05-2" the 20th).
enum TEditDataFormat { edfNormal, edfInteger, edfNumber, edfDate, edfDateYYYYMM };

QChar FilterKoEditChar(TEditDataFormat Format, TveEditState &State, QChar Key, QList<QChar> &Posted);
bool FilterKoEditDelete(TEditDataFormat Format, TveEditState &State);
// A date is completed (and marked modified) whenever the text is not empty.
void CheckKoEditOnLeave(TEditDataFormat Format, TveEditState &State);
QString CompleteKoEditDate(const QString &Text, bool YearMonth, const QDate &Today);
