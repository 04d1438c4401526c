/*
 * Turns a password into a salted, deliberately slow hash text and checks typed text against a
 * stored value. Parse decides which form a stored value has: a well-formed hash is derived again
 * with its own salt and count, and everything else is compared as plain text. As the count is kept
 * in the value, hashes made with another count inside the limits still match after Iterations is
 * changed.
 */
#include "RpPassWordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int Iterations = 60000;
// A stored count outside these is no hash of ours: a huge one would hold the
// login for hours.
constexpr int MinIterations = 1000;
constexpr int MaxIterations = 2000000;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

QByteArray Derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              HashBytes);
}

// Compares without stopping at the first difference, so the time taken says
// nothing about how much of a guess was right.
bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // XOR leaves a bit wherever two bytes differ and OR keeps it, so diff ends as 0 only when all
    // bytes agree.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

struct ParsedHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool Parse(const QString &stored, ParsedHash &parsed)
{
    // The Base64 alphabet has no dollar sign, so a hash value splits into exactly four parts.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    parsed.iterations = parts[1].toInt(&ok);
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!ok || parsed.iterations < MinIterations || parsed.iterations > MaxIterations || !salt || !hash
        || salt.decoded.isEmpty() || hash.decoded.size() != HashBytes)
        return false;
    parsed.salt = salt.decoded;
    parsed.hash = hash.decoded;
    return true;
}

} // namespace

QString HashPassWord(const QString &password)
{
    if (password.isEmpty())
        return QString();
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // fillRange counts in 32-bit words: 16 bytes are 4 words, so SaltBytes has to stay a multiple
    // of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(Derive(password, salt, Iterations).toBase64()));
}

bool IsPassWordHash(const QString &stored)
{
    ParsedHash parsed;
    return Parse(stored, parsed);
}

bool PassWordMatches(const QString &stored, const QString &typed)
{
    ParsedHash parsed;
    if (Parse(stored, parsed))
        return SameBytes(Derive(typed, parsed.salt, parsed.iterations), parsed.hash);
    // An empty stored value ends up here and fits only an empty typed text.
    return SameBytes(stored.toUtf8(), typed.toUtf8());
}
