/*
 * Applies the typing and leaving rules to a plain TveEditState, with no widget involved. Entry
 * points for two format enums choose a rule and share the helpers below. A key in a number format
 * is just accepted or refused, while the date filter edits the state itself: it adds a dash, or
 * corrects the digit and then overwrites a character. A character that is returned still has to be
 * inserted by the caller, after the changed state has been applied, because a zero may have been
 * put before it. On leaving, numbers that do not convert are cleared and dates are completed.
 */
#include "veEditModel.h"

#include "TextConvert.h"

namespace {

// ASCII digits only; QChar::isDigit would also accept digits of other scripts.
bool IsDigit(QChar Ch)
{
    return Ch >= u'0' && Ch <= u'9';
}

// A character of the text by 1-based position, null when there is none.
QChar CharAt(const QString &Text, int Position)
{
    return Position >= 1 && Position <= Text.size() ? Text.at(Position - 1) : KeyNull;
}

// The month of a date text: characters 6-7 as a number, 0 when they are none.
int MonthOf(const QString &Text)
{
    return StrToIntDef(Text.mid(5, 2), 0);
}

bool IsLeapYearOf(const QString &Text)
{
    int32_t year = 0;
    // A year that does not convert counts as no leap year, which caps February at 28.
    return TryStrToInt(Text.left(4), year) && QDate::isLeapYear(year);
}

// The shape of a date text: a full date, or a year and month; and whether a
// dash typed before a dash moves the caret over it.
struct TDateShape
{
    bool FullDate = true;
    bool DashSkips = false;
};

void ClearText(TveEditState &State)
{
    State.Text.clear();
    State.SelStart = 0;
    State.SelLength = 0;
    State.Modified = true;
}

bool WholeTextSelected(const TveEditState &State)
{
    return !State.Text.isEmpty() && State.SelStart == 0 && State.SelLength == State.Text.size();
}

QChar FilterSigned(const TveEditState &State, QChar Key, bool AllowDot)
{
    // A minus fits only at the front, before text that has no sign yet or over a selection
    // starting there. In "-5" with the caret at 0 a second minus is refused.
    const bool minusAllowed =
        State.SelStart == 0 && (State.SelLength > 0 || State.Text.isEmpty() || !State.Text.startsWith(u'-'));
    if (Key == KeyBackspace || Key == KeyEnter || IsDigit(Key))
        return Key;
    if (Key == u'-' && minusAllowed)
        return Key;
    // A second point is refused even when the first one is selected.
    if (Key == u'.' && AllowDot && !State.Text.contains(u'.'))
        return Key;
    return KeyNull;
}

// Step 6 of the date rules: corrections by caret position before the digit
// is written.
QChar CorrectDateDigit(TveEditState &State, int P, QChar K, bool FullDate)
{
    const QString &text = State.Text;
    const int L = text.size();
    // P characters precede the caret. On "2004-" a 5 cannot start a month, so the zero goes into
    // the text and the 5 is returned to follow it: "2004-05". The next two branches keep months
    // within 01..12: after a 1, units above 2 become 2, and after a 0, another 0 becomes 1. Enter
    // compares below every digit, so no branch changes it.
    if (P == 5 && K > u'1' && L == 5) {
        State.Text += u'0';
        State.SelStart = State.Text.size();
    } else if (P == 6 && K > u'2' && L > 5 && CharAt(text, 6) > u'0')
        K = u'2';
    else if (P == 6 && K == u'0' && L > 5 && CharAt(text, 6) == u'0')
        K = u'1';
    else if (!FullDate)
        return K;
    else if (P == 8 && K > u'3' && L == 8) {
        State.Text += u'0';
        State.SelStart = State.Text.size();
    } else if (P == 8 && K == u'3' && MonthOf(text) == 2)
        K = u'2';
    else if (P == 9 && L > 8 && CharAt(text, 9) > u'1') {
        // Units need a cap only after a tens digit of 2 or more: on "2003-02-2" a 9 becomes 8, on
        // "2004-02-2" it stays 9.
        if (text.mid(5, 2) == QLatin1String("02") && !IsLeapYearOf(text) && K > u'8')
            K = u'8';
        if (CharAt(text, 9) == u'3') {
            // After a 3 these months allow 31; in the others the units become 0, so "2004-04-3"
            // and a 1 give the 30th.
            static const QList<int> longMonths = {1, 3, 5, 7, 8, 10, 12};
            if (longMonths.contains(MonthOf(text))) {
                if (K > u'1')
                    K = u'1';
            } else if (K > u'0')
                K = u'0';
        }
    }
    return K;
}

// Step 7: digits overwrite the character under the caret, skipping dashes.
QChar OverwriteDateDigit(TveEditState &State, QChar K, bool FullDate)
{
    const int c = State.SelStart;
    // A caret at the end has no character to overwrite, so the digit goes back to be inserted.
    if (K == KeyNull || K == KeyBackspace || K == KeyEnter || c >= State.Text.size())
        return K;
    // i is the 1-based position to write. A caret before a dash goes one further: in "2004-11" at
    // caret 4, i is 6 and a 0 gives "2004-01".
    int i = (c == 4 || (FullDate && c == 7)) ? c + 2 : c + 1;
    // A digit too large for the tens moves to the units behind a zero: a 5 at caret 5 of "2004-11"
    // gives "2004-05" with the caret at 7.
    if (i == 6 && K > u'1') {
        State.Text[5] = u'0';
        i = 7;
    } else if (FullDate && i == 9 && K > u'3') {
        State.Text[8] = u'0';
        i = 10;
    }
    // After that zero the units may not exist yet: "2004-1" has six characters and i is 7, so the
    // digit is appended.
    if (i > State.Text.size())
        State.Text += K;
    else
        State.Text[i - 1] = K;
    State.Modified = true;
    State.SelStart = i;
    State.SelLength = 0;
    return KeyNull;
}

QChar FilterDate(TveEditState &State, QChar K, QList<QChar> &Posted, TDateShape Shape = {})
{
    // Backspace erases only a fully selected date. Otherwise it moves the caret left or just drops
    // the selection, and the digits stay to be overtyped.
    if (K == KeyBackspace && WholeTextSelected(State)) {
        ClearText(State);
        return K;
    }
    // Only the caret moves here; the dash itself is swallowed by the digit test below.
    if (Shape.DashSkips && K == u'-' && State.SelStart < State.Text.size()
        && (State.SelStart == 4 || (Shape.FullDate && State.SelStart == 7)))
        ++State.SelStart;
    if (K == KeyBackspace && State.SelStart > 0 && State.SelLength == 0)
        --State.SelStart;
    State.SelLength = 0;
    if (K != KeyEnter && !IsDigit(K))
        return KeyNull;

    const int p = State.SelStart;
    if (p == State.Text.size() && (p == 4 || (Shape.FullDate && p == 7))) {
        // The year or the month is complete: the dash comes by itself, and a
        // digit that cannot start a month or day gets its zero first.
        State.Text += u'-';
        State.Modified = true;
        // On "2004" a 5 leaves "2004-" and posts 0 and then 5, which give "2004-05" once typed
        // again.
        if ((p == 4 && K > u'1') || (p == 7 && K > u'3'))
            Posted.append(u'0');
        // No day in February starts with 3, so after "2004-02" a 3 is posted as 2.
        if (p == 7 && K == u'3' && MonthOf(State.Text) == 2)
            K = u'2';
        // Enter adds the dash and goes no further: it is neither posted nor returned.
        if (K != KeyEnter)
            Posted.append(K);
        State.SelStart = State.Text.size();
        return KeyNull;
    }
    return OverwriteDateDigit(State, CorrectDateDigit(State, p, K, Shape.FullDate), Shape.FullDate);
}

// An integer or number text that does not convert is cleared.
void ClearIfNotNumber(TveEditState &State, bool Float)
{
    // The converted values are discarded; only success counts. The key filter lets unfinished text
    // such as a lone minus stand, so this test waits until the focus leaves.
    int32_t integer = 0;
    double number = 0;
    if (Float ? !TryStrToFloat(State.Text, number) : !TryStrToInt(State.Text, integer))
        ClearText(State);
}

} // namespace

QChar FilterEditChar(TDataFormat Format, TveEditState &State, QChar Key, QList<QChar> &Posted)
{
    switch (Format) {
    case xdfNormal: return Key;
    case xdfInteger: return FilterSigned(State, Key, false);
    case xdfNumber: return FilterSigned(State, Key, true);
    case xdfDate: return FilterDate(State, Key, Posted);
    }
    return Key;
}

bool FilterEditDelete(TDataFormat Format, TveEditState &State)
{
    if (Format != xdfDate)
        return false;
    // Delete is swallowed even when nothing is cleared, so it cannot remove a dash or shift the
    // digits behind it.
    if (WholeTextSelected(State))
        ClearText(State);
    return true;
}

void CheckEditOnLeave(TDataFormat Format, TveEditState &State)
{
    if (State.Text.isEmpty())
        return;
    if (Format == xdfDate) {
        bool changed = false;
        State.Text = CompleteEditDate(State.Text, changed, QDate::currentDate());
        if (changed)
            State.Modified = true;
    } else if (Format == xdfInteger || Format == xdfNumber) {
        ClearIfNotNumber(State, Format == xdfNumber);
    }
}

QString CompleteEditDate(const QString &Text, bool &Changed, const QDate &Today)
{
    static const QString pattern = QStringLiteral("2002-01-01");
    Changed = false;
    QString result = Text;
    if (Text.size() < pattern.size()) {
        // The tail comes from the same position of the pattern: "2004-05" gains "-01", while
        // "2004-1" gains "1-01" and becomes November.
        result = Text + pattern.mid(Text.size());
        Changed = true;
    }
    QDate date;
    if (TryStrToDate(result, date)) {
        // Only the year is replaced; month and day stay, so 1850-03-04 becomes 1901-03-04.
        if (date.year() <= 1900)
            result = QStringLiteral("1901") + result.mid(4, 6);
        else if (date.year() > 3000)
            result = QStringLiteral("2999") + result.mid(4, 6);
    } else {
        result = DateToStr(Today);
        Changed = true;
    }
    return result;
}

QChar FilterKoEditChar(TEditDataFormat Format, TveEditState &State, QChar Key, QList<QChar> &Posted)
{
    switch (Format) {
    case edfNormal: return Key;
    case edfInteger: return FilterSigned(State, Key, false);
    case edfNumber: return FilterSigned(State, Key, true);
    // The flags are FullDate and DashSkips. Without FullDate no second dash is added and the day
    // corrections are skipped.
    case edfDate: return FilterDate(State, Key, Posted, {true, true});
    case edfDateYYYYMM: return FilterDate(State, Key, Posted, {false, true});
    }
    return Key;
}

bool FilterKoEditDelete(TEditDataFormat Format, TveEditState &State)
{
    // Number formats go as xdfNormal, since only dates treat Delete specially.
    return FilterEditDelete(Format == edfDate || Format == edfDateYYYYMM ? xdfDate : xdfNormal, State);
}

void CheckKoEditOnLeave(TEditDataFormat Format, TveEditState &State)
{
    if (State.Text.isEmpty())
        return;
    if (Format == edfDate || Format == edfDateYYYYMM) {
        State.Text = CompleteKoEditDate(State.Text, Format == edfDateYYYYMM, QDate::currentDate());
        State.Modified = true;
    } else if (Format == edfInteger || Format == edfNumber) {
        ClearIfNotNumber(State, Format == edfNumber);
    }
}

QString CompleteKoEditDate(const QString &Text, bool YearMonth, const QDate &Today)
{
    QString pattern = QStringLiteral("2002-01-01");
    // A lone digit above 0 gets a 0 behind it: "2004-1" gains "0-01". A lone 0 still gets a 1,
    // because month or day 00 would be no date.
    if (Text.size() == 6 && Text.at(5) > u'0')
        pattern = QStringLiteral("2002-00-01");
    else if (Text.size() == 9 && Text.at(8) > u'0')
        pattern = QStringLiteral("2002-01-00");
    QString result = Text.size() < pattern.size() ? Text + pattern.mid(Text.size()) : Text;
    QDate date;
    if (!TryStrToDate(result, date))
        result = DateToStr(Today);
    else if (date.year() < 1901)
        result = QStringLiteral("1901") + result.mid(4, 6);
    else if (date.year() > 3000)
        result = QStringLiteral("2999") + result.mid(4, 6);
    // The day is cut off last, because the conversion and the year limits work on a full date:
    // "2004-1" passes through "2004-10-01" to "2004-10".
    return YearMonth ? result.left(7) : result;
}
