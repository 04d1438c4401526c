#pragma once
// The script language's vocabulary: token kinds, the two keyword tables,
// the one exception of the compiler and its message catalogue.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <stdexcept>

// The ordinals are stored in parse nodes (kind and value type) and in the
// function signatures: never reorder.
enum TZnTokenType : uint8_t {
    ttEOF = 0,
    ttID,
    ttString,
    ttInteger,
    ttFloat,
    ttDate,
    ttBoolean,
    ttSemiColon,
    ttComma,
    ttOpenRound,
    ttCloseRound,
    ttAssign,
    ttEQ,
    ttNE,
    ttLT,
    ttGT,
    ttLE,
    ttGE,
    ttAdd,
    ttSub,
    ttMul,
    ttDiv,
    ttMod,
    ttField,
    ttFunc,
    ttNotNull,
    ttIS,
    ttNull,
    ttLike,
    ttAnd,
    ttOR,
    ttNot,
    ttDeclare,
    ttIF,
    ttThen,
    ttElse,
    ttEndIf,
    ttCase,
    ttWhen,
    ttEndCase,
    ttTrue,
    ttFalse,
    tttString,
    tttDate,
    tttBoolean,
    tttInteger,
    tttFloat,
    ttSearchResult,
    ttExec,
    ttWith,
    ttIgnore,
};

constexpr int ZnKeywordCount = 23;
constexpr TZnTokenType ZnFirstKeyword = ttIS;

// Row i of both tables gives the kind ZnFirstKeyword + i.
extern const QStringView ZnEnglishKeywords[ZnKeywordCount];
extern const QStringView ZnChineseKeywords[ZnKeywordCount];

// The keyword kind of a word (English ignoring ASCII case, Chinese exactly),
// else ttID.
TZnTokenType ZnKeywordKind(QStringView word);

// Deepest nesting of brackets, IF, Case and function calls a script may have:
// scripts come from outside, and every level is a level of the parser's stack.
constexpr int ZnMaxNesting = 64;

// The compiler's one error. The message already holds the offending token and
// the line ("…：token\r\n\r\n位于第 3 行"); Line and Msg are kept apart too,
// so that an editor can move its caret to the line.
class TZnException : public std::runtime_error
{
public:
    TZnException(const QString &message, int line, const QString &msg);
    QString Message() const { return FMessage; }
    int Line() const { return FLine; }
    QString Msg() const { return FMsg; }

private:
    QString FMessage;
    int FLine;
    QString FMsg;
};

// The message catalogue; %1, %2, %3 stand where the texts take a name or count.
namespace ZnMsg {
inline const QString StringCrossLine = QStringLiteral("字符串不能跨行");
inline const QString DateInvalid = QStringLiteral("日期常量无效, 正确的例子 #2002-10-01#");
inline const QString DateValueInvalid = QStringLiteral("日期常量 %1 无效, 正确的例子 #2002-10-01#");
inline const QString HexInvalid = QStringLiteral("$ 是无效的16进制数");
inline const QString AssignInvalid = QStringLiteral("赋值语句无效");
inline const QString FieldInvalid = QStringLiteral("指标无效, 正确的例子 [指标集.指标项], 指标不能跨行");
inline const QString FieldBracketInvalid = QStringLiteral("指标标识符号无效");
inline const QString CommentInvalid = QStringLiteral("注释标识符无效");
inline const QString OperatorInvalid = QStringLiteral("缺少操作符或操作符无效");
inline const QString IntegerInvalid = QStringLiteral("%1 是无效的整数");
inline const QString FloatInvalid = QStringLiteral("%1 是无效的浮点数");
inline const QString StatementMissing = QStringLiteral("缺少语句 %1 ");
inline const QString StatementError = QStringLiteral("程序语句错误");
inline const QString DataTypeInvalid =
    QStringLiteral("%1 是无效的数据类型\r\n\r\n 可用数据类型有 String, Integer, Float, Date, Boolean");
inline const QString FunctionNameInvalid = QStringLiteral("%1 是无效的函数名称");
inline const QString VarRedeclared = QStringLiteral("变量 %1 不能重复定义");
inline const QString VarUndeclared = QStringLiteral("变量 %1 未定义, 在程序开始位置定义变量");
inline const QString FunctionMissing = QStringLiteral("函数 %1 不存在");
inline const QString ArgCountWrong = QStringLiteral("函数 %1 的参数个数不正确，应该为 %2 个参数");
inline const QString FunctionNotWithPIDKey = QStringLiteral("当前脚本不支持 函数 %1 ");
inline const QString TypeMismatch = QStringLiteral("数据类型不匹配");
inline const QString IsNeedsNull = QStringLiteral("Is 后 必须为 Null, 或 Not Null");
inline const QString SearchInCondition = QStringLiteral("查询条件 不能在 IF, Case 等条件判断语句中使用");
inline const QString SearchTwice = QStringLiteral("查询条件 只能定义一个");
inline const QString SearchWithItemAssign = QStringLiteral("定义了查询条件，就不能对指标赋值");
inline const QString SetMissing = QStringLiteral("指标集 %1 不存在");
inline const QString ItemMissing = QStringLiteral("指标 %1 不存在");
inline const QString ExecOnlySyntax = QStringLiteral("函数 %1 只支持 Exec(%2(\"A04\")) 语法");
inline const QString ExecOnly = QStringLiteral("函数 %1 只支持在 Exec 中使用");
inline const QString ArgNotSupported = QStringLiteral("函数 %1 不支持参数 %2, 因为 %3");
// Ours: a script nested past ZnMaxNesting levels.
inline const QString NestingTooDeep = QStringLiteral("括号、IF 或 Case 嵌套超过 %1 层");
// Ours: an argument the compiler reads while generating is no literal.
inline const QString ArgNotLiteral = QStringLiteral("函数 %1 的第 %2 个参数必须是常量");
// Ours: a statistics, Where or With call that names a set it cannot read.
inline const QString SetNotReadable = QStringLiteral("函数 %1 不能读取指标集 %2");
} // namespace ZnMsg
