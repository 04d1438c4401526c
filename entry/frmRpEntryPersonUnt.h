#pragma once
// 人员备注信息: the persons of one person-range cell, one detail row each,
// added, inserted, moved, deleted and edited in place, and the list put out
// as a printable sheet through the preview.

#include "frmBaseUnt.h"
#include "veFieldManger.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

class QAction;
class TDMConn;
class TF1Book;
class TveEditGrid;
class TveF1BookReport;
struct TveEditGridRow;

// The report cell whose persons are edited: sub-table, unit, data kind and
// the cell (inside the data area for a standard sub-table), the open
// report's names, the period and the cell's text ("0" when empty).
struct TRpPersonEditParam
{
    int32_t ClassID = 0, TBID = 0, ZBID = 0, DWID = 0, Flag = 0, Row = 0, Col = 0;
    QString ClassName, TBName, ZBName, DWName;
    QDate StartDate, EndDate;
    QString CellText;
};

class TfrmRpEntryPerson : public TFormBase
{
    Q_OBJECT

public:
    TfrmRpEntryPerson(TDMConn &conn, QWidget *parent = nullptr);
    ~TfrmRpEntryPerson() override;

    // Caption, items and the cell's rows from the parameter; false when the
    // items or rows cannot be read.
    bool Fill(const TRpPersonEditParam &param);
    TveEditGrid *Grid() const { return FGrid; }
    // 输出: the list on the printable sheet, previewed.
    void Output();
    // The sheet and its report, laid out for the rows listed now (made on
    // first use).
    TveF1BookReport &PrepareOutput();

protected:
    // Exactly Ctrl with X, C or V cuts, copies or pastes; Del deletes the
    // rows of a block of whole rows, else clears the cell.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *AddCommand(const char *name, const QString &caption, void (TveEditGrid::*command)());
    void LoadItems();

    TDMConn &FConn;
    TveEditGrid *FGrid;
    TveFields FFields;
    TRpPersonEditParam FParam;
    std::unique_ptr<TF1Book> FSheet;
    std::unique_ptr<TveF1BookReport> FReport;
};

// The printable sheet of the person list: a heading row (序号 and the item
// names), then one row per person, numbered; an "N" item's 0 shows empty.
void BuildPersonSheet(TF1Book &sheet, const TveFields &items, const QVector<TveEditGridRow> &rows);

// Opens the window on the cell; without person items of the sub-table,
// "未定义人员备注指标,请到表样设计器中新建指标" instead.
void ShowRpPersonEdit(TDMConn &conn, QWidget *owner, const TRpPersonEditParam &param);
