#pragma once

#include "KoBackup.h"
#include "RpJqConfig.h"
#include "RpParams.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QTimer>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TDMConn;

// The main window: menus, tool bar and status bar over the background
// picture. Almost every action fills a library record and calls the
// library's export; the rest open the program's own dialogs, the help
// documents and the text viewer.
//
// Every action lives on the window, so its shortcut works whether or not its
// menu entry or button is shown; the menus hold entries that show and follow
// their action.
class TfrmRpSumMgr : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmRpSumMgr(TDMConn &conn, QWidget *parent = nullptr);

    // The period handed to the libraries: yearly, 1 January of the report
    // year twice; monthly, the period the report editor used last.
    void GetPeriod(QDate &startDate, QDate &endDate) const;
    // The unit-information item table and the code-privilege table, when missing.
    void EnsureTables();
    // Another copy of the program asked for this window.
    void WMActivateInstance();
    // True when the picture could be loaded and tiled.
    bool TileBackground(const QString &fileName);
    void ArrangeForReportMode();

    // The menu entry showing an action (nullptr for actions without one).
    QAction *MenuEntry(QAction *action) const { return FEntries.value(action); }
    QToolButton *ToolButton(const QString &name) const;
    QString StatusText(int panel) const;
    bool HasBackground() const;

    // Backup, restore and compaction of the database, each with its result
    // message; true when done.
    bool BackupTo(const QString &archive);
    bool RestoreFrom(const QString &archive);
    bool CompactData();
    // The dated archive in the backup folder, without a message unless it failed.
    bool BackupOnExit(const QString &prefix);

    QAction *actRpEntry, *actRpPrn, *actSysDWMgr, *actSysTemplet, *actSysTempletPriv, *actSysDWPriv, *actRpCheck,
        *actRpCheckIgnore, *actRpCalc, *actRpSum, *ActRpSumDate, *actRpStudy, *actRpRowAnalyze, *actRpColAnalyze,
        *actRpEntryCover, *actFileSendData, *actFileGetData, *actFileLookDisk, *actFileWyk4Send, *actFileWyk4Recive,
        *actFileLookDiskWyk4, *ActFileSendKoRp, *actFileExportKoRpWyk, *actFileRangeSend, *actFileRangeRecive,
        *actSysSetup, *actSysClearData, *actSysCompact, *actBackup, *actRestore, *actModifyPass, *actToolCalc,
        *actToolViewLast, *ActToolViewEmpty, *actToolBackGround, *actClearBackGround, *actHelpConent, *actHelpOperation,
        *actHelpAbout, *actFileExit;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void ConnectActions();
    void LoadSystemSettings();
    void SetCreationCaption();
    void SetSetupCaption();
    void RefreshStatusBar();
    void SetWyk4Visible(bool visible);
    void SetSumDateVisible(bool visible);

    // The records of the library actions: the public part, then their own fields.
    template <class Record>
    Record PublicRecord() const;
    template <class Record>
    Record PeriodRecord(int32_t kind) const;
    // Hands the current selection to a library and takes its answer back.
    template <class Call>
    void WithSelection(Call call);

    void SendData();
    void GetData();
    void LookDisk();
    void LookDiskWyk4();
    void ReceiveTemplates();
    void CheckIgnore();
    void SystemSetup();
    void ChangeBackground();
    void ClearBackground();
    void ViewLog(const QString &fileName);
    void StartCalculator();
    void CheckCompaction();
    void Backup();
    void Restore();
    void SaveSessionAndCleanUp();

    TDMConn &FConn;
    TKoBackupFile BK;
    TRpSysConfig FConfig;
    QHash<QAction *, QAction *> FEntries;
    QHash<QString, QToolButton *> FButtons;
    QLabel *ImgBK;
    QLabel *FStatus[3];
    QWidget *FToolPanel;
    QAction *muSptWyk4;
    QAction *miSysSetup;
    QTimer TimerCheck;
    bool FWyk4ActionsVisible = true;
    bool FWyk4EntriesVisible = false;
    bool FSumDateVisible = true;
    bool FFirstShow = true;
};
