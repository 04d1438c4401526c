/*
 * Pins down the text that HashPassWord stores: the prefix pbkdf2-sha256, the iteration count, the
 * salt and the hash, parted by $ signs. PassWordMatches treats a stored text as a hash only if it
 * has that form with a count in range; other texts are compared as they stand.
 */
#include "RpPassWordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>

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
    // The stored text must not work as a password, or reading the column would be enough to log
    // in.
    EXPECT_FALSE(PassWordMatches(stored, stored));
}

TEST(RpPassWordHash, EveryHashHasItsOwnSalt)
{
    // Equal passwords give different texts, so a check has to go through PassWordMatches and not
    // compare two hashes.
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

// A stored iteration count outside 1000..2000000 is no hash: a huge one would
// hold the login for hours. Such a value fits only as plain text.
TEST(RpPassWordHash, AnIterationCountOutsideItsRangeIsNoHash)
{
    const QByteArray salt("0123456789abcdef");
    const auto stored = [&salt](qint64 iterations) {
        // At most 1000 rounds are run while the text carries the full count, so the huge counts
        // cost no time and fit the int. For 999 the hash is the right one, so its range alone
        // makes it fail.
        const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArray("pw"), salt,
                                                                   int(qMin<qint64>(iterations, 1000)), 32);
        return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
            .arg(iterations)
            .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
    };
    EXPECT_TRUE(IsPassWordHash(stored(1000)));
    EXPECT_TRUE(PassWordMatches(stored(1000), "pw"));
    // The values just outside each end, then the largest 32-bit int and the one after it.
    for (const qint64 iterations : {qint64(999), qint64(2000001), qint64(2147483647), qint64(2147483648)}) {
        SCOPED_TRACE(iterations);
        EXPECT_FALSE(IsPassWordHash(stored(iterations)));
        EXPECT_FALSE(PassWordMatches(stored(iterations), "pw"));
    }
}
