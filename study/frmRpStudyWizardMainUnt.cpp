/*
 * Shows one analysis sheet in a grid, fills it by running the analysis for the value picked in a
 * drop-down list, and lets the user edit, print, export and store it. Open fills the list, loads
 * the stored sheet and runs once; another value, a chosen period or a refresh runs again into the
 * same book. FParam names the sheet in hand and FSize holds its title and data extents. Both have
 * to match the book's content, because saving, printing and clipping rely on them. Commands other
 * than quitting pass through RunCommand, which takes their errors.
 */
#include "frmRpStudyWizardMainUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "RpImageLists.h"
#include "RpStudyDesigner.h"
#include "RpStudyFunction_lib.h"
#include "RpStudyTemplates.h"
#include "RpStudyTempletStore.h"
#include "TF1Book.h"
#include "TF1Book6.h"
#include "frmProgressWaitUnt.h"
#include "frmRpStudyOrderbyDateUnt.h"
#include "veF1BookExcelExport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The hourglass and the progress window for a run, taken away however the
// run ends.
class TStudyRunBusy
{
public:
    TStudyRunBusy()
    {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // The number of steps is not known yet, so the window starts with 0 and Progress gives the
        // real count later.
        ShowProgressWait(Hint(), NoticeCaption, 0, 0);
    }
    // Undoes the constructor in reverse order, also when the run throws.
    ~TStudyRunBusy()
    {
        CloseProgressWait();
        QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor twice, and Qt keeps override cursors on a stack.
    TStudyRunBusy(const TStudyRunBusy &) = delete;
    TStudyRunBusy &operator=(const TStudyRunBusy &) = delete;

    static QString Hint() { return QStringLiteral("正在加载数据,请等待！"); }
    static void Progress(int done, int count)
    {
        // The first step opens the window again with the real count: in a run of 12 the range
        // becomes 0 to 12, then the position 1.
        if (done == 1)
            ShowProgressWait(Hint(), NoticeCaption, 0, count);
        SetProgressWaitPos(done);
    }
};

} // namespace

// The current third condition is kept when another sheet is opened, so its kind may not also be
// the rows' or columns' kind there. With dates as the third condition, a sheet with dates in its
// rows is refused, and the message names the current row and column kinds. An empty result allows
// the sheet.
QString StudyOpenRefusal(const TTempletAnalyseParam &current, const TStudyTemplateConditions &chosen)
{
    if (current.ThirdKind != chosen.RowKind && current.ThirdKind != chosen.ColKind)
        return QString();
    return QStringLiteral("只能选择行列条件是[") + current.RowKind + QStringLiteral("、") + current.ColKind
        + QStringLiteral("]的报表分析表样");
}

TfrmRpStudyWizardMain::TfrmRpStudyWizardMain(TDMConn &conn, QWidget *parent, TStudyClock clock)
    : TFormBase(parent), F1Book(new TF1Book6(this)), FConn(conn), FClock(clock), FRun(conn, clock),
      FBook(F1Book->Book()), FPrintRep(conn, *FBook, FReport)
{
    setObjectName(QStringLiteral("frmRpStudyWizardMain"));
    setWindowTitle(QStringLiteral("报表数据分析"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    F1Book->setObjectName(QStringLiteral("F1Book"));
    FReport.SetRowCountPerPage(30);
    // The actions have to exist before CreateLayout puts them into the menus, the tool bar and the
    // date button.
    CreateActions();
    CreateLayout();
    resize(1000, 640);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TfrmRpStudyWizardMain::~TfrmRpStudyWizardMain() = default;

void TfrmRpStudyWizardMain::CreateActions()
{
    const auto make = [this](QAction *&action, const char *name, const QString &caption,
                             const std::function<void()> &command, const QKeySequence &key = {}) {
        action = AddWindowAction(this, name, caption, key);
        // The command is captured by value because the connection outlives this call.
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    };
    make(actOpen, "actOpen", QStringLiteral("打开(&O)"), [this] { OpenOther(); });
    make(actPreview, "actPreview", QStringLiteral("预览"), [this] { Preview(); });
    make(actPrint, "actPrint", QStringLiteral("打印"), [this] { Print(); });
    // Other runs do not call ForgetFetched first; only this command does.
    make(actRefresh, "actRefresh", QStringLiteral("刷新"), [this] {
        FRun.ForgetFetched();
        RunAnalysis();
    });
    make(actSave, "actSave", QStringLiteral("保存"), [this] { Save(); });
    make(actExcel, "actExcel", QStringLiteral("输出到Excel(&E)"), [this] { ExportToExcel(); });
    make(actDate, "actDate", QStringLiteral("日期："), [this] { ChoosePeriod(); });
    // Builds a command that narrows the selection to the data area before the given edit, which
    // works on that selection. EditClear takes an argument and so does not fit this form.
    const auto clipped = [this](void (TF1Book::*edit)()) {
        return [this, edit] {
            ClipSelection();
            (FBook->*edit)();
        };
    };
    make(actCut, "actCut", QStringLiteral("剪切"), clipped(&TF1Book::EditCut), QKeySequence(Qt::CTRL | Qt::Key_X));
    make(actCopy, "actCopy", QStringLiteral("复制"), clipped(&TF1Book::EditCopy), QKeySequence(Qt::CTRL | Qt::Key_C));
    make(
        actPaste, "actPaste", QStringLiteral("粘贴"),
        [this] {
            ClipSelection();
            FBook->EditPaste();
        },
        QKeySequence(Qt::CTRL | Qt::Key_V));
    make(actClear, "actClear", QStringLiteral("清除"), [this] {
        ClipSelection();
        FBook->EditClear(F1ClearValues);
    });
    actQuit = AddWindowAction(this, "actQuit", QStringLiteral("退出"));
    connect(actQuit, &QAction::triggered, this, &QDialog::reject);
    SetEditImages({{actOpen, riOpen},
                   {actPreview, riPreview},
                   {actPrint, riPrint},
                   {actRefresh, riRefresh},
                   {actSave, riDisk},
                   {actExcel, riExport},
                   {actCut, riCut},
                   {actCopy, riCopy},
                   {actPaste, riPaste},
                   {actClear, riClear},
                   {actQuit, riExit}});
}

void TfrmRpStudyWizardMain::CreateLayout()
{
    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(actOpen);
    file->addSeparator();
    file->addActions({actPrint, actPreview});
    file->addSeparator();
    file->addAction(actExcel);
    file->addSeparator();
    file->addAction(actQuit);
    QMenu *edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    edit->addActions({actCut, actCopy, actPaste, actClear});
    QMenu *operate = menuBar->addMenu(QStringLiteral("操作(&O)"));
    operate->addAction(actRefresh);
    operate->addSeparator();
    operate->addAction(actSave);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->addAction(actOpen);
    toolBar->addSeparator();
    toolBar->addAction(actPreview);
    toolBar->addSeparator();
    toolBar->addActions({actRefresh, actSave});
    toolBar->addSeparator();
    toolBar->addAction(actQuit);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto *row = new QHBoxLayout(top);
    row->addWidget(new QLabel(QStringLiteral("三维条件："), top));
    cboThird = new QComboBox(top);
    cboThird->setObjectName(QStringLiteral("cboThird"));
    cboThird->setMinimumWidth(260);
    cboThird->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(cboThird);
    btnDate = new QToolButton(top);
    btnDate->setObjectName(QStringLiteral("btnDate"));
    btnDate->setDefaultAction(actDate);
    btnDate->setAutoRaise(true);
    row->addWidget(btnDate);
    lblDate = new QLabel(top);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setCursor(Qt::PointingHandCursor);
    lblDate->installEventFilter(this);
    row->addWidget(lblDate);
    row->addStretch(1);
    // Filling the list in code also sends this signal. FLoading keeps those changes from starting
    // a run; only the user's own choice does.
    connect(cboThird, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            RunCommand([this] { ThirdChosen(); });
    });

    pmGrid = new QMenu(this);
    pmGrid->addActions({actCut, actCopy, actPaste, actClear});
    F1Book->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(F1Book, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmGrid->popup(F1Book->mapToGlobal(at)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(top);
    layout->addWidget(F1Book, 1);
}

bool TfrmRpStudyWizardMain::eventFilter(QObject *watched, QEvent *event)
{
    // A label has no click of its own, so releasing the mouse on it triggers the date action. The
    // event ends here; others go on to the base class.
    if (watched == lblDate && event->type() == QEvent::MouseButtonRelease) {
        actDate->trigger();
        return true;
    }
    return TFormBase::eventFilter(watched, event);
}

void TfrmRpStudyWizardMain::RunCommand(const std::function<void()> &command)
{
    RunShowingErrors(this, command);
}

bool TfrmRpStudyWizardMain::Open(const TTempletAnalyseParam &param)
{
    // LoadThirdValues reads FParam, so it is set before the sheet is known to exist. When the
    // sheet is missing, Open returns false and ShowRpStudyResult never shows the window.
    FParam = param;
    LoadThirdValues();
    if (!LoadSheet(param))
        return false;
    const bool periods = FParam.ThirdKind == StudyKindDate;
    btnDate->setVisible(periods);
    lblDate->setVisible(periods);
    // The first run goes through RunCommand, so an error in it is handled there, while an error in
    // loading the sheet leaves Open.
    RunCommand([this] { RunAnalysis(); });
    return true;
}

void TfrmRpStudyWizardMain::LoadThirdValues()
{
    const QStringList values = TScriptParses::ReadList(FParam.ThirdValues);
    const QStringList names = TScriptParses::ReadList(FParam.ThirdNames);
    FLoading = true;
    cboThird->clear();
    // Values and names are paired by index, the value kept as the item's data. A missing name
    // gives an empty text, and surplus names are ignored.
    for (qsizetype i = 0; i < values.size(); ++i)
        cboThird->addItem(names.value(i), values[i]);
    cboThird->setCurrentIndex(values.isEmpty() ? -1 : 0);
    FLoading = false;
    // The signal was held back, so the label is set here instead of in ThirdChosen.
    lblDate->setText(cboThird->currentText());
}

bool TfrmRpStudyWizardMain::LoadSheet(const TTempletAnalyseParam &param)
{
    TRpStudyDesignInfo info;
    QByteArray sheet;
    // A missing sheet returns before anything is changed, so the book, FSize and FParam still
    // belong to the previous sheet.
    if (!LoadStudyTemplet(FConn, param.ClassID, param.TBID, param.ZBID, info, sheet)) {
        ShowNotice(this, QStringLiteral("没有找到分析表样！"));
        return false;
    }
    FBook->ReadFromBytes(sheet);
    FSize = {info.TitleRows, info.TitleCols, info.DataRows, info.DataCols};
    FBook->SetFixedRows(info.TitleRows);
    FBook->SetFixedCols(info.TitleCols);
    // Rows and columns count from 1: with 3 title rows, rows 1, 2 and 3 get an empty heading text.
    for (int r = 1; r <= info.TitleRows; ++r)
        FBook->SetRowHeadingText(r, QString());
    for (int c = 1; c <= info.TitleCols; ++c)
        FBook->SetColHeadingText(c, QString());
    // The parameters are taken over only after the book was read, and FRun gets them before the
    // next run.
    FParam = param;
    FRun.SetParam(FParam);
    return true;
}

QString TfrmRpStudyWizardMain::CurrentThirdValue() const
{
    // With no item current this is an empty string.
    return cboThird->currentData().toString();
}

void TfrmRpStudyWizardMain::RunAnalysis()
{
    // The sheet is drawn before the database is asked.
    QCoreApplication::processEvents();
    QStringList told;
    {
        // The inner block ends the wait cursor and the progress window before the notices appear;
        // otherwise they would come up underneath both.
        TStudyRunBusy busy;
        told = FRun.Run(CurrentThirdValue(), *FBook, &TStudyRunBusy::Progress);
    }
    for (const QString &text : told)
        ShowNotice(this, text);
}

void TfrmRpStudyWizardMain::ThirdChosen()
{
    lblDate->setText(cboThird->currentText());
    RunAnalysis();
}

void TfrmRpStudyWizardMain::ChoosePeriod()
{
    QString from, to;
    if (!ShowRpStudySelectDate(from, to, this, FClock))
        return;
    const QString name = StudyPeriodName(from, to);
    // Adding and selecting the item would each send a signal. They are held back and ThirdChosen
    // is called once, which also runs the analysis when the same period is chosen again and the
    // index does not change.
    FLoading = true;
    // A period already listed under the same name is reused. A new one is stored as its two ends
    // joined by a comma, so A and B give "A,B".
    int index = cboThird->findText(name);
    if (index < 0) {
        cboThird->addItem(name, from + QLatin1Char(',') + to);
        index = cboThird->count() - 1;
    }
    cboThird->setCurrentIndex(index);
    FLoading = false;
    ThirdChosen();
}

void TfrmRpStudyWizardMain::OpenOther()
{
    TRpStudyZBChoice choice{FParam.ClassID, FParam.TBID, FParam.ZBID, QString()};
    if (!ShowRpStudyModiSelectZB(FConn, QStringLiteral("选择分析表样"), choice, this))
        return;
    const TStudyTemplateConditions chosen = ReadStudyConditions(FConn, choice.ClassID, choice.TBID, choice.ZBID);
    QString refusal = StudyOpenRefusal(FParam, chosen);
    // The candidate starts as a copy, which keeps the current third condition, and takes ids,
    // kinds and conditions from the chosen sheet. The window's own state stays untouched until
    // both checks have passed.
    TTempletAnalyseParam param = FParam;
    param.ClassID = choice.ClassID;
    param.TBID = choice.TBID;
    param.ZBID = choice.ZBID;
    param.RowKind = chosen.RowKind;
    param.ColKind = chosen.ColKind;
    param.RowConditions = chosen.RowConditions;
    param.RowNumbers = chosen.RowNumbers;
    param.ColConditions = chosen.ColConditions;
    param.ColNumbers = chosen.ColNumbers;
    // The second check runs only if the first found nothing, so the first message is not
    // overwritten.
    if (refusal.isEmpty())
        refusal = StudyThirdTableSetRefusal(param);
    if (!refusal.isEmpty()) {
        ShowNotice(this, refusal);
        return;
    }
    // The drop-down list is not refilled, so the new sheet is run for the value already selected.
    if (LoadSheet(param))
        RunAnalysis();
}

void TfrmRpStudyWizardMain::Preview()
{
    // The ids are set on each call because OpenOther may have changed the sheet since the last
    // one.
    FPrintRep.SetIds(FParam.ClassID, FParam.TBID, FParam.ZBID);
    // The extent covers titles and data together: 3 title rows and 20 data rows give 23, with the
    // 3 passed again separately.
    FPrintRep.Preview(FSize.FixedRows + FSize.DataRows, FSize.FixedCols + FSize.DataCols, FSize.FixedRows,
                      FSize.FixedCols, true);
}

void TfrmRpStudyWizardMain::Print()
{
    FPrintRep.SetIds(FParam.ClassID, FParam.TBID, FParam.ZBID);
    FPrintRep.Print(FSize.FixedRows + FSize.DataRows, FSize.FixedCols + FSize.DataCols, FSize.FixedRows,
                    FSize.FixedCols, true, true);
}

void TfrmRpStudyWizardMain::ExportToExcel()
{
    const QString fileName = AskExcelFileName(this, QStringLiteral("输出到Excel"), QStringLiteral("SaveDialog1"));
    if (fileName.isEmpty())
        return;
    // A failed write is told here with the file name, so it does not reach RunCommand.
    try {
        FBook->Write(fileName, F1FileExcel);
    } catch (const std::exception &) {
        ShowNotice(this, QStringLiteral("输出文件到 \r\n") + fileName + QStringLiteral("失败"));
        return;
    }
    ShowNotice(this, QStringLiteral("成功的输出文件到 \r\n") + fileName);
}

void TfrmRpStudyWizardMain::Save()
{
    // The whole book is stored as it stands, with the user's edits and the figures of the last
    // run. False means that the sheet no longer exists.
    if (StoreStudySheet(FConn, FParam.ClassID, FParam.TBID, FParam.ZBID, FBook->WriteToBytes()))
        ShowNotice(this, QStringLiteral("保存成功！"));
    else
        ShowNotice(this, QStringLiteral("分析表样已不存在，保存失败！"));
}

void TfrmRpStudyWizardMain::ClipSelection()
{
    // Only the first selection is read, and the clipped one replaces it, so that edits keep off
    // the titles. The upper bounds are the book's own last row and column, not the data extent in
    // FSize.
    FBook->SetSelection(
        ClipToDataArea(FBook->GetSelection(0), FSize.FixedRows, FSize.FixedCols, FBook->MaxRow(), FBook->MaxCol()));
}

void ShowRpStudyResult(TDMConn &conn, const TTempletAnalyseParam &param, QWidget *parent, TStudyClock clock)
{
    TfrmRpStudyWizardMain window(conn, parent, std::move(clock));
    // The window lives on the stack, so it and its book are gone when this returns; edits not
    // saved by then are lost.
    if (window.Open(param))
        window.exec();
}
