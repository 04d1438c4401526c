/*
 * Edits the formulas of sub-tables directly in Rp_ZB, next to a preview of the table. The editor
 * sits in a tool window that either floats, with famTreeFormula choosing the sub-table, or is
 * docked by MakeSimple, with famTreeRange choosing it; FActiveTree names the tree in charge.
 * FFormulaZB and FKind tell whose text the editor holds, so a change of sub-table or kind first
 * saves the old text and is undone when that fails. FRefused and FRefusedText keep one bad text
 * from being reported at every click.
 */
#include "frmRpDefFormulaUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpAdminMessages.h"
#include "RpFormulaEditor.h"
#include "RpImageLists.h"
#include "RpWaitCursor.h"
#include "RpZBPreviewGrid.h"
#include "TF1Book6.h"
#include "famRpClassTreeUnt.h"
#include "frmRpDefFormulaCompilerUnt.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// What a step of the window that failed was doing.
const QString ReadFailed = QStringLiteral("读取子表公式失败");

QPushButton *BarButton(const QString &caption)
{
    auto *button = new QPushButton(caption);
    // The bar's buttons do not take the focus: the editor is left only for another place.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TfrmRpDefFormula::TfrmRpDefFormula(TDMConn &conn, bool monthly, QWidget *parent) : TFormBase(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("公式定义"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setAutoFillBackground(true);
    CreateFormulaWindow();
    CreateLayout();
    // Set before the trees load, because their currentItemChanged handlers compare against it.
    FActiveTree = famTreeFormula;
    // Its size where the window is not maximised; before a selection it has nothing to size it by.
    resize(1000, 700);

    const TRpWaitCursor wait;
    famTreeRange->LoadTypes = {bltClass, bltTB, bltZB, bltDW};
    famTreeRange->Flag = 2;
    famTreeFormula->LoadTypes = {bltClass, bltTB, bltZB};
    for (TfamRpClassTree *tree : {famTreeRange, famTreeFormula}) {
        tree->ShowID = true;
        tree->SetAdoConnection(&conn);
        tree->SetImages(ImageListEdit());
        tree->LoadTree();
    }
    famTreeFormula->LocateTB(LoginGlobals().CurClassID, LoginGlobals().CurTBID);

    // Room for more on a wide screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->geometry().width() >= 1024) {
        // With the sizes set in CreateFormulaWindow and CreateLayout, a wide screen gives a tool
        // window of 767 by 397 instead of 617 by 297, a docked pane of 401 instead of 301, and a
        // formula tree at least 251 wide instead of 201.
        twFormula->resize(twFormula->width() + 150, twFormula->height() + 100);
        FPaneHeight += 100;
        famTreeRange->setMinimumWidth(famTreeRange->minimumWidth() + 100);
        famTreeFormula->setMinimumWidth(famTreeFormula->minimumWidth() + 50);
    }
    sptRB->setSizes({1000, FPaneHeight});

    const QVector<TRpFormulaKind> kinds = FormulaWindowKinds(monthly);
    for (TRpFormulaKind kind : kinds) {
        auto *button = new QRadioButton(FormulaKindCaption(kind));
        button->setFocusPolicy(Qt::NoFocus);
        // The button id is the enum value, which KindClicked casts back.
        rgType->addButton(button, kind);
        // Relies on CreateFormulaWindow having made the group box the parent of rgType.
        static_cast<QWidget *>(rgType->parent())->layout()->addWidget(button);
    }
    rgType->button(fkCellCalc)->setChecked(true);
    // The kinds' captions are never cut.
    twFormula->resize(std::max(twFormula->width(), twFormula->layout()->sizeHint().width()), twFormula->height());
    connect(rgType, &QButtonGroup::idClicked, this,
            [this](int kind) { RunShowingErrors(this, ReadFailed, [this, kind] { KindClicked(kind); }); });
}

// Builds both tool windows: twFormula with the bar, tree and editor, and twMin, the small one that
// takes its place while it is put away. Both are watched by eventFilter, so that closing either
// one ends the whole window.
void TfrmRpDefFormula::CreateFormulaWindow()
{
    twFormula = new QWidget(this, Qt::Tool);
    twFormula->setObjectName(QStringLiteral("twFormula"));
    twFormula->setWindowTitle(QStringLiteral("定义公式"));
    twFormula->setMinimumSize(100, 33);
    twFormula->resize(617, 297);
    twFormula->installEventFilter(this);

    auto *kinds = new QGroupBox;
    kinds->setObjectName(QStringLiteral("rgType"));
    auto *kindsLayout = new QHBoxLayout(kinds);
    kindsLayout->setContentsMargins(6, 0, 6, 0);
    rgType = new QButtonGroup(kinds);
    btTest = BarButton(QStringLiteral("测试"));
    btSave = BarButton(QStringLiteral("保存"));
    btDown = BarButton(QStringLiteral("▼"));
    btDown->setToolTip(QStringLiteral("缩小"));
    btUp = BarButton(QStringLiteral("▲"));
    btUp->setToolTip(QStringLiteral("隐藏"));
    for (QPushButton *pane : {btDown, btUp})
        pane->setFixedWidth(28);
    // The full form starts with btUp where btDown is.
    btDown->hide();
    auto *bar = new QHBoxLayout;
    bar->addWidget(kinds);
    bar->addWidget(btTest);
    bar->addWidget(btSave);
    bar->addStretch();
    bar->addWidget(btDown);
    bar->addWidget(btUp);

    famTreeFormula = new TfamRpClassTree;
    famTreeFormula->setObjectName(QStringLiteral("famTreeFormula"));
    famTreeFormula->setMinimumWidth(201);
    edtExpr = new TveFormulaEdit;
    edtExpr->setObjectName(QStringLiteral("edtExpr"));
    sptNoSimple = new QSplitter(Qt::Horizontal);
    sptNoSimple->addWidget(famTreeFormula);
    sptNoSimple->addWidget(edtExpr);
    sptNoSimple->setStretchFactor(1, 1);
    sptNoSimple->setSizes({201, 416});

    auto *layout = new QVBoxLayout(twFormula);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(sptNoSimple, 1);

    actCompile = new QAction(QStringLiteral("查看编译结果"), edtExpr);
    actCompile->setObjectName(QStringLiteral("actCompile"));
    actCompile->setShortcut(Qt::Key_F9);
    // F9 works only while the editor itself has the focus, and only because the action is also
    // added to the editor.
    actCompile->setShortcutContext(Qt::WidgetShortcut);
    edtExpr->addAction(actCompile);
    edtExpr->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew each time, so that undo and redo are enabled by the document's state
    // at that moment.
    connect(edtExpr, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("撤消"), edtExpr, &QPlainTextEdit::undo)
            ->setEnabled(edtExpr->document()->isUndoAvailable());
        menu.addAction(QStringLiteral("重复"), edtExpr, &QPlainTextEdit::redo)
            ->setEnabled(edtExpr->document()->isRedoAvailable());
        menu.addSeparator();
        menu.addAction(QStringLiteral("剪切"), edtExpr, &QPlainTextEdit::cut);
        menu.addAction(QStringLiteral("复制"), edtExpr, &QPlainTextEdit::copy);
        menu.addAction(QStringLiteral("粘贴"), edtExpr, &QPlainTextEdit::paste);
        menu.addSeparator();
        menu.addAction(actCompile);
        menu.exec(edtExpr->viewport()->mapToGlobal(at));
    });
    connect(actCompile, &QAction::triggered, this, &TfrmRpDefFormula::ShowCompiled);
    connect(btTest, &QPushButton::clicked, this, [this] { RunShowingErrors(this, ReadFailed, [this] { Test(); }); });
    connect(btSave, &QPushButton::clicked, this,
            [this] { RunShowingErrors(this, ReadFailed, [this] { SaveFormula(); }); });
    connect(btDown, &QPushButton::clicked, this, &TfrmRpDefFormula::PaneDown);
    connect(btUp, &QPushButton::clicked, this, &TfrmRpDefFormula::PaneUp);
    // Left for another place of the window: stored once that place has had the click.
    connect(edtExpr, &TveFormulaEdit::Left, this, [this] {
        // A click on a tree or kind may already have saved or refused the text by the time this
        // runs. The call then does nothing: either the text is no longer modified, or it is the
        // refused one and is passed over silently.
        QTimer::singleShot(0, this, [this] { RunShowingErrors(this, ReadFailed, [this] { SaveQuietlyAgain(); }); });
    });
    // The previous item is handed on so that the handler can go back to it when the old text
    // cannot be saved.
    connect(famTreeFormula->veTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *, QTreeWidgetItem *previous) {
                RunShowingErrors(this, ReadFailed, [this, previous] { FormulaTreeChanged(previous); });
            });

    twMin = new QWidget(this, Qt::Tool);
    twMin->setObjectName(QStringLiteral("twMin"));
    twMin->setWindowTitle(QStringLiteral("定义公式"));
    twMin->installEventFilter(this);
    btRestore = new QPushButton(QStringLiteral("还原"));
    (new QHBoxLayout(twMin))->addWidget(btRestore);
    twMin->hide();
    connect(btRestore, &QPushButton::clicked, this, [this] {
        twMin->hide();
        twFormula->show();
    });
}

// The window turns grey and children inherit its palette, so the tree and the left panel are given
// the application's palette back.
void TfrmRpDefFormula::CreateLayout()
{
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(grey);

    famTreeRange = new TfamRpClassTree;
    famTreeRange->setObjectName(QStringLiteral("famTreeRange"));
    famTreeRange->setAutoFillBackground(true);
    famTreeRange->setPalette(QGuiApplication::palette());
    famTreeRange->veTree->setContextMenuPolicy(Qt::CustomContextMenu);
    pmRangeTree = new QMenu(this);
    // An action group is exclusive by default, so checking one item unchecks the other.
    auto *kinds = new QActionGroup(pmRangeTree);
    miFetchDW = pmRangeTree->addAction(QStringLiteral("取数单位"));
    miTotalDW = pmRangeTree->addAction(QStringLiteral("统计汇总单位"));
    for (QAction *item : {miFetchDW, miTotalDW}) {
        item->setCheckable(true);
        kinds->addAction(item);
    }
    // Matches the Flag of 2 that the constructor gives famTreeRange; SetDWFlag relies on the menu
    // and the flag agreeing.
    miTotalDW->setChecked(true);
    connect(miFetchDW, &QAction::triggered, this,
            [this] { RunShowingErrors(this, ReadFailed, [this] { SetDWFlag(1); }); });
    connect(miTotalDW, &QAction::triggered, this,
            [this] { RunShowingErrors(this, ReadFailed, [this] { SetDWFlag(2); }); });
    connect(famTreeRange->veTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmRangeTree->popup(famTreeRange->veTree->viewport()->mapToGlobal(at)); });
    connect(famTreeRange->veTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *, QTreeWidgetItem *previous) {
                RunShowingErrors(this, ReadFailed, [this, previous] { RangeTreeChanged(previous); });
            });

    F1Book = new TF1Book6;
    F1Book->setObjectName(QStringLiteral("F1Book"));
    F1Book->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu *zoomMenu = NewZoomMenu(this, FZoom, [this](int percent) { SetZoom(percent); });
    connect(F1Book, &QWidget::customContextMenuRequested, this,
            [this, zoomMenu](const QPoint &at) { zoomMenu->popup(F1Book->viewport()->mapToGlobal(at)); });
    // Keeps the row and column in the title in step with the selected cell.
    connect(F1Book->Book(), &TF1Book::SelChange, this, &TfrmRpDefFormula::UpdateCaption);
    mm = new QPlainTextEdit;
    mm->setObjectName(QStringLiteral("mm"));
    mm->setReadOnly(true);
    pnlmm = new QWidget;
    pnlmm->setObjectName(QStringLiteral("pnlmm"));
    (new QVBoxLayout(pnlmm))->addWidget(mm);
    pnlmm->layout()->setContentsMargins(0, 0, 0, 0);
    pnlmm->hide();
    sptmm = new QSplitter(Qt::Vertical);
    sptmm->addWidget(F1Book);
    sptmm->addWidget(pnlmm);
    sptmm->setStretchFactor(0, 4);
    sptmm->setStretchFactor(1, 1);

    pnlRB = new QWidget;
    pnlRB->setObjectName(QStringLiteral("pnlRB"));
    auto *dock = new QVBoxLayout(pnlRB);
    dock->setContentsMargins(0, 0, 0, 0);
    pnlRB->hide();
    // The height the docked pane gets when it is opened; PaneDown replaces it with the height the
    // user has dragged it to.
    FPaneHeight = 301;
    sptRB = new QSplitter(Qt::Vertical);
    sptRB->addWidget(sptmm);
    sptRB->addWidget(pnlRB);
    sptRB->setStretchFactor(0, 1);

    pnlLeft = new QWidget;
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setAutoFillBackground(true);
    pnlLeft->setPalette(QGuiApplication::palette());
    (new QVBoxLayout(pnlLeft))->addWidget(sptRB);
    pnlLeft->layout()->setContentsMargins(0, 0, 0, 0);

    sptLeft = new QSplitter(Qt::Horizontal);
    sptLeft->addWidget(famTreeRange);
    sptLeft->addWidget(pnlLeft);
    sptLeft->setStretchFactor(1, 1);
    // Both stay hidden until FormulaTreeChanged meets a selection or MakeSimple docks the editor.
    famTreeRange->hide();
    pnlLeft->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sptLeft);
}

// Only moves the selection; the loading is done by the tree's currentItemChanged handler.
void TfrmRpDefFormula::Locate(const TRpZBSelection &at)
{
    LocateInTree(*FActiveTree, at);
}

// Turns the floating tool window into a pane below the preview and puts famTreeRange in charge.
// The text already in the editor and its FFormulaZB are left alone, so a sub-table located
// beforehand stays loaded.
void TfrmRpDefFormula::MakeSimple()
{
    FSimple = true;
    const bool noteShown = pnlmm->isVisible();
    pnlmm->hide();
    twMin->hide();
    twFormula->setWindowFlags(Qt::Widget);
    pnlRB->layout()->addWidget(twFormula);
    // Changing the window flags hides a widget, so it has to be shown again.
    twFormula->show();
    for (QWidget *shown : {static_cast<QWidget *>(famTreeRange), pnlLeft, pnlRB})
        shown->show();
    famTreeFormula->hide();
    FActiveTree = famTreeRange;
    btUp->hide();
    btDown->show();
    famTreeRange->setMinimumWidth(famTreeRange->minimumWidth() + 50);
    // The preview gets what the pane leaves: a height of 700 with a pane of 401 gives 299. The
    // lower bound of 1 keeps the size positive when the window is lower than the pane, as a size
    // of 0 would collapse the preview.
    sptRB->setSizes({std::max(1, height() - FPaneHeight), FPaneHeight});
    pnlmm->setVisible(noteShown);
}

// Order matters here: the old text is saved while FFormulaZB still names its sub-table, then the
// new text is loaded, and last the range tree is moved to the same place, which brings up the
// preview through RangeTreeChanged.
void TfrmRpDefFormula::FormulaTreeChanged(QTreeWidgetItem *previous)
{
    if (FActiveTree != famTreeFormula)
        return;
    if (!SaveQuietlyAgain()) {
        // The text stays with its sub-table.
        const QSignalBlocker quiet(famTreeFormula->veTree);
        // Signals are blocked, or going back would run this handler again.
        famTreeFormula->veTree->setCurrentItem(previous);
        return;
    }
    LoadFormula();
    const TRpZBSelection at = SelectedInTree(*famTreeFormula);
    // A negative ClassID means there is no place to show, so the preview side stays as it is.
    if (at.ClassID < 0)
        return;
    famTreeRange->show();
    pnlLeft->show();
    LocateInTree(*famTreeRange, at);
}

// Saves first only when this tree is in charge; while the tool window floats, FormulaTreeChanged
// has dealt with the old text before it moves this tree.
void TfrmRpDefFormula::RangeTreeChanged(QTreeWidgetItem *previous)
{
    if (FActiveTree == famTreeRange && !SaveQuietlyAgain()) {
        const QSignalBlocker quiet(famTreeRange->veTree);
        famTreeRange->veTree->setCurrentItem(previous);
        return;
    }
    const TRpZBSelection at = SelectedInTree(*famTreeRange);
    QTreeWidgetItem *node = famTreeRange->veTree->currentItem();
    // Preview loads the formula itself in the docked form, so the other branch is left for nodes
    // that are not sub-tables, where LoadFormula empties the editor.
    if (node && TfamRpClassTree::NodeKind(node) == rnkZB)
        Preview(at);
    else if (FSimple)
        LoadFormula();
}

// By the time of the click the new button is already checked, so a refused save has to check the
// old one again. That does not emit idClicked and so does not come back here.
void TfrmRpDefFormula::KindClicked(int kind)
{
    // Clicking the checked button still emits idClicked; there is nothing to change then.
    if (kind == FKind)
        return;
    if (!SaveQuietlyAgain()) {
        rgType->button(FKind)->setChecked(true);
        return;
    }
    FKind = TRpFormulaKind(kind);
    LoadFormula();
}

// Replaces the editor's text, so callers deal with unsaved changes first. The sub-table is
// remembered in FFormulaZB because at the next save the tree's selection has already moved on.
void TfrmRpDefFormula::LoadFormula()
{
    const TRpZBSelection at = SelectedInTree(*FActiveTree);
    QTreeWidgetItem *node = FActiveTree->veTree->currentItem();
    FFormulaZB = node && TfamRpClassTree::NodeKind(node) == rnkZB ? at : TRpZBSelection();
    FRefused = false;
    edtExpr->Load(FFormulaZB.IsValid() ? ReadZBFormula(FConn, FFormulaZB, FKind) : QString());
}

// True means the editor's text may be replaced: it was stored, was not changed, or belongs to no
// sub-table. False means it is still unsaved and the reason has been shown.
bool TfrmRpDefFormula::SaveFormula()
{
    if (!edtExpr->Modified() || !FFormulaZB.IsValid())
        return true;
    const QString text = edtExpr->toPlainText();
    // Marked as refused up front and cleared only after the store, so a failed test and a failed
    // store both leave the mark. A save attempted while the error message is still open also finds
    // the text refused and does not test it again.
    FRefused = true;
    FRefusedText = text;
    if (!TestFormulaShowing(this, FKind, text, false))
        return false;
    if (!StoreZBFormula(FConn, FFormulaZB, FKind, text)) {
        ShowRefusedChange(this, QStringLiteral("%1公式没有保存").arg(FormulaKindCaption(FKind)));
        return false;
    }
    FRefused = false;
    edtExpr->SetModified(false);
    return true;
}

// The first click elsewhere with a bad text shows the error; a second one with the same text is
// just held back without a message. Any edit makes the text differ from FRefusedText and it is
// tried anew. The save button and done call SaveFormula directly and so report every time.
bool TfrmRpDefFormula::SaveQuietlyAgain()
{
    if (FRefused && edtExpr->Modified() && edtExpr->toPlainText() == FRefusedText)
        return false;
    return SaveFormula();
}

// A text that passes is stored at once. SaveFormula tests it again, this time without telling that
// it passed.
void TfrmRpDefFormula::Test()
{
    if (TestFormulaShowing(this, FKind, edtExpr->toPlainText(), true))
        SaveFormula();
}

void TfrmRpDefFormula::ShowCompiled()
{
    // The total method has no compiled form to look at. With a selection only that part is handed
    // over, so a single piece of a long formula can be examined.
    if (FKind != fkGroupExpr)
        ShowRpDefFormulaCompiler({FKind, edtExpr->SelectedOrAll()}, this);
}

void TfrmRpDefFormula::Preview(const TRpZBSelection &zb)
{
    const TRpWaitCursor wait;
    const TRpZBPreview preview = ReadZBPreview(FConn, zb.ClassID, zb.TBID, zb.ZBID);
    // These fields are set before the book is filled, because a change of its selection runs
    // UpdateCaption, which reads them.
    FPreviewZB = zb;
    FFixedRows = preview.FixedRows;
    FFixedCols = preview.FixedCols;
    FIsStandard = preview.IsStandard;
    TF1Book &book = *F1Book->Book();
    ShowZBPreview(this, book, preview, FZoom);
    if (FIsStandard)
        ClearHeadings(book);
    book.SetHdrHeight(200);
    book.SetHdrWidth(500);
    book.SetShowSelections(1);
    F1Book->viewport()->update();
    const QString note = preview.NoteInfo;
    mm->setPlainText(note);
    // A note of nothing but blanks counts as none and hides the pane.
    pnlmm->setVisible(!note.trimmed().isEmpty());
    UpdateCaption();
    // Only in the docked form does this selection choose the formula as well; otherwise
    // FormulaTreeChanged has loaded it already.
    if (FSimple)
        LoadFormula();
}

// In a standard table with 3 fixed rows and 2 fixed columns, the cell at row 5, column 4 is shown
// as row 2, column 2. A cell within the fixed part comes out at 0 or less, and the title then ends
// after the sub-table.
void TfrmRpDefFormula::UpdateCaption()
{
    if (!FPreviewZB.IsValid())
        return;
    QString caption = QStringLiteral("定义公式 [%1 系统,%2 套表,%3 子表")
                          .arg(FPreviewZB.ClassID)
                          .arg(FPreviewZB.TBID)
                          .arg(FPreviewZB.ZBID);
    const TF1Book &book = *F1Book->Book();
    // A standard table counts from its data area.
    const int row = book.Row() - (FIsStandard ? FFixedRows : 0);
    const int col = book.Col() - (FIsStandard ? FFixedCols : 0);
    caption += row > 0 && col > 0 ? QStringLiteral(",%1 行,%2 列]").arg(row).arg(col) : QStringLiteral("]");
    setWindowTitle(caption);
}

// Reloading the tree disturbs its selection, so the text is saved first if this tree is in charge,
// and the place is noted before the reload and looked up again after it.
void TfrmRpDefFormula::SetDWFlag(int flag)
{
    if (FActiveTree == famTreeRange && !SaveQuietlyAgain()) {
        (famTreeRange->Flag == 1 ? miFetchDW : miTotalDW)->setChecked(true);
        // The clicked item is already checked at this point; the line above has set the mark back
        // to the item that fits the unchanged Flag.
        return;
    }
    const TRpZBSelection at = SelectedInTree(*famTreeRange);
    famTreeRange->Flag = flag;
    famTreeRange->LoadTree();
    LocateInTree(*famTreeRange, at);
}

void TfrmRpDefFormula::SetZoom(int percent)
{
    // Remembered because the next Preview shows its table at this zoom too.
    FZoom = percent;
    F1Book->Book()->SetViewScale(percent);
    F1Book->viewport()->update();
}

// Floating, the tool window gives way to twMin. Docked, the pane shrinks to the tool window's
// minimum height, which leaves its bar in reach, and the arrow buttons swap so that btUp can open
// it again.
void TfrmRpDefFormula::PaneDown()
{
    if (!FSimple) {
        twFormula->hide();
        twMin->show();
        return;
    }
    // Must be read before the pane is shrunk, as PaneUp restores this height.
    FPaneHeight = pnlRB->height();
    sptRB->setSizes({sptRB->height(), twFormula->minimumHeight()});
    btDown->hide();
    btUp->show();
}

// Reverses PaneDown in the docked form: with a splitter height of 900 and a remembered 401, the
// preview gets 499. Floating, it puts the tool window away just as PaneDown does.
void TfrmRpDefFormula::PaneUp()
{
    if (!FSimple) {
        twFormula->hide();
        twMin->show();
        return;
    }
    sptRB->setSizes({std::max(1, sptRB->height() - FPaneHeight), FPaneHeight});
    btUp->hide();
    btDown->show();
}

void TfrmRpDefFormula::showEvent(QShowEvent *event)
{
    TFormBase::showEvent(event);
    // The floating tool window comes up once the window is on screen (a window
    // shown before its owner is up would take the owner's modal place), centred.
    QTimer::singleShot(0, this, [this] {
        // Checked when the timer fires, not when it is set: the window may have been closed by
        // then. A later show event must also not bring twFormula up beside twMin or move it when
        // it is already open.
        if (FSimple || !isVisible() || twFormula->isVisible() || twMin->isVisible())
            return;
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            twFormula->move(screen->availableGeometry().center() - twFormula->rect().center());
        twFormula->show();
    });
}

// Uses SaveFormula, not SaveQuietlyAgain, so a text refused before shows its error once more ahead
// of the question. Answering yes leaves without that text being stored; any other answer keeps the
// window open.
void TfrmRpDefFormula::done(int result)
{
    if (!SaveFormula()) {
        const int answer = ShowMessageBox(this, QStringLiteral("公式没有保存，仍然退出吗？"), NoticeCaption,
                                          MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES)
            return;
    }
    twFormula->hide();
    twMin->hide();
    TFormBase::done(result);
}

bool TfrmRpDefFormula::eventFilter(QObject *watched, QEvent *event)
{
    // Closing a tool window closes the whole window.
    if (event->type() == QEvent::Close && (watched == twFormula || watched == twMin) && isVisible()) {
        // The tool window is kept for now, since done may still decide to stay. The rejection
        // waits for the event loop so that it does not run inside the close event. Once the main
        // window is hidden, close events pass through untouched.
        event->ignore();
        QTimer::singleShot(0, this, &QDialog::reject);
        return true;
    }
    return TFormBase::eventFilter(watched, event);
}

namespace {

// Builds the window and lets place choose its starting point before it is shown. The inner block
// ends the wait object before exec begins.
void RunDefFormula(TDMConn &conn, QWidget *parent, const std::function<void(TfrmRpDefFormula &)> &place)
{
    std::unique_ptr<TfrmRpDefFormula> window;
    {
        const TRpWaitCursor wait;
        window = std::make_unique<TfrmRpDefFormula>(conn, LoginGlobals().IsMonthType, parent);
        place(*window);
    }
    window->setWindowState(Qt::WindowMaximized);
    window->exec();
}

} // namespace

void ShowRpDefFormula(TDMConn &conn, QWidget *parent)
{
    RunDefFormula(conn, parent, [](TfrmRpDefFormula &) {});
}

void ShowRpDefFormulaAt(TDMConn &conn, const TRpZBSelection &at, QWidget *parent)
{
    RunDefFormula(conn, parent, [&](TfrmRpDefFormula &window) { window.Locate(at); });
}

void ShowRpDefFormulaSimple(TDMConn &conn, const TRpZBSelection &at, QWidget *parent)
{
    RunDefFormula(conn, parent, [&](TfrmRpDefFormula &window) {
        // Located while the formula tree is still in charge, so its handler loads the text and
        // moves the range tree as well; MakeSimple then only has to dock the editor and switch
        // trees.
        window.Locate(at);
        window.MakeSimple();
    });
}
