/*
 * Builds one fetch request, FInfo, step by step, runs it and describes the outcome for the caller.
 * Each step button copies its part of FInfo into a dialog and writes it back only when that dialog
 * is accepted; RefreshSteps then redraws the window from FInfo alone. FetchMissingChoice guards
 * both saving and running, and FetchResult depends on it because it reads the first sub-table. The
 * result leaves the wizard only if the user wants to view the data. RunFetchData takes the same
 * check, run and result path without the window.
 */
#include "frmRpFetchDataWizUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpFetchScheme.h"
#include "RpSchemeStore.h"
#include "frmInputBoxDialogUnt.h"
#include "frmRpFetchDataPersonClassUnt.h"
#include "frmRpFetchDataSetupUnt.h"
#include "frmRpFetchDateDWUnt.h"
#include "frmRpSelDateUnt.h"
#include "frmRpSelectTablesUnt.h"
#include "frmRpWizardBaseUnt.h"
#include "veFetchData_Lib.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *Label(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Rebuilding the list drops the user's current pick and goes back to the first entry. With no
// items the box is hidden, so only the label beside it speaks.
void Fill(QComboBox *list, const QStringList &items)
{
    list->clear();
    list->addItems(items);
    list->setVisible(!items.isEmpty());
    list->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

QString MonthText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM"));
}

// Runs the engine; its failures are shown.
bool Execute(TDMConn &conn, TDMRp &rp, const TFetchDataInfo &info, QWidget *owner)
{
    // A fresh engine for each run, so ErrorText cannot hold messages from an earlier one.
    TveFetchData engine(conn, rp);
    if (engine.Execute(info))
        return true;
    ShowError(owner, QStringLiteral("取数没有完成：\n") + engine.ErrorText().join(QLatin1Char('\n')));
    return false;
}

} // namespace

// The checks follow the order of the wizard's steps, so the user is sent to the earliest gap.
// Dates and condition are not looked at here.
QString FetchMissingChoice(const TFetchDataInfo &info)
{
    if (info.ZBs.Count() == 0)
        return QStringLiteral("未指定统计表");
    if (info.IsPClassEmpty())
        return QStringLiteral("未指定人员库");
    if (info.DWIDs.isEmpty())
        return QStringLiteral("未指定单位");
    return QString();
}

// Call only after FetchMissingChoice returned empty: item 0 of ZBs is dereferenced without a
// check. Further sub-tables of the request do not appear in the result.
TFetchDataWizPar FetchResult(TDMConn &conn, const TFetchDataInfo &info)
{
    TFetchDataWizPar result;
    const TveZB &zb = *info.ZBs.GetItem(0);
    result.ClassID = zb.ClsID;
    result.TBID = zb.TBID;
    result.ZBID = zb.ZBID;
    result.ZBName = zb.ZBName;
    // Total mode counts only together with advanced mode. With units A and B and total name T,
    // both flags on give T; otherwise the result names A, the first unit.
    result.DWName = info.IsHighMode && info.IsSumMode ? info.SumNameStr : info.DWNames.value(0);
    QSqlQuery names = conn.OpenQuery(QStringLiteral("Select sClassName, sTBName from View_Rp_TB where sClassID=? and "
                                                    "sTBID=?"),
                                     {zb.ClsID, zb.TBID});
    // Without a matching row the class and table names stay as default constructed, and the result
    // is still returned.
    if (names.next()) {
        result.ClassName = FieldText(names.value(0));
        result.TBName = FieldText(names.value(1));
    }
    // The request holds the unit's code and name, not its sDWID, so the id is looked up by name.
    // If several rows share the name, the order clause makes the lowest id win.
    QSqlQuery unit = conn.OpenQuery(
        QStringLiteral("Select sDWID from Rp_DW where sClassID=? and sTBID=? and sFlag=1 and sName=? order by sDWID"),
        {zb.ClsID, zb.TBID, result.DWName});
    result.DWID = unit.next() ? unit.value(0).toInt() : 0;
    result.StartDate = info.DataStartDate;
    result.EndDate = info.DataEndDate;
    // Success says that the fetch ran, not that the unit was found; DWID may still be 0.
    result.Success = true;
    return result;
}

TfrmRpFetchDataWiz::TfrmRpFetchDataWiz(TDMConn &conn, TDMRp &rp, QWidget *parent)
    : TFormDlg(parent), FConn(conn), FRp(rp)
{
    setWindowTitle(QStringLiteral("取数"));
    setObjectName(QStringLiteral("frmRpFetchDataWiz"));
    auto *header = new QLabel(QStringLiteral("根据已定义好的条件，统计人员数据"), this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    lblSteps = Label(this, "lblSteps");

    auto *steps = new QGridLayout;
    steps->setColumnStretch(2, 1);
    steps->setColumnMinimumWidth(0, 110);
    steps->setVerticalSpacing(12);
    // A step's summary: a text and, beside it, the drop-down of what was chosen.
    auto summary = [this](QLabel *&label, const char *labelName, QComboBox *&list, const char *listName) {
        auto *box = new QWidget(this);
        label = Label(box, labelName);
        list = new QComboBox(box);
        list->setObjectName(QLatin1String(listName));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(label);
        row->addWidget(list, 1);
        return box;
    };
    SpeedButton1 = MakeStepButton(this, "SpeedButton1");
    steps->addWidget(new QLabel(QStringLiteral("1. 选表"), this), 0, 0);
    steps->addWidget(SpeedButton1, 0, 1);
    steps->addWidget(summary(lblZB, "lblZB", cboTables, "cboTables"), 0, 2);

    SpeedButton2 = MakeStepButton(this, "SpeedButton2");
    lblDate = Label(this, "lblDate");
    auto *person = new QVBoxLayout;
    person->addWidget(summary(lblPersonClass, "lblPersonClass", cboPersonClass, "cboPersonClass"));
    person->addWidget(lblDate);
    steps->addWidget(new QLabel(QStringLiteral("2. 扫描设置"), this), 1, 0);
    steps->addWidget(SpeedButton2, 1, 1);
    steps->addLayout(person, 1, 2);

    SpeedButton3 = MakeStepButton(this, "SpeedButton3");
    steps->addWidget(new QLabel(QStringLiteral("3. 单位"), this), 2, 0);
    steps->addWidget(SpeedButton3, 2, 1);
    steps->addWidget(summary(lblDw, "lblDw", cboDW, "cboDW"), 2, 2);

    pnlMonth = new QWidget(this);
    pnlMonth->setObjectName(QStringLiteral("pnlMonth"));
    Button1 = MakeStepButton(pnlMonth, "Button1");
    lblDataDate = Label(pnlMonth, "lblDataDate");
    // The panel has its own grid, with the same 110 pixel first column as the outer one so that
    // the texts line up. As one widget, the whole step can be hidden at once.
    auto *month = new QGridLayout(pnlMonth);
    month->setContentsMargins(0, 0, 0, 0);
    month->setColumnMinimumWidth(0, 110);
    month->setColumnStretch(2, 1);
    month->addWidget(new QLabel(QStringLiteral("4. 生成数据日期"), pnlMonth), 0, 0);
    month->addWidget(Button1, 0, 1);
    month->addWidget(lblDataDate, 0, 2);
    steps->addWidget(pnlMonth, 3, 0, 1, 3);

    lblNumber = Label(this, "lblNumber");
    Button4 = MakeStepButton(this, "Button4", QStringLiteral("开始"));
    steps->addWidget(lblNumber, 4, 0);
    steps->addWidget(Button4, 4, 1);

    auto *product = new QLabel(QStringLiteral("弘嘉报表"), this);
    product->setEnabled(false);
    btSave = MakeStepButton(this, "btSave", QStringLiteral("保存方案"));
    Button2 = MakeStepButton(this, "Button2", QStringLiteral("读取方案"));
    Button3 = MakeStepButton(this, "Button3", QStringLiteral("关闭"));
    auto *foot = new QHBoxLayout;
    foot->addWidget(product);
    foot->addStretch(1);
    foot->addWidget(btSave);
    foot->addWidget(Button2);
    foot->addWidget(Button3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(lblSteps);
    layout->addSpacing(8);
    layout->addLayout(steps);
    layout->addStretch(1);
    layout->addLayout(foot);

    // Wraps a member function as a slot. The handler pointer is copied into the returned lambda,
    // since the lambda outlives this call. RefreshSteps follows each handler, so the handlers
    // change FInfo and leave the display alone.
    auto guarded = [this](void (TfrmRpFetchDataWiz::*handler)()) {
        return [this, handler] {
            RunShowingErrors(this, [this, handler] { (this->*handler)(); });
            RefreshSteps();
        };
    };
    connect(SpeedButton1, &QPushButton::clicked, this, guarded(&TfrmRpFetchDataWiz::SpeedButton1Click));
    connect(SpeedButton2, &QPushButton::clicked, this, guarded(&TfrmRpFetchDataWiz::SpeedButton2Click));
    connect(SpeedButton3, &QPushButton::clicked, this, guarded(&TfrmRpFetchDataWiz::SpeedButton3Click));
    connect(Button1, &QPushButton::clicked, this, guarded(&TfrmRpFetchDataWiz::Button1Click));
    connect(Button4, &QPushButton::clicked, this, guarded(&TfrmRpFetchDataWiz::Button4Click));
    connect(btSave, &QPushButton::clicked, this, guarded(&TfrmRpFetchDataWiz::btSaveClick));
    connect(Button2, &QPushButton::clicked, this, guarded(&TfrmRpFetchDataWiz::Button2Click));
    // Closing changes nothing in the request, so it needs no guard and no refresh.
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    // The labels have no text until this first call, which also sets the window size.
    RefreshSteps();
}

// Three units in advanced total mode named T with subordinates give "定义了 3 个单位; 生成统计单位 T;
// 包含下级单位数据;". The total name is appended after arg() has run, so a "%1" inside it stays as typed.
QString TfrmRpFetchDataWiz::UnitsText() const
{
    if (FInfo.DWIDs.isEmpty())
        return QStringLiteral("未定义单位");
    if (!FInfo.IsHighMode)
        return FInfo.IsIncChild ? QStringLiteral("生成一个单位; 包含下级单位数据") : QStringLiteral("生成一个单位; ");
    QString text = QStringLiteral("定义了 %1 个单位; ").arg(FInfo.DWIDs.size());
    text += FInfo.IsSumMode ? QStringLiteral("生成统计单位 ") + FInfo.SumNameStr + QStringLiteral("; ")
                            : QStringLiteral("单独生成每一个单位; ");
    if (FInfo.IsIncChild)
        text += QStringLiteral("包含下级单位数据;");
    return text;
}

// Everything shown is derived anew from FInfo, so it may be called at any time, also after Info()
// was used to change the request from outside.
void TfrmRpFetchDataWiz::RefreshSteps()
{
    QStringList tables;
    // Numbering starts at 1 for the reader: item 0 named A is listed as "1> A".
    for (int i = 0; i < FInfo.ZBs.Count(); ++i)
        tables << QString::number(i + 1) + QStringLiteral("> ") + FInfo.ZBs.GetItem(i)->ZBName;
    lblZB->setText(tables.isEmpty() ? QStringLiteral("未定义")
                                    : QStringLiteral("定义了 %1 个需要统计的子表").arg(tables.size()));
    Fill(cboTables, tables);
    // The condition is mentioned only when it is switched on and has text; a kept but disabled
    // condition stays out of the summary.
    lblPersonClass->setText(FInfo.IsPClassEmpty() ? QStringLiteral("未定义人员库")
                                                  : QStringLiteral("定义了 %1 个人员库").arg(FInfo.PClassDB.IDs.size())
                                    + (FInfo.IncludeCondition && !FInfo.ConditionText.isEmpty()
                                           ? QStringLiteral(" 且根据条件取数")
                                           : QString()));
    Fill(cboPersonClass, FInfo.PClassDB.Names);
    lblDate->setText(QStringLiteral("数字起止时间: ") + FInfo.StartDate.toString(Qt::ISODate) + QStringLiteral(" <--> ")
                     + FInfo.EndDate.toString(Qt::ISODate));
    lblDw->setText(UnitsText());
    QStringList units;
    // value(i) yields an empty name when DWNames is shorter than DWIDs, where operator[] would run
    // past the end.
    for (int i = 0; i < FInfo.DWIDs.size(); ++i)
        units << FInfo.DWIDs[i] + QLatin1Char(' ') + FInfo.DWNames.value(i);
    Fill(cboDW, units);
    lblDataDate->setText(MonthText(FInfo.DataStartDate) + QStringLiteral(" ==> ") + MonthText(FInfo.DataEndDate));
    // The month step exists only for monthly reports. Its visibility, the step count, the number
    // of the last step and the window height all hang on this flag and must change together.
    const bool monthly = LoginGlobals().IsMonthType;
    pnlMonth->setVisible(monthly);
    lblSteps->setText(monthly ? QStringLiteral("完成该操作需要 五步") : QStringLiteral("完成该操作需要 四步"));
    lblNumber->setText(monthly ? QStringLiteral("5. 开始取数") : QStringLiteral("4. 开始取数"));
    SetClientSize(551, monthly ? 420 : 360);
    // A scheme can be saved only when the request could also be run; both use the same check.
    btSave->setEnabled(FetchMissingChoice(FInfo).isEmpty());
}

void TfrmRpFetchDataWiz::SpeedButton1Click()
{
    // The dialog edits a copy, so a cancel leaves the sub-tables of the request as they were.
    TveZBs zbs;
    zbs.Assign(FInfo.ZBs);
    if (ShowRpSelectTables(FConn, zbs, this))
        FInfo.ZBs.Assign(zbs);
}

void TfrmRpFetchDataWiz::SpeedButton2Click()
{
    // The braces fill the struct by position, so this order must follow the declaration order in
    // TFetchDataPersonClassPar. The start and end dates have the same type, and the compiler would
    // not notice if they were swapped.
    TFetchDataPersonClassPar par{FInfo.PClassDB, FInfo.IncludeCondition, FInfo.ConditionText, FInfo.StartDate,
                                 FInfo.EndDate};
    if (!ShowRpFetchDataPersonClass(FConn, par, this))
        return;
    FInfo.PClassDB = par.PClassDB;
    FInfo.IncludeCondition = par.IncludeCondition;
    FInfo.ConditionText = par.ConditionStr;
    FInfo.StartDate = par.StartDate;
    FInfo.EndDate = par.EndDate;
}

void TfrmRpFetchDataWiz::SpeedButton3Click()
{
    // Filled by position as well: the three mode flags stand side by side and must keep the order
    // high, sum, child.
    TRpFetchDateDWPar par{FInfo.DWIDs,     FInfo.DWNames,    FInfo.IsHighMode,
                          FInfo.IsSumMode, FInfo.IsIncChild, FInfo.SumNameStr};
    if (!ShowRpFetchDateDW(FConn, par, this))
        return;
    FInfo.DWIDs = par.DWIDs;
    FInfo.DWNames = par.DWNames;
    FInfo.IsHighMode = par.IsHighMode;
    FInfo.IsSumMode = par.IsSumMode;
    FInfo.IsIncChild = par.IsIncChild;
    FInfo.SumNameStr = par.SumNameStr;
}

void TfrmRpFetchDataWiz::Button1Click()
{
    TRpSelDateParam param;
    param.StartDate = FInfo.DataStartDate;
    param.EndDate = FInfo.DataEndDate;
    param.ShowAsOneDate = false;
    if (!ShowRpSelDateDlg(param))
        return;
    // A period is kept as the first day of its month: 2024-03-17 becomes 2024-03-01. The day
    // picked in the dialog has no effect.
    FInfo.DataStartDate = QDate(param.StartDate.year(), param.StartDate.month(), 1);
    FInfo.DataEndDate = QDate(param.EndDate.year(), param.EndDate.month(), 1);
}

void TfrmRpFetchDataWiz::Button4Click()
{
    // Cleared first, so that a run that fails or is not viewed does not leave the result of an
    // earlier one.
    FResult = TFetchDataWizPar();
    if (const QString missing = FetchMissingChoice(FInfo); !missing.isEmpty())
        return ShowNotice(this, missing);
    // A failed run keeps the wizard open for another try.
    if (!Execute(FConn, FRp, FInfo, this))
        return;
    // The data has been written by now; the answer only decides whether the caller is told about
    // it. No closes the wizard as rejected, which RunRpFetchDataWiz treats as nothing to show.
    if (ShowMessageBox(this, QStringLiteral("数据生成完毕！需要查看数据吗？"), NoticeCaption,
                       MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return reject();
    // Built before accept(), so an error raised by its queries leaves the wizard open instead of
    // accepting it without a result.
    FResult = FetchResult(FConn, FInfo);
    accept();
}

void TfrmRpFetchDataWiz::btSaveClick()
{
    // Serves as the suggested name going in and as the entered name coming out.
    QString name = QStringLiteral("未命名方案");
    if (!ShowInputBoxDialog(QStringLiteral("输入取数方案名称："), NoticeCaption, QString(), false, name))
        return;
    // "~>" would end an entry of the scheme text early.
    if (SchemeValueBreaksText(name))
        return ShowNotice(this, QStringLiteral("方案名称中不能含有 ~>"));
    // The names inside the request go into the same text as the scheme name, so they are checked
    // as well; the message quotes the offending one.
    if (const QString breaking = FetchNameBreakingText(FInfo); !breaking.isEmpty())
        return ShowNotice(this, QStringLiteral("名称 ") + breaking + QStringLiteral(" 中含有 ~>，不能保存为方案"));
    // The replace question is asked only when NameExists is true, as && stops at the first false
    // operand. Schemes are looked up for the current user.
    if (TRpSchemeStore(FConn, TRpSchemeTable::Fetch, LoginGlobals().CurrentUser).NameExists(name)
        && ShowMessageBox(this, QStringLiteral("该方案已经存在，要替换吗？"), NoticeCaption, MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return;
    if (!SaveFetchScheme(FConn, FInfo, name))
        ShowError(this, QStringLiteral("方案 ") + name + QStringLiteral(" 没有保存：") + FConn.LastErrorText());
}

void TfrmRpFetchDataWiz::Button2Click()
{
    int32_t schemeId = 0;
    if (!ShowRpFetchDataSetup(FConn, schemeId, this))
        return;
    // Lets waiting events, such as the repaint after the list closed, be handled before the load
    // starts.
    QApplication::processEvents();
    if (!LoadFetchScheme(FConn, FInfo, schemeId))
        return;
    // A yearly fetch is of the report year.
    if (!LoginGlobals().IsMonthType && LoginGlobals().ReportDate.isValid())
        FInfo.DataStartDate = FInfo.DataEndDate = LoginGlobals().ReportDate;
}

void RunRpFetchDataWiz(TDMConn &conn, TDMRp &rp, TFetchDataWizPar &out, QWidget *parent)
{
    // Set before the window opens, so each way of leaving without a result reads as no success.
    // The other fields of out keep their values then.
    out.Success = false;
    TfrmRpFetchDataWiz wizard(conn, rp, parent);
    if (wizard.exec() == QDialog::Accepted)
        out = wizard.Result();
}

bool RunFetchData(TDMConn &conn, TDMRp &rp, const TFetchDataInfo &info, TFetchDataWizPar &out)
{
    // Cleared first, so both early returns and an error raised later leave out marked as
    // unsuccessful.
    out.Success = false;
    if (const QString missing = FetchMissingChoice(info); !missing.isEmpty()) {
        ShowAppMessageBox(missing, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // There is no window here, so the engine's error message is shown without an owner.
    if (!Execute(conn, rp, info, nullptr))
        return false;
    out = FetchResult(conn, info);
    return true;
}
