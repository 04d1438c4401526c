/*
 * Keeps one set of login and database values for the process, loaded from the database settings
 * file on first use, and derives from it the names that scratch tables and files are given. A
 * session name grows in steps: the computer name is cleaned and cut to a station name, the cleaned
 * user is put before it, and prefix and suffix are added before the whole is fitted to the
 * identifier limit. The database kind sits in a static object of its own and is copied into the
 * login values at each load.
 */
#include "PublicVar_Lib.h"

#include "GbkCodec.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "SqlDialect.h"
#include "SystemInfo.h"
#include "veSysInfo.h"

#include <QDir>
#include <stdexcept>

namespace {

// DBCatalog and DBUser stay empty here, so the load values describe the embedded file until
// UseConfiguredServer or SetConnectionInfo replaces them. The struct's own time-outs serve as
// fallbacks: 10 stands when no ConnectTimeout is set, and a setting of 0 or -5 becomes 1.
TLoginGlobals LoadValues()
{
    TLoginGlobals values;
    values.CurrentUser = QStringLiteral("SA");
    values.DataBase = DataPath(QStringLiteral("Data/KoRp2003.mdb"));
    const IniFile dbConfig(TvePublicVar::GetDBConfigFile());
    const QString section = QStringLiteral("Login");
    values.DBPassWord = dbConfig.ReadString(section, QStringLiteral("DBPassWord"), DefaultDBPassWord());
    // A time-out of less than a second would end every wait at once.
    values.ConnectTimeout =
        qMax(1, dbConfig.ReadInteger(section, QStringLiteral("ConnectTimeout"), values.ConnectTimeout));
    values.StatementTimeout =
        qMax(1, dbConfig.ReadInteger(section, QStringLiteral("StatementTimeout"), values.StatementTimeout));
    // The manager parsed its setting once, so a reset reads password and time-outs afresh but
    // keeps the first database kind.
    values.DBType = GetDBTypeMgr().DBType();
    return values;
}

QString ExistingFolder(const QString &relative)
{
    const QString path = DataPath(relative);
    // mkpath also succeeds for a folder that already exists, so this can run on each call.
    if (!QDir().mkpath(path))
        throw std::runtime_error(("无法创建文件夹：" + QDir::toNativeSeparators(path)).toStdString());
    return path;
}

bool IsAsciiIdentChar(QChar ch)
{
    // isLetterOrNumber alone would accept letters and digits of other scripts, such as "é"; the
    // bound of 128 keeps the test to ASCII.
    return ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == QLatin1Char('_'));
}

} // namespace

TLoginGlobals &LoginGlobals()
{
    static TLoginGlobals globals = LoadValues();
    return globals;
}

void ResetLoginGlobals()
{
    // Overwrites the object in place: references obtained earlier stay valid and see the new
    // values.
    LoginGlobals() = LoadValues();
}

QString DefaultDBPassWord()
{
    return QStringLiteral("Tv8nRb53Wq");
}

bool UseConfiguredServer()
{
    const IniFile dbConfig(TvePublicVar::GetDBConfigFile());
    const QString section = QStringLiteral("Login");
    const QString database = dbConfig.ReadString(section, QStringLiteral("Database"), QString());
    // The Database setting alone decides, and it is tested before the globals are touched. An
    // empty Server or User is taken over as it is; DBPassWord keeps its present value.
    if (database.isEmpty())
        return false;
    TLoginGlobals &login = LoginGlobals();
    login.DataBase = dbConfig.ReadString(section, QStringLiteral("Server"), QString());
    login.DBCatalog = database;
    login.DBUser = dbConfig.ReadString(section, QStringLiteral("User"), QString());
    return true;
}

QString TvePublicVar::GetAppPath()
{
    return ProgramFolder();
}

QString TvePublicVar::GetConfigFile()
{
    return DataPath(QStringLiteral("KoZncfg.ini"));
}

QString TvePublicVar::GetDBConfigFile()
{
    return DataPath(QStringLiteral("KoZnDBcfg.ini"));
}

QString TvePublicVar::GetExportPath()
{
    return ExistingFolder(QStringLiteral("Export/"));
}

QString TvePublicVar::GetTempPath()
{
    return ExistingFolder(QStringLiteral("Temp/"));
}

QString TvePublicVar::GetViewPath()
{
    return ExistingFolder(QStringLiteral("View/"));
}

QString TvePublicVar::GetEditorExe()
{
    return ProgramPath(QStringLiteral("Editor"));
}

uint8_t TvePublicVar::GetDBType()
{
    LoginGlobals().DBType = GetDBTypeMgr().DBType();
    return LoginGlobals().DBType;
}

void TvePublicVar::SetConnectionInfo(const QString &user, const QString &dataSource, const QString &dbName,
                                     const QString &dbLogin, const QString &password)
{
    TLoginGlobals &globals = LoginGlobals();
    // Upper case makes "sa" and "SA" one user, and so one session name.
    globals.CurrentUser = user.toUpper();
    globals.DataBase = dataSource;
    globals.DBCatalog = dbName;
    globals.DBUser = dbLogin;
    globals.DBPassWord = password;
}

bool TvePublicVar::IsOrgCodeSet(const QString &codeId)
{
    return codeId == QLatin1String("M") || codeId == QLatin1String("N");
}

QString TvePublicVar::CleanIdentChars(const QString &text)
{
    QString result;
    for (const QChar ch : text) {
        if (IsAsciiIdentChar(ch) || IsGbkDoubleByte(ch))
            result += ch;
    }
    return result;
}

QString TvePublicVar::GetStationName()
{
    const QString computer = MachineName();
    // The cleaned name only decides the choice: "--" cleans to nothing, so the volume serial is
    // used. StationNameOf cleans whichever text it gets.
    return StationNameOf(CleanIdentChars(computer).isEmpty() ? TveSysInfo::GetVolumeSerial(QLatin1Char('C'))
                                                             : computer);
}

QString TvePublicVar::StationNameOf(const QString &computerName)
{
    QString name = CleanIdentChars(computerName);
    // 50 GBK bytes, cut between characters.
    while (GbkLength(name) > 50)
        name.chop(1);
    return name;
}

QString TvePublicVar::GetSessionName()
{
    return SessionNameOf(LoginGlobals().CurrentUser, GetStationName());
}

QString TvePublicVar::SessionNameOf(const QString &user, const QString &stationName)
{
    QString name = CleanIdentChars(user) + QLatin1Char('_') + stationName;
    // The joining "_" guarantees a first character even when the user cleans to nothing. The name
    // must begin with an ASCII letter: "_PC01" becomes "A_PC01", while "SA_PC01" stays.
    const QChar first = name.at(0);
    if (!(first.unicode() < 128 && first.isLetter()))
        name.prepend(QLatin1Char('A'));
    return name;
}

QString TvePublicVar::GetSessionTableName(const QString &prefix, const QString &suffix)
{
    return SqlDialect::FitIdentifier(prefix + GetSessionName() + suffix);
}

TKoDBTypeMgr::TKoDBTypeMgr()
    : FDBType(ParseDBType(IniFile(TvePublicVar::GetDBConfigFile())
                              .ReadString(QStringLiteral("Login"), QStringLiteral("DBType"), QStringLiteral("gdtSQL"))))
{}

uint8_t TKoDBTypeMgr::ParseDBType(const QString &text)
{
    if (text == QLatin1String("gdtOracle"))
        return 1;
    if (text == QLatin1String("gdtSybase"))
        return 2;
    if (text == QLatin1String("gdtDB2"))
        return 3;
    if (text.compare(QLatin1String("gdtAccess"), Qt::CaseInsensitive) == 0)
        return 4;
    // The fallback setting gdtSQL has no test of its own and ends here, as does any text that
    // matches none of the kinds.
    return 0;
}

TKoDBTypeMgr &GetDBTypeMgr()
{
    static TKoDBTypeMgr manager;
    return manager;
}

int ItemTypeToKind(const QString &typeLetter)
{
    static const QString letters = QStringLiteral("SNDMC");
    // The position in the string is the code: "d" becomes "D" and gives 2. The length test is
    // needed because indexOf would also find "SN", or an empty text, at 0.
    const int kind = typeLetter.size() == 1 ? letters.indexOf(typeLetter.toUpper()) : -1;
    if (kind < 0)
        throw std::runtime_error("指标类型错误");
    return kind;
}
