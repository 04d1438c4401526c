#include "GbkCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString FromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

int GbkLength(const QString &text)
{
    return static_cast<int>(ToGbk(text).size());
}

bool IsGbkDoubleByte(QChar ch)
{
    // Characters GBK cannot hold are written as "?", one byte.
    if (ch.unicode() < 0x80)
        return false;
    return ToGbk(QString(ch)).size() == 2;
}

namespace {

// The length of the well-formed UTF-8 sequence at p, or minus the length of
// the ill-formed piece there (a lead byte with the continuation bytes that
// fit it, or one stray byte).
qsizetype Utf8Sequence(const uchar *p, const uchar *end)
{
    const uchar lead = *p;
    if (lead < 0x80)
        return 1;
    // The continuation bytes the lead asks for, and where the first of them
    // must lie (no overlong forms, surrogates or code points past U+10FFFF).
    int count = 0;
    uchar low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return -1;
    }
    qsizetype length = 1;
    for (; length <= count; ++length) {
        if (p + length >= end)
            return -length;
        const uchar next = p[length];
        if (length == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF))
            return -length;
    }
    return length;
}

} // namespace

bool ReadsAsUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *const end = p + bytes.size();
    bool afterBad = false;
    while (p < end) {
        const qsizetype length = Utf8Sequence(p, end);
        if (length < 0 && afterBad)
            return false;
        afterBad = length < 0;
        p += length < 0 ? -length : length;
    }
    return true;
}

QString DecodeUtf8OrGbk(const QByteArray &bytes)
{
    return ReadsAsUtf8(bytes) ? QString::fromUtf8(bytes) : FromGbk(bytes);
}
