/*
 * Runs the program from its first settings to its exit code in a fixed order: application object,
 * single-instance check, data files, database location, splash, connection and schema check,
 * login, main window, message loop. A failed start-up step returns 1; handing over to a running
 * copy or leaving the login returns 0. The database location travels through the shared login
 * globals, so UseProgramDatabase comes before the connection object.
 */
#include "RpMainProgram.h"

#include "DMConnUnt.h"
#include "FontSubstitution.h"
#include "KoApplication.h"
#include "KoMessageBox.h"
#include "ProcessMemory.h"
#include "ProgramFolder.h"
#include "PublicVar_Lib.h"
#include "QtTranslations.h"
#include "RpImageLists.h"
#include "RpMainConfig.h"
#include "RpSchema_Lib.h"
#include "SingleInstance.h"
#include "frmRpFlashUnt.h"
#include "frmRpLoginUnt.h"
#include "frmRpSumMgrExeUnt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace {

const QString ProcessSection = QStringLiteral("ProcessSys");
const QString InstanceKey = QStringLiteral("KoRp2002");
constexpr int SplashMilliseconds = 500;
const QStringList ShippedFiles = {QStringLiteral("Data/KoRp2003.mdb"), QStringLiteral("KoZncfg.ini"),
                                  QStringLiteral("KoZnDBcfg.ini"), QStringLiteral("FontCfg.ini")};

// Lets the start-up picture stay on screen for half a second at least.
void WaitForSplash(const QElapsedTimer &shown)
{
    // Events are handled between the short sleeps, so the picture keeps painting. Time spent on
    // connecting counts too: if that took 700 ms, the loop does not run at all.
    while (shown.elapsed() < SplashMilliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace

bool UseProgramDatabase()
{
    if (UseConfiguredServer())
        return true;
    TLoginGlobals &login = LoginGlobals();
    login.DataBase = DataPath(QStringLiteral("Data/KoRp2003.mdb"));
    // The embedded file is addressed by its path alone, so catalogue and user are emptied.
    login.DBCatalog.clear();
    login.DBUser.clear();
    if (QFileInfo(login.DataBase).isFile())
        return true;
    ShowMessageBox(nullptr, QStringLiteral("系统数据库 KoRp2003.mdb 不存在，系统终止"), NoticeCaption,
                   MB_OK | MB_ICONINFORMATION);
    return false;
}

bool ProvideDataFolder()
{
    QString error;
    if (ProvideShippedFiles(ShippedFiles, error))
        return true;
    ShowError(nullptr, error + QStringLiteral("，系统终止"));
    return false;
}

int RunMainProgram(int argc, char **argv)
{
    KeepFreedMemoryForReuse();
    UseChineseDates();
    TKoApplication app(argc, argv);
    // The name message boxes carry; window captions stay as each window sets them.
    QApplication::setApplicationName(GetSystemTitle());
    QApplication::setFont(SubstitutedFont(QStringLiteral("宋体"), 9));
    // Pixmaps need the application object, so the icon cannot be set any earlier.
    QApplication::setWindowIcon(ImageListBig().value(riTableSet));
    InstallQtTranslations();

    TSingleInstance instance(InstanceKey);
    if (!instance.TryBecomeFirst()) {
        // The text was stored by the running copy from its Listen call below; it is empty when
        // none has been stored yet.
        TSingleInstance::AskToActivate(RpMainConfig::ReadString(ProcessSection, InstanceKey, QString()));
        return 0;
    }
    if (!ProvideDataFolder() || !UseProgramDatabase())
        return 1;

    TfrmRpFlash splash;
    splash.show();
    QApplication::processEvents();
    QElapsedTimer shown;
    shown.start();

    // A database that cannot be opened has been reported: without it no
    // login can succeed, so the program ends here.
    TDMConn conn;
    if (!conn.Connected())
        return 1;
    if (const QString missing = MissingRpSchemaMessage(conn); !missing.isEmpty()) {
        ShowMessageBox(nullptr, missing, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    CreateRpTableKeys(conn); // a database of an older program: its reads need not scan
    WaitForSplash(shown);
    if (!ShowLoginDialog(conn))
        return 0;

    QApplication::processEvents();
    // Declared after the connection, so the window is destroyed before the connection it was
    // given.
    TfrmRpSumMgr mainWindow(conn);
    mainWindow.show();
    // Connected before Listen is called, so a request from a later start finds the window ready to
    // receive it.
    QObject::connect(&instance, &TSingleInstance::ActivateRequested, &mainWindow, &TfrmRpSumMgr::WMActivateInstance);
    RpMainConfig::WriteString(ProcessSection, InstanceKey, instance.Listen());
    splash.close();
    return app.exec();
}
