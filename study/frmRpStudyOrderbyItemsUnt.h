#pragma once

#include "RpStudyItemsSheet.h"
#include "frmBaseUnt.h"

#include <cstdint>
#include <memory>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TDMConn;
class TF1Book;
class TF1Book6;
class TfamRpClassTree;

// The indicator cells chosen for an analysis, in and out of the indicator
// dialog: four-field entries of one table set's ordinary sub-tables.
struct TRpStudyItemsParam
{
    uint8_t SelectMode = 0;
    QString Conditions; // delimited list of indicator entries
    QString Names;      // delimited list of their names, same order
    int32_t ClassID = -1;
    int32_t TBID = -1;
};

// 选择套表: the table set whose sub-tables offer the indicators.
class TfrmRpSelectClassTB : public TFormDlg
{
    Q_OBJECT
public:
    // Raises EDatabaseError when the catalogue cannot be read.
    TfrmRpSelectClassTB(TDMConn &conn, int32_t classId, int32_t tbId, QWidget *parent = nullptr);
    // A table set selected; else the message why not.
    bool CheckChoice();

    TfamRpClassTree *famTree;
    QPushButton *btnOK;
};

// 选择子表: an ordinary sub-table of the table set; a click chooses it.
class TfrmRpSelectZB : public TFormDlg
{
    Q_OBJECT
public:
    TfrmRpSelectZB(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId, QWidget *parent = nullptr);
    int32_t ChosenZB() const;

    QListWidget *lbZB;
    QPushButton *btnOK;
};

// 选择分析指标: one ordinary sub-table's sheet, read-only; cells chosen become
// entries named from the sheet's titles. The two lists are the result however
// the window is closed.
class TfrmRpStudyOrderbyItems : public TFormBase
{
    Q_OBJECT
public:
    // Raises EDatabaseError.
    TfrmRpStudyOrderbyItems(TDMConn &conn, const TRpStudyItemsParam &param, QWidget *parent = nullptr);
    ~TfrmRpStudyOrderbyItems() override;

    void SaveTo(TRpStudyItemsParam &param) const;
    TAnalyseItemMgr &Sheet() { return *FSheet; }

    // 选择 and 取消 of the grid's selection.
    void ChooseCells();
    void UnchooseCell();
    // The sub-table shown, by the chooser or by stepping.
    void ChooseSubTable();
    void StepSubTable(bool up);

    TF1Book *Book;
    TF1Book6 *F1Book;
    QListWidget *lbEntry, *lbName;
    QLabel *lblZB, *lblClass, *lblTB;
    QPushButton *btnZB;
    QMenu *PopupGrid, *PopupEntry, *PopupName;
    QAction *actPrior, *actNext, *actSelect, *actCancel, *actSelectZB, *actDeleteEntry, *actDeleteName, *actRename,
        *actPreview, *actPrint, *actQuit;

protected:
    // A click on the sub-table's label chooses another, as 子表 does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateActions();
    void CreateLayout();
    void ShowSheet(int32_t zbId);
    void ShowSubTableLabels();
    void AddEntry(const QString &entry, const QString &name);
    int IndexOfEntry(const QString &entry) const;
    void SelectRow(int row);
    void DeleteRow(QListWidget *list);
    void Rename();
    void ListContextMenu(QListWidget *list, QMenu *menu, const QPoint &at);

    TDMConn &FConn;
    std::unique_ptr<TAnalyseItemMgr> FSheet;
};

// The table-set chooser, then the indicator window; true when a table set is
// (or was) chosen, the record's lists then those of the window.
bool ShowRpStudyOrderbyItems(TDMConn &conn, TRpStudyItemsParam &param, QWidget *parent);
// True on OK with the ids replaced.
bool ShowRpSelectClassTB(TDMConn &conn, int32_t &classId, int32_t &tbId, QWidget *parent);
bool ShowRpSelectZB(TDMConn &conn, int32_t classId, int32_t tbId, int32_t &zbId, QWidget *parent);
