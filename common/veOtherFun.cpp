#include "veOtherFun.h"

#include "IniFile.h"
#include "KoIniUtils.h"
#include "TextConvert.h"

#include <QtDebug>

namespace {

// Runs a write; a failure is logged and otherwise ignored.
template <typename Write>
void WriteIgnoringFailure(const QString &FileName, Write write)
{
    try
    {
        IniFile ini(FileName);
        write(ini);
    }
    catch (const std::exception &error)
    {
        qWarning() << "setting not written to" << FileName << ":" << error.what();
    }
}

}  // namespace

bool TveOtherFun::ReadIniBool(const QString &FileName, const QString &Section, const QString &Ident, bool Default)
{
    return TKoIniUtils::ReadBool(FileName, Section, Ident, Default);
}

int TveOtherFun::ReadIniInt(const QString &FileName, const QString &Section, const QString &Ident, int Default)
{
    return IniFile(FileName).ReadInteger(Section, Ident, Default);
}

QDateTime TveOtherFun::ReadIniDateTime(const QString &FileName, const QString &Section, const QString &Ident,
                                       const QDateTime &Default)
{
    return TKoIniUtils::ReadDateTime(FileName, Section, Ident, Default);
}

void TveOtherFun::WriteIniBool(const QString &FileName, const QString &Section, const QString &Ident, bool Value)
{
    WriteIgnoringFailure(FileName, [&](IniFile &ini) { ini.WriteBool(Section, Ident, Value); });
}

void TveOtherFun::WriteIniDateTime(const QString &FileName, const QString &Section, const QString &Ident,
                                   const QDateTime &Value)
{
    QString text = DateToStr(Value.date());
    if (Value.time() != QTime(0, 0))
        text += Value.time().toString(QStringLiteral(" hh:mm:ss"));
    WriteIgnoringFailure(FileName, [&](IniFile &ini) { ini.WriteString(Section, Ident, text); });
}
