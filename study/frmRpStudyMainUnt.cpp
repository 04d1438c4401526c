/*
 * Puts up the template manager's window: one set of actions, shown in both the toolbar and the
 * menu bar, each opening another dialog of the library. Actions must exist before the layout,
 * because the layout only places their pointers. Commands other than quitting run through
 * RunShowingErrors, and so does the template upgrade that is started whenever the window is shown.
 */
#include "frmRpStudyMainUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "RpImageLists.h"
#include "RpKey_Lib.h"
#include "RpStudyTemplates.h"
#include "RpStudyUpgrade.h"
#include "frmRpStudyWizardUnt.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

TfrmRpStudyMain::TfrmRpStudyMain(TDMConn &conn, TDMRp &rp, QWidget *parent) : TFormBase(parent), FConn(conn), FRp(rp)
{
    setWindowTitle(QStringLiteral("报表分析"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    CreateActions();
    CreateLayout();
    resize(900, 600);
}

void TfrmRpStudyMain::CreateActions()
{
    actRpNew = AddWindowAction(this, "actRpNew", QStringLiteral("新建"));
    actRpModi = AddWindowAction(this, "actRpModi", QStringLiteral("修改"));
    actRpDelete = AddWindowAction(this, "actRpDelete", QStringLiteral("删除"));
    actRpAnalyse = AddWindowAction(this, "actRpAnalyse", QStringLiteral("分析"));
    actHelp = AddWindowAction(this, "actHelp", QStringLiteral("内容"), QKeySequence(Qt::Key_F1));
    actAbout = AddWindowAction(this, "actAbout", QStringLiteral("关于"));
    actQuit = AddWindowAction(this, "actQuit", QStringLiteral("退出"));
    // The about box lives in other windows of the program; this window does
    // not offer it.
    actAbout->setEnabled(false);

    // The step is captured by value because the connection outlives this function and the
    // std::function passed in. With the window as context object, Qt drops the connection when the
    // window is destroyed.
    const auto on = [this](QAction *action, const std::function<void()> &step) {
        connect(action, &QAction::triggered, this, [this, step] { RunShowingErrors(this, step); });
    };
    on(actRpNew, [this] { ShowRpStudyAdd(FConn, FRp, this); });
    on(actRpModi, [this] { ModifyTemplate(); });
    on(actRpDelete, [this] { ShowRpStudyDelZB(FConn, this); });
    on(actRpAnalyse, [this] { ShowRpStudyWizard(FConn, this); });
    on(actHelp, [this] { OpenRpHelpDocument(this, QStringLiteral("RpHelp")); });
    // Quitting has no step that needs the error wrapper; it ends the dialog directly with the
    // Rejected result.
    connect(actQuit, &QAction::triggered, this, &QDialog::reject);
}

void TfrmRpStudyMain::CreateLayout()
{
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SetEditImages({{actRpNew, riNew}, {actRpModi, riRename}, {actRpDelete, riDelete}, {actQuit, riExit}});
    toolBar->addActions({actRpNew, actRpModi, actRpDelete});
    toolBar->addSeparator();
    toolBar->addAction(actRpAnalyse);
    toolBar->addSeparator();
    toolBar->addAction(actQuit);

    auto *client = new QFrame(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    client->setFrameShape(QFrame::Panel);
    client->setFrameShadow(QFrame::Sunken);

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(actQuit);
    QMenu *templates = menuBar->addMenu(QStringLiteral("报表管理(&M)"));
    templates->addActions({actRpNew, actRpModi, actRpDelete});
    templates->addSeparator();
    templates->addAction(actRpAnalyse);
    QMenu *help = menuBar->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(actHelp);
    help->addSeparator();
    help->addAction(actAbout);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    // The empty panel takes all the stretch, so a taller window grows here and the toolbar keeps
    // its height.
    layout->addWidget(client, 1);
}

// The base class handles the event first, then the upgrade runs. No flag limits it to the first
// showing, so the upgrade must bear being called again on the same database.
void TfrmRpStudyMain::showEvent(QShowEvent *event)
{
    TFormBase::showEvent(event);
    RunShowingErrors(this, [this] { UpgradeStudyTemplateMarks(FConn); });
}

// The selector fills the choice, which is read only after it returned true; on cancel the designer
// is not opened.
void TfrmRpStudyMain::ModifyTemplate()
{
    TRpStudyZBChoice choice;
    if (ShowRpStudyModiSelectZB(FConn, QStringLiteral("选择修改表样"), choice, this))
        ShowRpStudyDesignModi(FConn, FRp, choice, this);
}
