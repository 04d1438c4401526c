#include "frmRpEntryMgrUnt.h"

#include "DMRpUnt.h"
#include "KoMessageBox.h"
#include "RpEntryCommands.h"
#include "RpEntryPrint.h"
#include "RpEntrySiblingCalls.h"
#include "TF1Book6.h"
#include "TF1Keys.h"
#include "frmRpSelZBDWUnt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmRpEntryMgr::TfrmRpEntryMgr(TDMRp &rp, QWidget *parent) : TFormBase(parent), FRp(rp), FInfo(rp, &FBook)
{
    setWindowTitle(QStringLiteral("编辑"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *open = AddWindowAction(this, "actFileOpen", QStringLiteral("打开"), QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction *save = AddWindowAction(this, "actFileSave", QStringLiteral("保存"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction *close = AddWindowAction(this, "actFileClose", QStringLiteral(" 退出 "));
    tools->addAction(open);
    tools->addAction(save);
    tools->addSeparator();
    tools->addAction(close);
    layout->addWidget(tools);
    connect(save, &QAction::triggered, this, [this] {
        if (SaveData())
            ShowMessageBox(this, QStringLiteral("保存完毕"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    });
    connect(open, &QAction::triggered, this, [this] {
        if (QuerySaveData())
            RunShowingErrors(this, [this] { SelectAndOpen(); });
    });
    connect(close, &QAction::triggered, this, &QWidget::close);

    auto *header = new QWidget(this);
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("background: white"));
    auto *headerRow = new QHBoxLayout(header);
    FDWName = new QLabel(header);
    FZBName = new QLabel(header);
    FDate = new QLabel(header);
    FDWName->setObjectName(QStringLiteral("lblDWName"));
    FZBName->setObjectName(QStringLiteral("lblZBName"));
    FDate->setObjectName(QStringLiteral("lblDate"));
    headerRow->addWidget(new QLabel(QStringLiteral("单 位："), header));
    headerRow->addWidget(FDWName, 1);
    headerRow->addWidget(new QLabel(QStringLiteral("子表："), header));
    headerRow->addWidget(FZBName, 1);
    headerRow->addWidget(new QLabel(QStringLiteral("填报时间："), header));
    headerRow->addWidget(FDate);
    layout->addWidget(header);

    FGridWidget = new TF1Book6(&FBook, this);
    layout->addWidget(FGridWidget, 1);
    FStatus = new QStatusBar(this);
    layout->addWidget(FStatus);
    connect(&FBook, &TF1Book::EndEditing, this, &TfrmRpEntryMgr::GridEndEditing);
    FInfo.OnDataLoaded = [this] { RefreshHeader(); };
    AddEditActions(tools);
    AddOutputCommands(tools);
    resize(1000, 700);
}

void TfrmRpEntryMgr::RefreshHeader()
{
    FDWName->setText(FInfo.DWName);
    FZBName->setText(FInfo.ZBName);
    FDate->setText(RpPeriodText(FInfo.StartDate, FInfo.EndDate));
    if (FInfo.HiddenStoredRows > 0)
        FStatus->showMessage(
            QStringLiteral("另有 %1 行已存数据超出本表的数据区，未显示，也不会改动").arg(FInfo.HiddenStoredRows));
    else
        FStatus->clearMessage();
}

void TfrmRpEntryMgr::GridEndEditing(QString &text, bool &cancel)
{
    Q_UNUSED(cancel)
    if (!FInfo.EndEditText(FBook.Row(), FBook.Col(), text))
        ShowMessageBox(this, QStringLiteral("输入错误，只运行录入数字"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

bool TfrmRpEntryMgr::SaveData()
{
    FBook.EndEdit();
    return FInfo.SaveData();
}

bool TfrmRpEntryMgr::QuerySaveData()
{
    FBook.EndEdit();
    if (!FInfo.Modified)
        return true;
    if (ShowMessageBox(this, QStringLiteral("数据已经改变,需要保存吗?"), NoticeCaption, MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return true;
    return FInfo.SaveData();
}

bool TfrmRpEntryMgr::SelectAndOpen()
{
    // The dialog starts at the report on the grid.
    TRpSelZBDW choice = FInfo;
    if (!ShowRpSelZBDWDialog(*FRp.Conn(), choice))
        return false;
    FInfo.ClassName = choice.ClassName;
    FInfo.TBName = choice.TBName;
    FInfo.ZBName = choice.ZBName;
    FInfo.DWName = choice.DWName;
    FInfo.OpenReport(choice.ClassID, choice.TBID, choice.ZBID, choice.DWID, choice.StartDate, choice.EndDate);
    RefreshHeader();
    return true;
}

void TfrmRpEntryMgr::closeEvent(QCloseEvent *event)
{
    FBook.EndEdit();
    if (FInfo.Modified) {
        const int answer = ShowMessageBox(this, QStringLiteral("数据已经改变,要保存吗?"), NoticeCaption,
                                          MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL || (answer == IDYES && !FInfo.SaveData())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// ---- Editing

void TfrmRpEntryMgr::AddEditActions(QToolBar *tools)
{
    tools->addSeparator();
    auto add = [this, tools](const char *name, const QString &caption, const QKeySequence &key,
                             const std::function<void()> &run) {
        QAction *action = AddWindowAction(this, name, caption, key);
        tools->addAction(action);
        connect(action, &QAction::triggered, this, run);
    };
    add("actEditCut", QStringLiteral("剪切"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { FEditCommands.Cut(); });
    add("actEditCopy", QStringLiteral("复制"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { FEditCommands.Copy(); });
    add("actEditPatse", QStringLiteral("粘贴"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { FEditCommands.Paste(); });
    add("actEditClear", QStringLiteral("清除"), {}, [this] { FEditCommands.Clear(); });
    add("actEditUndo", QStringLiteral("撤消"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { FEditCommands.Undo(); });
    add("actEditRedo", QStringLiteral("重复"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z),
        [this] { FEditCommands.Redo(); });

    connect(&FBook, &TF1Book::KeyPress, this, [this](QChar &ch) {
        if (!FEditCommands.AcceptsKey(ch)) {
            ch = QChar();
            FBook.CancelEdit();
        }
    });
    connect(&FBook, &TF1Book::KeyDown, this, [this](int &key, int) {
        if (key == F1KeyDelete && !FBook.Editing()) {
            key = 0;
            FEditCommands.Clear();
        }
    });
    connect(&FBook, &TF1Book::KeyUp, this, [this](int key, int) {
        if (key == F1KeyEnter)
            FEditCommands.MoveAfterEnter();
    });
    connect(&FBook, &TF1Book::DblClick, this, [this](int row, int col) {
        if (FEditCommands.IsWritable(row, col))
            FBook.StartEdit(false, true, false);
    });
    connect(&FBook, &TF1Book::Exit, this, [this] {
        // Only a move to another part of this window: a message box (such as
        // the one the end of the edit itself shows) takes the focus too.
        if (QApplication::activeWindow() == window())
            FBook.EndEdit();
    });
}

// ---- Printing, output and engine commands

void TfrmRpEntryMgr::AddOutputCommands(QToolBar *tools)
{
    auto print = std::make_shared<TRpEntryPrint>(FInfo, *FRp.Conn());
    auto commands = std::make_shared<TRpEntryCommands>(FInfo, FRp, this, [this] { return QuerySaveData(); });
    const auto menu = [this, tools](const QString &caption) {
        auto *button = new QToolButton(tools);
        button->setText(caption);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(new QMenu(button));
        tools->addWidget(button);
        return button->menu();
    };
    const auto add = [this](QMenu *into, const char *name, const QString &caption, const QKeySequence &key,
                            const std::function<void()> &run) {
        QAction *action = AddWindowAction(this, name, caption, key);
        if (into)
            into->addAction(action);
        connect(action, &QAction::triggered, this, [this, run] {
            FBook.EndEdit();
            RunShowingErrors(this, run);
        });
        return action;
    };
    tools->addSeparator();
    QMenu *file = menu(QStringLiteral("输出"));
    add(file, "actFileSetup", QStringLiteral("页面设置"), {}, [print] { print->PageSetup(); });
    add(file, "actFilePreview", QStringLiteral("预览"), QKeySequence(Qt::CTRL | Qt::Key_P), [this, print] {
        FGridWidget->setToolTip(QString());
        print->Preview();
    });
    add(file, "actFilePrint", QStringLiteral("打印"), {}, [print] { print->Print(); });
    add(file, "actFileToExcel", QStringLiteral("输出到 Excel"), {}, [this, print] { print->ExportToExcel(this); });
    file->addSeparator();
    add(file, "actFileMakeDisk", QStringLiteral("生成报送盘"), {}, [commands] { commands->MakeDisk(); });
    add(file, "actFileViewDisk", QStringLiteral("查看上报盘"), {}, [commands] { commands->ViewDisk(); });
    add(file, "ActEditDWInfo", QStringLiteral("录入单位信息"), {}, [commands] { commands->EditDWInfo(); });
    // Only sites that have the reporting database's output library offer it.
    if (RpEntryCalls::UqSendLibraryPresent())
        add(file, "actUqSend", QStringLiteral("保存数据到上报库"), {}, [commands] { commands->UqSend(); });
    add(file, "actHelpConent", QStringLiteral("内容"), QKeySequence(Qt::Key_F1), [commands] {
        commands->ShowHelp();
    })->setToolTip(QStringLiteral("填报说明"));
    add(file, "actToolCalc", QStringLiteral("计算器"), {}, [commands] { commands->ShowCalculator(); });

    QMenu *engines = menu(QStringLiteral("操作"));
    add(engines, "actOOutCheck", QStringLiteral("表间校验 ..."), QKeySequence(Qt::CTRL | Qt::Key_F4),
        [commands] { commands->OutCheck(); });
    add(engines, "actOOutCalc", QStringLiteral("表间计算 ..."), QKeySequence(Qt::CTRL | Qt::Key_F5),
        [commands] { commands->OutCalc(); });
    QAction *fetch = add(engines, "actOFetchData", QStringLiteral("重新取数"), QKeySequence(Qt::CTRL | Qt::Key_F9),
                         [commands] { commands->FetchData(); });
    add(engines, "actOReLook", QStringLiteral("反查"), QKeySequence(Qt::CTRL | Qt::Key_F6),
        [commands] { commands->ReLook(); });
    QAction *total = add(engines, "actOTotal", QStringLiteral("汇总 ..."), {}, [commands] { commands->Total(); });
    connect(engines, &QMenu::aboutToShow, this, [fetch, total, commands] {
        fetch->setVisible(commands->CanFetch());
        total->setVisible(commands->CanTotal());
    });
    // The check of the open sub-table is on the grid's pop-up menu.
    FGridWidget->addAction(
        add(nullptr, "ActOInternalCheck", QStringLiteral("表间校验"), {}, [commands] { commands->InternalCheck(); }));
    FGridWidget->setContextMenuPolicy(Qt::ActionsContextMenu);
}
