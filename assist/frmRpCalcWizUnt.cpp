/*
 * Runs the chosen calculations as one batch and reports the outcome. Run copies the wizard's
 * choices into a TveCalcBatch, lets TveRpCalc work through it while callbacks check write rights
 * and move the progress window, and collects messages in log. An empty log ends in a message box,
 * a filled one in a written file that is opened.
 */
#include "frmRpCalcWizUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpAssistLog.h"
#include "RpAssistProgress.h"
#include "RpCalc_Lib.h"
#include "RpUserRights.h"

TfrmRpCalcWiz::TfrmRpCalcWiz(TDMConn &conn, TDMRp &rp, QWidget *parent)
    : TfrmRpWizardBase(conn, rp, QStringLiteral("计算向导"), QStringLiteral("开始计算"),
                       QStringLiteral("KoRpCalcSetup"), parent)
{
    setObjectName(QStringLiteral("frmRpCalcWiz"));
}

void TfrmRpCalcWiz::Run()
{
    const TRpWizardInfo &info = Info();
    TveCalcBatch batch;
    batch.ClassID = info.ClsID;
    batch.TBID = info.TBID;
    batch.DataKind = info.Flag;
    batch.ClassName = info.ClsName;
    batch.TBName = info.TBName;
    for (const TRpCheckItem &zb : info.ZBs)
        batch.ZBs.push_back({zb.ID, zb.Name});
    for (const TRpCheckItem &dw : info.DWs)
        batch.DWs.push_back({dw.ID, dw.Name});
    // The periods are only copied, so they must have been built before Run is called.
    for (const TRpCheckPeriod &period : info.Periods)
        batch.Periods.push_back({period.StartDate, period.EndDate});
    const QString user = LoginGlobals().CurrentUser;
    // The right is read for each sub-table and unit asked about, and only Modify allows writing.
    // The captured references are to locals of Run, so the batch must not outlive it.
    batch.MayWrite = [&](qint32 zbId, qint32 dwId) {
        return ReadRpReportRight(FConn, user, {info.ClsID, info.TBID, zbId, dwId, info.Flag}) == TRpRight::Modify;
    };

    QStringList log;
    {
        // The inner block ends the calculation and its progress objects before a message box or
        // the log appears.
        TRpRunProgress progress;
        TRpRunProgressCloser closer(&progress);
        bool shown = false;
        TveRpCalc calc(FConn, FRp);
        calc.Monthly = info.Monthly;
        calc.OnBatchProgress = [&](const QString &hint, int position, int maximum) {
            // The window opens on the first report, so a batch that reports nothing shows none.
            // Later an empty hint leaves the text as it is.
            if (!shown) {
                shown = true;
                progress.Show(hint, QStringLiteral("正在计算数据，请稍候 ... "), maximum);
            } else if (!hint.isEmpty()) {
                progress.SetHint(hint);
            }
            progress.SetPos(position);
        };
        calc.CalcZBs(batch, log);
    }
    if (log.isEmpty()) {
        ShowMessageBox(this, QStringLiteral("计算完毕！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A log that cannot be written has been told.
    const QString path = WriteAssistLog(QStringLiteral("CalcErr.txt"), log);
    if (!path.isEmpty())
        OpenAssistLog(path);
}

void RunRpCalcWiz(TDMConn &conn, TDMRp &rp, int32_t dataKind, const QDate &startDate, const QDate &endDate,
                  QWidget *parent)
{
    ExecRpWizard([&] { return std::make_unique<TfrmRpCalcWiz>(conn, rp, parent); }, dataKind, startDate, endDate);
}
