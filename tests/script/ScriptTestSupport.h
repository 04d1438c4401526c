#pragma once
// Shared by the script compiler's tests: readable texts in failures, and the
// compiler's whole message for a line.

#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Msg with the token and line as the compiler writes them.
inline QString AtLine(const QString &msg, int line, const QString &token = QString())
{
    return msg + (token.isEmpty() ? QString() : QStringLiteral("：") + token)
        + QStringLiteral("\r\n\r\n位于第 %1 行").arg(line);
}
