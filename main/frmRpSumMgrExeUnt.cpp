/*
 * Drives the program's main window: it builds actions, menus and a hand-placed tool bar, and
 * passes each command to a dialog, a report library or a database routine. The handlers set in
 * ConnectActions pack the session from LoginGlobals() into a parameter record and, where needed,
 * take the chosen class and table set back. Actions must exist before the menus and buttons made
 * from them, and the settings must be loaded before the status bar, caption and report mode
 * layout. The first show starts the compaction check; closing asks, may back up, and saves the
 * session.
 */
#include "frmRpSumMgrExeUnt.h"

#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "InRpAdminDLL_Lib.h"
#include "InRpAssistDLL_Lib.h"
#include "InRpEntryDLL_Lib.h"
#include "InRpExchangeDLL_Lib.h"
#include "InRpStudyDll_lib.h"
#include "KoMessageBox.h"
#include "ProgramFolder.h"
#include "PublicVar_Lib.h"
#include "RpConnStr.h"
#include "RpDataBackup.h"
#include "RpExportFrame.h"
#include "RpImageLists.h"
#include "RpKey_Lib.h"
#include "RpMainConfig.h"
#include "RpSchema_Lib.h"
#include "RpUserKind.h"
#include "frmBaseUnt.h"
#include "frmKoRpAboutUnt.h"
#include "frmRpClearDataUnt.h"
#include "frmRpEntryCoverUnt.h"
#include "frmRpExitUnt.h"
#include "frmRpLoginUnt.h"
#include "frmRpModifyPassWordUnt.h"
#include "frmRpSetYearUnt.h"
#include "frmRpStaticWaitMsg.h"
#include "frmRpSysSetupUnt.h"
#include "veFunCalc.h"
#include "veFunDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <type_traits>

namespace {

const QString SumSection = QStringLiteral("KoRp");
constexpr int32_t DataKind = 2; // the report data the main program works on
constexpr int32_t UnitKind = 2; // the reporting units it manages
constexpr int CompactionDays = 15;
constexpr int SplitWidth = 9; // the narrow drop-down buttons of the tool bar
const QString QzpFilter = QStringLiteral("报表数据文件(*.QZP)");
// Manual backups are named .KoRp, those made on exit .korp.
const QString BackupFilter = QStringLiteral("弘嘉报表备份(*.KoRp *.korp)");

// While the database is backed up, restored or compacted: the window takes
// no clicks, the wait note and the hourglass show.
class TBusyWindow
{
public:
    // Callers keep this object in an inner block, so that its destructor has run before their
    // result message opens. Otherwise the message would come up over a disabled window, with the
    // hourglass still showing.
    explicit TBusyWindow(QWidget *window) : FWindow(window)
    {
        FWindow->setEnabled(false);
        ShowStaticWaitMsg(QStringLiteral("系统处理中，请稍候 ..."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TBusyWindow()
    {
        // Undone in reverse order, also when the guarded call throws. Qt stacks override cursors,
        // so the one set above must be taken off exactly once.
        QApplication::restoreOverrideCursor();
        CloseStaticWaitMsg();
        FWindow->setEnabled(true);
    }
    // A copy would take a cursor off the stack and enable the window a second time.
    TBusyWindow(const TBusyWindow &) = delete;
    TBusyWindow &operator=(const TBusyWindow &) = delete;

private:
    // Not owned; it has to outlive this object. The callers pass themselves and hold the object on
    // the stack, which ensures that.
    QWidget *FWindow;
};

void ShowResult(QWidget *owner, bool done, const QString &success, const QString &failure, const QString &why)
{
    // The conditional covers the whole sum: success is shown alone, and the reason is added on a
    // second line only after a failure.
    ShowMessageBox(owner, done ? success : failure + (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                   NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

// The menu entry of an action: its caption (or its own) with the shortcut
// shown, triggering the action and following its enabled state.
QAction *EntryFor(QMenu *menu, QAction *action, const QString &caption = QString())
{
    QString text = caption.isEmpty() ? action->text() : caption;
    if (!action->shortcut().isEmpty())
        text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
    // The entry is an action of its own, so one command can appear in several menus under
    // different captions, and an entry can be hidden while the command's shortcut goes on working.
    // The tab only puts the shortcut's text in the right-hand column, without registering the key
    // a second time.
    QAction *entry = menu->addAction(text);
    entry->setEnabled(action->isEnabled());
    QObject::connect(entry, &QAction::triggered, action, &QAction::trigger);
    // With the entry as context the connection ends when the entry is destroyed. Only the enabled
    // state is copied; visibility is set on the entries directly, as SetWyk4Visible and
    // SetSumDateVisible do.
    QObject::connect(action, &QAction::changed, entry, [entry, action] { entry->setEnabled(action->isEnabled()); });
    return entry;
}

// Asks for one file; empty when cancelled.
QString ChooseFile(QWidget *parent, const QString &title, const QString &filter)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("QZP"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString YearText(const QDate &date)
{
    return QString::number(date.year());
}

} // namespace

TfrmRpSumMgr::TfrmRpSumMgr(TDMConn &conn, QWidget *parent) : QMainWindow(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("报表汇总"));
    SetRpAppWindow(this);
    // The order counts: both calls after this one read captions, shortcuts or enabled states of
    // the actions, and CreateToolBar makes the panel that the layout below takes in.
    CreateActions();
    CreateMenus();
    CreateToolBar();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolPanel);
    // The grey background, and the picture tiled over it when there is one.
    auto *background = new QWidget(central);
    background->setAutoFillBackground(true);
    background->setPalette(QPalette(QColor(0x80, 0x80, 0x80)));
    // No layout holds this label, so TileBackground can make it as large as the screen without
    // widening the window; its parent clips it.
    ImgBK = new QLabel(background);
    ImgBK->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImgBK->hide();
    layout->addWidget(background, 1);
    setCentralWidget(central);
    resize(800, 560);

    ConnectActions();
    PrepareBackupComponent(BK);
    // One shot, 100 ms after showEvent starts it, so the reminder does not open from inside the
    // show event itself.
    TimerCheck.setInterval(100);
    TimerCheck.setSingleShot(true);
    connect(&TimerCheck, &QTimer::timeout, this, &TfrmRpSumMgr::CheckCompaction);

    // Needs the menus and ImgBK, since it may hide the system setup entry and show the background.
    // The three steps after it read the session it fills.
    LoadSystemSettings();
    CreateStatusBar();
    SetCreationCaption();
    // Disabling the actions is enough: the menu entries follow through the changed signal, and the
    // shortcuts go dead with them, such as Ctrl+T of actSysTemplet.
    if (!IsRpAdministrator(LoginGlobals().CurrentUser)) {
        for (QAction *action :
             {actSysTemplet, actSysTempletPriv, actSysDWPriv, actSysClearData, actRestore, actFileRangeRecive})
            action->setEnabled(false);
    }
    // Comes last, as it hides entries and moves buttons that must already exist, and needs
    // IsMonthType from LoadSystemSettings.
    ArrangeForReportMode();
}

void TfrmRpSumMgr::CreateActions()
{
    // EntryFor reads caption and shortcut once, when the menus are built; changing them on an
    // action later would not reach its entries. The handlers are attached in ConnectActions.
    actRpEntry = AddWindowAction(this, "actRpEntry", QStringLiteral("录改..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    actRpPrn = AddWindowAction(this, "actRpPrn", QStringLiteral("打印..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    actSysDWMgr = AddWindowAction(this, "actSysDWMgr", QStringLiteral("单位管理"), QKeySequence(Qt::CTRL | Qt::Key_M));
    actSysTemplet =
        AddWindowAction(this, "actSysTemplet", QStringLiteral("表样管理"), QKeySequence(Qt::CTRL | Qt::Key_T));
    actSysTempletPriv = AddWindowAction(this, "actSysTempletPriv", QStringLiteral("表样授权"));
    actSysDWPriv = AddWindowAction(this, "actSysDWPriv", QStringLiteral("单位授权"));
    actRpCheck = AddWindowAction(this, "actRpCheck", QStringLiteral("校验..."), QKeySequence(Qt::CTRL | Qt::Key_K));
    actRpCheckIgnore = AddWindowAction(this, "actRpCheckIgnore", QStringLiteral("非强制校验"));
    actRpCalc = AddWindowAction(this, "actRpCalc", QStringLiteral("计算..."), QKeySequence(Qt::CTRL | Qt::Key_C));
    actRpSum = AddWindowAction(this, "actRpSum", QStringLiteral("汇总..."), QKeySequence(Qt::CTRL | Qt::Key_A));
    ActRpSumDate =
        AddWindowAction(this, "ActRpSumDate", QStringLiteral("按日期汇总..."), QKeySequence(Qt::CTRL | Qt::Key_B));
    actRpStudy = AddWindowAction(this, "actRpStudy", QStringLiteral("综合查询"));
    actRpRowAnalyze = AddWindowAction(this, "actRpRowAnalyze", QStringLiteral("行查询"));
    actRpColAnalyze = AddWindowAction(this, "actRpColAnalyze", QStringLiteral("列查询"));
    actRpEntryCover = AddWindowAction(this, "actRpEntryCover", QStringLiteral("录入封面信息..."));
    actFileSendData =
        AddWindowAction(this, "actFileSendData", QStringLiteral("生成报送盘"), QKeySequence(Qt::CTRL | Qt::Key_S));
    actFileGetData =
        AddWindowAction(this, "actFileGetData", QStringLiteral("接收报送盘"), QKeySequence(Qt::CTRL | Qt::Key_R));
    actFileLookDisk =
        AddWindowAction(this, "actFileLookDisk", QStringLiteral("查看报送盘"), QKeySequence(Qt::CTRL | Qt::Key_L));
    actFileWyk4Send = AddWindowAction(this, "actFileWyk4Send", QStringLiteral("生成组织部报送盘"));
    actFileWyk4Recive = AddWindowAction(this, "actFileWyk4Recive", QStringLiteral("接收组织部报送盘"));
    actFileLookDiskWyk4 = AddWindowAction(this, "actFileLookDiskWyk4", QStringLiteral("查看组织部报送盘"));
    ActFileSendKoRp = AddWindowAction(this, "ActFileSendKoRp", QStringLiteral("生成 KoRp2001版 报送盘"));
    actFileExportKoRpWyk = AddWindowAction(this, "actFileExportKoRpWyk", QStringLiteral("接收 KoRp2001版 报送盘"));
    actFileRangeSend = AddWindowAction(this, "actFileRangeSend", QStringLiteral("发送表样"));
    actFileRangeRecive = AddWindowAction(this, "actFileRangeRecive", QStringLiteral("接收表样"));
    actSysSetup = AddWindowAction(this, "actSysSetup", QStringLiteral("系统设置"), QKeySequence(Qt::CTRL | Qt::Key_D));
    actSysClearData = AddWindowAction(this, "actSysClearData", QStringLiteral("清除数据"));
    actSysCompact = AddWindowAction(this, "actSysCompact", QStringLiteral("优化数据"));
    actBackup = AddWindowAction(this, "actBackup", QStringLiteral("备份数据"));
    actRestore = AddWindowAction(this, "actRestore", QStringLiteral("恢复数据"));
    actModifyPass = AddWindowAction(this, "actModifyPass", QStringLiteral("修改密码 "));
    actToolCalc = AddWindowAction(this, "actToolCalc", QStringLiteral("计算器"));
    actToolViewLast =
        AddWindowAction(this, "actToolViewLast", QStringLiteral("浏览上一校验结果"), QKeySequence(Qt::Key_F9));
    ActToolViewEmpty =
        AddWindowAction(this, "ActToolViewEmpty", QStringLiteral("浏览上一校验的无数据信息"), QKeySequence(Qt::Key_F8));
    actToolBackGround = AddWindowAction(this, "actToolBackGround", QStringLiteral("更换背景图"));
    actClearBackGround = AddWindowAction(this, "actClearBackGround", QStringLiteral("清除背景图"),
                                         QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actHelpConent = AddWindowAction(this, "actHelpConent", QStringLiteral("内容"), QKeySequence(Qt::Key_F1));
    actHelpOperation = AddWindowAction(this, "actHelpOperation", QStringLiteral("操作说明"), QKeySequence(Qt::Key_F2));
    actHelpAbout = AddWindowAction(this, "actHelpAbout", QStringLiteral("关于"));
    actFileExit = AddWindowAction(this, "actFileExit", QStringLiteral("退出"));
}

void TfrmRpSumMgr::CreateMenus()
{
    // Notes the menu bar's entry for each action, so that it can be shown or hidden later. The
    // drop-down menus of the tool bar call EntryFor directly, which keeps their entries from
    // replacing these.
    auto entry = [this](QMenu *menu, QAction *action, const QString &caption = QString()) {
        QAction *e = EntryFor(menu, action, caption);
        FEntries.insert(action, e);
        return e;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&C)"));
    entry(file, actRpPrn);
    file->addSeparator();
    entry(file, actFileExit);

    QMenu *report = menuBar()->addMenu(QStringLiteral("报表处理(&P)"));
    // Hidden rather than left out: the action stays enabled and has its handler.
    entry(report, actRpEntryCover)->setVisible(false);
    report->addSeparator()->setVisible(false);
    entry(report, actRpEntry);
    report->addSeparator();
    entry(report, actRpCalc);
    QMenu *check = report->addMenu(QStringLiteral("校验"));
    entry(check, actRpCheck, QStringLiteral("强制校验..."));
    entry(check, actRpCheckIgnore, QStringLiteral("非强制校验..."));
    entry(report, actRpSum);
    entry(report, ActRpSumDate);
    report->addSeparator();
    entry(report, actRpStudy);
    entry(report, actRpRowAnalyze);
    entry(report, actRpColAnalyze);

    QMenu *exchange = menuBar()->addMenu(QStringLiteral("数据交换(&E)"));
    entry(exchange, actFileSendData);
    entry(exchange, actFileGetData);
    entry(exchange, actFileLookDisk);
    // Kept in a member because SetWyk4Visible shows and hides this separator along with the group
    // below it.
    muSptWyk4 = exchange->addSeparator();
    muSptWyk4->setVisible(false);
    for (QAction *action : {actFileWyk4Send, actFileWyk4Recive, actFileLookDiskWyk4})
        entry(exchange, action)->setVisible(false);
    exchange->addSeparator()->setVisible(false);
    entry(exchange, ActFileSendKoRp)->setVisible(false);
    entry(exchange, actFileExportKoRpWyk)->setVisible(false);
    exchange->addSeparator();
    entry(exchange, actFileRangeSend);
    entry(exchange, actFileRangeRecive);

    QMenu *system = menuBar()->addMenu(QStringLiteral("系统维护(&S)"));
    entry(system, actSysTemplet)->setVisible(false);
    entry(system, actSysDWMgr);
    entry(system, actSysTempletPriv);
    entry(system, actSysDWPriv);
    // This is the separator above the system setup entry, not the entry; LoadSystemSettings hides
    // the two together.
    miSysSetup = system->addSeparator();
    entry(system, actSysSetup);
    system->addSeparator();
    entry(system, actSysClearData);
    entry(system, actSysCompact);
    system->addSeparator();
    entry(system, actBackup);
    entry(system, actRestore);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    entry(tools, actModifyPass);
    tools->addSeparator();
    entry(tools, actToolCalc);
    entry(tools, actToolViewLast);
    entry(tools, ActToolViewEmpty);
    tools->addSeparator();
    QMenu *background = tools->addMenu(QStringLiteral("背景图"));
    entry(background, actToolBackGround);
    EntryFor(background, actClearBackGround); // Ctrl+Delete is the window's key, not the entry's

    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    entry(help, actHelpConent, QStringLiteral("填报说明"));
    entry(help, actHelpOperation);
    help->addSeparator();
    entry(help, actHelpAbout);
}

void TfrmRpSumMgr::CreateToolBar()
{
    FToolPanel = new QWidget(this);
    FToolPanel->setFixedHeight(53);
    auto *bevel = new QFrame(FToolPanel);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Wider than most windows, as the panel clips it. It starts at x = 3, left of the drop-down
    // button that SetSumDateVisible measures from, so it stays put when the buttons move.
    bevel->setGeometry(3, 2, 1600, 49);

    auto button = [this](const QString &name, const QString &caption, int image, int left, QAction *action) {
        auto *b = new QToolButton(FToolPanel);
        b->setObjectName(name);
        b->setText(caption);
        b->setIcon(ImageListBig().value(image));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        // The main buttons stand 48 apart (8, 56, 104). A drop-down button follows its main button
        // directly, at 104 + 45 = 149, and the next main button then starts at 160.
        b->setGeometry(left, 4, 45, 46);
        // action may be null; the caller then connects the click itself, as for the button named
        // sbt.
        if (action) {
            b->setEnabled(action->isEnabled());
            connect(b, &QToolButton::clicked, action, &QAction::trigger);
            connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
        }
        FButtons.insert(name, b);
        return b;
    };
    // A narrow button that drops its menu under itself, from the left edge of its main button.
    auto split = [this](const QString &name, int left, QToolButton *main, QMenu *menu) {
        auto *b = new QToolButton(FToolPanel);
        b->setObjectName(name);
        b->setArrowType(Qt::DownArrow);
        b->setAutoRaise(true);
        b->setGeometry(left, 4, SplitWidth, 46);
        // exec() returns only when the menu has closed, so both buttons look pressed for as long
        // as it is open.
        connect(b, &QToolButton::clicked, this, [b, main, menu] {
            main->setDown(true);
            b->setDown(true);
            menu->exec(main->mapToGlobal(QPoint(0, b->height())));
            main->setDown(false);
            b->setDown(false);
        });
        FButtons.insert(name, b);
    };

    auto *pmCheck = new QMenu(this);
    EntryFor(pmCheck, actRpCheck, QStringLiteral("强制校验..."));
    EntryFor(pmCheck, actRpCheckIgnore, QStringLiteral("非强制校验..."));
    auto *pmTotal = new QMenu(this);
    EntryFor(pmTotal, actRpSum);
    EntryFor(pmTotal, ActRpSumDate);
    auto *pmSR = new QMenu(this);
    EntryFor(pmSR, actFileSendData);
    EntryFor(pmSR, actFileGetData);
    pmSR->addSeparator();
    EntryFor(pmSR, actFileLookDisk);

    button("sbtDW", QStringLiteral("单位"), riUnit, 8, actSysDWMgr);
    button("sbtEntry", QStringLiteral("录改"), riEntry, 56, actRpEntry);
    split("sbtCheckSpt", 149, button("sbtCheck", QStringLiteral("校验"), riCheck, 104, actRpCheck), pmCheck);
    split("sbtTotalSpt", 205, button("sbtTotal", QStringLiteral("汇总"), riSum, 160, actRpSum), pmTotal);
    button("sbtPrint", QStringLiteral("打印"), riPrint, 216, actRpPrn);
    // This button has no fixed action: its text decides. With 报盘 a click sends data, with 收盘 it
    // receives. SendData and GetData set that text, so the button repeats the kind of exchange
    // used last. Its enabled state follows neither action.
    QToolButton *sbt = button("sbt", QStringLiteral("报盘"), riDisk, 264, nullptr);
    connect(sbt, &QToolButton::clicked, this,
            [this, sbt] { (sbt->text() == QStringLiteral("报盘") ? actFileSendData : actFileGetData)->trigger(); });
    split("sbtSRSpt", 309, sbt, pmSR);
    button("sbtCalc", QStringLiteral("计算"), riCalc, 320, actRpCalc);
    // Also a direct child of the panel, so SetSumDateVisible moves it together with the buttons to
    // its right.
    auto *line = new QFrame(FToolPanel);
    line->setObjectName(QStringLiteral("sbtLine"));
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    line->setGeometry(367, 6, 2, 42);
    button("sbtExit", QStringLiteral("退出"), riExit, 371, actFileExit);
}

void TfrmRpSumMgr::CreateStatusBar()
{
    const int widths[] = {120, 150, 50};
    // The index is the panel number that StatusText takes: 0 is the user, 1 the year or date, and
    // 2 is left empty by RefreshStatusBar.
    for (int i = 0; i < 3; ++i) {
        FStatus[i] = new QLabel(this);
        FStatus[i]->setFixedWidth(widths[i]);
        statusBar()->addWidget(FStatus[i]);
    }
    RefreshStatusBar();
}

void TfrmRpSumMgr::RefreshStatusBar()
{
    const TLoginGlobals &session = LoginGlobals();
    FStatus[0]->setText(QStringLiteral("当前用户：") + session.CurrentUser);
    // Monthly mode shows today's date, yearly mode just the year of the report date. The quoted
    // parts of the formats are literal text, so 2016-01-01 appears as 2016年.
    FStatus[1]->setText(session.IsMonthType
                            ? QStringLiteral("系统年份: ")
                                + QDate::currentDate().toString(QStringLiteral("yyyy'年'MM'月'dd'日'"))
                            : QStringLiteral("报表年份: ") + session.ReportDate.toString(QStringLiteral("yyyy'年'")));
}

QString TfrmRpSumMgr::StatusText(int panel) const
{
    // panel must be 0, 1 or 2, the indexes that CreateStatusBar fills.
    return FStatus[panel]->text();
}

void TfrmRpSumMgr::SetCreationCaption()
{
    const TLoginGlobals &session = LoginGlobals();
    // For the year 2016 this gives the system title followed by "--  2016 年"; in monthly mode the
    // title is followed by "[月报]".
    setWindowTitle(GetSystemTitle() + QStringLiteral("   ")
                   + (session.IsMonthType
                          ? QStringLiteral("[月报]")
                          : QStringLiteral("--  ") + YearText(session.ReportDate) + QStringLiteral(" 年")));
}

void TfrmRpSumMgr::SetSetupCaption()
{
    const TLoginGlobals &session = LoginGlobals();
    // The caption that SystemSetup puts in place of the start caption. It differs in the leading
    // name and in marking yearly mode with [年报].
    setWindowTitle(QStringLiteral("KoRp2008   ")
                   + (session.IsMonthType
                          ? QStringLiteral("[月报]")
                          : QStringLiteral("[年报] -- ") + YearText(session.ReportDate) + QStringLiteral(" 年")));
}

void TfrmRpSumMgr::LoadSystemSettings()
{
    // Starts from defaults, then reads back what the login wrote on OK, so the year chosen there
    // arrives here through RpCurrYear. The reset does not touch CurrentUser, which the status bar
    // and the administrator test in the constructor still need.
    ResetRpSession();
    TLoginGlobals &session = LoginGlobals();
    const QDate today = QDate::currentDate();
    // If the read throws, FConfig keeps the values it had and the window still opens, with the
    // mode and background those values give.
    try {
        FConfig = ReadSysConfig(FConn);
    } catch (const std::exception &error) {
        ShowError(this, DatabaseErrorMessage(QStringLiteral("读取系统设置失败"), QString::fromUtf8(error.what())));
    }
    session.IsMonthType = !FConfig.IsYearType;
    const QDate stored = RpMainConfig::ReadDate(SumSection, QStringLiteral("RpCurrYear"), today);
    session.ReportDate = QDate(stored.year(), 1, 1);
    LoadRememberedSelection();

    if (FConfig.HasBackPicture) {
        // A stored "." stands for the program's own Template/BackPicture.bmp; other values are
        // taken as a path.
        const QString picture = FConfig.BackPicture == QLatin1String(".")
            ? ProgramPath(QStringLiteral("Template/BackPicture.bmp"))
            : FConfig.BackPicture;
        // A picture that cannot be loaded is passed over.
        if (QFileInfo::exists(picture))
            TileBackground(picture);
    }
    // For this combination SystemSetup returns without opening a dialog. Only the entry and its
    // separator are hidden here; the action stays enabled, so that test is needed for Ctrl+D.
    if (!FConfig.AllSysType && session.IsMonthType) {
        miSysSetup->setVisible(false);
        MenuEntry(actSysSetup)->setVisible(false);
    }
}

void TfrmRpSumMgr::ArrangeForReportMode()
{
    if (LoginGlobals().IsMonthType) {
        // Needed at a monthly start too, although the entries are hidden already: it brings the
        // actions' flag into line with theirs, so that a later switch to yearly reports shows the
        // group.
        SetWyk4Visible(false);
        // The flag must be tested first, here and in the yearly branch: SetSumDateVisible moves
        // the buttons each time it is called, so a second call for the same state would shift them
        // twice.
        if (!FSumDateVisible)
            SetSumDateVisible(true);
    } else {
        if (!FWyk4ActionsVisible)
            SetWyk4Visible(true);
        if (FSumDateVisible)
            SetSumDateVisible(false);
    }
}

// The three 组织部 entries start hidden while their actions count as shown;
// an entry follows its actions only while the two agree. So the group shows
// after a switch from monthly to yearly reports, not after a yearly start.
void TfrmRpSumMgr::SetWyk4Visible(bool visible)
{
    // Compared before the actions' flag changes. At a monthly start the entries' flag is false and
    // the actions' flag true: not linked, and the call with false leaves both false. The next call
    // with true finds them equal and shows the entries.
    const bool linked = FWyk4EntriesVisible == FWyk4ActionsVisible;
    FWyk4ActionsVisible = visible;
    if (linked)
        FWyk4EntriesVisible = visible;
    for (QAction *action : {actFileWyk4Send, actFileWyk4Recive, actFileLookDiskWyk4})
        MenuEntry(action)->setVisible(FWyk4EntriesVisible);
    // The separator follows the request itself, not the entries' flag.
    muSptWyk4->setVisible(visible);
}

// Sum by date belongs to monthly reports: its entry and the 汇总 drop-down
// button show in monthly mode only (Ctrl+B works in both); the buttons right
// of it move by the drop-down button's width, so that either way the tool bar
// is the one a start in that mode shows.
void TfrmRpSumMgr::SetSumDateVisible(bool visible)
{
    FSumDateVisible = visible;
    MenuEntry(ActRpSumDate)->setVisible(visible);
    QToolButton *dropDown = FButtons.value(QStringLiteral("sbtTotalSpt"));
    dropDown->setVisible(visible);
    // Hiding moves the print button from x = 216 to 207; showing again brings it back to 216.
    const int shift = visible ? SplitWidth : -SplitWidth;
    // Just the panel's direct children, so nothing inside a button is moved. The drop-down button
    // is left out and keeps x = 205, which makes it a fixed mark for the comparison whether it is
    // hidden or not.
    for (QWidget *widget : FToolPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (widget != dropDown && widget->x() >= dropDown->x())
            widget->move(widget->x() + shift, widget->y());
    }
}

QToolButton *TfrmRpSumMgr::ToolButton(const QString &name) const
{
    // Gives null for a name that CreateToolBar did not register.
    return FButtons.value(name);
}

void TfrmRpSumMgr::GetPeriod(QDate &startDate, QDate &endDate) const
{
    const TLoginGlobals &session = LoginGlobals();
    if (!session.IsMonthType) {
        // Yearly reports use a single date for both ends: the report year 2016 gives 2016-01-01
        // twice.
        startDate = endDate = QDate(session.ReportDate.year(), 1, 1);
        return;
    }
    const QDate today = QDate::currentDate();
    // Monthly reports take both ends from the settings, read anew at each call, with today as the
    // default for either.
    startDate = RpMainConfig::ReadDate(SumSection, QStringLiteral("RpEntryMonthDate12"), today);
    endDate = RpMainConfig::ReadDate(SumSection, QStringLiteral("RpEntryMonthDate22"), today);
}

// Makes a fresh record with the common fields filled in. Record can be any type FillPublicParam
// accepts; callers set further fields on the copy they get, so nothing carries over from one
// command to the next.
template <class Record>
Record TfrmRpSumMgr::PublicRecord() const
{
    Record record;
    FillPublicParam(record);
    return record;
}

// Record must also have DWFlag, StartDate and EndDate. kind goes into DWFlag unchanged: entry,
// print, check and calculation pass DataKind, while the sum, row and column analysis and the
// exchange dialogs that use this template pass 0.
template <class Record>
Record TfrmRpSumMgr::PeriodRecord(int32_t kind) const
{
    Record record = PublicRecord<Record>();
    record.DWFlag = kind;
    GetPeriod(record.StartDate, record.EndDate);
    return record;
}

// Lends the session's class and table set to a call and takes them back. The call works on a copy,
// and whatever it leaves there becomes the session's selection, which is stored at exit. If the
// call throws, the two assignments at the end are skipped and the old selection stays.
template <class Call>
void TfrmRpSumMgr::WithSelection(Call call)
{
    TLoginGlobals &session = LoginGlobals();
    TRpSelectionPair pair{session.CurClassID, session.CurTBID};
    call(pair);
    session.CurClassID = pair.ClassID;
    session.CurTBID = pair.TBID;
}

void TfrmRpSumMgr::ConnectActions()
{
    // A failing action (a folder that cannot be made, a database error) tells
    // the user and leaves the window working.
    auto on = [this](QAction *action, auto handler) {
        // handler is either a member function, such as Backup or the inherited close, or a lambda.
        // The choice is made while compiling, because each form of call is invalid for the other
        // kind. Return values are dropped, so CompactData's bool is not looked at here.
        connect(action, &QAction::triggered, this, [this, handler] {
            RunShowingErrors(this, [this, handler] {
                if constexpr (std::is_member_function_pointer_v<decltype(handler)>)
                    (this->*handler)();
                else
                    handler();
            });
        });
    };
    on(actRpEntry, [this] {
        WithSelection([this](TRpSelectionPair &p) { CallShowRpEntryMgr(PeriodRecord<TRpEntryParam>(DataKind), p); });
    });
    on(actRpPrn, [this] { CallShowRpExportIt(PeriodRecord<TRpExportItParam>(DataKind)); });
    // Unit management gets no period: its record starts from PublicRecord and DWFlag is set by
    // hand.
    on(actSysDWMgr, [this] {
        auto record = PublicRecord<TRpDWMgrParam>();
        record.DWFlag = UnitKind;
        WithSelection([&](TRpSelectionPair &p) { CallShowRpDWMgr(record, p); });
    });
    on(actSysTemplet, [this] { CallShowRpAdminMgr(PublicRecord<TRpAdminMgrParam>()); });
    on(actSysTempletPriv, [this] { CallShowRpTempletPrivSetup(PublicRecord<TRpPublicParam>()); });
    on(actSysDWPriv, [this] { CallShowRpDWPrivSetup(PublicRecord<TRpPublicParam>()); });
    on(actRpCheck, [this] {
        WithSelection([this](TRpSelectionPair &p) { CallShowRpCheckWiz(PeriodRecord<TRpCheckParam>(DataKind), p); });
    });
    on(actRpCheckIgnore, &TfrmRpSumMgr::CheckIgnore);
    on(actRpCalc, [this] {
        WithSelection([this](TRpSelectionPair &p) { CallShowRpCalcWiz(PeriodRecord<TRpCalcParam>(DataKind), p); });
    });
    on(actRpSum,
       [this] { WithSelection([this](TRpSelectionPair &p) { CallShowRpSumWiz(PeriodRecord<TRpSumParam>(0), p); }); });
    on(ActRpSumDate, [this] {
        WithSelection([this](TRpSelectionPair &p) { CallShowRpSumDateWiz(PeriodRecord<TRpSumParam>(0), p); });
    });
    on(actRpStudy, [this] {
        WithSelection([this](TRpSelectionPair &p) { CallShowRpStudyMgr(PublicRecord<TRpStudyParam>(), p); });
    });
    on(actRpRowAnalyze, [this] { CallRpShowStandardRowAnalyzeDialog(PeriodRecord<TRpCrossParam>(0)); });
    on(actRpColAnalyze, [this] { CallRpShowStandardColAnalyzeDialog(PeriodRecord<TRpCrossParam>(0)); });
    on(actFileSendData, &TfrmRpSumMgr::SendData);
    on(actFileGetData, &TfrmRpSumMgr::GetData);
    on(actFileLookDisk, &TfrmRpSumMgr::LookDisk);
    on(actFileWyk4Send, [this] { CallShowSWinWyk40Dlg(PeriodRecord<TRpWyk4Param>(0)); });
    on(actFileWyk4Recive, [this] { CallShowRWinWyk40Dlg(PeriodRecord<TRpWyk4Param>(0)); });
    on(actFileLookDiskWyk4, &TfrmRpSumMgr::LookDiskWyk4);
    on(ActFileSendKoRp, [this] {
        CallShowSendKoRp30Dlg(PeriodRecord<TRpKorpExportParam>(0));
        TveFunctionCalc::LeaveRemovableDrive();
    });
    on(actFileExportKoRpWyk, [this] {
        CallShowReceiveYMReportDlg(PeriodRecord<TRpKorpInportParam>(0));
        TveFunctionCalc::LeaveRemovableDrive();
    });
    // Sending and receiving table forms share one library call, and IsSend gives the direction.
    // ReceiveTemplates makes the same call with false and a chosen file.
    on(actFileRangeSend, [this] {
        auto record = PublicRecord<TRpExchangeRangeParam>();
        record.IsSend = true;
        CallShowSendRangeDlg(record);
    });
    on(actFileRangeRecive, &TfrmRpSumMgr::ReceiveTemplates);
    on(actSysSetup, &TfrmRpSumMgr::SystemSetup);
    on(actModifyPass, [this] { ShowRpModifyPassWord(FConn, this); });
    on(actRpEntryCover, [this] { ShowRpEntryCover(FConn, this); });
    on(actSysClearData, [this] { ShowRpClearData(FConn, this); });
    on(actSysCompact, &TfrmRpSumMgr::CompactData);
    on(actBackup, &TfrmRpSumMgr::Backup);
    on(actRestore, &TfrmRpSumMgr::Restore);
    on(actToolCalc, &TfrmRpSumMgr::StartCalculator);
    on(actToolViewLast, [this] { ViewLog(QStringLiteral("CheckErr.txt")); });
    on(ActToolViewEmpty, [this] { ViewLog(QStringLiteral("EmptyDataInfo.txt")); });
    on(actToolBackGround, &TfrmRpSumMgr::ChangeBackground);
    on(actClearBackGround, &TfrmRpSumMgr::ClearBackground);
    on(actHelpConent, [this] { OpenRpHelpDocument(this, QStringLiteral("填报说明")); });
    on(actHelpOperation, [this] { OpenRpHelpDocument(this, QStringLiteral("操作说明")); });
    on(actHelpAbout, [this] { ShowKoRpAbout(this); });
    // Leads to closeEvent, so the menu entry, the tool button and the window's own close button
    // all ask the same question.
    on(actFileExit, &QWidget::close);
}

void TfrmRpSumMgr::SendData()
{
    auto record = PublicRecord<TRpSendDataParam>();
    GetPeriod(record.StartDate, record.EndDate);
    record.DWFlag = UnitKind;
    CallShowSendDataDlg(record);
    // Set whatever the user did in the dialog. The click handler of this button compares the text
    // to choose between sending and receiving, so the wording here and in CreateToolBar has to
    // stay identical.
    FButtons.value(QStringLiteral("sbt"))->setText(QStringLiteral("报盘"));
    TveFunctionCalc::LeaveRemovableDrive();
}

void TfrmRpSumMgr::GetData()
{
    const QString file = ChooseFile(this, QStringLiteral("接收数据"), QzpFilter);
    if (!file.isEmpty()) {
        auto record = PublicRecord<TRpReciveDataParam>();
        GetPeriod(record.StartDate, record.EndDate);
        record.FileName = file;
        CallShowReciveDataDlg(record);
        // Changed only after a file was chosen; a cancelled choice leaves the button doing what it
        // did before.
        FButtons.value(QStringLiteral("sbt"))->setText(QStringLiteral("收盘"));
    }
    TveFunctionCalc::LeaveRemovableDrive();
}

void TfrmRpSumMgr::LookDisk()
{
    const QString file = ChooseFile(this, QStringLiteral("查看数据"), QzpFilter);
    if (!file.isEmpty()) {
        auto record = PublicRecord<TRpLookDiskParam>();
        record.FileName = file;
        CallShowLookDiskDlg(record);
    }
    TveFunctionCalc::LeaveRemovableDrive();
}

void TfrmRpSumMgr::LookDiskWyk4()
{
    QString folder;
    if (!BrowseForFolder(QStringLiteral("查看 组织部 数据报盘"), QString(), folder))
        return;
    auto record = PublicRecord<TRpLookDiskParam>();
    // FileName carries a folder here, whereas LookDisk passes a .QZP file to the same library
    // call.
    record.FileName = folder;
    CallShowLookDiskDlg(record);
    TveFunctionCalc::LeaveRemovableDrive();
}

void TfrmRpSumMgr::ReceiveTemplates()
{
    const QString file = ChooseFile(this, QStringLiteral("接收表样"), QStringLiteral("报表文件(*.QZP)"));
    if (file.isEmpty())
        return;
    auto record = PublicRecord<TRpExchangeRangeParam>();
    record.FileName = file;
    record.IsSend = false;
    CallShowSendRangeDlg(record);
}

// The audit library opens its own connection from a string: the embedded
// file, or the server when the program works on one.
void TfrmRpSumMgr::CheckIgnore()
{
    // A catalog name means the program works on a server. One flag picks both the connection
    // string and the kind of inspection, because the two have to describe the same database.
    const bool server = !LoginGlobals().DBCatalog.isEmpty();
    CallShowRpCheckNormal(this, LoginGlobals().CurrentUser, server ? GetServerConnStr() : GetAccessConnStr(),
                          server ? InspectSqlServer : InspectAccess);
}

void TfrmRpSumMgr::SystemSetup()
{
    // With AllSysType the full setup opens; without it a yearly installation gets just the year
    // dialog, and a monthly one gets nothing. The dialogs' results are not needed: caption and
    // layout are worked out from the session afterwards, and an unchanged mode leaves the layout
    // as it is.
    if (FConfig.AllSysType)
        ShowRpSysSetup(FConn, this);
    else if (!LoginGlobals().IsMonthType)
        ShowRpSetYear(this);
    else
        return;
    SetSetupCaption();
    ArrangeForReportMode();
}

bool TfrmRpSumMgr::TileBackground(const QString &fileName)
{
    const QPixmap tile(fileName);
    // A picture that cannot be loaded returns false with the present background untouched.
    if (tile.isNull())
        return false;
    // The canvas covers a whole screen, so enlarging the window needs no new tiling. On a screen
    // 1920 wide, a tile of 100 is drawn 20 times across, with 20 pixels of the last one showing.
    // 1024 by 768 serves when no screen is known.
    const QSize screen = this->screen() ? this->screen()->size() : QSize(1024, 768);
    QPixmap canvas(screen);
    QPainter(&canvas).drawTiledPixmap(canvas.rect(), tile);
    ImgBK->setPixmap(canvas);
    ImgBK->resize(screen);
    ImgBK->show();
    return true;
}

bool TfrmRpSumMgr::HasBackground() const
{
    // isHidden() asks whether the label itself was hidden, so the answer is right even before the
    // main window is shown, when isVisible() would still be false.
    return !ImgBK->isHidden() && !ImgBK->pixmap().isNull();
}

void TfrmRpSumMgr::ChangeBackground()
{
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("位图 (*.bmp)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Stored as an absolute path, because the next start may run in a different working directory.
    const QString file = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    QApplication::processEvents();
    // Loaded here just as a test, so that a file which is no picture never gets into the stored
    // settings.
    if (QPixmap(file).isNull()) {
        ShowError(this, QStringLiteral("无法读取图片：%1").arg(QDir::toNativeSeparators(file)));
        return;
    }
    // What shows is what the next start shows: a picture is stored first.
    if (!StoreBackPicture(FConn, file)) {
        ShowError(this, QStringLiteral("背景图未能保存，仍用原来的背景。"));
        return;
    }
    TileBackground(file);
}

void TfrmRpSumMgr::ClearBackground()
{
    // An empty name clears the stored picture. If that fails, the picture stays on screen, in
    // agreement with what the next start will show.
    if (!StoreBackPicture(FConn, QString())) {
        ShowError(this, QStringLiteral("背景图未能清除，下次启动仍会显示。"));
        return;
    }
    ImgBK->clear();
    ImgBK->hide();
}

// The program's text viewer on a log of the View folder.
void TfrmRpSumMgr::ViewLog(const QString &fileName)
{
    // The quotes keep a path with spaces together as one argument. The file name is appended
    // directly, so GetViewPath() has to end in a separator.
    TveFunctionCalc::ShellOpen(this, TvePublicVar::GetEditorExe(),
                               QLatin1Char('"') + TvePublicVar::GetViewPath() + fileName + QLatin1Char('"'));
}

// A calculator of the desktop when one is installed; else nothing.
void TfrmRpSumMgr::StartCalculator()
{
    // The first program found in this order is started. startDetached() lets it go on running
    // after this program has ended.
    for (const char *program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty()) {
            QProcess::startDetached(path, {});
            return;
        }
    }
}

void TfrmRpSumMgr::Backup()
{
    // Closed before the dialog opens, so this happens even when the user then cancels.
    FConn.Close();
    // The proposed name is appended directly, so GetBackupFolder() has to end in a separator. A
    // name typed without a suffix gets .KoRp.
    QFileDialog dialog(this, QStringLiteral("备份数据"), GetBackupFolder() + QStringLiteral("报表备份"), BackupFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("KoRp"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        BackupTo(dialog.selectedFiles().first());
}

bool TfrmRpSumMgr::BackupTo(const QString &archive)
{
    QString error;
    bool done = false;
    {
        TBusyWindow busy(this);
        done = BackupDatabase(FConn, BK, archive, error);
    }
    ShowResult(this, done, QStringLiteral("备份完毕！"), QStringLiteral("备份失败！"), error);
    return done;
}

// Names the archive from the prefix and the current time instead of asking. Success shows no
// message, unlike in BackupTo; a failure does, and the false returned makes closeEvent keep the
// window open.
bool TfrmRpSumMgr::BackupOnExit(const QString &prefix)
{
    QString error;
    bool done = false;
    {
        TBusyWindow busy(this);
        done = BackupDatabase(FConn, BK, ExitBackupFileName(prefix, QDateTime::currentDateTime()), error);
    }
    if (!done)
        ShowResult(this, false, QString(), QStringLiteral("备份失败！"), error);
    return done;
}

void TfrmRpSumMgr::Restore()
{
    FConn.Close();
    QFileDialog dialog(this, QStringLiteral("恢复数据"), GetBackupFolder(), BackupFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("KoRp"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        RestoreFrom(dialog.selectedFiles().first());
}

// There are three outcomes: an unreadable file returns false with no message from here, a failed
// restore returns false after showing the reason, and a successful one returns true once
// EnsureTables has run on the restored database.
bool TfrmRpSumMgr::RestoreFrom(const QString &archive)
{
    // A file the component cannot read it has reported itself.
    if (!BK.IsBackupArchive(archive))
        return false;
    QString error;
    bool done = false;
    {
        TBusyWindow busy(this);
        done = RestoreDatabase(FConn, BK, archive, error);
    }
    // The restored database may lack the tables added since.
    if (done)
        EnsureTables();
    ShowResult(this, done, QStringLiteral("恢复数据完毕！"), QStringLiteral("恢复数据失败！"), error);
    return done;
}

bool TfrmRpSumMgr::CompactData()
{
    QString error;
    bool done = false;
    {
        TBusyWindow busy(this);
        done = CompactDatabase(FConn, error);
    }
    // The date starts the next fifteen days for CheckCompaction, which reads the same key. After a
    // failure the old date stays, so a reminder that was due comes again at the next start.
    if (done)
        RpMainConfig::WriteDate(SumSection, QStringLiteral("PrevCompactDate"), QDate::currentDate());
    ShowResult(this, done, QStringLiteral("优化完毕！"), QStringLiteral("优化数据失败！"), error);
    return done;
}

void TfrmRpSumMgr::EnsureTables()
{
    // Runs at each start and after each successful restore, so the call has to cope with tables
    // that already exist.
    CreateRpTables(FConn, {QStringLiteral("Rp_TBItems"), QStringLiteral("CodeItemsPriv")});
}

void TfrmRpSumMgr::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again when the window returns from being hidden or minimised, as in
    // WMActivateInstance; the flag keeps the table check and the timer to the first one.
    if (!FFirstShow)
        return;
    FFirstShow = false;
    EnsureTables();
    TimerCheck.start();
}

// Once per start: a reminder to compact the database every fifteen days.
void TfrmRpSumMgr::CheckCompaction()
{
    TimerCheck.stop();
    const QDate today = QDate::currentDate();
    const QString key = QStringLiteral("PrevCompactDate");
    // A missing key reads as today, so the test below holds and today is written: the count begins
    // at the first start.
    const QDate last = RpMainConfig::ReadDate(SumSection, key, today);
    // A compaction on 1 March keeps the reminder away until 15 March; it comes from 16 March on.
    if (today < last.addDays(CompactionDays)) {
        if (!RpMainConfig::ValueExists(SumSection, key))
            RpMainConfig::WriteDate(SumSection, key, today);
        return;
    }
    // On Yes the action runs CompactData, which writes the date itself. On No the date is set back
    // 14 days: a refusal on 20 March stores 6 March, which falls due on 21 March, so the question
    // returns the next day instead of at each start of the same day.
    if (ShowMessageBox(this, QStringLiteral("已经 半个月 没有优化数据了, 现在要优化吗?"), NoticeCaption,
                       MB_YESNO | MB_ICONINFORMATION)
        == IDYES)
        actSysCompact->trigger();
    else
        RpMainConfig::WriteDate(SumSection, key, today.addDays(1 - CompactionDays));
}

void TfrmRpSumMgr::WMActivateInstance()
{
    // Taken before the window is minimised below, and without the minimised flag, so that a
    // maximised window comes back maximised.
    const Qt::WindowStates state = windowState() & ~Qt::WindowMinimized;
    // A window that is already up is minimised first, which makes the restore below a real change
    // of state rather than a call without effect.
    if (!isMinimized())
        showMinimized();
    setWindowState(state | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmRpSumMgr::closeEvent(QCloseEvent *event)
{
    // The argument enables the backup button. In the test below BackupOnExit runs only for
    // BackupThenExit, as the last operand of the &&, so the other answers never start a backup.
    const TRpExitChoice choice = ShowRpExit(true, this);
    // A backup that failed keeps the program open: the user decides again.
    if (choice == TRpExitChoice::Cancel || (choice == TRpExitChoice::BackupThenExit && !BackupOnExit(QString()))) {
        event->ignore();
        return;
    }
    // Reached only once leaving is settled: it removes the scratch folders, which must not happen
    // for a close that is called off.
    SaveSessionAndCleanUp();
    event->accept();
}

void TfrmRpSumMgr::SaveSessionAndCleanUp()
{
    const TLoginGlobals &session = LoginGlobals();
    // Written again although the login stored it, because the year dialog changes the date in the
    // session only. These three keys are what LoadSystemSettings reads at the next start.
    RpMainConfig::WriteDate(SumSection, QStringLiteral("RpCurrYear"), session.ReportDate);
    RpMainConfig::WriteInteger(SumSection, QStringLiteral("Class"), session.CurClassID);
    RpMainConfig::WriteInteger(SumSection, QStringLiteral("TB"), session.CurTBID);
    TveFunctionCalc::LeaveRemovableDrive();
    // Scratch folders go with the session; failures are passed over.
    for (const QString &scratch : {QStringLiteral("Temp"), QStringLiteral("RpExchange")}) {
        const QString folder = DataPath(scratch);
        // A scratch folder that was never made is skipped.
        if (QFileInfo(folder).isDir()) {
            TveFunctionCalc::DeleteFolder(folder);
            // rmdir() removes only an empty folder, so it changes nothing when files were left
            // behind or the folder is already gone.
            QDir().rmdir(folder);
        }
    }
}
