/*
 * Runs the template designer window: the grid (Book()) holds the cells, and FInfo holds what
 * belongs to the template beside them, such as title and data sizes, numbering starts, ranges and
 * formulas. Commands are actions built in the constructor; they edit the grid, FInfo or both, and
 * RefreshLayout then lays the grid out again from FInfo. Load, new and import replace both halves
 * together, then bring the status bar, caption and range commands into line. Saving writes the
 * workbook to bytes, reads them back as a test and only then stores them. New, open and the
 * imports go through AskSave first.
 */
#include "frmRpTempletDesignUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpDesignGetWayPar.h"
#include "RpImageLists.h"
#include "RpKey_Lib.h"
#include "RpTempletDesignPrint.h"
#include "RpTempletDesignStore.h"
#include "RpTempletLayout.h"
#include "RpWaitCursor.h"
#include "TF1Book6.h"
#include "TF1BookStream.h"
#include "TempletDesignGrid.h"
#include "frmInputBoxDialogUnt.h"
#include "frmRpDefFormula2Unt.h"
#include "frmRpMulEditUnt.h"
#include "frmRpNumberFmtUnt.h"
#include "frmRpScriptDefineMainUnt.h"
#include "frmRpTempletDesignCodesUnt.h"
#include "frmRpTempletDesignGetWayUnt.h"
#include "frmRpTempletDesignItemsUnt.h"
#include "frmRpTempletDesignNewUnt.h"
#include "frmRpTempletDesignNoteUnt.h"
#include "frmRpTempletDesignRowColUnt.h"
#include "frmRpTempletInsertConverUnt.h"
#include "frmRpTempletSaveAsUnt.h"
#include "veReadBdyFile.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

// What a step of a file command that failed was doing.
const QString ReadFailed = QStringLiteral("读取表样失败");

const QString kCaption = QStringLiteral("表样设计");
// Zoom moves by 10 at a time within 20 to 300, and Zoom(0) goes back to 100.
constexpr int kZoomStep = 10, kZoomMin = 20, kZoomMax = 300, kZoomDefault = 100;

} // namespace

// The order of the Create calls matters: the menus are filled with the actions, the tool bars use
// pmClear and pmRange from the menus, and the status bar is linked to actToolStatusBar.
// UpdateRangeCommands and UpdateStatus touch FRangeButton, FDataRangeEntry and the panels, so they
// come after all of these.
TfrmRpTempletDesign::TfrmRpTempletDesign(TDMConn &conn, QWidget *parent)
    : TfrmFDesignBase(parent), FConn(conn), FPrint(std::make_unique<TRpTempletDesignPrint>(Book(), FInfo))
{
    setWindowTitle(kCaption);
    CreateDesignActions();
    CreateDesignMenus();
    CreateDesignToolBars();
    CreateStatusBar();
    resize(1000, 700);

    TF1Book &book = Book();
    connect(&book, &TF1Book::SelChange, this, &TfrmRpTempletDesign::UpdateCaption);
    // Ending an edit marks the template changed unless the edit was cancelled; the text is not
    // compared with the old one.
    connect(&book, &TF1Book::EndEditing, this, [this](QString &, bool &cancel) {
        if (!cancel)
            SetDirty();
    });
    // Qt emits customContextMenuRequested only under this policy. For a scroll area the position
    // comes in viewport coordinates, hence the mapping through viewport() and not through F1
    // itself.
    F1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(F1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmRightClick->popup(F1->viewport()->mapToGlobal(at)); });

    // DefineGetWay hands this callable to DefineDesignFetchWay, which so can open the dialog
    // without being given the connection or this window.
    FGetWayDialog = [this](TDesignGetWayPar &par) { return ShowRpTempletDesignGetWay(FConn, par, this); };

    // The window starts as a new template with the default FInfo, so it has a usable grid even
    // when a following LoadTemplet finds or reads nothing.
    SetupNewGrid(book, FInfo);
    RefreshLayout(true);
    UpdateRangeCommands();
    UpdateStatus();
}

// Defaulted here because the unique_ptr in FPrint needs the complete type TRpTempletDesignPrint to
// delete it, and this file includes its header.
TfrmRpTempletDesign::~TfrmRpTempletDesign() = default;

void TfrmRpTempletDesign::CreateDesignActions()
{
    // Fills the member pointer passed as action and runs the handler through RunShowingErrors. The
    // handler is copied into the connection, since the argument is long gone when the action is
    // triggered. An action made without a handler is either linked elsewhere or just holds its
    // key.
    const auto make = [this](QAction *&action, const char *name, const QString &caption,
                             std::function<void()> handler = {}, const QKeySequence &key = {}) {
        action = AddWindowAction(this, name, caption, key);
        if (handler)
            connect(action, &QAction::triggered, this, [this, handler] { RunShowingErrors(this, handler); });
    };
    // A command that changes the grid first marks the template changed, also when it is then refused.
    const auto dirtyFirst = [this](std::function<void()> handler) {
        return [this, handler] {
            SetDirty();
            handler();
        };
    };

    make(
        actFileNew, "actFileNew", QStringLiteral("新建"), [this] { FileNew(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    make(
        actFileOpen, "actFileOpen", QStringLiteral("打开..."), [this] { FileOpen(); },
        QKeySequence(Qt::CTRL | Qt::Key_O));
    make(
        actFileSave, "actFileSave", QStringLiteral("保存"), [this] { FileSave(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    make(actFileSaveAS, "actFileSaveAS", QStringLiteral("另存为..."), [this] { FileSaveAs(); });
    make(actFileInPortExcel, "actFileInPortExcel", QStringLiteral("导入 Excel..."),
         [this] { ImportWorkbook(QStringLiteral("导入 Excel 文件"), QStringLiteral("Excel 文件(*.xlsx)")); });
    make(actFileInPortVTS, "actFileInPortVTS", QStringLiteral("导入 VTS..."),
         [this] { ImportWorkbook(QStringLiteral("导入 vts 文件"), QStringLiteral("vts 文件(*.vts)")); });
    make(
        actFileInPortBdy, "actFileInPortBdy", QStringLiteral("导入 BDY..."), [this] { ImportBdy(); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));
    // Export and printing (RpTempletDesignPrint); page settings changed in
    // the preview or the page setup are stored with the next save.
    make(actFileExport, "actFileExport", QStringLiteral("导出..."),
         [this] { ExportTemplet(this, Book(), FInfo.Name); });
    make(actFilePageSetup, "actFilePageSetup", QStringLiteral("页面设置..."), [this] {
        if (FPrint->PageSetup())
            SetDirty();
    });
    make(
        actFilePreview, "actFilePreview", QStringLiteral("预览..."),
        [this] {
            if (FPrint->Preview())
                SetDirty();
        },
        QKeySequence(Qt::CTRL | Qt::Key_P));
    make(actFilePrint, "actFilePrint", QStringLiteral("打印"), [this] { FPrint->Print(); });
    // Goes through reject(), so closing by this command asks about unsaved changes too.
    make(
        actFileClose, "actFileClose", QStringLiteral("关闭"), [this] { reject(); }, QKeySequence(Qt::ALT | Qt::Key_X));

    // The base paste, paste-value and clear commands become entries of the
    // paste and clear submenus; Ctrl+V pastes text and formats, Ctrl+Del clears all.
    acCellPatse->setText(QStringLiteral("全部(&A)"));
    // Ctrl+V may belong to one action only: when two enabled actions of a window share a key, Qt
    // treats it as ambiguous and triggers neither. The same goes for Ctrl+Del below.
    acCellPatse->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    acCellPatseValue->setText(QStringLiteral("文字"));
    acCellClear->setText(QStringLiteral("全部"));
    acCellClear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Makes the same grid paste as acCellPatseExecute but does not go on to PasteConditions; the
    // conditions have their own command, acCellPatseCondition.
    make(
        acCellPasteValueFormat, "acCellPasteValueFormat", QStringLiteral("文字+格式"),
        [this] { PasteFromClipboard(F1ClearAll); }, QKeySequence(Qt::CTRL | Qt::Key_V));
    make(acCellPatseFormat, "acCellPatseFormat", QStringLiteral("格式"),
         [this] { PasteFromClipboard(F1ClearFormats); });
    make(
        acCellPatseCondition, "acCellPatseCondition", QStringLiteral("条件"),
        [this] { PasteConditions(DesignSelection(false)); }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    make(acClearValue, "acClearValue", QStringLiteral("文字"), dirtyFirst([this] { Book().EditClear(F1ClearValues); }),
         QKeySequence(Qt::Key_Delete));
    make(acClearFormat, "acClearFormat", QStringLiteral("格式"),
         dirtyFirst([this] { Book().EditClear(F1ClearFormats); }));
    make(
        acClearCondition, "acClearCondition", QStringLiteral("条件"), [this] { ClearConditions(false); },
        QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    make(
        actEditMulLineEdit, "actEditMulLineEdit", QStringLiteral("多行编辑"), [this] { MulLineEdit(); },
        QKeySequence(Qt::Key_F2));

    make(actRowColIDStart, "actRowColIDStart", QStringLiteral("甲栏+编号栏起始"), [this] { SetNumbering(true, true); });
    make(actRowIDStart, "actRowIDStart", QStringLiteral("甲栏起始"), [this] { SetNumbering(true, false); });
    make(actColIDStart, "actColIDStart", QStringLiteral("编号栏起始"), [this] { SetNumbering(false, true); });
    make(actRowIDDelete, "actRowIDDelete", QStringLiteral("删除甲栏"),
         dirtyFirst([this] { FInfo.RowIDStartRow = -1; }));
    make(actColIDDelete, "actColIDDelete", QStringLiteral("删除编号栏"),
         dirtyFirst([this] { FInfo.ColIDStartCol = -1; }));
    make(actRowPageBreak, "actRowPageBreak", QStringLiteral("行分页符"), [this] { TogglePageBreak(true); });
    make(actColPageBreak, "actColPageBreak", QStringLiteral("列分页符"), [this] { TogglePageBreak(false); });
    make(actClearAllPageBreak, "actClearAllPageBreak", QStringLiteral("删除所有分页符"),
         dirtyFirst([this] { Book().ClearPageBreaks(); }));

    make(actRowHeight, "actRowHeight", QStringLiteral("行高"), [this] { SetLineSize(true); });
    make(actColWidth, "actColWidth", QStringLiteral("列宽"), [this] { SetLineSize(false); });
    make(actCellFormat, "actCellFormat", QStringLiteral("单元格格式"), [this] { CellFormat(); });

    // These three have no handler: CreateDesignToolBars and CreateStatusBar link their toggled
    // signal straight to the visibility of the bars.
    make(actToolStandard, "actToolStandard", QStringLiteral("标准工具栏"));
    make(actToolFormat, "actToolFormat", QStringLiteral("格式工具栏"));
    make(actToolStatusBar, "actToolStatusBar", QStringLiteral("状态栏"));
    make(
        actZoomAdd, "actZoomAdd", QStringLiteral("放大"), [this] { Zoom(kZoomStep); }, QKeySequence(Qt::Key_F11));
    make(
        actZoomDec, "actZoomDec", QStringLiteral("缩小"), [this] { Zoom(-kZoomStep); }, QKeySequence(Qt::Key_F12));
    make(actZoomDefault, "actZoomDefault", QStringLiteral("还原"), [this] { Zoom(0); });
    make(actShowCellLine, "actShowCellLine", QStringLiteral("显示表格线"), [this] { ShowCellLine(); });
    // The bars are linked to toggled, but actShowCellLine runs its handler on triggered, which
    // setChecked does not emit. That is why LoadTemplet, NewTemplet and TakeImportedBook can set
    // its check mark to match the book without running ShowCellLine and marking the template
    // changed.
    for (QAction *action : {actToolStandard, actToolFormat, actToolStatusBar, actShowCellLine}) {
        action->setCheckable(true);
        action->setChecked(true);
    }

    // The statistics-condition commands have no menu; the keys of those that
    // do nothing stay bound to them, so they reach nothing else.
    make(actCondModify, "actCondModify", QStringLiteral("统计条件"), {}, QKeySequence(Qt::Key_F6));
    make(actCondNormal, "actCondNormal", QStringLiteral("常用条件..."), {}, QKeySequence(Qt::Key_F7));
    // The callback lets the conditions window have the grid laid out again from FInfo while this
    // window stays the owner of the layout.
    make(actCondCodes, "actCondCodes", QStringLiteral("自动创建行、列条件..."),
         [this] { ShowRpTempletDesignCodes(FConn, FInfo, Book(), this, [this] { RefreshLayout(false); }); });
    // Ctrl+Del belongs to 清除/全部 alone.
    make(actCondDelete, "actCondDelete", QStringLiteral("删除条件"), [this] { ClearConditions(true); });
    make(
        actCondGetWay, "actCondGetWay", QStringLiteral("定义取值方法..."), [this] { DefineGetWay(); },
        QKeySequence(Qt::CTRL | Qt::Key_W));
    make(actCondGeneralCondition, "actCondGeneralCondition", QStringLiteral("全表条件"), {},
         QKeySequence(Qt::CTRL | Qt::Key_G));
    make(actCondNew, "actCondNew", QStringLiteral("新条件..."), {}, QKeySequence(Qt::Key_F8));

    make(actSetRowCol, "actSetRowCol", QStringLiteral("设置标题、数据行列数"), [this] { SetRowCol(); });
    make(actSetNote, "actSetNote", QStringLiteral("表附注"), [this] { SetNote(); });
    make(actSetPersonFields, "actSetPersonFields", QStringLiteral("定义备注人员指标"), [this] {
        if (ShowRpTempletDesignItems(FInfo.PersonItems, this))
            SetDirty();
    });
    // No menu offers the script variables; they travel from load to save unchanged.
    make(actSetScriptVar, "actSetScriptVar", QStringLiteral("定义表内变量"), [this] {
        TRpScriptDefineMainPars pars;
        pars.Fields.LoadFromText(FInfo.ScriptVars);
        // The dialog's result is not looked at; whether anything changed is decided below by
        // comparing texts. The owner is stamped on the fields before SaveToText, so the text that
        // is compared and stored is made from the stamped fields.
        ShowRpScriptDefineMain(FConn, pars, this);
        for (int i = 0; i < pars.Fields.Count(); ++i)
            pars.Fields.GetField(i)->OwnerTable = QStringLiteral("__1__");
        // Only a change asks to be saved.
        const QString changed = pars.Fields.SaveToText();
        if (changed == FInfo.ScriptVars)
            return;
        FInfo.ScriptVars = changed;
        SetDirty();
    });
    make(
        actDataRange, "actDataRange", QStringLiteral("数据区"),
        [this] { RangeCommand([this](const TF1Range &rect) { MarkDataRange(FInfo, rect); }); },
        QKeySequence(Qt::CTRL | Qt::Key_D));
    // No menu built here lists this command, so Ctrl+T is the way to it.
    make(
        actTotalRange, "actTotalRange", QStringLiteral("统计区"),
        [this] { RangeCommand([this](const TF1Range &rect) { MarkTotalRange(FInfo, rect); }); },
        QKeySequence(Qt::CTRL | Qt::Key_T));
    make(actTempletRange, "actTempletRange", QStringLiteral("删除、数据区统计区"),
         [this] { RangeCommand([this](const TF1Range &rect) { DeleteRanges(FInfo, rect); }); });
    make(actReadOnlyRange, "actReadOnlyRange", QStringLiteral("只读单元格"),
         [this] { RangeCommand([this](const TF1Range &rect) { ToggleReadOnlyCells(FInfo, rect); }); });
    make(actPersonRange, "actPersonRange", QStringLiteral("人员备注单元格"),
         [this] { RangeCommand([this](const TF1Range &rect) { TogglePersonCells(FInfo, rect); }); });
    make(actSetCoverParam, "actSetCoverParam", QStringLiteral("插入封面参数"), [this] { SetCoverParam(); });
    make(actSetFormula, "actSetFormula", QStringLiteral("定义校验、计算公式"), [this] { SetFormula(); });

    make(
        actHelpContent, "actHelpContent", QStringLiteral("内容..."), [] { ShowRpHelp(); }, QKeySequence(Qt::Key_F1));
}

void TfrmRpTempletDesign::CreateDesignMenus()
{
    // 文字+格式 and 条件 are never shown; their keys still work.
    pmPaste = new QMenu(QStringLiteral("粘贴"), this);
    pmPaste->addAction(acCellPatse);
    pmPaste->addSeparator();
    pmPaste->addActions({acCellPatseValue, acCellPatseFormat});
    pmClear = new QMenu(QStringLiteral("清除"), this);
    pmClear->addAction(acCellClear);
    pmClear->addSeparator();
    pmClear->addActions({acClearValue, acClearFormat});
    // The data range's entries come and go with the kind; its Ctrl+D stays.
    FDataRangeEntry = new QAction(actDataRange->text(), this);
    FDataRangeEntry->setObjectName(QStringLiteral("actDataRangeEntry"));
    // The entry only passes its click on to actDataRange. Hiding a QAction also switches off its
    // shortcut, so UpdateRangeCommands hides this entry and leaves actDataRange itself visible.
    connect(FDataRangeEntry, &QAction::triggered, actDataRange, &QAction::trigger);
    pmRange = new QMenu(QStringLiteral("区域"), this);
    pmRange->addActions({FDataRangeEntry, actTempletRange});
    auto *numbering = new QMenu(QStringLiteral("甲栏、编号栏"), this);
    numbering->addActions({actRowColIDStart, actRowIDStart, actColIDStart, actRowIDDelete, actColIDDelete});
    auto *pageBreaks = new QMenu(QStringLiteral("分页符"), this);
    pageBreaks->addActions({actRowPageBreak, actColPageBreak, actClearAllPageBreak});

    // MainMenu1, mnEdit and mnFormat exist already. The bar and mnEdit are emptied and rebuilt in
    // this window's order, while mnFormat keeps its entries and gets the size and format commands
    // added after a separator.
    MainMenu1->clear();
    QMenu *file = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({actFileNew, actFileOpen, actFileSave, actFileSaveAS});
    file->addSeparator();
    QMenu *import = file->addMenu(QStringLiteral("导入"));
    import->addActions({actFileInPortExcel, actFileInPortVTS, actFileInPortBdy});
    file->addAction(actFileExport);
    file->addSeparator();
    file->addActions({actFilePageSetup, actFilePreview, actFilePrint});
    file->addSeparator();
    file->addAction(actFileClose);

    mnEdit->clear();
    mnEdit->addAction(acCellCopy);
    mnEdit->addMenu(pmPaste);
    mnEdit->addMenu(pmClear);
    mnEdit->addSeparator();
    mnEdit->addActions({acinsertCol, acInsertRow, acDeleteCol, acDeleteRow});
    mnEdit->addSeparator();
    mnEdit->addAction(actEditMulLineEdit);
    mnEdit->addMenu(numbering);
    mnEdit->addMenu(pageBreaks);
    MainMenu1->addMenu(mnEdit);

    mnFormat->addSeparator();
    mnFormat->addActions({actRowHeight, actColWidth, actCellFormat});
    MainMenu1->addMenu(mnFormat);

    QMenu *view = MainMenu1->addMenu(QStringLiteral("查看(&V)"));
    view->addActions({actToolStandard, actToolFormat, actToolStatusBar});
    QMenu *zoom = view->addMenu(QStringLiteral("缩放"));
    zoom->addActions({actZoomAdd, actZoomDec, actZoomDefault});
    view->addAction(actShowCellLine);

    QMenu *setup = MainMenu1->addMenu(QStringLiteral("设置(&S)"));
    setup->addActions({actSetRowCol, actSetNote, actSetPersonFields});
    setup->addSeparator();
    // FDataRangeEntry and actTempletRange are the same objects as in pmRange, so one setVisible in
    // UpdateRangeCommands shows or hides them in both menus.
    setup->addActions({FDataRangeEntry, actTempletRange, actReadOnlyRange, actPersonRange});
    setup->addSeparator();
    setup->addActions({actSetCoverParam, actSetFormula});

    QMenu *help = MainMenu1->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(actHelpContent);

    // The paste, clear and numbering submenus are shared with the edit menu: an entry added to one
    // of them shows up in both places.
    pmRightClick = new QMenu(this);
    pmRightClick->addAction(acCellCopy);
    pmRightClick->addMenu(pmPaste);
    pmRightClick->addMenu(pmClear);
    pmRightClick->addActions({actEditMulLineEdit, actRowHeight, actColWidth});
    pmRightClick->addSeparator();
    pmRightClick->addMenu(pmRange);
    pmRightClick->addMenu(numbering);
    pmRightClick->addSeparator();
    pmRightClick->addActions({acCellFont, actSetCoverParam});
}

void TfrmRpTempletDesign::CreateDesignToolBars()
{
    tbStandard = new QToolBar(QStringLiteral("标准工具条"), MainArea);
    tbStandard->setObjectName(QStringLiteral("tbStandard"));
    tbStandard->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SetEditImages({{actFileSave, riDisk},
                   {actFilePreview, riPreview},
                   {acClearValue, riClear},
                   {actSetRowCol, riSetup},
                   {actFileClose, riExit}});
    tbStandard->addActions({actFileSave, actFilePreview, acCellCopy});
    // The button face runs acClearValue, the default action, and its arrow opens pmClear. The text
    // is set after setDefaultAction, which would otherwise replace it with the action's own.
    auto *clear = new QToolButton(tbStandard);
    clear->setDefaultAction(acClearValue);
    clear->setText(QStringLiteral("清除"));
    clear->setMenu(pmClear);
    clear->setPopupMode(QToolButton::MenuButtonPopup);
    clear->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbStandard->addWidget(clear);
    btRange = new QToolButton(tbStandard);
    btRange->setObjectName(QStringLiteral("btRange"));
    btRange->setText(QStringLiteral("区域"));
    btRange->setIcon(ImageListEdit().value(riRange));
    btRange->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btRange->setMenu(pmRange);
    btRange->setPopupMode(QToolButton::InstantPopup);
    // A tool bar shows or hides its widgets through their actions.
    FRangeButton = tbStandard->addWidget(btRange);
    tbStandard->addAction(actSetRowCol);
    actSetRowCol->setIconText(QStringLiteral("设置")); // the tool bar shows the short name
    tbStandard->addAction(actFileClose);
    // Puts the standard bar before the format bar, and the break then moves the format bar to a
    // row of its own.
    MainArea->insertToolBar(tbFormat, tbStandard);
    MainArea->insertToolBarBreak(tbFormat);
    tbFormat->setWindowTitle(QStringLiteral("格式工具条"));
    tbFormat->addSeparator();
    tbFormat->addActions({acinsertCol, acInsertRow, acDeleteCol, acDeleteRow});

    // Command and bar drive each other: this sends toggled to the bar, and the connections below
    // send the bar's visibility back. setChecked with the value already held emits no toggled, so
    // the loop comes to rest.
    const auto toggle = [](QAction *action, QWidget *bar) {
        connect(action, &QAction::toggled, bar, &QWidget::setVisible);
    };
    toggle(actToolStandard, tbStandard);
    toggle(actToolFormat, tbFormat);
    // A bar closed by its own button unchecks its command.
    connect(tbStandard, &QToolBar::visibilityChanged, actToolStandard, &QAction::setChecked);
    connect(tbFormat, &QToolBar::visibilityChanged, actToolFormat, &QAction::setChecked);
}

void TfrmRpTempletDesign::CreateStatusBar()
{
    sbMain = new QStatusBar(MainArea);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setSizeGripEnabled(false);
    // UpdateStatus fills the panels by index, so their number and order here must match it. The
    // last panel, index 4, gets stretch 1 and takes up the remaining width; the others keep to the
    // widths given.
    const int widths[] = {150, 150, 250, 80, 50};
    for (int i = 0; i < 5; ++i) {
        sbPanels[i] = new QLabel(sbMain);
        sbPanels[i]->setMinimumWidth(widths[i]);
        sbPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sbMain->addWidget(sbPanels[i], i == 4 ? 1 : 0);
    }
    MainArea->setStatusBar(sbMain);
    connect(actToolStatusBar, &QAction::toggled, sbMain, &QWidget::setVisible);
}

// Besides the texts this sets which commands fit the kind: creating row and column conditions is
// for standard templates, the cover parameter for advanced ones. It therefore has to run after
// each change of IsStandard, not just after a change of names.
void TfrmRpTempletDesign::UpdateStatus()
{
    sbPanels[0]->setText(FInfo.ClassName);
    sbPanels[1]->setText(FInfo.TBName);
    sbPanels[2]->setText(FInfo.Name);
    sbPanels[3]->setText(QStringLiteral("表号: %1").arg(FInfo.ZBID));
    sbPanels[4]->setText(FInfo.IsStandard ? QStringLiteral("标准表样") : QStringLiteral("高级表样"));
    actCondCodes->setEnabled(FInfo.IsStandard);
    actSetCoverParam->setVisible(!FInfo.IsStandard);
}

// The range entries are offered for advanced templates only. Hiding the menu's own action removes
// the submenu from the right-click menu; the tool bar button is a separate widget and is switched
// through FRangeButton.
void TfrmRpTempletDesign::UpdateRangeCommands()
{
    const bool advanced = !FInfo.IsStandard;
    for (QAction *entry : {FDataRangeEntry, actTempletRange, pmRange->menuAction()})
        entry->setVisible(advanced);
    FRangeButton->setVisible(advanced);
}

// Shows the current cell's position, counted inside the data area for a standard template. With 3
// title rows and 2 title columns, the cell at row 5, column 3 shows as 2 行, 1 列; a cell in row 3
// gives 0 and the plain caption. An advanced template counts from the edge of the sheet.
void TfrmRpTempletDesign::UpdateCaption()
{
    int row = Book().Row(), col = Book().Col();
    if (FInfo.IsStandard) {
        row -= FInfo.FixedRows;
        col -= FInfo.FixedCols;
    }
    setWindowTitle(row > 0 && col > 0 ? QStringLiteral("%1 [%2 行,%3 列]").arg(kCaption).arg(row).arg(col) : kCaption);
}

// Callers pass true when the grid is set up anew (start, new template, import, changed sizes) and
// false for a loaded template and after single edits. The repaint is asked for here, so they need
// not do it themselves.
void TfrmRpTempletDesign::RefreshLayout(bool newLayout)
{
    RefreshTempletLayout(Book(), FInfo, newLayout);
    F1->viewport()->update();
}

void TfrmRpTempletDesign::GridChanged()
{
    SetDirty();
}

// ---- file commands

void TfrmRpTempletDesign::LoadTemplet(int32_t classId, int32_t tbId, int32_t zbId)
{
    TRpWaitCursor wait;
    // Loading works on a copy: FInfo is replaced only after both the stored data and the workbook
    // have been read, so the grid and FInfo cannot come from two different templates.
    TempletDesignInfo info = FInfo;
    TRpTempletSheet sheet;
    bool found = false;
    try {
        found = LoadTempletDesign(FConn, classId, tbId, zbId, info, sheet);
    } catch (const EDatabaseError &) {
        // Database errors go on to the caller: FileOpen shows them under ReadFailed, while
        // OpenRpTempletDesign passes them to its own caller before the window is shown. This
        // clause has to stand before the wider one below.
        throw;
    } catch (const std::runtime_error &error) { // a damaged stored list: the window stays as it was
        ShowError(this, QStringLiteral("打开表样失败！%1").arg(QString::fromUtf8(error.what())));
    }
    if (found) {
        // A workbook the grid cannot read leaves the book, and so the window, as it was.
        bool readable = true;
        // An empty stored workbook is no error: the template then starts from a fresh one, and
        // RefreshLayout below fills it from FInfo.
        try {
            if (sheet.Templet.isEmpty())
                Book().Workbook() = TF1Workbook();
            else
                Book().ReadFromBytes(sheet.Templet);
        } catch (const EF1Error &error) {
            readable = false;
            ShowError(this, QStringLiteral("打开表样失败！%1").arg(error.Message()));
        }
        if (readable) {
            FInfo = info;
            FPrint->LoadSettings(sheet.PrintSetup);
            Book().SetShowGridLines(sheet.ShowGridLines);
            SetDesignerGridSwitches(Book());
            Book().SetTopRow(1);
            Book().SetLeftCol(1);
            RefreshLayout(false);
        }
    }
    // info began as a copy of FInfo, its Dirty flag included, so the flag is cleared after the
    // assignment and the layout. A number that was read from storage is the template's own, hence
    // FImportedNumber is false.
    FInfo.Dirty = false;
    FImportedNumber = false;
    UpdateStatus();
    Book().SetShowSelections(1);
    actShowCellLine->setChecked(Book().ShowGridLines());
    UpdateRangeCommands();
    UpdateCaption();
}

// Stores the grid and FInfo under the place given: FileSave passes the template's own, FileSaveAs
// the one chosen in its dialog. True means stored; on false the reason has already been shown, so
// callers just stop.
bool TfrmRpTempletDesign::SaveTemplet(int32_t classId, int32_t tbId, bool isPublic, const QString &name, int32_t zbId)
{
    TRpTempletSheet sheet;
    Book().SetShowTabs(false);
    sheet.Templet = Book().WriteToBytes();
    // A workbook that would not read back is not stored: it would replace the
    // sub-table's template by one that nothing opens.
    try {
        TF1BookStream::Read(sheet.Templet);
    } catch (const EF1Error &error) {
        ShowError(this, QStringLiteral("表样没有保存：保存后将无法打开（%1）").arg(error.Message()));
        return false;
    }
    // The page settings and the grid line switch are stored beside the workbook bytes, and
    // LoadTemplet applies them separately after reading the workbook.
    sheet.PrintSetup = FPrint->SaveSettings();
    sheet.ShowGridLines = Book().ShowGridLines();
    QString error;
    bool saved = false;
    {
        // The block ends the wait cursor before a message box opens.
        TRpWaitCursor wait;
        saved = SaveTempletDesign(FConn, FInfo, sheet, {classId, tbId, zbId, name, isPublic},
                                  LoginGlobals().CurrentUser, &error);
    }
    if (!saved) {
        ShowError(this, QStringLiteral("表样没有保存：%1").arg(error));
        return false;
    }
    ShowMessage(QStringLiteral("保存完毕"));
    UpdateStatus();
    return true;
}

// Asks for the kind first, so a cancelled dialog leaves the present template untouched and returns
// false.
bool TfrmRpTempletDesign::NewTemplet()
{
    bool isStandard = true;
    if (!ShowRpTempletDesignNew(isStandard, this))
        return false;
    // The kind is set before the steps that depend on it. Reset must leave IsStandard alone, since
    // SetupNewGrid, UpdateRangeCommands and UpdateStatus rely on it afterwards.
    Book().Workbook() = TF1Workbook();
    FInfo.IsStandard = isStandard;
    FInfo.Reset();
    SetupNewGrid(Book(), FInfo);
    FPrint->StartNewTemplet();
    RefreshLayout(true);
    ReadNames();
    Book().SetShowGridLines(true);
    actShowCellLine->setChecked(true);
    SetDesignerGridSwitches(Book());
    // Cleared after the set-up steps, so a template that was only just created does not ask to be
    // saved.
    FInfo.Dirty = false;
    FImportedNumber = false;
    UpdateRangeCommands();
    UpdateStatus();
    UpdateCaption();
    return true;
}

// Looks the two names up by the current ids. It has to be called again whenever ClassID or TBID
// change, and UpdateStatus after it to show the result.
void TfrmRpTempletDesign::ReadNames()
{
    ReadTempletNames(FConn, FInfo.ClassID, FInfo.TBID, FInfo.ClassName, FInfo.TBName);
}

// True means a merged cell was found in the data or total area and the user was told, so callers
// stop on true, not on false.
bool TfrmRpTempletDesign::CheckMergedData()
{
    if (!FindMergedDataCell(Book(), FInfo))
        return false;
    ShowMessage(QStringLiteral("数据区和统计区不可合并"));
    return true;
}

bool TfrmRpTempletDesign::FileSave()
{
    // The layout is brought up to date first, so the merge check and the stored workbook both see
    // the grid as FInfo describes it.
    RefreshLayout(false);
    if (CheckMergedData())
        return false;
    // A template without a place of its own (new, or imported with number 0)
    // is given one in Save As; storage refuses number 0.
    if (FInfo.ClassID <= 0 || FInfo.TBID <= 0 || FInfo.ZBID <= 0 || FImportedNumber)
        return FileSaveAs();
    actFileSave->setEnabled(false);
    const bool saved = SaveTemplet(FInfo.ClassID, FInfo.TBID, FInfo.IsPublic, FInfo.Name, FInfo.ZBID);
    actFileSave->setEnabled(true);
    return saved;
}

bool TfrmRpTempletDesign::FileSaveAs()
{
    // Checked here as well, because 另存为 reaches this method without passing through FileSave.
    if (CheckMergedData())
        return false;
    TTempletSaveAsPar par;
    par.Caption = QStringLiteral("保存子表");
    par.IsSave = true;
    par.Name = FInfo.Name;
    par.ZBID = FInfo.ZBID;
    par.ClassID = FInfo.ClassID;
    par.TBID = FInfo.TBID;
    if (!ShowRpTempletSaveAs(FConn, par, this))
        return false;
    // A failed save returns before the lines below, so an imported number stays marked as such and
    // the next 保存 asks for a place again.
    if (!SaveTemplet(par.ClassID, par.TBID, par.IsPublic, par.Name, par.ZBID))
        return false;
    FImportedNumber = false;
    ReadNames();
    UpdateStatus();
    return true;
}

// Unsaved changes are settled before the dialog opens. The dialog is the one used by FileSaveAs;
// IsSave false turns it to opening, and it starts at the place of the present template.
void TfrmRpTempletDesign::FileOpen()
{
    if (!AskSave())
        return;
    TTempletSaveAsPar par;
    par.Caption = QStringLiteral("打开子表");
    par.IsSave = false;
    par.ZBID = FInfo.ZBID;
    par.ClassID = FInfo.ClassID;
    par.TBID = FInfo.TBID;
    if (ShowRpTempletSaveAs(FConn, par, this))
        RunShowingErrors(this, ReadFailed, [&] { LoadTemplet(par.ClassID, par.TBID, par.ZBID); });
}

// Serves both the Excel and the vts command, which differ in title and filter only: Read is given
// nothing but the file name.
void TfrmRpTempletDesign::ImportWorkbook(const QString &title, const QString &filter)
{
    if (!AskSave())
        return;
    const QString fileName = QFileDialog::getOpenFileName(this, title, QString(), filter);
    if (fileName.isEmpty())
        return;
    // The file is read into a separate book, so one that cannot be read leaves the present
    // template as it is.
    TF1Book imported;
    try {
        imported.Read(fileName);
        // A template is a single sheet, so only the first is kept. With three sheets in the file,
        // DeleteSheets(2, 2) removes two of them, starting at the second.
        imported.SetSheet(1);
        if (imported.NumSheets() > 1)
            imported.DeleteSheets(2, imported.NumSheets() - 1);
    } catch (const EF1Error &error) {
        ShowMessage(QStringLiteral("导入文件失败\n%1").arg(QString::fromUtf8(error.what())));
        return;
    }
    // FInfo starts over, because nothing of the old template's sizes or ranges applies to the new
    // grid. The numbering starts are set to -1, the value the delete commands use for none, and
    // the data area is assumed to be 100 rows by 50 columns until the user sets it.
    FInfo.Reset();
    FInfo.RowIDStartRow = FInfo.RowIDStartCol = FInfo.ColIDStartRow = FInfo.ColIDStartCol = -1;
    FInfo.DataRows = 100;
    FInfo.DataCols = 50;
    TakeImportedBook(imported);
    // A notice does not stop the import; it is told once the new grid is in place.
    if (!imported.ReadNotice().isEmpty())
        ShowMessage(imported.ReadNotice());
}

void TfrmRpTempletDesign::ImportBdy()
{
    if (!AskSave())
        return;
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("导入 Bdy 文件"), QString(),
                                                          QStringLiteral("Bdy 文件(*.bdy)"));
    if (fileName.isEmpty())
        return;
    TF1Book imported;
    TveReadBdyFile reader;
    // The reader writes its cells into imported through this pointer, so the book has to outlive
    // the reader. On failure nothing of the window has been touched yet.
    reader.Book = &imported;
    if (!reader.ReadFile(fileName)) {
        ShowMessage(reader.ErrorText());
        ShowMessage(QStringLiteral("导入失败"));
        return;
    }
    // The order counts: Reset empties FInfo, TakeBdyTable fills it from the file, and
    // TakeImportedBook then lays the grid out from it.
    FInfo.Reset();
    TakeBdyTable(reader, FInfo);
    TakeImportedBook(imported);
    // A number from the file may already belong to another stored template. If the file says 12,
    // FileSave goes to Save As with 12 proposed, so the user confirms the place instead of
    // overwriting it unasked.
    FImportedNumber = FInfo.ZBID > 0;
}

// The imported book becomes the template's grid, laid out afresh and unsaved.
void TfrmRpTempletDesign::TakeImportedBook(TF1Book &imported)
{
    // The workbook is moved, not copied, so callers must not read the cells of imported after this
    // call.
    Book().Workbook() = std::move(imported.Workbook());
    RefreshLayout(true);
    SetDesignerGridSwitches(Book());
    actShowCellLine->setChecked(Book().ShowGridLines());
    SetDirty();
    UpdateRangeCommands();
    UpdateStatus();
    UpdateCaption();
}

void TfrmRpTempletDesign::FileNew()
{
    if (AskSave())
        RunShowingErrors(this, ReadFailed, [this] { NewTemplet(); });
}

// True means the caller may go on and replace the template. Yes passes on the result of FileSave,
// so a refused, failed or cancelled save also stops the caller; No gives up the changes; anything
// else is a cancel.
bool TfrmRpTempletDesign::AskSave()
{
    if (!FInfo.Dirty)
        return true;
    switch (ShowMessageBox(this, QStringLiteral("文件已经改变,要保存吗?"), NoticeCaption,
                           MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return FileSave();
    case IDNO: return true;
    default: return false;
    }
}

// QDialog comes here for a rejected dialog, so the question is asked on the way out whichever
// command led to it. Each return leaves the window open; only reaching the base call closes it.
void TfrmRpTempletDesign::reject()
{
    if (FInfo.Dirty) {
        switch (ShowMessageBox(this, QStringLiteral("表样已经改变,要保存吗?"), NoticeCaption,
                               MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            // A save refused, failed or cancelled keeps the window and its changes.
            if (!FileSave())
                return;
            break;
        case IDNO: break;
        default: return;
        }
    }
    TfrmFDesignBase::reject();
}

// ---- grid commands

void TfrmRpTempletDesign::acMergAllExecute()
{
    if (FInfo.IsStandard) {
        for (int i = 0; i < Book().SelectionCount(); ++i) {
            const TF1Range block = Book().GetSelection(i);
            // A block holds a data cell exactly when its lower right corner lies beyond both title
            // counts. With 2 title rows and 1 title column, rows 1-2 by columns 1-5 may be merged,
            // but rows 2-3 by columns 1-2 may not. One such block refuses the whole command.
            if (block.Row2 > FInfo.FixedRows && block.Col2 > FInfo.FixedCols) {
                ShowMessage(QStringLiteral("只能在标题区域合并"));
                return;
            }
        }
    }
    TfrmFDesignBase::acMergAllExecute();
}

void TfrmRpTempletDesign::F1DblClick(int row, int col)
{
    Q_UNUSED(row);
    Q_UNUSED(col);
    Book().StartEdit(false, true, false);
}

void TfrmRpTempletDesign::acInsertRowExecute()
{
    InsertLine(true);
}

void TfrmRpTempletDesign::acinsertColExecute()
{
    InsertLine(false);
}

void TfrmRpTempletDesign::acDeleteRowExecute()
{
    DeleteLines(true);
}

void TfrmRpTempletDesign::acDeleteColExecute()
{
    DeleteLines(false);
}

// Inserts one row or column at the selected line and moves FInfo along with the grid. The refusals
// run from no line to merges, several lines and several blocks, and only the first that applies is
// told.
void TfrmRpTempletDesign::InsertLine(bool rows)
{
    SetDirty();
    QList<int> lines;
    const int count =
        rows ? SelectedRows(lines, FInfo.FixedRows, false, false) : SelectedCols(lines, FInfo.FixedCols, false, false);
    const QString what = rows ? QStringLiteral("行") : QStringLiteral("列");
    // A heading clicked on a line crossed by a merged cell selects the lines
    // the merge spans: that is a merge in the way, not a choice of several.
    const bool mergeInTheWay = std::any_of(
        lines.cbegin(), lines.cend(), [&](int line) { return !(rows ? RowIsMergeFree(line) : ColIsMergeFree(line)); });
    QString refusal;
    if (count == 0)
        refusal = QStringLiteral("请选择需要插入%1的位置").arg(what);
    else if (mergeInTheWay)
        refusal = QStringLiteral("发现合并的单元格，不允许插入");
    else if (count > 1)
        refusal = QStringLiteral("插入时只能选择一%1").arg(what);
    else if (Book().SelectionCount() > 1)
        refusal = QStringLiteral("能选择多个块时，不允许插入");
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return;
    }
    // The refusals above leave exactly one line, so first() has something to return. The new line
    // takes its place: with row 5 selected, the old row 5 becomes row 6. The grid is changed
    // first, then FInfo is shifted by the same line, and RefreshLayout runs once the two agree
    // again.
    const int line = lines.first();
    if (rows) {
        Book().SetActiveCell(line, 1);
        Book().InsertRange(line, 1, line, F1MaxCols, F1ShiftRows);
        FInfo.InsertRow(line);
    } else {
        Book().SetActiveCell(1, line);
        Book().InsertRange(1, line, F1MaxRows, line, F1ShiftCols);
        FInfo.InsertCol(line);
    }
    RefreshLayout(false);
}

void TfrmRpTempletDesign::DeleteLines(bool rows)
{
    SetDirty();
    QList<int> lines;
    const int count =
        rows ? SelectedRows(lines, FInfo.FixedRows, false, true) : SelectedCols(lines, FInfo.FixedCols, false, true);
    const QString what = rows ? QStringLiteral("行") : QStringLiteral("列");
    if (count == 0) {
        ShowMessage(QStringLiteral("请选择需要删除的%1").arg(what));
        return;
    }
    if (Book().SelectionCount() > 1) {
        ShowMessage(QStringLiteral("能选择多个块时，不允许删除"));
        return;
    }
    // With a single block selected the lines form one run, so its two ends describe it. Each line
    // in it is tested for merges, because deleting part of a merged cell is refused.
    const int first = lines.first(), last = lines.last();
    for (int line = first; line <= last; ++line) {
        if (!(rows ? RowIsMergeFree(line) : ColIsMergeFree(line))) {
            ShowMessage(QStringLiteral("发现合并的单元格，不允许删除"));
            return;
        }
    }
    // One line reads as 第 4, a run as 4---6, each followed by 行 or 列 in the question.
    const QString which =
        first == last ? QStringLiteral("第 %1").arg(first) : QStringLiteral(" %1---%2").arg(first).arg(last);
    if (ShowMessageBox(this, QStringLiteral("真的要删除%1 %2吗?").arg(which, what), NoticeCaption,
                       MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    // The grid refuses before the model changes, so the two never disagree.
    Book().SetSelection(rows ? TF1Range{first, 1, last, F1MaxCols} : TF1Range{1, first, F1MaxRows, last});
    if (!DeleteSelectedLines(rows))
        return;
    if (rows)
        FInfo.DeleteRows(first, last);
    else
        FInfo.DeleteCols(first, last);
    RefreshLayout(false);
}

// The box starts with the size of the first selected line, and the new size goes to the whole span
// from first to last. Title lines are not set apart: 0 is passed where InsertLine and DeleteLines
// pass the title count.
void TfrmRpTempletDesign::SetLineSize(bool rows)
{
    SetDirty();
    QList<int> lines;
    if ((rows ? SelectedRows(lines, 0, false, true) : SelectedCols(lines, 0, false, true)) == 0) {
        ShowMessage(rows ? QStringLiteral("请先选择要设置高度的行") : QStringLiteral("请先选择要设置宽度的列"));
        return;
    }
    const int first = lines.first(), last = lines.last();
    QString value = QString::number(rows ? Book().RowHeight(first) : Book().ColWidth(first));
    if (!ShowInputBoxDialog(rows ? QStringLiteral("请录入行高") : QStringLiteral("请录入列宽"), NoticeCaption,
                            QStringLiteral("N"), false, value))
        return;
    bool ok = false;
    const int size = value.trimmed().toInt(&ok);
    const int most = rows ? F1MaxRowHeight : F1MaxColWidth;
    // ok is false for an empty text or one that is not an integer; 0 is accepted.
    if (!ok || size < 0 || size > most) {
        ShowMessage(QStringLiteral("请录入 0 到 %1 之间的整数").arg(most));
        return;
    }
    if (rows)
        Book().SetRowHeight(first, last, size, false);
    else
        Book().SetColWidth(first, last, size);
}

void TfrmRpTempletDesign::CellFormat()
{
    TRpCellFormatPar par;
    // When no format can be read from the selection, the dialog starts from a new one instead of
    // the command failing.
    try {
        par.CellFormat = Book().GetCellFormat();
    } catch (const EF1Error &) {
        par.CellFormat = Book().CreateNewCellFormat();
    }
    par.Entry = Book().Entry();
    if (!ShowRpNumberFmt(par, this))
        return;
    // Only the number format is chosen here: the selection keeps its merges,
    // borders and fonts even where the dialog read them as shared.
    Book().SetNumberFormat(par.CellFormat.NumberFormat());
    SetDirty();
}

void TfrmRpTempletDesign::MulLineEdit()
{
    QString text = Book().Entry();
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    if (!ShowRpMulEdit(text, this))
        return;
    // Reducing line ends to \n first keeps the second step from doubling the carriage return:
    // without it, \r\n would turn into \r\r\n. The cell then holds \r\n for each break, whichever
    // form the editor returned.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    Book().SetEntry(text);
    SetDirty();
}

// The last step is cut to the limit: 295 goes to 300, and 25 goes down to 20. At the limit no
// branch applies and the scale stays. Zooming is a matter of the view and does not mark the
// template changed.
void TfrmRpTempletDesign::Zoom(int step)
{
    int scale = Book().ViewScale();
    if (step == 0)
        scale = kZoomDefault;
    else if (step > 0 && scale < kZoomMax)
        scale = std::min(kZoomMax, scale + step);
    else if (step < 0 && scale > kZoomMin)
        scale = std::max(kZoomMin, scale + step);
    Book().SetViewScale(scale);
    F1->viewport()->update();
}

void TfrmRpTempletDesign::ShowCellLine()
{
    // Qt flips the check mark before it emits triggered, so isChecked() is already the new state.
    // The switch is stored with the template, which is why it counts as a change.
    Book().SetShowGridLines(actShowCellLine->isChecked());
    F1->viewport()->update();
    SetDirty();
}

void TfrmRpTempletDesign::SetNote()
{
    // The dialog works on a copy of the note, so a cancel leaves FInfo.NoteText alone.
    TTempletDesignNotePar par{FInfo.NoteText};
    if (!ShowRpTempletDesignNote(par, this))
        return;
    FInfo.NoteText = par.Text;
    SetDirty();
}

// The formula parts are put into the parameter by position, so their order must follow the fields
// of TRpDefFormula2Par. They return to FInfo only when the dialog is accepted.
void TfrmRpTempletDesign::SetFormula()
{
    // The calculation total (Reserve2) is edited in the formula window only.
    TRpDefFormula2Par par{FInfo.CellCalc, FInfo.RowCheck, FInfo.ColCheck, FInfo.CellCheck, FInfo.GroupExpr};
    if (!ShowRpDefFormula2(par, this))
        return;
    FInfo.CellCalc = par.CellCalc;
    FInfo.RowCheck = par.RowCheck;
    FInfo.ColCheck = par.ColCheck;
    FInfo.CellCheck = par.CellCheck;
    FInfo.GroupExpr = par.GroupExpr;
    SetDirty();
}

void TfrmRpTempletDesign::SetCoverParam()
{
    // The command is hidden for standard templates by UpdateStatus, and this check holds the rule
    // here as well.
    if (FInfo.IsStandard)
        return;
    TInsertConverPar par;
    par.ClassID = FInfo.ClassID;
    par.TBID = FInfo.TBID;
    if (!ShowRpTempletInsertConver(FConn, par, this))
        return;
    // The chosen parameter is written as a mark in the cell: a text of X becomes &[X].
    Book().SetText(QStringLiteral("&[%1]").arg(par.Text));
    SetDirty();
}

void TfrmRpTempletDesign::SetRowCol()
{
    TRpTempletDesignSizes sizes{FInfo.FixedRows, FInfo.FixedCols, FInfo.DataRows, FInfo.DataCols, FInfo.IsStandard};
    if (!ShowRpTempletDesignRowCol(sizes, this))
        return;
    TRpWaitCursor wait;
    // FInfo still holds the old sizes when this is called and the new ones come as arguments, so
    // FInfo must not be set beforehand. UpdateCaption follows because a changed title count shifts
    // the position it shows.
    ChangeTempletSizes(Book(), FInfo, sizes.FixedRows, sizes.FixedCols, sizes.DataRows, sizes.DataCols);
    RefreshLayout(true);
    SetDirty();
    UpdateCaption();
}

// The common frame of the range commands: the selected rectangle goes to the command, which
// records its mark in FInfo, and the layout then brings the marks to the grid.
void TfrmRpTempletDesign::RangeCommand(const std::function<void(const TF1Range &)> &command)
{
    SetDirty();
    command(DesignSelRect(Book(), FInfo));
    RefreshLayout(false);
}

// Makes the current cell the start of the row numbering, the column numbering or, with both flags,
// of the two at once. Nothing is set for an advanced template or a cell outside the sheet.
void TfrmRpTempletDesign::SetNumbering(bool rowID, bool colID)
{
    SetDirty();
    const int row = Book().Row(), col = Book().Col();
    if (!FInfo.IsStandard || !FInfo.InSheet(row, col))
        return;
    if (rowID) {
        FInfo.RowIDStartRow = row;
        FInfo.RowIDStartCol = col;
    }
    if (colID) {
        FInfo.ColIDStartRow = row;
        FInfo.ColIDStartCol = col;
    }
    RefreshLayout(false);
}

void TfrmRpTempletDesign::TogglePageBreak(bool rows)
{
    SetDirty();
    TF1Book &book = Book();
    if (rows) {
        const int row = book.Row();
        // The + 1 refuses the first data row too: with 2 title rows, rows 1 to 3 are refused and
        // row 4 is the first that takes a break. Columns follow the same rule.
        if (row <= FInfo.FixedRows + 1)
            ShowMessage(QStringLiteral("分页符不能插入到标题行"));
        else if (book.IsRowPageBreak(row))
            book.RemoveRowPageBreak(row);
        else
            book.AddRowPageBreak(row);
    } else {
        const int col = book.Col();
        if (col <= FInfo.FixedCols + 1)
            ShowMessage(QStringLiteral("分页符不能插入到标题列"));
        else if (book.IsColPageBreak(col))
            book.RemoveColPageBreak(col);
        else
            book.AddColPageBreak(col);
    }
    F1->viewport()->update();
}

// ---- conditions and fetch rules

void TfrmRpTempletDesign::acCellCopyExecute()
{
    // The rules are copied only when the cells were, so a failed copy does not leave new rules
    // beside the cells of an earlier one.
    if (RunShowingErrors(this, [this] { Book().EditCopy(); }))
        CopyDesignRules(FInfo, DesignSelection(false));
}

// The conditions go where the user selected: the grid then selects the pasted block.
void TfrmRpTempletDesign::acCellPatseExecute()
{
    const TRpDesignSelection selection = DesignSelection(false);
    // A paste that did not take place brings no conditions either.
    if (PasteFromClipboard(F1ClearAll))
        PasteConditions(selection);
}

void TfrmRpTempletDesign::acCellPatseValueExecute()
{
    if (PasteFromClipboard(F1ClearValues))
        RefreshLayout(false);
}

// The base clears the cells; the conditions live in FInfo, out of its reach, and are cleared here
// for the same selection.
void TfrmRpTempletDesign::acCellClearExecute()
{
    TfrmFDesignBase::acCellClearExecute();
    ClearConditions(false);
}

// Takes a snapshot of the selection as the rule functions need it. It is a value, so
// acCellPatseExecute can keep it while the paste moves the selection. wholeSheet is passed on for
// the rows only.
TRpDesignSelection TfrmRpTempletDesign::DesignSelection(bool wholeSheet) const
{
    TRpDesignSelection selection;
    SelectedRows(selection.Rows, FInfo.FixedRows, wholeSheet, false);
    SelectedCols(selection.Cols, FInfo.FixedCols, false, false);
    selection.Rect = DesignSelRect(Book(), FInfo);
    selection.Row = Book().Row();
    selection.Col = Book().Col();
    return selection;
}

void TfrmRpTempletDesign::PasteConditions(const TRpDesignSelection &selection)
{
    PasteDesignRules(FInfo, selection);
    RefreshLayout(false);
}

// The clear commands pass false and work on the selection; 删除条件 passes true. The layout follows,
// as after a paste of conditions.
void TfrmRpTempletDesign::ClearConditions(bool wholeSheet)
{
    ClearDesignRules(FInfo, DesignSelection(wholeSheet));
    RefreshLayout(false);
}

// The rule is stored with the next save; the grid shows nothing of it.
void TfrmRpTempletDesign::DefineGetWay()
{
    // DefineDesignFetchWay opens the dialog itself through FGetWayDialog. Only a selection without
    // a condition is told; the other outcomes pass silently.
    if (DefineDesignFetchWay(FInfo, DesignSelection(false), FGetWayDialog) == TRpGetWayOutcome::NoCondition)
        ShowMessage(QStringLiteral("未定义统计条件"));
}

// ---- entry points

bool OpenRpTempletDesign(TDMConn &conn, QWidget *parent, int32_t classId, int32_t tbId, int32_t zbId)
{
    // Declared outside the block so that the designer outlives it, while the wait cursor ends with
    // the block and is gone before exec().
    std::unique_ptr<TfrmRpTempletDesign> designer;
    {
        TRpWaitCursor wait;
        designer = std::make_unique<TfrmRpTempletDesign>(conn, parent);
        designer->LoadTemplet(classId, tbId, zbId);
    }
    designer->setWindowState(Qt::WindowMaximized);
    designer->exec();
    // True says that the window was shown, not that anything was saved in it.
    return true;
}

bool NewRpTempletDesign(TDMConn &conn, QWidget *parent, int32_t classId, int32_t tbId)
{
    std::unique_ptr<TfrmRpTempletDesign> designer;
    {
        TRpWaitCursor wait;
        designer = std::make_unique<TfrmRpTempletDesign>(conn, parent);
    }
    // The kind is asked before the designer appears; on cancel the window is never shown and false
    // is returned.
    if (!designer->NewTemplet())
        return false;
    // The status bar names the system and table set the template belongs to.
    designer->Info().ClassID = classId;
    designer->Info().TBID = tbId;
    // NewTemplet has already read names, but for the ids held before these were set, so both the
    // names and the status bar are brought up to date here. Setting the ids earlier would put them
    // ahead of the Reset in NewTemplet.
    designer->ReadNames();
    designer->UpdateStatus();
    designer->setWindowState(Qt::WindowMaximized);
    designer->exec();
    return true;
}
