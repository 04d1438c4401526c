/*
 * Ties the menu commands, two remembered switches and the result panel to FCommands, which does
 * the checking and calculating. Runs go through RunShowingErrors, and a check that ends without an
 * error goes on to ShowResult, which fills the panel and marks the cells of its first line. A
 * load, Enter and the editing actions lead to AutoCheck, which calculates before it checks, so
 * that the check sees the new figures. Both work on the window's report record, whose Modified
 * flag decides whether InCheck has to save first.
 */
#include "RpEntryCheckActions.h"

#include "KoIniUtils.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "ShellOpen.h"
#include "TF1Book.h"
#include "TF1Book6.h"
#include "TF1Keys.h"
#include "famRpCheckPanelUnt.h"
#include "frmRpEntryMgrUnt.h"
#include "frmRpShowInfoUnt.h"

#include <QAction>
#include <QListWidget>

namespace {

const QString kIniSection = QStringLiteral("RpEntry");

} // namespace

TRpEntryCheckActions::TRpEntryCheckActions(TfrmRpEntryMgr &window)
    : QObject(&window), FWindow(window), FCommands(window.EntryInfo()), FPanel(new TfamRpCheckPanel(&window))
{
    FPanel->hide();
    FPanel->setMinimumHeight(140);
    window.AddBelowGrid(FPanel);
    // Step leaves its lines in FCommands.Messages(), so the panel is refilled only after a run
    // that raised nothing; after an error it keeps the lines it had.
    connect(FPanel, &TfamRpCheckPanel::StepClicked, this, [this] {
        if (RunShowingErrors(&FWindow, [this] { FCommands.Step(); }))
            ShowResult();
    });
    connect(FPanel, &TfamRpCheckPanel::AllClicked, this, [this] {
        if (RunShowingErrors(&FWindow, [this] { FCommands.CheckAll(); }))
            ShowResult();
    });
    connect(FPanel, &TfamRpCheckPanel::CloseClicked, this, &TRpEntryCheckActions::ClosePanel);
    connect(FPanel, &TfamRpCheckPanel::LineChosen, this, &TRpEntryCheckActions::MarkLine);

    QAction *check = AddAction("actOInCheck", QStringLiteral("表内校验"), QKeySequence(Qt::CTRL | Qt::Key_F2));
    QAction *calc = AddAction("actOInCalc", QStringLiteral("表内计算"), QKeySequence(Qt::CTRL | Qt::Key_F3));
    connect(check, &QAction::triggered, this, &TRpEntryCheckActions::InCheck);
    connect(calc, &QAction::triggered, this, &TRpEntryCheckActions::InCalc);

    // AddSwitch restores the saved state before it returns, and the handlers below are connected
    // after that, so a switch that starts out on triggers no run here. The handler that stores the
    // setting is connected earlier, so on a later toggle the setting is written before the run
    // starts.
    FAutoCheck = AddSwitch("actSetAutoCheck", QStringLiteral("自动校验"), QStringLiteral("IsAutoCheck"));
    FAutoCalc = AddSwitch("actSetAutoCalc", QStringLiteral("自动计算"), QStringLiteral("IsAutoCalc"));
    connect(FAutoCheck, &QAction::toggled, this, [this](bool on) {
        if (on)
            AutoCheck();
        else
            FCommands.ClearMarks();
    });
    connect(FAutoCalc, &QAction::toggled, this, [this](bool on) {
        if (on)
            Calculate(false);
    });
    QAction *checkFormulas = AddAction("actViewInCheckFormula", QStringLiteral("表内校验公式"),
                                       QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    QAction *calcFormulas = AddAction("actViewInCalcFormula", QStringLiteral("表内计算公式"),
                                      QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    QAction *lastCheck = AddAction("actViewLastCheck", QStringLiteral("上一次校验结果"), QKeySequence(Qt::Key_F9));
    connect(checkFormulas, &QAction::triggered, this,
            [this] { ShowInfoList(&FWindow, QStringLiteral("表内校验公式"), FCommands.CheckFormulasText()); });
    connect(calcFormulas, &QAction::triggered, this,
            [this] { ShowInfoList(&FWindow, QStringLiteral("表内计算公式"), FCommands.CalcFormulasText()); });
    connect(lastCheck, &QAction::triggered, this, [] {
        // The inter-table check writes this log; the editor only shows it.
        const QString log = TvePublicVar::GetViewPath() + QStringLiteral("CheckErr.txt");
        ShellOpenFile(TvePublicVar::GetEditorExe(), QLatin1Char('"') + log + QLatin1Char('"'));
    });

    // The automatic runs: after a load, Enter in the grid and the editing actions.
    TRpEntryMgrInfo &info = window.EntryInfo();
    // The handler set before is copied into the lambda and runs first; plain assignment would drop
    // it. It may be empty, hence the test.
    info.OnDataLoaded = [this, loaded = info.OnDataLoaded] {
        if (loaded)
            loaded();
        // The results were those of the figures just replaced.
        ClosePanel();
        AutoCheck();
    };
    connect(window.GridWidget()->Book(), &TF1Book::KeyUp, this, [this](int key, int) {
        if (key == F1KeyEnter)
            AutoCheck();
    });
    // The actions are looked up once, here. One the window has not created by now is skipped and
    // starts no automatic run.
    for (const char *name : {"actEditCut", "actEditPatse", "actEditClear", "actEditUndo", "actEditRedo"})
        if (auto *edit = window.findChild<QAction *>(QLatin1String(name)))
            connect(edit, &QAction::triggered, this, &TRpEntryCheckActions::AutoCheck);
}

QAction *TRpEntryCheckActions::AddAction(const char *name, const QString &caption, const QKeySequence &key)
{
    return AddWindowAction(&FWindow, name, caption, key);
}

QAction *TRpEntryCheckActions::AddSwitch(const char *name, const QString &caption, const QString &iniKey)
{
    QAction *action = AddAction(name, caption, {});
    action->setCheckable(true);
    action->setChecked(TKoIniUtils::ReadBool(TvePublicVar::GetConfigFile(), kIniSection, iniKey, false));
    connect(action, &QAction::toggled, this, [this, iniKey](bool on) {
        RunShowingErrors(&FWindow,
                         [&] { TKoIniUtils::WriteBool(TvePublicVar::GetConfigFile(), kIniSection, iniKey, on); });
    });
    return action;
}

void TRpEntryCheckActions::InCheck()
{
    // Checked figures are saved figures: a modified report is saved first, without asking.
    if (FWindow.EntryInfo().Modified && !FWindow.SaveData())
        return;
    if (RunShowingErrors(&FWindow, [this] { FCommands.Check(); }))
        ShowResult();
}

void TRpEntryCheckActions::InCalc()
{
    if (!FWindow.QuerySaveData())
        return;
    Calculate(true);
}

void TRpEntryCheckActions::AutoCheck()
{
    // A calculation that changes something sets Modified, so with both switches on InCheck saves
    // the report before checking it. No undo step is asked for, so an automatic run after an undo
    // adds no snapshot of its own.
    if (FAutoCalc->isChecked())
        Calculate(false);
    if (FAutoCheck->isChecked())
        InCheck();
}

void TRpEntryCheckActions::Calculate(bool undoStep)
{
    const QString notes = FWindow.EntryInfo().Notes.NoteText;
    QStringList errors;
    const bool ran = RunShowingErrors(&FWindow, [&] { errors = FCommands.Calculate(undoStep); });
    // Calculate can put new note text into the report and still raise an error while writing its
    // log. The texts are therefore compared, and the signal sent, before a failed run returns.
    if (FWindow.EntryInfo().Notes.NoteText != notes)
        Q_EMIT NotesChanged();
    if (!ran)
        return;
    if (!errors.isEmpty())
        ShellOpenFile(TvePublicVar::GetEditorExe(), QLatin1Char('"') + FCommands.CalcLogFile() + QLatin1Char('"'));
}

void TRpEntryCheckActions::ShowResult()
{
    FPanel->ShowMessages(FCommands.Messages());
    FPanel->show();
    // A finished run leaves at least one line, since a check with nothing to report adds the
    // passed line. That line names no formula, so marking it just takes the old marks away.
    MarkLine(0);
}

void TRpEntryCheckActions::MarkLine(int line)
{
    const auto &messages = FCommands.Messages();
    if (line < 0 || line >= int(messages.size()))
        return;
    // A line that cannot be marked keeps whatever marks were set, and says why.
    RunShowingErrors(&FWindow, [&] { FCommands.Mark(messages[size_t(line)]); });
}

void TRpEntryCheckActions::ClosePanel()
{
    FCommands.Close();
    FPanel->hide();
}
