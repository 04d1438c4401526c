/*
 * Runs the data-entry window by tying the grid's book, the report state in FInfo and the edit
 * commands to actions, header labels and status panels. Moving to another table, unit or period
 * passes through QuerySaveData and then asks FInfo to load; FInfo answers through OnTemplateLoaded
 * and OnDataLoaded, which renew the read-only state, the colours and the header. FMode decides
 * which commands are offered and whether a unit can be chosen. Actions are found by object name or
 * caption, so they must exist before the code that looks them up, which fixes the order of calls
 * in the constructor.
 */
#include "frmRpEntryMgrUnt.h"

#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "KoIniUtils.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpEntryCheckActions.h"
#include "RpEntryCommands.h"
#include "RpEntryMenus.h"
#include "RpEntryNotePanel.h"
#include "RpEntryPeriod.h"
#include "RpEntryPrint.h"
#include "RpEntrySiblingCalls.h"
#include "RpEntrySwitches.h"
#include "RpEntryTotalSave.h"
#include "RpKey_Lib.h"
#include "TF1Book6.h"
#include "TF1Keys.h"
#include "frmRpColorOptionUnt.h"
#include "frmRpEntryPersonUnt.h"
#include "frmRpMgrOpenDataUnt.h"
#include "frmRpPrintZBDWUnt.h"
#include "frmRpSelDateUnt.h"
#include "frmRpSelZBDWChoosersUnt.h"
#include "frmRpSelZBDWUnt.h"
#include "frmRpSumFCUnt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kEntrySection = QStringLiteral("RpEntry");

// Read when the window is constructed, so a changed text in the configuration file shows only in a
// window opened later.
QString EntryIniText(const char *key, const QString &defaultValue)
{
    return TKoIniUtils::ReadString(TvePublicVar::GetConfigFile(), kEntrySection, QLatin1String(key), defaultValue);
}

QPushButton *HeaderButton(const QString &caption, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setFlat(true);
    button->setToolTip(hint);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A label that runs a command when clicked, as the header's labels do.
QLabel *HeaderLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setCursor(Qt::PointingHandCursor);
    // The filter is the top-level window, whose eventFilter recognises the label by its pointer.
    // The parent must therefore already sit inside that window; a parentless header would be its
    // own window() and the click would reach nothing.
    label->installEventFilter(parent->window());
    return label;
}

} // namespace

TfrmRpEntryMgr::TfrmRpEntryMgr(TDMRp &rp, QWidget *parent) : TFormBase(parent), FRp(rp), FInfo(rp, &FBook)
{
    setWindowTitle(QStringLiteral("编辑"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Only these two fields are set here. The mode is applied by SetWindowMode at the end of the
    // constructor, once the buttons and actions it changes exist.
    FMode.Monthly = LoginGlobals().IsMonthType;
    FMode.IsPmDMode = IsPmDMode();
    FPersonHint = EntryIniText("PersonRangeCellDescript", QStringLiteral("本单元格如有数据，需另附说明上报"));
    FReadOnlyHint = EntryIniText("ReadOnlyRangeCellDescript", QStringLiteral("本单元格不能填写数据"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FGridWidget = new TF1Book6(&FBook, this);
    FGridWidget->setObjectName(QStringLiteral("F1Book"));
    // Must run before CreateHeader, which looks up actViewHeader to set its check mark, and before
    // the tool bar is fetched by name for the layout.
    CreateActions();
    layout->addWidget(findChild<QToolBar *>(QStringLiteral("ToolBar")));
    FHeader = CreateHeader();
    layout->addWidget(FHeader);

    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->addWidget(FGridWidget);
    FDock = new QWidget(FSplitter);
    FDock->setObjectName(QStringLiteral("pnlDock"));
    auto *dockLayout = new QVBoxLayout(FDock);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    FSplitter->addWidget(FDock);
    FSplitter->setStretchFactor(0, 1);
    // The dock stays hidden until ShowDrillBack has something to put in it.
    FDock->hide();
    // The panels under the grid (check results, notes) share its height.
    FBelowGrid = new QSplitter(Qt::Vertical, this);
    FBelowGrid->addWidget(FSplitter);
    FBelowGrid->setStretchFactor(0, 1);
    layout->addWidget(FBelowGrid, 1);
    CreateStatusBar();
    layout->addWidget(FStatus);

    connect(&FBook, &TF1Book::EndEditing, this, &TfrmRpEntryMgr::GridEndEditing);
    // Titles and read-only cells take no input, however the edit would start
    // (a typed key, F2, a double click).
    connect(&FBook, &TF1Book::StartEditing, this,
            [this](bool &cancel) { cancel = !FEditCommands.IsWritable(FBook.Row(), FBook.Col()); });
    connect(&FBook, &TF1Book::SelChange, this, &TfrmRpEntryMgr::GridSelChange);
    // Both callbacks must be set before AddNoteCommands, which wraps whatever it finds here.
    // Assigning them later would cut the note panel off from loads.
    FInfo.OnTemplateLoaded = [this] { TemplateLoaded(); };
    FInfo.OnDataLoaded = [this] { DataLoaded(); };
    AddEditActions();
    AddOutputCommands();
    AddNoteCommands();
    // Comes after AddNoteCommands, because it searches for the note panel in order to connect to
    // it.
    AddCheckActions();
    AddRpEntrySwitches(*this, FInfo);
    BuildRpEntryMenus(*this, *findChild<QMenuBar *>(QStringLiteral("MainMenu")),
                      *findChild<QToolBar *>(QStringLiteral("ToolBar")), *FGridWidget);
    // Comes last because commands are hidden by searching the window's existing actions; one added
    // afterwards would keep its default visibility until the mode is applied again.
    SetWindowMode(FMode);
    resize(1000, 700);
}

TfrmRpEntryMgr::~TfrmRpEntryMgr()
{
    // The drill-back window is reached through free functions and not through a member, so it has
    // to be reset explicitly when this window goes.
    ResetRpSumFC();
}

void TfrmRpEntryMgr::CreateActions()
{
    auto *menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("MainMenu"));
    // Needs the layout that the constructor sets on the window before it calls this method.
    layout()->setMenuBar(menus);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar"));
    auto action = [this](const char *name, const QString &caption, const QKeySequence &key, auto handler) {
        QAction *created = AddWindowAction(this, name, caption, key);
        // The handler is copied into the slot, since the local lambda and its arguments are gone
        // when the action is triggered.
        connect(created, &QAction::triggered, this, [this, handler] { RunShowingErrors(this, handler); });
        return created;
    };
    action("actFileOpen", QStringLiteral("打开"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        // A failed save ends the command here, so the unsaved figures stay on the grid and no
        // dialog opens.
        if (QuerySaveData())
            FMode.IsTotalVersion ? OpenTotalData() : SelectAndOpen();
    });
    action("actFileSave", QStringLiteral("保存"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (SaveData())
            ShowMessageBox(this, QStringLiteral("保存完毕"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    });
    QAction *close = AddWindowAction(this, "actFileClose", QStringLiteral("退出"));
    // No question is asked here: close() leads to closeEvent, which asks about unsaved changes
    // itself.
    connect(close, &QAction::triggered, this, &QWidget::close);
    action("actEditPriorTbl", QStringLiteral("上一张表"), QKeySequence(Qt::Key_F3),
           [this] { Navigate(&TRpEntryMgrInfo::PriorSubTable); });
    action("actEditNextTbl", QStringLiteral("下一张表"), QKeySequence(Qt::Key_F4),
           [this] { Navigate(&TRpEntryMgrInfo::NextSubTable); });
    action("actSelZB", QStringLiteral("选表..."), QKeySequence(Qt::Key_F7), [this] { SelectSubTable(); });
    action("actEditPriorDW", QStringLiteral("上一个单位"), QKeySequence(Qt::Key_F5),
           [this] { Navigate(&TRpEntryMgrInfo::PriorUnit); });
    action("actEditNextDW", QStringLiteral("下一个单位"), QKeySequence(Qt::Key_F6),
           [this] { Navigate(&TRpEntryMgrInfo::NextUnit); });
    action("actSelDW", QStringLiteral("选单位..."), QKeySequence(Qt::Key_F8), [this] { SelectUnit(); });
    action("actSelDate", QStringLiteral("选择日期"), {}, [this] { SelectDate(); });
    action("actOReLook", QStringLiteral("反查"), QKeySequence(Qt::CTRL | Qt::Key_F6), [this] { ShowDrillBack(); });
    action("actOPersonInfo", QStringLiteral("人员备注 ..."), QKeySequence(Qt::CTRL | Qt::Key_B),
           [this] { EditPersons(); });
    QAction *header = AddWindowAction(this, "actViewHeader", QStringLiteral("标题栏"));
    header->setCheckable(true);
    // Connected to triggered and not to toggled, so that the setChecked call in CreateHeader only
    // shows the stored state and does not write it back to the configuration file.
    connect(header, &QAction::triggered, this, [this](bool shown) {
        FHeader->setVisible(shown);
        TKoIniUtils::WriteBool(TvePublicVar::GetConfigFile(), kEntrySection, QStringLiteral("ShowHeader"), shown);
    });

    // New colours show at once on the open report, painted in the order of a
    // load: the titles (on a free-form table, all but the figure cells) before
    // the figure cells' fills and range colours; the selection stays.
    action("actViewColor", QStringLiteral("系统颜色设置"), {}, [this] {
        if (!ShowDisplayOptions(this))
            return;
        const TF1Range selection = FInfo.Grid->GetSelection(0);
        FInfo.PaintHeadings();
        FInfo.ResetFills();
        FInfo.PaintRanges();
        FInfo.Grid->SetSelection(selection);
    });
}

QWidget *TfrmRpEntryMgr::CreateHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    // The selector names the header alone, so its buttons and labels do not take over the white
    // background.
    header->setStyleSheet(QStringLiteral("#pnlHeader { background: white; }"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 2, 5, 2);
    FDWButton = HeaderButton(QStringLiteral("单 位："), QStringLiteral("切换单位"), header);
    FDWName = HeaderLabel("lblDWName", header);
    auto *zbButton = HeaderButton(QStringLiteral("子表："), QStringLiteral("子表"), header);
    FZBName = HeaderLabel("lblZBName", header);
    FZBID = new QLabel(header);
    FZBID->setObjectName(QStringLiteral("lblZBID"));
    FDateButton = HeaderButton(QStringLiteral("填报时间："), QStringLiteral("切换单位"), header);
    FDate = new QLabel(header);
    FDate->setObjectName(QStringLiteral("lblDate"));
    row->addWidget(FDWButton);
    row->addWidget(FDWName, 1);
    row->addWidget(zbButton);
    row->addWidget(FZBName, 1);
    row->addWidget(FZBID);
    row->addWidget(FDateButton);
    row->addSpacing(5);
    row->addWidget(FDate);
    connect(FDWButton, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { SelectUnit(); }); });
    connect(zbButton, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { SelectSubTable(); }); });
    connect(FDateButton, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { SelectDate(); }); });
    const bool shown =
        TKoIniUtils::ReadBool(TvePublicVar::GetConfigFile(), kEntrySection, QStringLiteral("ShowHeader"), true);
    header->setVisible(shown);
    // The action and the header start from the same stored value; without this the first click on
    // the menu item could ask for the state already shown.
    findChild<QAction *>(QStringLiteral("actViewHeader"))->setChecked(shown);
    return header;
}

void TfrmRpEntryMgr::CreateStatusBar()
{
    FStatus = new QStatusBar(this);
    FStatus->setObjectName(QStringLiteral("sbMain"));
    FStatus->setSizeGripEnabled(false);
    const int widths[] = {150, 135, 200, 50};
    for (int i = 0; i < 4; ++i) {
        FPanels[i] = new QLabel(FStatus);
        FPanels[i]->setMinimumWidth(widths[i]);
        FPanels[i]->setFrameShape(QFrame::StyledPanel);
        // Labels have no click signal, so the window watches their events and handles double
        // clicks in eventFilter.
        FPanels[i]->installEventFilter(this);
        FStatus->addWidget(FPanels[i]);
    }
    // Stored rows the template no longer shows: said beside the panels.
    FHiddenRows = new QLabel(FStatus);
    FHiddenRows->setObjectName(QStringLiteral("lblHiddenRows"));
    // The stretch factor gives this label the width left over by the four panels.
    FStatus->addWidget(FHiddenRows, 1);
}

// Status panels answer a double click and header labels the release of the left button. The local
// run helper starts the command under RunShowingErrors and returns true, which ends the event
// there; everything else goes to the base class.
bool TfrmRpEntryMgr::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    auto run = [this](void (TfrmRpEntryMgr::*command)()) {
        RunShowingErrors(this, [this, command] { (this->*command)(); });
        return true;
    };
    if (type == QEvent::MouseButtonDblClick) {
        // The panel is not disabled along with the unit controls, so the state of the header
        // button is asked instead. SetWindowMode keeps that button in step with the mode.
        if (watched == FPanels[0] && FDWButton->isEnabled())
            return run(&TfrmRpEntryMgr::SelectUnit);
        if (watched == FPanels[1] && FMode.Monthly)
            return run(&TfrmRpEntryMgr::SelectDate);
    } else if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The filter sees the event before the label does, so a disabled label has to be turned
        // away here.
        if (watched == FDWName && FDWName->isEnabled())
            return run(&TfrmRpEntryMgr::SelectUnit);
        if (watched == FZBName)
            return run(&TfrmRpEntryMgr::SelectSubTable);
    }
    return TFormBase::eventFilter(watched, event);
}

// Captions are compared exactly, so "表间校验" and "表间校验 ..." are two commands. The parent test
// restricts the change to actions made directly for this window, because findChildren also returns
// those of nested panels and of the menu bar. Each action that matches is changed. Without
// alsoEnable only the visibility is set.
void TfrmRpEntryMgr::SetCommandVisible(const QString &caption, bool visible, bool alsoEnable)
{
    for (QAction *action : findChildren<QAction *>())
        if (action->text() == caption && action->parent() == this) {
            action->setVisible(visible);
            if (alsoEnable)
                action->setEnabled(visible);
        }
}

void TfrmRpEntryMgr::SetWindowMode(const TRpEntryWindowMode &mode)
{
    FMode = mode;
    const QSet<QString> hidden = RpEntryModeHiddenCommands(mode);
    for (const QString &caption : hidden)
        SetCommandVisible(caption, false, true);
    // Placed after the hiding loop so that it wins over it: on the window's own total unit,
    // SelectUnit offers the data kinds instead of units, and the command is needed for that.
    if (mode.IsTotalVersion && mode.TotalIsOwnUnit)
        SetCommandVisible(QStringLiteral("选单位..."), true, true);
    // In a total window the root node gives true and a node below it false, whatever IsPmDMode
    // says. In an ordinary window only IsPmDMode takes the choice away.
    const bool unitChoosable = mode.IsTotalVersion ? mode.TotalIsOwnUnit : !mode.IsPmDMode;
    FDWButton->setEnabled(unitChoosable);
    FDWName->setEnabled(unitChoosable);
    ApplyReadOnly();
}

// Either source is enough to lock the window: the mode of a total node, or a browse-only right to
// the report. The commands and typing in cells are switched together, so neither is left as a way
// to change figures. DataLoaded repeats this after each load because FInfo.Right belongs to the
// report and not to the mode.
void TfrmRpEntryMgr::ApplyReadOnly()
{
    const bool readOnly = FMode.TotalReadOnly || FInfo.Right == TRpRight::Browse;
    for (const QString &caption : RpEntryReadOnlyCommands())
        SetCommandVisible(caption, !readOnly, true);
    FBook.SetAllowInCellEditing(!readOnly);
}

// A new template makes the drill-back shown for the former one meaningless, so it is closed. This
// step can only lock the grid; unlocking is left to ApplyReadOnly once the data are there.
void TfrmRpEntryMgr::TemplateLoaded()
{
    CloseDrillBack();
    if (FMode.TotalReadOnly)
        FBook.SetAllowInCellEditing(false);
}

// The order matters: the fills are reset before the range colours are laid over them, and the
// header comes last because it reads what the load left in FInfo, such as the number of hidden
// stored rows.
void TfrmRpEntryMgr::DataLoaded()
{
    ApplyReadOnly();
    FInfo.ResetFills();
    FInfo.PaintRanges();
    RefreshHeader();
}

void TfrmRpEntryMgr::AddBelowGrid(QWidget *panel)
{
    // Index 1 is the place directly under the grid, so a panel added later pushes earlier ones
    // down. The two calls below use the same index and therefore mean the panel just inserted.
    FBelowGrid->insertWidget(1, panel);
    // A panel shown later opens at its own height, never squeezed to nothing.
    FBelowGrid->setStretchFactor(1, 0);
    FBelowGrid->setCollapsible(1, false);
}

// The texts are built from the names held in FInfo and from FMode, so callers set both before a
// load triggers this.
void TfrmRpEntryMgr::RefreshHeader()
{
    const TRpEntryHeaderTexts texts = RpEntryHeaderTexts(FInfo, FMode);
    setWindowTitle(texts.Caption);
    FPanels[0]->setText(texts.UnitPanel);
    FDWName->setText(texts.DWLabel);
    FDWName->setToolTip(texts.DWLabel);
    FZBName->setText(texts.ZBLabel);
    FZBName->setToolTip(texts.ZBLabel);
    FZBID->setText(texts.ZBIDLabel);
    FDate->setText(texts.PeriodText);
    FPanels[1]->setText(texts.PeriodText);
    FPanels[2]->setText(texts.SystemPanel);
    // The data kind shows its commands unless the window mode hides them.
    const QSet<QString> modeHidden = RpEntryModeHiddenCommands(FMode);
    // The last argument is false so that a command which ApplyReadOnly has disabled stays disabled
    // even when its data kind makes it visible.
    for (const auto &[caption, visible] : RpEntryKindCommands(FInfo.Flag, FMode.Monthly))
        SetCommandVisible(caption, visible && !modeHidden.contains(caption), false);
    // The header shows either the sub-table's id or the period with its button, depending on
    // whether reports are kept by month.
    FZBID->setVisible(!FMode.Monthly);
    FDate->setVisible(FMode.Monthly);
    FDateButton->setVisible(FMode.Monthly);
    // Zero hidden rows sets an empty text, which clears the notice left by the report before.
    FHiddenRows->setText(
        FInfo.HiddenStoredRows > 0
            ? QStringLiteral("另有 %1 行已存数据超出本表的数据区，未显示，也不会改动").arg(FInfo.HiddenStoredRows)
            : QString());
}

void TfrmRpEntryMgr::GridSelChange()
{
    const int row = FBook.Row(), col = FBook.Col();
    const TveTempletInfo &info = FInfo.TempletInfo;
    FPanels[3]->setText(RpEntryCellPosText(row, col, info.IsStandardTable, info.FixedRows, info.FixedCols));
    QString hint;
    // The person range is tested first, so a cell in both ranges shows the person hint. A cell in
    // neither gets an empty tool tip, which removes the hint of the previous cell.
    if (info.PersonRange.Find(row, col))
        hint = FPersonHint;
    else if (info.ReadOnlyRange.Find(row, col))
        hint = FReadOnlyHint;
    FGridWidget->setToolTip(hint);
}

void TfrmRpEntryMgr::EditPersons()
{
    // Ends an open edit first, so that the cell text handed to the dialog below is the one just
    // typed.
    FBook.EndEdit();
    const int row = FBook.Row(), col = FBook.Col();
    const TveTempletInfo &templet = FInfo.TempletInfo;
    if (templet.PersonRange.Find(row, col)) {
        TRpPersonEditParam param;
        param.ClassID = FInfo.ClassID;
        param.TBID = FInfo.TBID;
        param.ZBID = FInfo.ZBID;
        param.DWID = FInfo.DWID;
        param.Flag = FInfo.Flag;
        // A standard table keeps its persons by the cell's place in the data area.
        param.Row = templet.IsStandardTable ? row - templet.FixedRows : row;
        // With 3 fixed rows and 2 fixed columns, grid cell (5, 4) of a standard table is stored as
        // (2, 2); on a free-form table it stays (5, 4). OpenDrillBackLine does the reverse.
        param.Col = templet.IsStandardTable ? col - templet.FixedCols : col;
        param.ClassName = FInfo.ClassName;
        param.TBName = FInfo.TBName;
        param.ZBName = FInfo.ZBName;
        param.DWName = FInfo.DWName;
        param.StartDate = FInfo.StartDate;
        param.EndDate = FInfo.EndDate;
        // An empty cell is passed on as "0", so the dialog does not receive an empty text.
        param.CellText = FBook.Text(row, col).isEmpty() ? QStringLiteral("0") : FBook.Text(row, col);
        ShowRpPersonEdit(*FRp.Conn(), this, param);
    } else {
        ShowMessageBox(this, QStringLiteral("该单元格不必录入备注信息"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    }
    // Cells with and without persons have different colours, and the dialog may have changed which
    // is which.
    FInfo.PaintRanges();
}

// FInfo.EndEditText judges the text for the active cell, and a false result brings the message.
// The handler leaves cancel as it received it.
void TfrmRpEntryMgr::GridEndEditing(QString &text, bool &cancel)
{
    Q_UNUSED(cancel)
    if (!FInfo.EndEditText(FBook.Row(), FBook.Col(), text))
        ShowMessageBox(this, QStringLiteral("输入错误，只运行录入数字"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

// An open edit is ended first, otherwise the value still being typed would be left out of the
// save. False means that the data were not saved, and callers stop on it.
bool TfrmRpEntryMgr::SaveData()
{
    FBook.EndEdit();
    return FInfo.SaveData();
}

// True means that the caller may go on: nothing was changed, the user declined to save, or the
// save succeeded. False is returned only for a failed save. A caller must therefore not read true
// as "saved".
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
    // The dialog works on a copy, so a cancelled choice leaves the names and ids in FInfo
    // untouched.
    if (!ShowRpSelZBDWDialog(*FRp.Conn(), choice))
        return false;
    // OpenReport takes only ids and dates, so the names are stored beforehand; the header
    // refreshed during the load already needs them.
    FInfo.ClassName = choice.ClassName;
    FInfo.TBName = choice.TBName;
    FInfo.ZBName = choice.ZBName;
    FInfo.DWName = choice.DWName;
    FInfo.OpenReport(choice.ClassID, choice.TBID, choice.ZBID, choice.DWID, choice.StartDate, choice.EndDate);
    RefreshHeader();
    return true;
}

void TfrmRpEntryMgr::SetTotalNode(int32_t rootId, int32_t nodeId, bool readOnly)
{
    // Works on a copy of the mode, so fields not named here, such as Monthly, are carried over and
    // SetWindowMode applies the whole at once.
    TRpEntryWindowMode mode = FMode;
    mode.IsTotalVersion = true;
    mode.TotalRootUnitID = rootId;
    mode.TotalCurUnitID = nodeId;
    // A request for read-only holds unless TotalDataEnableEdit is "1" after trimming: " 1 " allows
    // editing, while "0", "true" or a missing entry keep the lock. When readOnly is false the
    // configuration file is not consulted.
    mode.TotalReadOnly = readOnly
        && TKoIniUtils::ReadString(TvePublicVar::GetConfigFile(), QStringLiteral("RpMgrVer"),
                                   QStringLiteral("TotalDataEnableEdit"), QStringLiteral("0"))
                .trimmed()
            != QLatin1String("1");
    mode.TotalIsOwnUnit = nodeId == rootId;
    SetWindowMode(mode);
}

bool TfrmRpEntryMgr::OpenTotalData()
{
    TRpMgrOperDataPars pars;
    // The current node goes in with its sign turned, 7 as -7, whereas ChosenUnit is handed to
    // SetTotalNode below just as it comes back.
    pars.UnitIDs = {-FMode.TotalCurUnitID};
    pars.Entry.CurClassID = FInfo.ClassID;
    pars.Entry.CurTBID = FInfo.TBID;
    pars.Entry.ZBID = FInfo.ZBID;
    pars.Entry.DWFlag = FInfo.Flag;
    if (!ShowRpMgrOpenData(*FRp.Conn(), FMode.TotalRootUnitID, pars, this))
        return false;
    // The mode is set before the report is opened, because the load callbacks read TotalReadOnly
    // from it.
    SetTotalNode(FMode.TotalRootUnitID, pars.ChosenUnit, pars.ReadOnly);
    const TRpEntryParamEx &entry = pars.Entry;
    FInfo.ClassName = entry.ClassName;
    FInfo.TBName = entry.TBName;
    FInfo.ZBName = entry.ZBName;
    FInfo.DWName = entry.DWName;
    // OpenReport has no argument for the data kind, so it must be in FInfo before the call. The
    // period is kept from the report shown so far.
    FInfo.Flag = entry.DWFlag;
    FInfo.ZBID = -1; // always loaded again
    FInfo.OpenReport(entry.CurClassID, entry.CurTBID, entry.ZBID, entry.DWID, FInfo.StartDate, FInfo.EndDate);
    RefreshHeader();
    return true;
}

// Takes the move as a pointer to member, so the four previous and next commands share one save
// question. The result of the move is ignored; a load reports itself through the callbacks.
void TfrmRpEntryMgr::Navigate(bool (TRpEntryMgrInfo::*move)())
{
    if (!QuerySaveData())
        return;
    (FInfo.*move)();
}

void TfrmRpEntryMgr::SelectSubTable()
{
    if (!QuerySaveData())
        return;
    // The dialog gets copies of the current ids. Only the sub-table's id and name are taken from
    // the answer; table set, unit and period stay as they are.
    TRpSelZBPar par{FInfo.ClassID, FInfo.TBID, FInfo.ZBID, FInfo.ZBName};
    if (!ShowRpSelZBDialog(*FRp.Conn(), par, this))
        return;
    FInfo.ZBName = par.ZBName;
    FInfo.OpenReport(FInfo.ClassID, FInfo.TBID, par.ZBID, FInfo.DWID, FInfo.StartDate, FInfo.EndDate);
}

void TfrmRpEntryMgr::SelectUnit()
{
    // In this mode the unit is fixed and the same command, button and label choose the data kind
    // instead.
    if (FMode.IsTotalVersion && FMode.TotalIsOwnUnit) {
        SelectDataKind();
        return;
    }
    if (!QuerySaveData())
        return;
    TRpSelDWPar par{FInfo.ClassID, FInfo.TBID, FInfo.DWID, FInfo.Flag, FInfo.DWName};
    if (!ShowRpSelDWDialog(*FRp.Conn(), par, this))
        return;
    // Stored before OpenReport, so that the header refreshed by the load shows the new unit's
    // name.
    FInfo.DWName = par.DWName;
    FInfo.OpenReport(FInfo.ClassID, FInfo.TBID, FInfo.ZBID, par.DWID, FInfo.StartDate, FInfo.EndDate);
}

void TfrmRpEntryMgr::SelectDataKind()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("选择数据类型"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *box = new QGroupBox(QStringLiteral("选择类型"), &dialog);
    auto *kinds = new QHBoxLayout(box);
    auto *group = new QButtonGroup(&dialog);
    const QString captions[] = {QStringLiteral("基层综合"), QStringLiteral("直属综合"), QStringLiteral("综合汇总"),
                                QStringLiteral("比较结果")};
    for (int i = 0; i < 4; ++i) {
        auto *radio = new QRadioButton(captions[i], box);
        // The button id is the position in captions, 0 to 3, and is what RpTotalKindIndex and
        // RpTotalKindOfIndex translate from and to the data kind.
        group->addButton(radio, i);
        kinds->addWidget(radio);
    }
    // The index must lie between 0 and 3, as button() returns null for an unknown id. Checking one
    // button here also ensures that checkedId() is not -1 when the dialog is accepted.
    group->button(RpTotalKindIndex(FInfo.Flag))->setChecked(true);
    layout->addWidget(box);
    const TDialogButtonRow buttons = MakeDialogButtonRow(&dialog);
    connect(buttons.OK, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addLayout(buttons.Layout);
    dialog.resize(330, 140);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FInfo.Flag = RpTotalKindOfIndex(group->checkedId());
    // Table, unit and period are unchanged, so the data are reloaded without opening the report
    // anew.
    FInfo.ReloadData();
}

void TfrmRpEntryMgr::SelectDate()
{
    // The month test comes first, so a window without monthly reports ignores the command without
    // asking about unsaved data.
    if (!FMode.Monthly || !QuerySaveData())
        return;
    TRpSelDateParam param;
    if (!ChooseEntryMonths(FInfo.StartDate, FInfo.EndDate, param))
        return;
    FInfo.OpenReport(FInfo.ClassID, FInfo.TBID, FInfo.ZBID, FInfo.DWID, param.StartDate, param.EndDate);
}

void TfrmRpEntryMgr::ShowDrillBack()
{
    // Data kind 1 looks up how the cell was fetched; the other kinds list the records a total was
    // summed from in the dock beside the grid.
    if (FInfo.Flag == 1) {
        FBook.EndEdit();
        ReLookFetchedCell(this, FInfo, FRp, FBook.Row(), FBook.Col());
        return;
    }
    // No value means that the active cell has no total to trace, and the command ends without a
    // message.
    const std::optional<TRpSumFCPar> par = TotalCellAt(FInfo, FBook.Row(), FBook.Col());
    if (!par)
        return;
    if (!ShowRpSumFC(FDock, *FRp.Conn(), *par, FMode.Monthly, FInfo.DWName, FBook.Text(FBook.Row(), FBook.Col()))) {
        // Closes the result of an earlier cell, which would otherwise stay beside the grid and
        // seem to belong to this one.
        CloseDrillBack();
        ShowMessageBox(this, QStringLiteral("未发现汇总记录！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    TfrmRpSumFC *window = RpSumFCWindow();
    // The window is made as a dialog of the dock panel; docked, it becomes a
    // plain child of the panel.
    if (FDock->layout()->indexOf(window) < 0) {
        window->setParent(FDock, Qt::Widget);
        FDock->layout()->addWidget(window);
        // Connected only on first docking, guarded by the indexOf test; repeating it for a window
        // already docked would make each jump run more than once.
        connect(window, &TfrmRpSumFC::JumpRequested, this, &TfrmRpEntryMgr::OpenDrillBackLine);
        connect(window, &TfrmRpSumFC::Closed, FDock, &QWidget::hide);
    }
    if (FDock->isHidden()) {
        FDock->show();
        // The dock takes the window's preferred width plus 40, but at most half the splitter. With
        // a splitter of 1000, a preferred width of 300 gives 340 and leaves 660 for the grid,
        // while 700 would give 740 and is cut to 500. This runs only when the dock was hidden, so
        // a width the user has dragged is kept.
        const int dockWidth = std::min(window->sizeHint().width() + 40, FSplitter->width() / 2);
        FSplitter->setSizes({FSplitter->width() - dockWidth, dockWidth});
    }
    window->show();
}

void TfrmRpEntryMgr::OpenDrillBackLine(const TRpSumFCJump &jump)
{
    RunShowingErrors(this, [this, &jump] {
        if (!QuerySaveData())
            return;
        FInfo.DWName = jump.DWName;
        // Only unit and period are passed, so the jump stays on the open sub-table.
        FInfo.LoadData(jump.DWID, jump.StartDate, jump.EndDate);
        const TveTempletInfo &info = FInfo.TempletInfo;
        // The line holds a place in the data area for a standard table: (2, 2) with 3 fixed rows
        // and 2 fixed columns becomes grid cell (5, 4). A free-form table needs no shift.
        const int row = jump.Row + (jump.IsStandardTable ? info.FixedRows : 0);
        const int col = jump.Col + (jump.IsStandardTable ? info.FixedCols : 0);
        FBook.SetSelection(row, col, row, col);
        FBook.SetActiveCell(row, col);
    });
}

void TfrmRpEntryMgr::CloseDrillBack()
{
    // The drill-back window is shared through a free function, so it is closed only if it is
    // docked in this window.
    if (RpSumFCWindow() && RpSumFCWindow()->parentWidget() == FDock)
        CloseRpSumFC();
    FDock->hide();
}

// Unlike QuerySaveData, this offers a cancel. Cancel or a failed save ignores the event and keeps
// the window open; No closes it and drops the changes. A read-only total window closes without the
// question.
void TfrmRpEntryMgr::closeEvent(QCloseEvent *event)
{
    FBook.EndEdit();
    if (FInfo.Modified && !FMode.TotalReadOnly) {
        const int answer = ShowMessageBox(this, QStringLiteral("数据已经改变,要保存吗?"), NoticeCaption,
                                          MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL || (answer == IDYES && !FInfo.SaveData())) {
            event->ignore();
            return;
        }
    }
    // Done only once closing is settled, so a cancelled close leaves the drill-back as it was.
    CloseDrillBack();
    event->accept();
}

// ---- Editing

void TfrmRpEntryMgr::AddEditActions()
{
    auto add = [this](const char *name, const QString &caption, const QKeySequence &key,
                      const std::function<void()> &run) {
        QAction *action = AddWindowAction(this, name, caption, key);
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
        // A refused character is blanked so that the grid does not enter it, and an edit in
        // progress is cancelled as well.
        if (!FEditCommands.AcceptsKey(ch)) {
            ch = QChar();
            FBook.CancelEdit();
        }
    });
    connect(&FBook, &TF1Book::KeyDown, this, [this](int &key, int) {
        // During an edit the Delete key belongs to the cell editor. Otherwise it clears the
        // selected cells, and setting key to 0 keeps the grid from handling it too.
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
        if (!FEditCommands.IsWritable(row, col))
            return;
        // The edit opens in the cell clicked, whichever cell was active.
        FBook.SetActiveCell(row, col);
        // The StartEditing handler checks the active cell, so the clicked cell has to be made
        // active before this call.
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

void TfrmRpEntryMgr::AddOutputCommands()
{
    // Both helpers are held by the lambdas that use them, and so live as long as the actions
    // connected below. The commands object receives QuerySaveData as a callback, which lets it
    // raise the same save question as the window.
    auto print = std::make_shared<TRpEntryPrint>(FInfo, *FRp.Conn());
    auto commands = std::make_shared<TRpEntryCommands>(FInfo, FRp, this, [this] { return QuerySaveData(); });
    const auto add = [this](const char *name, const QString &caption, const QKeySequence &key,
                            const std::function<void()> &run) {
        QAction *action = AddWindowAction(this, name, caption, key);
        connect(action, &QAction::triggered, this, [this, run] {
            // Ends an open edit before each of these commands, so that printing, output and checks
            // work with the value just typed.
            FBook.EndEdit();
            RunShowingErrors(this, run);
        });
        return action;
    };
    add("actFileSetup", QStringLiteral("页面设置"), {}, [print] { print->PageSetup(); });
    add("actFilePreview", QStringLiteral("预览"), QKeySequence(Qt::CTRL | Qt::Key_P), [this, print] {
        FGridWidget->setToolTip(QString());
        print->Preview();
    });
    add("actFilePrint", QStringLiteral("打印"), {}, [print] { print->Print(); });
    add("actFileToExcel", QStringLiteral("输出到 Excel"), {}, [this, print] { print->ExportToExcel(this); });
    add("actFileBatPrint", QStringLiteral("批量输出"), {}, [this] {
        if (QuerySaveData())
            ShowRpPrintZBDWDialog(
                FRp, this,
                {FInfo.Flag, FInfo.StartDate, FInfo.EndDate, FInfo.ClassID, FInfo.TBID, FInfo.ZBID, FInfo.DWID});
    });
    add("actFileMakeDisk", QStringLiteral("生成报送盘"), {}, [commands] { commands->MakeDisk(); });
    add("actFileViewDisk", QStringLiteral("查看上报盘"), {}, [commands] { commands->ViewDisk(); });
    add("ActEditDWInfo", QStringLiteral("录入单位信息"), {}, [commands] { commands->EditDWInfo(); });
    // Only sites that have the reporting database's output library offer it.
    if (RpEntryCalls::UqSendLibraryPresent())
        add("actUqSend", QStringLiteral("保存数据到上报库"), {}, [commands] { commands->UqSend(); });
    add("actHelpConent", QStringLiteral("内容"), QKeySequence(Qt::Key_F1), [commands] {
        commands->ShowHelp();
    })->setToolTip(QStringLiteral("填报说明"));
    add("actToolCalc", QStringLiteral("计算器"), {}, [commands] { commands->ShowCalculator(); });

    add("actOOutCheck", QStringLiteral("表间校验 ..."), QKeySequence(Qt::CTRL | Qt::Key_F4),
        [commands] { commands->OutCheck(); });
    add("actOOutCalc", QStringLiteral("表间计算 ..."), QKeySequence(Qt::CTRL | Qt::Key_F5),
        [commands] { commands->OutCalc(); });
    // The handler needs the very action that this add call returns. It therefore captures an empty
    // holder which is filled afterwards; the QPointer inside turns null if the action is destroyed
    // while the fetch runs.
    auto fetch = std::make_shared<QPointer<QAction>>();
    *fetch =
        add("actOFetchData", QStringLiteral("重新取数"), QKeySequence(Qt::CTRL | Qt::Key_F9), [this, commands, fetch] {
            // Not started twice while the fetch runs.
            (*fetch)->setEnabled(false);
            // The guard enables the action again on every way out, including the early return and
            // an exception.
            const auto enable = qScopeGuard([fetch] {
                if (*fetch)
                    (*fetch)->setEnabled(true);
            });
            if (!commands->FetchData())
                return;
            // The in-table calculation runs on the fetched figures before they are saved, so the
            // stored totals match them. FCheckActions is created later in the constructor, but
            // well before the command can be triggered.
            FCheckActions->InCalc();
            SaveData();
        });
    add("actOTotal", QStringLiteral("汇总 ..."), {}, [commands] { commands->Total(); });
    // The check of the open sub-table, on the grid's pop-up menu.
    add("ActOInternalCheck", QStringLiteral("表间校验"), {}, [commands] { commands->InternalCheck(); });
}

// ---- Notes and saving as total data

void TfrmRpEntryMgr::AddNoteCommands()
{
    auto *notes = new TRpEntryNotePanel(FInfo, FStatus, FBelowGrid);
    AddBelowGrid(notes);
    // Registers the panel's own action with the window without taking it over; the panel remains
    // its owner.
    addAction(notes->ViewAction());

    QAction *saveAsTotal = AddWindowAction(this, "actFileSaveAs", QStringLiteral("另存为汇总数据"));
    connect(saveAsTotal, &QAction::triggered, this, [this] {
        // Data of kind 2 end the command silently. For the rest the current figures are saved
        // first, and a failed save stops before anything is overwritten.
        if (FInfo.Flag == 2 || !SaveData())
            return;
        if (ShowMessageBox(this, QStringLiteral("该操作将覆盖原来的统计数据，且不可恢复，要继续吗？"), NoticeCaption,
                           MB_YESNO | MB_ICONQUESTION)
            != IDYES)
            return;
        try {
            // A database error is shown with its own message and ends the command, so the success
            // message below appears only after a completed save.
            SaveAsTotalData(FRp, FInfo, FInfo.TempletInfo);
        } catch (const EDatabaseError &error) {
            ShowError(this,
                      DatabaseErrorMessage(QStringLiteral("没有另存为汇总数据"), QString::fromStdString(error.what())));
            return;
        }
        ShowMessageBox(this, QStringLiteral("保存完毕！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    });

    // Copies of the callbacks set in the constructor are kept and called first, so the window's
    // own work on a load is done before the note panel follows. Replacing them without this chain
    // would stop the header and colours from being renewed.
    const auto templateLoaded = FInfo.OnTemplateLoaded;
    const auto dataLoaded = FInfo.OnDataLoaded;
    FInfo.OnTemplateLoaded = [templateLoaded, notes] {
        if (templateLoaded)
            templateLoaded();
        notes->TemplateLoaded();
    };
    FInfo.OnDataLoaded = [dataLoaded, notes] {
        if (dataLoaded)
            dataLoaded();
        notes->DataLoaded();
    };
}

// ---- In-table check and calculation

void TfrmRpEntryMgr::AddCheckActions()
{
    FCheckActions = new TRpEntryCheckActions(*this);
    // When a check changes notes, the panel rereads them through the same method that a data load
    // uses. The connection is left out if the window has no note panel.
    if (auto *notes = findChild<TRpEntryNotePanel *>())
        connect(FCheckActions, &TRpEntryCheckActions::NotesChanged, notes, &TRpEntryNotePanel::DataLoaded);
}
