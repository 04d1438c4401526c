/*
 * Turns a word of a script into its token kind through two parallel keyword tables, and builds the
 * exception that carries compiler errors.
 */
#include "ZnConst_Lib.h"

#include "ZnUtils_Lib.h"

const QStringView ZnEnglishKeywords[ZnKeywordCount] = {
    u"IS",     u"Null", u"Like",    u"And",     u"OR",    u"Not",      u"Declare", u"IF",
    u"Then",   u"Else", u"Endif",   u"Case",    u"When",  u"EndCase",  u"True",    u"False",
    u"String", u"Date", u"Boolean", u"Integer", u"Float", u"查询条件", u"Exec"};

const QStringView ZnChineseKeywords[ZnKeywordCount] = {u"是",   u"空值",     u"包含", u"并且",     u"或者",   u"非",
                                                       u"变量", u"如果",     u"那么", u"否则",     u"结束",   u"判断",
                                                       u"符合", u"判断结束", u"真",   u"假",       u"字符串", u"日期",
                                                       u"布尔", u"整数",     u"数字", u"查询条件", u"执行"};

namespace {

std::string Utf8(const QString &s)
{
    return s.toStdString();
}

} // namespace

TZnTokenType ZnKeywordKind(QStringView word)
{
    // The row index is the offset from ttIS: row 1, Null or 空值, gives ttNull, and row 21, 查询条件 in
    // both tables, gives ttSearchResult. A new keyword therefore needs the same place in both
    // tables and in the enum.
    for (int i = 0; i < ZnKeywordCount; ++i)
        if (SameTextAscii(word, ZnEnglishKeywords[i]) || word == ZnChineseKeywords[i])
            return static_cast<TZnTokenType>(ZnFirstKeyword + i);
    return ttID;
}

// The base class gets the message as UTF-8 for what(); Message() keeps the QString.
TZnException::TZnException(const QString &message, int line, const QString &msg)
    : std::runtime_error(Utf8(message)), FMessage(message), FLine(line), FMsg(msg)
{}
