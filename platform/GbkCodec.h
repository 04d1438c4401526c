#pragma once

#include <QByteArray>
#include <QString>

// GBK appears only where a file format or a byte-counted rule fixes bytes;
// everything else in the program is QString.
QByteArray ToGbk(const QString &text);
QString FromGbk(const QByteArray &bytes);

// The length of text in GBK bytes: a double-byte character counts 2.
int GbkLength(const QString &text);

// Whether the character takes two bytes in GBK (every CJK character does).
bool IsGbkDoubleByte(QChar ch);

// Whether bytes are UTF-8 text: valid UTF-8 apart from isolated bad bytes
// (a stray byte in an edited file). In GBK text the bytes UTF-8 refuses
// come side by side.
bool ReadsAsUtf8(const QByteArray &bytes);

// Decodes bytes as UTF-8 when ReadsAsUtf8 (a bad byte becomes U+FFFD), else
// as GBK: old configuration files were written in GBK.
QString DecodeUtf8OrGbk(const QByteArray &bytes);
