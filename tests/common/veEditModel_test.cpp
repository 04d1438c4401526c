/*
 * Tests the keystroke rules of the edit control without a widget. FilterEditChar looks at one key
 * against a TveEditState: it may change the state itself, pass the key on for normal insertion,
 * swallow it by returning KeyNull, or post further characters to be handled next. The Type helper
 * plays the part of the control around it, so whole key sequences can be checked by their final
 * text. Separate tests cover the Delete key and the check made on leaving the field, which
 * completes dates and clears numbers that cannot be read.
 */
#include "veEditModel.h"

#include <gtest/gtest.h>

namespace {

constexpr int DateMaxLength = 10;

// Types Keys as the control does: the filter first, then the control's own
// insertion of what passed, then the posted characters in order. "\b" is
// Backspace and "\r" Enter. Caret -1 means the end of Start.
TveEditState Type(TDataFormat Format, const QString &Start, const QString &Keys, int Caret = -1)
{
    TveEditState state;
    state.Text = Start;
    state.SelStart = Caret < 0 ? int(Start.size()) : Caret;
    QList<QChar> queue(Keys.begin(), Keys.end());
    while (!queue.isEmpty()) {
        QList<QChar> posted;
        // The filter may already have edited state, so the returned key decides only what is still
        // left to do. KeyNull means nothing is.
        const QChar k = FilterEditChar(Format, state, queue.takeFirst(), posted);
        // Reached with text in place only if the filter lets Backspace through. For a partly typed
        // date it moves the caret itself and returns KeyNull.
        if (k == KeyBackspace && state.SelStart > 0) {
            state.Text.remove(state.SelStart - 1, 1);
            --state.SelStart;
        } else if (k != KeyNull && k != KeyBackspace && k != KeyEnter && state.Text.size() < DateMaxLength) {
            state.Text.insert(state.SelStart, k);
            ++state.SelStart;
        }
        // Posted characters go ahead of the keys not yet typed. In "2004" plus "7" the filter
        // posts 0 and 7, and both must be handled before a following key.
        queue = posted + queue;
    }
    return state;
}

// One key sequence and the text it must leave. A caret of -1 types at the end, other values start
// inside the existing text.
struct DateTyping
{
    const char *start;
    int caret;
    const char *keys;
    const char *expected;
};

class DateTypingTest : public ::testing::TestWithParam<DateTyping>
{};

TEST_P(DateTypingTest, TypesTheFixedShape)
{
    const DateTyping &c = GetParam();
    EXPECT_EQ(Type(xdfDate, QString::fromUtf8(c.start), QString::fromUtf8(c.keys), c.caret).Text,
              QString::fromUtf8(c.expected));
}

// A digit that cannot stand at its place is replaced by the nearest that can. For "39" after
// "2003-02-" the 3 becomes 2, and the 9 becomes 8 because that February has 28 days. Inside a full
// date digits overwrite: at caret 5 a 3 cannot begin a month, so 0 is written there and 3 after
// it, giving "2004-03-06". At caret 4 the 1 skips the dash and makes "2004-15-06", as the finished
// month is not checked again at that point.
INSTANTIATE_TEST_SUITE_P(Keystrokes, DateTypingTest,
                         ::testing::Values(DateTyping{"", -1, "20045", "2004-05"},         // month gets its zero
                                           DateTyping{"2004-", -1, "13", "2004-12"},       // months 10 to 12 only
                                           DateTyping{"2004-0", -1, "0", "2004-01"},       // month 00 becomes 01
                                           DateTyping{"2003-02-", -1, "3", "2003-02-2"},   // no 3x in February
                                           DateTyping{"2003-02-", -1, "39", "2003-02-28"}, // common year
                                           DateTyping{"2004-02-", -1, "39", "2004-02-29"}, // leap year
                                           DateTyping{"2004-04-3", -1, "5", "2004-04-30"}, // 30-day month
                                           DateTyping{"2004-05-3", -1, "5", "2004-05-31"}, // 31-day month
                                           DateTyping{"2004", -1, "7", "2004-07"},         // dash, posted 0 and 7
                                           DateTyping{"2004-", -1, "7", "2004-07"},
                                           DateTyping{"2004-05-", -1, "7", "2004-05-07"}, // day gets its zero
                                           DateTyping{"2004", -1, "\r", "2004-"},         // Enter adds the dash
                                           DateTyping{"2004-05", -1, "\r", "2004-05-"},
                                           DateTyping{"", -1, "2a0-0.4", "2004"},             // only digits
                                           DateTyping{"2004-05-06", 0, "1999", "1999-05-06"}, // overwrite
                                           DateTyping{"2004-05-06", 4, "1", "2004-15-06"},    // dash skipped
                                           DateTyping{"2004-05-06", 5, "3", "2004-03-06"},    // month zero
                                           DateTyping{"2004-05-06", 8, "7", "2004-05-07"},    // day zero
                                           DateTyping{"2004-05-06", -1, "1", "2004-05-06"},   // full
                                           DateTyping{"2004-05", -1, "\b\b", "2004-05"}));    // Backspace moves only

TEST(DateTyping, YearDigitPostsZeroAndItselfBeforeShowingTheMonth)
{
    TveEditState state;
    state.Text = QStringLiteral("2004");
    state.SelStart = 4;
    QList<QChar> posted;
    // The key is swallowed because the filter adds the dash itself. The 7 comes back as the second
    // posted character, after the zero that makes it a two-digit month.
    EXPECT_EQ(FilterEditChar(xdfDate, state, u'7', posted), KeyNull);
    EXPECT_EQ(state.Text, QStringLiteral("2004-"));
    EXPECT_TRUE(state.Modified);
    EXPECT_EQ(posted, (QList<QChar>{u'0', u'7'}));
}

TEST(DateTyping, BackspaceMovesTheCaretLeftWithoutDeleting)
{
    const TveEditState state = Type(xdfDate, QStringLiteral("2004-05"), QStringLiteral("\b"));
    EXPECT_EQ(state.Text, QStringLiteral("2004-05"));
    EXPECT_EQ(state.SelStart, 6);
}

TEST(DateTyping, BackspaceOrDeleteWithAllSelectedClears)
{
    // The members are text, selection start, selection length and the modified flag.
    TveEditState state{QStringLiteral("2004-05-06"), 0, 10, false};
    QList<QChar> posted;
    // The filter empties the text itself and still passes the key, which then finds nothing left
    // to remove.
    EXPECT_EQ(FilterEditChar(xdfDate, state, KeyBackspace, posted), KeyBackspace);
    EXPECT_TRUE(state.Text.isEmpty());
    EXPECT_TRUE(state.Modified);

    state = {QStringLiteral("2004-05-06"), 0, 10, false};
    EXPECT_TRUE(FilterEditDelete(xdfDate, state));
    EXPECT_TRUE(state.Text.isEmpty());

    state = {QStringLiteral("2004-05-06"), 2, 0, false};
    // True means that the key has been dealt with, even when nothing changed. The number format
    // returns false below and leaves Delete to normal handling.
    EXPECT_TRUE(FilterEditDelete(xdfDate, state)) << "Delete never removes single characters of a date";
    EXPECT_EQ(state.Text, QStringLiteral("2004-05-06"));

    EXPECT_FALSE(FilterEditDelete(xdfNumber, state));
}

TEST(DateTyping, SelectionCollapsesToItsStart)
{
    TveEditState state{QStringLiteral("2004-05-06"), 5, 2, false};
    QList<QChar> posted;
    // Only the character at position 5 is overwritten, not the two that were selected: "05"
    // becomes "15".
    FilterEditChar(xdfDate, state, u'1', posted);
    EXPECT_EQ(state.Text, QStringLiteral("2004-15-06"));
    EXPECT_EQ(state.SelLength, 0);
}

// One key typed at a given selection, and whether it comes back unchanged or as KeyNull.
struct SignedKey
{
    TDataFormat format;
    const char *text;
    int selStart, selLength;
    char key;
    bool passes;
};

class SignedKeyTest : public ::testing::TestWithParam<SignedKey>
{};

TEST_P(SignedKeyTest, FiltersMinusAndPoint)
{
    const SignedKey &c = GetParam();
    TveEditState state{QString::fromUtf8(c.text), c.selStart, c.selLength, false};
    QList<QChar> posted;
    const QChar key = QChar::fromLatin1(c.key);
    EXPECT_EQ(FilterEditChar(c.format, state, key, posted), c.passes ? key : KeyNull);
}

// A minus passes only at the start and only if no other minus would remain: "-12" refuses a second
// one unless the first is selected. The decimal point is stricter, since "1.5" refuses it even
// with the whole text selected. Integers take no point, and Backspace passes.
INSTANTIATE_TEST_SUITE_P(
    Keys, SignedKeyTest,
    ::testing::Values(SignedKey{xdfInteger, "", 0, 0, '-', true}, SignedKey{xdfInteger, "12", 0, 0, '-', true},
                      SignedKey{xdfInteger, "12", 1, 0, '-', false}, SignedKey{xdfInteger, "-12", 0, 0, '-', false},
                      SignedKey{xdfInteger, "-12", 0, 1, '-', true}, SignedKey{xdfInteger, "12", 2, 0, '7', true},
                      SignedKey{xdfInteger, "12", 2, 0, 'a', false}, SignedKey{xdfInteger, "12", 2, 0, '.', false},
                      SignedKey{xdfInteger, "12", 2, 0, '\b', true}, SignedKey{xdfNumber, "15", 2, 0, '.', true},
                      SignedKey{xdfNumber, "1.5", 0, 3, '.', false}, SignedKey{xdfNormal, "x", 1, 0, 'a', true}));

// Text on leaving the field, what it becomes, and whether the modified flag is set.
struct Leaving
{
    TDataFormat format;
    const char *text;
    const char *expected;
    bool modified;
};

class LeavingTest : public ::testing::TestWithParam<Leaving>
{};

TEST_P(LeavingTest, ChecksOrCompletes)
{
    const Leaving &c = GetParam();
    TveEditState state{QString::fromUtf8(c.text), 0, 0, false};
    CheckEditOnLeave(c.format, state);
    EXPECT_EQ(state.Text, QString::fromUtf8(c.expected));
    EXPECT_EQ(state.Modified, c.modified);
}

// A partial date is filled up to a full one, so "2004-1" becomes "2004-11-01", while an empty one
// stays empty. The year 3500 is brought down to 2999 without setting the modified flag. Numbers
// are kept or cleared, never repaired: "12a", a lone minus and an integer beyond 32 bits are
// cleared. "1e3" is accepted as a number but "inf" is not.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeavingTest,
    ::testing::Values(Leaving{xdfDate, "2004-1", "2004-11-01", true}, Leaving{xdfDate, "200", "2002-01-01", true},
                      Leaving{xdfDate, "1", "1901-01-01", true}, Leaving{xdfDate, "", "", false},
                      Leaving{xdfDate, "2004-02-29", "2004-02-29", false},
                      Leaving{xdfDate, "3500-01-01", "2999-01-01", false}, Leaving{xdfInteger, "-", "", true},
                      Leaving{xdfInteger, "12a", "", true}, Leaving{xdfInteger, "99999999999", "", true},
                      Leaving{xdfInteger, "-12", "-12", false}, Leaving{xdfNumber, "-1.5", "-1.5", false},
                      Leaving{xdfNumber, "1e3", "1e3", false}, Leaving{xdfNumber, "inf", "", true},
                      Leaving{xdfNumber, "1.2.3", "", true}, Leaving{xdfNormal, "abc", "abc", false}));

TEST(Leaving, DateThatIsNoDateBecomesToday)
{
    bool changed = false;
    // The third argument stands in for today's date, which keeps the expected text independent of
    // the clock.
    EXPECT_EQ(CompleteEditDate(QStringLiteral("abc"), changed, QDate(2024, 3, 9)), QStringLiteral("2024-03-09"));
    EXPECT_TRUE(changed);
    // Has the full length and shape of a date, but month 13 does not exist, so it is replaced just
    // like "abc".
    EXPECT_EQ(CompleteEditDate(QStringLiteral("2004-13-01"), changed, QDate(2024, 3, 9)), QStringLiteral("2024-03-09"));
}

} // namespace
