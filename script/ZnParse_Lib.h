#pragma once
// The tokenizer of the script language: one token at a time, for the parse tree.

#include "ZnConst_Lib.h"

#include <QDate>
#include <QString>
#include <cstdint>

class TZnParse
{
public:
    // Starts reading at the first character: line 1, column 0.
    void SetText(const QString &text);
    // Reads the next token; raises TZnException on a malformed one.
    void Next();
    // When the current token is of kind, reads the next one and answers true;
    // else raises "缺少语句 %s " (keywords) or "缺少操作符或操作符无效" with the
    // current token.
    bool Expect(TZnTokenType kind);
    // Reads one token and keeps it when it is of kind; else the tokenizer is
    // back where it was.
    bool TryNext(TZnTokenType kind);

    TZnTokenType TokenKind = ttEOF;
    TZnTokenType PrevKind = ttEOF;
    QString Identifier;
    int Line = 1;
    int Column = 0;
    // The token as written; a "$" number in decimal, a date as 'yyyy-MM-dd'.
    QString TokenText;
    int32_t IntValue = 0;
    double FloatValue = 0;
    QDate DateValue;

private:
    void ReadToken(bool joinNotNull);
    char16_t Peek(qsizetype ahead = 0) const;
    void ReadDigits();
    void ReadFraction();
    void ReadHexDigits();
    void ConvertInteger();

    QString FText;
    qsizetype FPos = 0;
};
