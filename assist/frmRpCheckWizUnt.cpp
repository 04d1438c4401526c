/*
 * Checks the chosen figures and, if the box is ticked, looks for sub-tables without data, then
 * combines both results in one closing message. The two passes are independent: a failed check
 * does not stop the search for empty tables. The tick is kept in the same settings section as the
 * base wizard's choices, through LoadMoreSettings and SaveMoreSettings.
 */
#include "frmRpCheckWizUnt.h"

#include "CheckEmptyTable_Lib.h"
#include "IniFile.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpAssistLog.h"
#include "RpCheck_Lib.h"
#include "veFunDialog.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>

TfrmRpCheckWiz::TfrmRpCheckWiz(TDMConn &conn, TDMRp &rp, QWidget *parent)
    : TfrmRpWizardBase(conn, rp, QStringLiteral("校核向导"), QStringLiteral("开始校核"),
                       QStringLiteral("KoRpCheckSetup"), parent)
{
    setObjectName(QStringLiteral("frmRpCheckWiz"));
    // Both settings methods use this box, so neither may be called before it exists.
    cbxEmpty = new QCheckBox(QStringLiteral("列出无数据单位"), this);
    cbxEmpty->setObjectName(QStringLiteral("cbxEmpty"));
    cbxEmpty->setChecked(true);
    StartRow()->addWidget(cbxEmpty, 0, 0, Qt::AlignRight);
}

void TfrmRpCheckWiz::LoadMoreSettings(const QString &section)
{
    // The default of true matches the box's state in the constructor, so a section without the key
    // leaves it ticked.
    cbxEmpty->setChecked(
        IniFile(TvePublicVar::GetConfigFile()).ReadBool(section, QStringLiteral("IsEmptyCheck"), true));
}

void TfrmRpCheckWiz::SaveMoreSettings(const QString &section) const
{
    // A settings file that cannot be written costs only the remembered tick, not the run.
    try {
        IniFile(TvePublicVar::GetConfigFile())
            .WriteBool(section, QStringLiteral("IsEmptyCheck"), cbxEmpty->isChecked());
    } catch (const std::exception &error) {
        qWarning().noquote() << "wizard settings not saved:" << error.what();
    }
}

void TfrmRpCheckWiz::Run()
{
    const TRpWizardInfo &info = Info();
    bool passed = false, hasEmpty = false;
    {
        TveRpCheck check(FConn, FRp);
        check.Monthly = info.Monthly;
        passed = check.CheckZBs(info.ClsID, info.TBID, info.Flag, info.ClsName, info.TBName, info.ZBs, info.DWs,
                                info.Periods, true);
    }
    // With the box unticked hasEmpty stays false, so a list left by an earlier run is not offered.
    if (cbxEmpty->isChecked()) {
        TCheckEmptyTable empty(FConn, FRp);
        empty.Monthly = info.Monthly;
        hasEmpty = empty.CheckZBs(info.ClsID, info.TBID, info.Flag, info.ZBs, info.DWs, info.Periods, false);
    }
    // Only a list that was written is offered.
    const QString emptyLog = TvePublicVar::GetViewPath() + TCheckEmptyTable::LogFileName;
    hasEmpty = hasEmpty && QFileInfo::exists(emptyLog);
    // With no list to offer, a passed check gets a plain message and a failed one gets nothing
    // more here. With a list, the question below carries the check's result as well, so the user
    // sees one box instead of two.
    if (!hasEmpty) {
        if (passed)
            ShowMessageBox(this, QStringLiteral("校验通过 ！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return; // a failed check has shown its log
    }
    const QString question = passed ? QStringLiteral("校验通过 ！是否要查看无数据信息")
                                    : QStringLiteral("校验未通过 ！是否要查看无数据信息");
    if (TveFunctionDialog::ConfirmYesNo(this, question) == IDYES)
        OpenAssistLog(emptyLog);
}

void RunRpCheckWiz(TDMConn &conn, TDMRp &rp, int32_t dataKind, const QDate &startDate, const QDate &endDate,
                   QWidget *parent)
{
    // The wizard is handed over as a factory, so it is ExecRpWizard that constructs it.
    ExecRpWizard([&] { return std::make_unique<TfrmRpCheckWiz>(conn, rp, parent); }, dataKind, startDate, endDate);
}
