#include "frmRpEntryMgrUnt.h"

#include "DMRpUnt.h"
#include "KoMessageBox.h"
#include "RpEntryCheckActions.h"
#include "TF1Book6.h"
#include "TF1Keys.h"
#include "frmRpSelZBDWUnt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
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
    AddCheckActions(tools);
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

// ---- In-table check and calculation

void TfrmRpEntryMgr::AddCheckActions(QToolBar *tools)
{
    FCheckActions = new TRpEntryCheckActions(*this, tools);
}
