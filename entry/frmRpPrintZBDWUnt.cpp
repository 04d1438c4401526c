/*
 * Prints or exports many reports in one run, made from the checked sub-tables, the checked units
 * and the chosen period. Fill stores the data kind and dates, loads the tree and locates the table
 * set, and TreeChanged rebuilds both check lists for the set chosen there. The print and Excel
 * buttons first check the marks, then ask for a folder if files are to be written, and call
 * RunBatch, which opens the reports one after another in a single grid and puts each out. Finish
 * shows the result and closes the window when the batch succeeded.
 */
#include "frmRpPrintZBDWUnt.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpEntryMgrInfo.h"
#include "RpEntryPrint.h"
#include "RpImageLists.h"
#include "RpKey_Lib.h"
#include "RpUserRights.h"
#include "TF1Book.h"
#include "famRpClassTreeUnt.h"
#include "frmProgressWaitUnt.h"
#include "frmRpSelDateUnt.h"
#include "veFunDialog.h"
#include "vePrinterDevice.h"
#include "veReportInfo.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {

constexpr int kLineIdRole = Qt::UserRole;

enum : int { kImageZB = 117, kImageStandardZB = 128, kImageDW = 122 };

// An index past the end of the image list gives an empty icon, so the line still appears, only
// without a picture.
QIcon ListImage(int index)
{
    const QList<QIcon> &images = ImageListEdit();
    return index < images.size() ? images[index] : QIcon();
}

// A check list: a click anywhere on a line turns its mark, 全选 (Ctrl+A) and
// 全撤 (Ctrl+Z) in its pop-up menu.
QListWidget *NewCheckList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    // This relies on AddLine leaving the lines not user-checkable. Otherwise Qt would turn the
    // mark on a click in the box and this handler would turn it straight back.
    QObject::connect(list, &QListWidget::itemClicked, list, [](QListWidgetItem *item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto checkAll = [list](Qt::CheckState state) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(state);
    };
    QAction *all = new QAction(QStringLiteral("全选"), list);
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Both lists carry the same keys. Binding the shortcut to the list that has the focus keeps
    // Ctrl+A in one from being ambiguous with the other.
    all->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(all, &QAction::triggered, list, [checkAll] { checkAll(Qt::Checked); });
    QAction *none = new QAction(QStringLiteral("全撤"), list);
    none->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    none->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(none, &QAction::triggered, list, [checkAll] { checkAll(Qt::Unchecked); });
    list->addActions({all, none});
    return list;
}

// The line shows only the name; the id travels under kLineIdRole and is read back by CheckedLines.
void AddLine(QListWidget *list, const TRpCatalogEntry &entry, const QIcon &icon, bool checked)
{
    auto *item = new QListWidgetItem(icon, entry.Name, list);
    item->setData(kLineIdRole, entry.ID);
    // Not user-checkable: the click handler turns the mark, also on the box.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Setting a state is also what makes the box appear, as Qt draws none for a line without one.
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Goes by the marks, not by the highlighted line, and keeps the order of the list.
QVector<TRpBatchItem> CheckedLines(const QListWidget *list)
{
    QVector<TRpBatchItem> checked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            checked.append({list->item(i)->data(kLineIdRole).toInt(), list->item(i)->text()});
    return checked;
}

} // namespace

TfrmRpPrintZBDW::TfrmRpPrintZBDW(TDMRp &rp, QWidget *parent) : TFormDlgEsc(parent), FRp(rp)
{
    setObjectName(QStringLiteral("frmRpPrintZBDW"));
    setWindowTitle(QStringLiteral("批量打印"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("系统、套表"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("子表"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("单位"), this), 0, 2);
    famRpTree = new TfamRpClassTree(this);
    famRpTree->setObjectName(QStringLiteral("famRpTree"));
    lbZB = NewCheckList(this, "lbZB");
    lbDW = NewCheckList(this, "lbDW");
    grid->addWidget(famRpTree, 1, 0);
    grid->addWidget(lbZB, 1, 1);
    grid->addWidget(lbDW, 1, 2);

    auto *buttons = new QHBoxLayout;
    btDate = new QPushButton(QStringLiteral("日期"), this);
    btDate->setObjectName(QStringLiteral("btDate"));
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    btPrint = new QPushButton(QStringLiteral("打印"), this);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    Button1 = new QPushButton(QStringLiteral("输出 Excel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("关闭"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(btDate);
    buttons->addWidget(lblDate, 1);
    buttons->addWidget(btPrint);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 2, 0, 1, 3);

    // The signal comes for a click and also when code moves the current item, so TreeChanged can
    // already run while Fill is at work.
    connect(famRpTree->veTree, &QTreeWidget::currentItemChanged, this,
            [this] { RunShowingErrors(this, [this] { TreeChanged(); }); });
    connect(btDate, &QPushButton::clicked, this, &TfrmRpPrintZBDW::ChooseDates);
    connect(btPrint, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { PrintClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { ExcelClick(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);
    SetClientSize(640, 420);
}

bool TfrmRpPrintZBDW::Monthly() const
{
    return LoginGlobals().IsMonthType;
}

void TfrmRpPrintZBDW::Fill(const TRpPrintZBDWPar &par)
{
    TDMConn &conn = *FRp.Conn();
    // The name is needed by TreeChanged to mark the caller's unit, so it is read before the tree
    // is loaded. Outside this mode it stays empty and no unit is marked in advance.
    if (IsPmDMode())
        FPresetUnitName = conn.QueryStr(QStringLiteral("Select sName From Rp_DW Where ")
                                        + GetTBDWFlagWhere(par.ClassID, par.TBID, par.DWID, par.Flag));
    // Stored before the tree is touched, because a change of its current item runs TreeChanged,
    // which reads FFlag.
    FFlag = par.Flag;
    FStartDate = par.StartDate;
    FEndDate = par.EndDate;
    // Flag, the rights switch and the connection are handed over before LoadTree.
    famRpTree->Flag = par.Flag;
    famRpTree->IsProcessZBPriv = true;
    famRpTree->SetAdoConnection(&conn);
    famRpTree->LoadTree();
    btDate->setVisible(Monthly());
    lblDate->setVisible(Monthly());
    famRpTree->LocateTB(par.ClassID, par.TBID);
    // Called directly as well, since the tree sends no signal when the wanted set is already the
    // current item.
    TreeChanged();
    ShowPeriod();
    // The caller's unit alone is put out: the unit list stays out of sight.
    lbDW->setVisible(!IsPmDMode());
}

// Both lists are emptied first, so a tree node that is no table set leaves nothing to put out.
// Sub-tables start checked and units unchecked, except for the preset one.
void TfrmRpPrintZBDW::TreeChanged()
{
    lbZB->clear();
    lbDW->clear();
    int classId = 0, tbId = 0;
    if (!famRpTree->GetSelectedTB(classId, tbId))
        return;
    TDMConn &conn = *FRp.Conn();
    const QString user = LoginGlobals().CurrentUser;
    for (const TRpCatalogEntry &zb : ReadGrantedRpZBs(conn, user, classId, tbId))
        AddLine(lbZB, zb, ListImage(zb.IsStandard ? kImageStandardZB : kImageZB), true);
    if (lbZB->count() > 0)
        lbZB->setCurrentRow(0);
    // Only the first unit with the preset name is marked, upper and lower case being equal. If two
    // units bear that name, the second stays unchecked.
    bool presetFound = false;
    for (const TRpCatalogEntry &dw : ReadGrantedRpDWs(conn, user, classId, tbId, FFlag)) {
        const bool preset =
            !presetFound && !FPresetUnitName.isEmpty() && dw.Name.compare(FPresetUnitName, Qt::CaseInsensitive) == 0;
        presetFound |= preset;
        AddLine(lbDW, dw, ListImage(kImageDW), preset);
    }
}

void TfrmRpPrintZBDW::ShowPeriod()
{
    lblDate->setText(RpBatchPeriodLabel(FAsOneDate, FStartDate, FEndDate));
}

// The dialog works on a copy of the period; the fields and the label change only when it is
// confirmed.
void TfrmRpPrintZBDW::ChooseDates()
{
    TRpSelDateParam param;
    param.StartDate = FStartDate;
    param.EndDate = FEndDate;
    param.ShowAsOneDate = true;
    param.AsOneDate = FAsOneDate;
    if (!ShowRpSelDateDlg(param))
        return;
    FStartDate = param.StartDate;
    FEndDate = param.EndDate;
    FAsOneDate = param.AsOneDate;
    ShowPeriod();
}

// Sub-tables are tested first, so with both lists unmarked only 请选择子表 is shown.
bool TfrmRpPrintZBDW::CheckSelection()
{
    const QString missing = CheckedLines(lbZB).isEmpty() ? QStringLiteral("请选择子表")
        : CheckedLines(lbDW).isEmpty()                   ? QStringLiteral("请选择单位")
                                                         : QString();
    if (missing.isEmpty())
        return true;
    ShowMessageBox(this, missing, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    return false;
}

// Built from the marks and dates at the moment of the call, so nothing has to be kept in step when
// the user changes them.
QVector<TRpBatchJob> TfrmRpPrintZBDW::Jobs() const
{
    return RpBatchJobs(CheckedLines(lbZB), CheckedLines(lbDW),
                       RpBatchPeriods(Monthly(), FAsOneDate, FStartDate, FEndDate));
}

// Puts out the jobs one by one, to the printer, to PDF files or to Excel files. The folder is used
// only for the two kinds of file. Without a chosen table set or without jobs it returns an empty
// result before the progress window opens.
TRpBatchResult TfrmRpPrintZBDW::RunBatch(bool isPrint, const QString &folder)
{
    int classId = 0, tbId = 0;
    if (!famRpTree->GetSelectedTB(classId, tbId))
        return {};
    TDMConn &conn = *FRp.Conn();
    // One grid serves the whole batch. It is declared before info, and info before print, so they
    // are destroyed in the reverse order and neither outlives what it refers to.
    TF1Book grid;
    TRpEntryMgrInfo info(FRp, &grid);
    info.Flag = FFlag;
    QSqlQuery names =
        conn.OpenQuery(QStringLiteral("Select sClassName,sTBName from View_Rp_TB where ") + GetTBWhere(classId, tbId));
    // If the view has no row for the table set, the batch goes on without these two names being
    // set.
    if (names.next()) {
        info.ClassName = FieldText(names.value(0));
        info.TBName = FieldText(names.value(1));
    }
    TRpEntryPrint print(info, conn);
    const bool monthly = Monthly();
    // The same printer test as in PrintClick: where it is false, the user has already chosen a
    // folder for the PDF files.
    const bool toPrinter = isPrint && GetReportInfo().PrinterInstalled();
    const QVector<TRpBatchJob> jobs = Jobs();
    if (jobs.isEmpty())
        return {};
    // The range is the number of jobs and the callback at the end steps it by 1, so 12 jobs run
    // from 0 to 12.
    ShowProgressWait(QStringLiteral("正在")
                         + (isPrint ? QStringLiteral("发送数据到打印机") : QStringLiteral("导出输出Excel格式数据"))
                         + QStringLiteral("，请稍候..."),
                     QStringLiteral("批量输出"), 0, int(jobs.size()));
    // The destructor closes the progress window on every way out of the function, also when an
    // exception passes through.
    struct CloseProgress
    {
        ~CloseProgress() { CloseProgressWait(); }
    } closeProgress;
    return RunRpBatch(
        jobs, monthly,
        [&](const TRpBatchJob &job) {
            info.ClassID = -1; // always loaded again
            info.ZBName = job.ZBName;
            info.DWName = job.DWName;
            info.OpenReport(classId, tbId, job.ZBID, job.DWID, job.Period.Start, job.Period.End);
            // The same title names the printed document or, together with the folder, the file.
            const QString title = job.Title(monthly);
            if (!isPrint)
                return print.ExportToExcelFile(RpBatchFileName(folder, title, QStringLiteral(".xlsx")));
            if (toPrinter) {
                // The device lives for one report only and is destroyed before the next job
                // starts.
                TvePrinterDevice printer;
                return print.PrintOn(printer, title);
            }
            // Given a file name, the device writes to that file, so PrintOn serves paper and PDF
            // alike.
            TvePrinterDevice pdf(RpBatchFileName(folder, title, QStringLiteral(".pdf")));
            return print.PrintOn(pdf, title);
        },
        [] { StepProgressWait(1); });
}

// The message comes in either case. After a failure the window stays open with its marks, so the
// user can start again from the same selection.
void TfrmRpPrintZBDW::Finish(const TRpBatchResult &result, const QString &failedLead)
{
    ShowMessageBox(this, result.Message(failedLead), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    if (result.Succeeded())
        close();
}

void TfrmRpPrintZBDW::PrintClick()
{
    if (!CheckSelection())
        return;
    // Stays empty when a printer is installed, as RunBatch then builds no file name. Leaving the
    // folder dialog without a choice ends the command with no message.
    QString folder;
    // Without a printer each report becomes a PDF file, all in one folder.
    if (!GetReportInfo().PrinterInstalled()
        && !BrowseForFolder(QStringLiteral("选择输出 PDF 的文件夹"), QString(), folder))
        return;
    Finish(RunBatch(true, folder), QStringLiteral("打印失败"));
}

void TfrmRpPrintZBDW::ExcelClick()
{
    if (!CheckSelection())
        return;
    // Here the folder is always asked for, and it also goes into the text for a failure.
    QString folder;
    if (!BrowseForFolder(QStringLiteral("选择输出 Excel 的文件夹"), QString(), folder))
        return;
    Finish(RunBatch(false, folder), QStringLiteral("导出Excel 到 ") + folder + QStringLiteral(" 失败"));
}

// The inner braces limit the wait cursor to the loading. The guard restores it before exec, and
// also if Fill throws; without that scope it would stay on while the user works in the dialog.
void ShowRpPrintZBDWDialog(TDMRp &rp, QWidget *owner, const TRpPrintZBDWPar &par)
{
    TfrmRpPrintZBDW dialog(rp, owner);
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        dialog.Fill(par);
    }
    dialog.exec();
}
