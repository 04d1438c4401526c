/*
 * Runs the same random changes on the sheet's keyed container and on a std::map and expects the
 * two to agree. After each change it compares where three searches land, and after the last one it
 * compares the whole contents, forwards and backwards. Two walks that erase through iterators then
 * thin out and empty the container. The generator has a fixed seed, so a failure repeats from run
 * to run of the same build.
 */
#include "TF1Sheet.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

namespace {

using Records = TF1KeyMap<int>;

void ExpectSame(const Records &records, const std::map<quint32, int> &expected)
{
    // A size mismatch ends only this helper, not the test that called it. The walks below then
    // don't run.
    ASSERT_EQ(records.size(), expected.size());
    EXPECT_EQ(records.empty(), expected.empty());
    EXPECT_TRUE(std::equal(records.begin(), records.end(), expected.begin(), expected.end(),
                           [](const auto &a, const auto &b) { return a.first == b.first && a.second == b.second; }));
    EXPECT_TRUE(std::equal(records.rbegin(), records.rend(), expected.rbegin(), expected.rend(),
                           [](const auto &a, const auto &b) { return a.first == b.first && a.second == b.second; }));
}

// Where a search lands, as a key (0 past the end).
template <typename It, typename End>
quint32 KeyAt(It it, End end)
{
    return it == end ? 0 : it->first;
}

// Records kept a row at a time read, search, insert, fill, make and erase
// runs and erase as a std::map does, wherever in a row and in whatever order the keys come.
TEST(KeyMap, BehavesAsAnOrderedMap)
{
    std::mt19937 random(7);
    // Only 6 * 12 = 72 keys serve 3000 steps, so keys come up again and again, both while present
    // and while absent.
    auto key = [&] { return TF1Sheet::Key(int(random() % 6) + 1, int(random() % 12) + 1); };
    Records records;
    std::map<quint32, int> expected;
    for (int step = 0; step < 3000; ++step) {
        const quint32 k = key();
        switch (random() % 7) {
        case 0:
        case 1: {
            const auto [it, inserted] = records.try_emplace(k, step);
            const auto want = expected.try_emplace(k, step);
            EXPECT_EQ(inserted, want.second);
            EXPECT_EQ(it->second, want.first->second);
            break;
        }
        case 2: EXPECT_EQ(records.erase(k), expected.erase(k)); break;
        case 3: {
            // From column 5 the count is 1 to 8, so the run ends at column 12 at the latest; from
            // column 12 it is 1.
            const quint32 count = random() % (13 - quint32(TF1Sheet::KeyCol(k))) + 1; // within the row
            records.Fill(k, count, step);
            for (quint32 i = 0; i < count; ++i)
                expected[k + i] = step;
            break;
        }
        case 4: {
            const quint32 count = random() % (13 - quint32(TF1Sheet::KeyCol(k))) + 1;
            // The first callback makes the value of a missing key, the second then runs on made
            // and found values alike. A new key ends as key * 1000 + step + 7, an existing one
            // just gains 7.
            records.EnsureRun(
                k, count, [&](quint32 made) { return int(made) * 1000 + step; }, [](int &value) { value += 7; });
            for (quint32 i = 0; i < count; ++i)
                expected.try_emplace(k + i, int(k + i) * 1000 + step).first->second += 7;
            break;
        }
        case 5: {
            const quint32 count = random() % (13 - quint32(TF1Sheet::KeyCol(k))) + 1;
            records.EraseRun(k, count);
            for (quint32 i = 0; i < count; ++i)
                expected.erase(k + i);
            break;
        }
        default:
            records[k] = -step;
            expected[k] = -step;
            break;
        }
        // The searches come after the change, so k may have just appeared or just gone, and the
        // neighbours must still be found.
        EXPECT_EQ(KeyAt(records.lower_bound(k), records.end()), KeyAt(expected.lower_bound(k), expected.end()));
        EXPECT_EQ(KeyAt(records.upper_bound(k), records.end()), KeyAt(expected.upper_bound(k), expected.end()));
        EXPECT_EQ(KeyAt(records.find(k), records.end()), KeyAt(expected.find(k), expected.end()));
    }
    ExpectSame(records, expected);

    // Erasing while walking, through whole rows and across their ends.
    for (auto it = records.begin(); it != records.end();)
        it = it->second % 3 == 0 ? records.erase(it) : std::next(it);
    std::erase_if(expected, [](const auto &record) { return record.second % 3 == 0; });
    ExpectSame(records, expected);
    // Nothing here advances the iterator except erase, so the loop ends only if erasing the last
    // record returns end().
    for (auto it = records.begin(); it != records.end();)
        it = records.erase(it);
    ExpectSame(records, {});
}

} // namespace
