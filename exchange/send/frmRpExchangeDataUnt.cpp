/*
 * Collects over three wizard pages what a TSendData needs, then has it write the package. Next
 * carries the data forward: leaving the first page lists the units of the checked table sets and
 * sets a starting period, and leaving the second proposes a target path from the checked units.
 * The choices stay in the controls, apart from the period, which lives in FStartDate and FEndDate.
 * Finish reads them back, runs the send in the same thread behind a progress panel, and closes the
 * dialog however the send ended.
 */
#include "frmRpExchangeDataUnt.h"

#include "DMRpExchangeUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpExportFrame.h"
#include "RpKey_Lib.h"
#include "RpSendChoices.h"
#include "SendDataUnt.h"
#include "frmRpSelDateUnt.h"
#include "veWizardCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int IdRole = Qt::UserRole;

QPushButton *NewButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFixedSize(75, 23);
    return button;
}

// A check list with its select-all and clear-all buttons at its right.
QWidget *CheckListPage(const QString &lead, QListWidget *&list, QPushButton *&all, QPushButton *&none,
                       QWidget *extra = nullptr)
{
    // Has no parent yet: the layout or tab the caller puts it in takes ownership, as this page
    // does with the extra widget.
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(lead, page), 0, 0, 1, 2);
    list = new QListWidget(page);
    grid->addWidget(list, 1, 0, 4, 1);
    all = NewButton(QStringLiteral("全选"), page);
    none = NewButton(QStringLiteral("全撤"), page);
    grid->addWidget(all, 1, 1);
    grid->addWidget(none, 2, 1);
    if (extra)
        grid->addWidget(extra, 5, 0, 1, 2);
    return page;
}

void AddCheckItem(QListWidget *list, const TRpIdName &item, bool checked)
{
    auto *row = new QListWidgetItem(item.Name, list);
    row->setData(IdRole, item.ID);
    // A press anywhere on the item toggles it (the list's handler), not only on its box.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Setting a state is what makes the box appear. As the items lack Qt::ItemIsUserCheckable, the
    // view does not toggle them itself; with that flag, a click on the box would flip once in the
    // itemPressed handler and once more in the view.
    row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace

TfrmRpExchangeData::TfrmRpExchangeData(TDMRpExchange &exchange, const TSendDataParam &param, QWidget *parent)
    : TFormDlg(parent), FExchange(exchange), FParam(param)
{
    setWindowTitle(QStringLiteral("生成数据报盘向导"));
    auto *layout = new QVBoxLayout(this);
    Label6 = new QLabel(QStringLiteral("制作KoRp2004数据报送盘：共分三步"), this);
    layout->addWidget(Label6);

    PageControl = new QTabWidget(this);
    layout->addWidget(PageControl);

    auto *first = new QWidget;
    {
        auto *grid = new QVBoxLayout(first);
        grid->addWidget(new QLabel(QStringLiteral("第一步：选择系统和套表"), first));
        cbTBClass = new QComboBox(first);
        grid->addWidget(cbTBClass);
        grid->addWidget(CheckListPage(QStringLiteral("套表："), clbTB, btnTBAllSel, btnTBAllCancel));
    }
    first->setObjectName(QStringLiteral("选择系统，套表"));
    PageControl->addTab(first, first->objectName());

    auto *period = new QWidget;
    {
        auto *row = new QHBoxLayout(period);
        row->setContentsMargins(0, 0, 0, 0);
        btnSendDate = NewButton(QStringLiteral("报送日期"), period);
        lbSendDate = new QLabel(period);
        row->addWidget(btnSendDate);
        row->addWidget(lbSendDate, 1);
    }
    QWidget *second =
        CheckListPage(QStringLiteral("第二步：选择报送单位和日期"), clbDW, btnDWAllSel, btnDWAllCancel, period);
    clbDW->setFlow(QListView::TopToBottom);
    clbDW->setWrapping(true);
    second->setObjectName(QStringLiteral("选择报送单位，日期"));
    PageControl->addTab(second, second->objectName());

    auto *third = new QWidget;
    {
        auto *column = new QVBoxLayout(third);
        Label2 = new QLabel(QStringLiteral("第三步：指定数据报盘存放目录"), third);
        lbDir = new QLabel(third);
        lbDir->setWordWrap(true);
        btnDir = NewButton(QStringLiteral("重新设置"), third);
        column->addWidget(Label2);
        column->addWidget(lbDir);
        column->addWidget(btnDir);
        column->addStretch();
    }
    third->setObjectName(QStringLiteral("指定存放目录"));
    PageControl->addTab(third, third->objectName());

    pInMake = new QWidget(this);
    {
        auto *column = new QVBoxLayout(pInMake);
        lbInMake = new QLabel(QStringLiteral("正在生成数据报盘......"), pInMake);
        ProgressBar = new QProgressBar(pInMake);
        column->addStretch();
        column->addWidget(lbInMake);
        column->addWidget(ProgressBar);
        column->addStretch();
    }
    pInMake->hide();
    layout->addWidget(pInMake);

    veWizard = new TveWizard2(this);
    veWizard->SetHelpVisible(false);
    veWizard->SetPageControl(PageControl);
    layout->addWidget(veWizard);
    veWizard->OnNextClick = [this](bool &allowChange) { NextClick(allowChange); };
    veWizard->OnCancelClick = [this] { reject(); };
    veWizard->OnFinishClick = [this] { FinishClick(); };
    veWizard->OnPageChange = [this] {
        if (PageControl->currentIndex() == 2)
            Label2->setText(QStringLiteral("第三步：指定数据报盘存放目录及文件名"));
    };

    for (QListWidget *list : {clbTB, clbDW})
        connect(list, &QListWidget::itemPressed, this, [](QListWidgetItem *item) {
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        });
    connect(btnTBAllSel, &QPushButton::clicked, this, [this] { CheckAll(clbTB, true); });
    connect(btnTBAllCancel, &QPushButton::clicked, this, [this] { CheckAll(clbTB, false); });
    connect(btnDWAllSel, &QPushButton::clicked, this, [this] { CheckAll(clbDW, true); });
    connect(btnDWAllCancel, &QPushButton::clicked, this, [this] { CheckAll(clbDW, false); });
    connect(btnSendDate, &QPushButton::clicked, this, [this] { SendDateClick(); });
    connect(btnDir, &QPushButton::clicked, this, [this] { DirClick(); });

    lbDir->setText(DefaultSendTarget({}, QDate::currentDate()));
    // Loaded before the signal is connected, so that adding systems and choosing the current one
    // does not reload the table sets at every index change; the one load needed follows below.
    LoadSystems();
    connect(cbTBClass, &QComboBox::currentIndexChanged, this, [this] { LoadTableSets(); });
    LoadTableSets();
    SetClientSize(520, 400);
}

void TfrmRpExchangeData::LoadSystems()
{
    for (const TRpIdName &system : SendSystems(FExchange.Conn(), FParam.DWFlag))
        cbTBClass->addItem(system.Name, system.ID);
    // findData() gives -1 when the login's system is not among those offered, and the first is
    // taken instead. With no systems at all the index stays -1, which LoadTableSets() handles.
    const int current = cbTBClass->findData(LoginGlobals().CurClassID);
    cbTBClass->setCurrentIndex(current >= 0 ? current : 0);
    cbTBClass->setEnabled(!IsPmDMode());
}

void TfrmRpExchangeData::LoadTableSets()
{
    clbTB->clear();
    if (cbTBClass->currentIndex() < 0)
        return;
    const bool all = IsPmDMode();
    for (const TRpIdName &tb : SendTableSets(FExchange.Conn(), cbTBClass->currentData().toInt(), FParam.DWFlag))
        AddCheckItem(clbTB, tb, all);
}

QList<TRpIdName> TfrmRpExchangeData::Checked(const QListWidget *list)
{
    QList<TRpIdName> items;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            items.append({list->item(i)->data(IdRole).toInt(), list->item(i)->text()});
    return items;
}

void TfrmRpExchangeData::CheckAll(QListWidget *list, bool checked)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmRpExchangeData::Tell(const QString &text)
{
    ShowMessageBox(this, text, NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

void TfrmRpExchangeData::NextClick(bool &allowChange)
{
    RunShowingErrors(this, [&] {
        const int page = PageControl->currentIndex();
        // Leaving page 0 or 1 runs its check, which also fills the page after it. The target page
        // has no check here; FinishClick() does that.
        allowChange = page == 0 ? LeaveTableSets() : page == 1 ? LeaveUnits() : true;
    });
}

bool TfrmRpExchangeData::LeaveTableSets()
{
    const QList<TRpIdName> tbs = Checked(clbTB);
    if (tbs.isEmpty()) {
        Tell(QStringLiteral("请选择套表！"));
        return false;
    }
    // Units and period are rebuilt at every Next from this page, so marks and dates set on an
    // earlier visit do not survive going back.
    clbDW->clear();
    // With IsPmDMode() and a name in FParam.Extra, the list holds just the units of that name,
    // already checked: "abc" keeps "ABC" and drops "abcd". Otherwise the units are listed
    // unchecked.
    const bool onlyExtra = IsPmDMode() && !FParam.Extra.isEmpty();
    for (const TRpIdName &unit : SendUnits(FExchange.Conn(), cbTBClass->currentData().toInt(), tbs, FParam.DWFlag))
        if (!onlyExtra || unit.Name.compare(FParam.Extra, Qt::CaseInsensitive) == 0)
            AddCheckItem(clbDW, unit, onlyExtra);
    const TLoginGlobals &globals = LoginGlobals();
    if (globals.IsMonthType) {
        // The period starts as the current month, with both ends on its first day: on 17 May both
        // are 1 May.
        FStartDate = FEndDate = GetMonthFirstDay(QDate::currentDate());
        lbSendDate->setText(SendPeriodText(FStartDate, FEndDate));
    } else {
        // A yearly report takes its year from the login's report date, not from today, and both
        // ends are the first day of that year. The user cannot change it, so the date button is
        // disabled below.
        FStartDate = FEndDate = GetYearFirstDay(globals.ReportDate);
        lbSendDate->setText(globals.ReportDate.toString(QStringLiteral("yyyy")) + QStringLiteral(" 年"));
    }
    btnSendDate->setEnabled(globals.IsMonthType);
    return true;
}

bool TfrmRpExchangeData::LeaveUnits()
{
    const QList<TRpIdName> units = Checked(clbDW);
    if (units.isEmpty()) {
        Tell(QStringLiteral("请选择单位！"));
        return false;
    }
    QStringList names;
    for (const TRpIdName &unit : units)
        names << unit.Name;
    // Overwrites the target, including a path picked with DirClick() before the user went back to
    // the units.
    lbDir->setText(DefaultSendTarget(names, QDate::currentDate()));
    return true;
}

void TfrmRpExchangeData::SendDateClick()
{
    TRpSelDateParam param;
    param.StartDate = FStartDate;
    param.EndDate = FEndDate;
    if (!ShowRpSelDateDlg(param))
        return;
    // Picked days are pulled back to the first of their month, so 15 March to 20 May becomes 1
    // March to 1 May. A cancelled dialog has returned above with the period untouched.
    FStartDate = GetMonthFirstDay(param.StartDate);
    FEndDate = GetMonthFirstDay(param.EndDate);
    lbSendDate->setText(SendPeriodText(FStartDate, FEndDate));
}

void TfrmRpExchangeData::DirClick()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("数据报盘"), lbDir->text(),
                                                      QStringLiteral("报表数据文件(*.QZP)"));
    if (!file.isEmpty())
        lbDir->setText(SendTargetWithExtension(file));
}

void TfrmRpExchangeData::SetBusy(bool busy)
{
    for (QWidget *button : {veWizard->btnBack, veWizard->btnNext, veWizard->btnCancel})
        button->setEnabled(!busy);
    PageControl->setVisible(!busy);
    pInMake->setVisible(busy);
}

void TfrmRpExchangeData::FinishClick()
{
    QString target = lbDir->text().trimmed();
    if (target.isEmpty()) {
        Tell(QStringLiteral("请选择存放目录！"));
        return;
    }
    // Run here too, because the text in lbDir may be the proposal, which has not gone through
    // DirClick().
    target = SendTargetWithExtension(target);
    const QFileInfo file(target);
    // Both checks come before anything is built or hidden, so a refusal leaves the wizard open and
    // another target can be given.
    if (file.exists()) {
        if (ShowMessageBox(this, QStringLiteral("指定文件已经存在，是否覆盖？"), NoticeCaption,
                           MB_YESNO | MB_ICONINFORMATION)
            != IDYES)
            return;
        if (!file.isWritable()) {
            Tell(QStringLiteral("该文件只读，不能覆盖，请重新指定文件名！"));
            return;
        }
    }
    TSendData send(FExchange);
    send.ClassID = cbTBClass->currentData().toInt();
    send.ClassName = cbTBClass->currentText();
    send.TBs = Checked(clbTB);
    // Units are handed over by name; the ids held in the list play no part in the send.
    for (const TRpIdName &unit : Checked(clbDW))
        send.DWNames << unit.Name;
    send.StartDate = FStartDate;
    send.EndDate = FEndDate;
    send.IsYearReport = !LoginGlobals().IsMonthType;
    send.DWFlag = FParam.DWFlag;
    send.Progress.SetMaximum = [this](int maximum) {
        ProgressBar->setRange(0, maximum);
        ProgressBar->setValue(0);
    };
    send.Progress.Step = [this] {
        ProgressBar->setValue(ProgressBar->value() + 1);
        // The send blocks the event loop, so events are handled here to let the bar repaint. User
        // input is held back, or a click could start another action in the middle of the send.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    send.Progress.SetStatus = [this](const QString &text) {
        lbInMake->setText(text);
        lbInMake->repaint();
    };
    SetBusy(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stands unless Execute() returns a result. Refused and Failed are told alike, with the text
    // the send collected.
    TSendResult result = TSendResult::Failed;
    const bool ran =
        RunShowingErrors(this, QStringLiteral("制作数据报送盘失败！"), [&] { result = send.Execute(target); });
    // Restored before the message box, which would otherwise show the wait cursor.
    QApplication::restoreOverrideCursor();
    if (ran)
        Tell(result == TSendResult::Sent ? QStringLiteral("制作数据报送盘完成！") : send.Message());
    // The send is over whatever became of it: the window never stays busy.
    accept();
}

void RunSendWizard(TDMRpExchange &exchange, const TSendDataParam &param)
{
    if (param.Format != 0)
        return;
    // exec() returns when the dialog closes, so the wizard needs its reference to exchange no
    // longer than this call.
    TfrmRpExchangeData wizard(exchange, param, RpAppWindow());
    wizard.exec();
}
