#include "RpPassWordHash.h"

#include <gtest/gtest.h>

TEST(RpPassWordHash, AHashFitsItsPasswordOnly)
{
    const QString stored = HashPassWord("管理员密码1");
    EXPECT_TRUE(IsPassWordHash(stored));
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$"));
    EXPECT_FALSE(stored.contains("管理员密码1"));
    EXPECT_TRUE(PassWordMatches(stored, "管理员密码1"));
    EXPECT_FALSE(PassWordMatches(stored, "管理员密码"));
    EXPECT_FALSE(PassWordMatches(stored, ""));
    EXPECT_FALSE(PassWordMatches(stored, stored));
}

TEST(RpPassWordHash, EveryHashHasItsOwnSalt)
{
    EXPECT_NE(HashPassWord("abc"), HashPassWord("abc"));
}

TEST(RpPassWordHash, AnEmptyPasswordIsStoredEmpty)
{
    EXPECT_EQ(HashPassWord(""), "");
}

TEST(RpPassWordHash, EarlierPlainValuesCompareAsText)
{
    struct Case
    {
        const char *stored;
        const char *typed;
        bool fits;
    };
    const Case cases[] = {
        {"abc", "abc", true},
        {"abc", "ABC", false},
        {"pbkdf2-sha256$x$y", "pbkdf2-sha256$x$y", true}, // looks like a hash but is not one
        {"pbkdf2-sha256$1$AAAA$short", "pbkdf2-sha256$1$AAAA$short", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_FALSE(IsPassWordHash(c.stored));
        EXPECT_EQ(PassWordMatches(c.stored, c.typed), c.fits);
    }
}
