#pragma once

#include <QString>

// The stored form of the administrator and operator passwords: PBKDF2 over
// SHA-256 with a random salt per value, kept in one column as
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in Base64).
// An empty password is stored as an empty value: no password.

QString HashPassWord(const QString &password);

// Whether a stored value is in the hash form (its iteration count 1000 to
// 2000000); any other value was written by an earlier installation and is
// compared as plain text.
bool IsPassWordHash(const QString &stored);

// Whether the typed text fits the stored value (hash form or earlier plain form).
bool PassWordMatches(const QString &stored, const QString &typed);
