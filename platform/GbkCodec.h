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

// Decodes bytes as UTF-8 when they are valid UTF-8, else as GBK: old
// configuration files were written in GBK.
QString DecodeUtf8OrGbk(const QByteArray &bytes);
