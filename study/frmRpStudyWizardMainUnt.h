#pragma once

#include "RpStudyAnalyseData.h"
#include "RpStudyPrint_Lib.h"
#include "frmBaseUnt.h"
#include "veReportF1Book.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TDMConn;
class TF1Book;
class TF1Book6;
struct TStudyTemplateConditions;

// Why a template of these conditions cannot replace the one shown (打开):
// its rows or columns are of the third kind; empty when it fits.
QString StudyOpenRefusal(const TTempletAnalyseParam &current, const TStudyTemplateConditions &chosen);

// 报表数据分析: an analysis template filled for one value of its third
// dimension. The user steps through the third values, adds periods, opens
// another fitting template, refreshes, prints, exports and stores the filled
// sheet into the template.
class TfrmRpStudyWizardMain : public TFormBase
{
    Q_OBJECT

public:
    TfrmRpStudyWizardMain(TDMConn &conn, QWidget *parent = nullptr, TStudyClock clock = {});
    ~TfrmRpStudyWizardMain() override;

    // The record applied: the third list filled, the sheet loaded and the
    // analysis run; false (told) when the template is not there.
    bool Open(const TTempletAnalyseParam &param);
    const TTempletAnalyseParam &Param() const { return FParam; }
    TF1Book &Book() const { return *FBook; }

    // The commands.
    void RunAnalysis();
    void ChoosePeriod();
    void OpenOther();
    void Preview();
    void Print();
    void ExportToExcel();
    void Save();
    // The selection cut to the data area (before the clipboard commands).
    void ClipSelection();

    QAction *actOpen, *actPreview, *actPrint, *actRefresh, *actSave, *actExcel, *actQuit;
    QAction *actCut, *actCopy, *actPaste, *actClear, *actDate;
    QComboBox *cboThird;
    QToolButton *btnDate;
    QLabel *lblDate;
    TF1Book6 *F1Book;
    QMenu *pmGrid;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateActions();
    void CreateLayout();
    bool LoadSheet(const TTempletAnalyseParam &param);
    void LoadThirdValues();
    void ThirdChosen();
    QString CurrentThirdValue() const;
    void RunCommand(const std::function<void()> &command);

    TDMConn &FConn;
    TStudyClock FClock;
    TTempletAnalyseParam FParam;
    TStudySheetSize FSize;
    TAnalyseData FRun;
    TF1Book *FBook;
    TveF1BookReport FReport;
    TPrintRep FPrintRep;
    bool FLoading = false;
};

// The result window on the record, modal.
void ShowRpStudyResult(TDMConn &conn, const TTempletAnalyseParam &param, QWidget *parent, TStudyClock clock = {});
