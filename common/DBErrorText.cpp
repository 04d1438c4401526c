/*
 * Matches a driver's error text against an ordered table of patterns and returns the sentence of
 * the first that fits, with the name of the table, column or database put in where the sentence
 * has a place for it. A text that fits none gets a general sentence. The trimmed driver text is
 * returned in either case, and DatabaseErrorMessage joins both into one message.
 */
#include "DBErrorText.h"

#include <QRegularExpression>

namespace {

struct DriverPattern
{
    const char *pattern; // on the driver's text, without regard to case; \1 names the object
    const char *sentence;
};

// SQLite's and PostgreSQL's texts for the faults a user meets.
const DriverPattern kPatterns[] = {
    // Our own text for a connection lost under a statement; the driver's follows it.
    {"^与数据库服务器的连接已断开", "与数据库服务器的连接已断开，下次访问数据库时将重新连接，请再试一次"},
    {"file is not a database|database disk image is malformed", "数据库文件已损坏，或不是本系统的数据库"},
    {"no such table: (\\S+)|relation \"([^\"]+)\" does not exist",
     "数据库中没有数据表 %1：数据库不完整，请用 korp-make-db 补齐数据表"},
    {"no such column: (\\S+)|column \"([^\"]+)\" does not exist", "数据表中没有列 %1：数据库与本程序不相符"},
    {"database is locked", "数据库正被其他程序使用，请稍后再试"},
    {"readonly database|unable to open database file|permission denied for", "没有写入数据库的权限"},
    {"password authentication failed|no password supplied", "数据库的用户名或密码不对"},
    {"database \"([^\"]+)\" does not exist", "数据库服务器上没有数据库 %1"},
    {"timeout expired|没有响应|statement timeout", "数据库服务器在规定的时间内没有响应"},
    {"server closed the connection|terminating connection|no connection to the server|connection to server .* failed: "
     "(connection refused|no such file)|could not connect|could not translate host name",
     "无法连接数据库服务器：请确认服务器已启动，并检查 KoZnDBcfg.ini 中的服务器设置"},
    {"unique constraint failed|duplicate key value", "数据重复：同样的记录已经存在"},
};

} // namespace

TDBErrorText DescribeDBError(const QString &driverText)
{
    const QString detail = driverText.trimmed();
    // The order of the table decides. A lost connection's text carries the driver's words after
    // it, perhaps "server closed the connection", yet gets the first entry's sentence and not the
    // later one.
    for (const DriverPattern &known : kPatterns) {
        const QRegularExpression pattern(QString::fromUtf8(known.pattern), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = pattern.match(detail);
        if (!match.hasMatch())
            continue;
        QString name;
        // Alternatives in a pattern have groups of their own, and those not taken are empty. For
        // relation "A01" does not exist, group 1 is empty and group 2 gives A01.
        for (int group = 1; group <= match.lastCapturedIndex() && name.isEmpty(); ++group)
            name = match.captured(group);
        const QString sentence = QString::fromUtf8(known.sentence);
        // Calling arg on a sentence without %1 would make Qt print a warning.
        return {sentence.contains(QLatin1String("%1")) ? sentence.arg(name) : sentence, detail};
    }
    return {QStringLiteral("数据库操作失败"), detail};
}

QString DatabaseErrorMessage(const QString &what, const QString &driverText)
{
    const TDBErrorText text = DescribeDBError(driverText);
    return what + QStringLiteral("：") + text.Sentence + QStringLiteral("\n\n数据库的原文：") + text.Detail;
}
