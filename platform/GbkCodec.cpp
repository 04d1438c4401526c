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

QString DecodeUtf8OrGbk(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromGbk(bytes);
}
