/*
 * Shows the persons behind one report cell in an editable grid and lays the same rows out on a
 * sheet for preview. ShowRpPersonEdit makes sure items are defined, then builds a window for that
 * one call, fills it and runs it modally. Fill puts the cell's key and the item definitions into
 * the grid's info; the grid's SQL and later the output both read that info, so Fill has to come
 * first. The editing commands of tool bar, menu and keys end in the same TveEditGrid methods.
 */
#include "frmRpEntryPersonUnt.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "KoMessageBox.h"
#include "RpKey_Lib.h"
#include "TF1Book.h"
#include "TF1CellFormat.h"
#include "veEditGrid.h"
#include "veOtherFun.h"
#include "veReportF1Book.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSqlRecord>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Left and Middle share the value 2 without clashing: the first three go to SetAlignHorizontal,
// kAlignMiddle only to SetAlignVertical.
enum : int { kAlignLeft = 2, kAlignCenter = 3, kAlignRight = 4, kAlignMiddle = 2 };

void FormatRange(TF1Book &sheet, int row1, int col1, int row2, int col2, int hAlign, bool bold)
{
    TF1CellFormat format = sheet.CreateNewCellFormat();
    format.SetAlignHorizontal(hAlign);
    format.SetAlignVertical(kAlignMiddle);
    format.SetFontName(QStringLiteral("宋体"));
    format.SetFontSize(9);
    format.SetFontBold(bold);
    sheet.SetCellFormat(TF1Range{row1, col1, row2, col2}, format);
}

} // namespace

// Row 1 holds the captions and column 1 the running number, so person r (from 0) lands in row r +
// 2 and item i in column i + 2. Three persons with four items give a sheet of 4 rows and 5
// columns.
void BuildPersonSheet(TF1Book &sheet, const TveFields &items, const QVector<TveEditGridRow> &rows)
{
    const int itemCount = items.GetCount();
    const int lastRow = int(rows.size()) + 1;
    sheet.SetMaxRow(lastRow);
    sheet.SetMaxCol(itemCount + 1);
    sheet.SetEntry(1, 1, QStringLiteral("序号"));
    for (int i = 0; i < itemCount; ++i) {
        TveField *item = items.GetField(i);
        // A width below 2, such as the 0 that LoadItems reads from a null column, becomes 10 and
        // so a column width of 2900. The new value is written back to the shared item, not just
        // used here.
        if (item->DispWidth < 2)
            item->DispWidth = 10;
        sheet.SetEntry(1, i + 2, item->ItemName);
        sheet.SetColWidth(i + 2, item->DispWidth * 290);
    }
    FormatRange(sheet, 1, 1, 1, itemCount + 1, kAlignCenter, true);
    for (int r = 0; r < rows.size(); ++r) {
        sheet.SetEntry(r + 2, 1, QString::number(r + 1));
        for (int i = 0; i < itemCount; ++i) {
            const QString &text = rows[r].Texts.value(i);
            // In an item of type N a zero prints as a blank cell: "0.00" is left out, "12.5" goes
            // in unchanged. In other types a "0" stays.
            const bool zeroNumber = items.GetField(i)->ItemType.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0
                && !text.isEmpty() && text.toDouble() == 0;
            // Texts go in as typed: a code of digits keeps its leading zeros.
            sheet.SetText(r + 2, i + 2, zeroNumber ? QString() : text);
        }
    }
    // Without persons lastRow is 1, and the ranges below would run backwards from row 2 to row 1.
    if (lastRow >= 2) {
        FormatRange(sheet, 2, 1, lastRow, 1, kAlignCenter, false);
        for (int i = 0; i < itemCount; ++i) {
            const bool number = items.GetField(i)->ItemType.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;
            FormatRange(sheet, 2, i + 2, lastRow, i + 2, number ? kAlignRight : kAlignLeft, false);
        }
        sheet.SetRowHeight(2, lastRow, 350, false);
    }
    sheet.SetRowHeight(1, 400);
    sheet.SetColWidth(1, 1450);
}

TfrmRpEntryPerson::TfrmRpEntryPerson(TDMConn &conn, QWidget *parent)
    : TFormBase(parent), FConn(conn), FGrid(new TveEditGrid(conn, this))
{
    setObjectName(QStringLiteral("frmRpEntryPerson"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tools);
    layout->addWidget(FGrid, 1);

    // Each action is created once and then added to both the tool bar and the context menu, so a
    // change to it shows in both places.
    QAction *append = AddCommand("AEditAppend", QStringLiteral("添加"), &TveEditGrid::AppendRow);
    QAction *insert = AddCommand("AEditInsert", QStringLiteral("插入"), &TveEditGrid::InsertRow);
    QAction *remove = AddCommand("AEditDelete", QStringLiteral("删除"), &TveEditGrid::DeleteRows);
    QAction *move = AddCommand("AEditMove", QStringLiteral("移动"), &TveEditGrid::MoveRow);
    QAction *cut = AddCommand("AEditCut", QStringLiteral("剪切"), &TveEditGrid::CutCell);
    QAction *copy = AddCommand("AEditCopy", QStringLiteral("复制"), &TveEditGrid::CopyCell);
    QAction *paste = AddCommand("AEditPatse", QStringLiteral("粘贴"), &TveEditGrid::PasteCell);
    QAction *clear = AddCommand("ADeleteCell", QStringLiteral("清空"), &TveEditGrid::ClearCell);
    QAction *output = AddWindowAction(this, "actPrint", QStringLiteral("输出"));
    connect(output, &QAction::triggered, this, [this] { RunShowingErrors(this, [this] { Output(); }); });
    QAction *close = AddWindowAction(this, "AClose", QStringLiteral(" 关闭 "));
    connect(close, &QAction::triggered, this, &QWidget::close);
    tools->addActions({append, insert, remove, move});
    tools->addSeparator();
    tools->addActions({cut, copy, paste, clear});
    tools->addSeparator();
    tools->addAction(output);
    tools->addSeparator();
    tools->addAction(close);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmRight"));
    menu->addActions({copy, paste, cut, clear});
    menu->addSeparator();
    menu->addActions({append, insert, move, remove});
    QTableView *spread = FGrid->Spread();
    spread->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as QTableView the signal's position is in viewport coordinates, so it
    // is mapped through the viewport and not the view itself.
    connect(spread, &QWidget::customContextMenuRequested, menu,
            [menu, spread](const QPoint &at) { menu->popup(spread->viewport()->mapToGlobal(at)); });
    // The grid's own keys would take Ctrl+C and Del first.
    spread->installEventFilter(this);
    resize(640, 420);
}

// Deleting the grid here also takes it off the window's child list, so QWidget's destructor does
// not delete it a second time.
TfrmRpEntryPerson::~TfrmRpEntryPerson()
{
    // The grid reads the items, which go before the window's children do.
    delete FGrid;
}

QAction *TfrmRpEntryPerson::AddCommand(const char *name, const QString &caption, void (TveEditGrid::*command)())
{
    QAction *action = AddWindowAction(this, name, caption);
    // FGrid is the connection's context object, so the connection ends when the destructor deletes
    // the grid.
    connect(action, &QAction::triggered, FGrid, [this, command] { (FGrid->*command)(); });
    return action;
}

// Reads the item definitions of the sub-table in FParam, which Fill must have set before. Rows are
// appended to FFields in sItemOrder, and that order becomes the column order of the query and the
// printed sheet.
void TfrmRpEntryPerson::LoadItems()
{
    const QString table = GetZBPersonTableName(FParam.ClassID, FParam.TBID, FParam.ZBID);
    QSqlQuery query = FConn.OpenQuery(QStringLiteral("select * from Rp_BiuldItems where ")
                                      + GetZBWhere(FParam.ClassID, FParam.TBID, FParam.ZBID)
                                      + QStringLiteral(" order by sItemOrder"));
    const QSqlRecord record = query.record();
    // The position is -1 when the table has no such column; the items then get 0 decimals.
    const int decimals = record.indexOf(QStringLiteral("sItemDecimal"));
    while (query.next()) {
        TveField *item = FFields.Add();
        item->ItemID = FieldText(query.value(record.indexOf(QStringLiteral("sItemID")))).trimmed();
        item->ItemName = FieldText(query.value(record.indexOf(QStringLiteral("sItemName")))).trimmed();
        item->ItemType = FieldText(query.value(record.indexOf(QStringLiteral("sItemType")))).trimmed();
        item->ItemLen = query.value(record.indexOf(QStringLiteral("sItemLen"))).toInt();
        item->DispWidth = query.value(record.indexOf(QStringLiteral("sDispWidth"))).toInt();
        item->ItemDecimal = decimals < 0 ? 0 : query.value(decimals).toInt();
        item->SetID = table;
    }
}

// Returns what the grid's SetSQL reports; on false ShowRpPersonEdit shows the connection's error
// text and never opens the window.
bool TfrmRpEntryPerson::Fill(const TRpPersonEditParam &param)
{
    FParam = param;
    setWindowTitle(QStringLiteral("%1 行,%2 列,%3 人").arg(param.Row).arg(param.Col).arg(param.CellText));
    // A reference to the grid's own info, changed in place. It has to be complete before
    // CellWhere() builds the condition below, and PrepareOutput fetches by it again.
    TveEditGridInfo &info = FGrid->Info();
    info.ClassID = param.ClassID;
    info.TBID = param.TBID;
    info.ZBID = param.ZBID;
    info.DWID = param.DWID;
    info.Flag = param.Flag;
    info.StartDate = param.StartDate;
    info.EndDate = param.EndDate;
    info.Row = param.Row;
    info.Col = param.Col;
    info.TableName = GetZBPersonTableName(param.ClassID, param.TBID, param.ZBID);
    info.UnitName = param.DWName;
    // LoadItems appends, so it runs only while the list is empty; a repeated Fill would otherwise
    // double every item.
    if (FFields.GetCount() == 0)
        LoadItems();
    info.Fields = &FFields;
    // The ID and order columns lead the list, followed by the items in their order. An ItemID
    // becomes part of the statement as a column name, so one that fails IsItemColumnName is left
    // out.
    QStringList columns{info.IDField, info.OrderField};
    for (int i = 0; i < FFields.GetCount(); ++i)
        if (IsItemColumnName(FFields.GetField(i)->ItemID))
            columns << FFields.GetField(i)->ItemID;
    // sID after the order: the rows are fetched a page at a time.
    return FGrid->SetSQL(QStringLiteral("select ") + columns.join(u',') + QStringLiteral(" from ") + info.TableName
                         + QStringLiteral(" where ") + info.CellWhere()
                         + QStringLiteral(" order by %1,%2").arg(info.OrderField, info.IDField));
}

// The sheet and report are made on first use and kept for later outputs; the report holds only a
// plain pointer to the sheet, which FSheet owns. Contents, sizes and macros are set again on each
// call.
TveF1BookReport &TfrmRpEntryPerson::PrepareOutput()
{
    if (!FSheet) {
        FSheet = std::make_unique<TF1Book>();
        FSheet->SetDefaultFontName(QStringLiteral("宋体"));
        FSheet->SetDefaultFontSize(9);
        FReport = std::make_unique<TveF1BookReport>();
        FReport->F1Book = FSheet.get();
    }
    // Fetches from the database by the grid's info, from row 0 for the full count, because the
    // grid itself loads its rows a page at a time.
    TveEditGridRows rows(FConn, FGrid->Info());
    BuildPersonSheet(*FSheet, FFields, rows.Fetch(0, rows.Count()));
    // The caption row is fixed only when person rows follow it; a sheet of captions alone has
    // MaxRow 1 and no fixed row.
    const bool hasRows = FSheet->MaxRow() > 1;
    FReport->PrintGridLine = true;
    FReport->SetFixedRow(hasRows ? 1 : 0);
    FReport->SetFixedCol(0);
    FReport->SetMaxRow(FSheet->MaxRow());
    FReport->SetMaxCol(FSheet->MaxCol());
    FReport->Macro.SetValue(QStringLiteral("[系统名称]"), FParam.ClassName);
    FReport->Macro.SetValue(QStringLiteral("[套表名称]"), FParam.TBName);
    FReport->Macro.SetValue(QStringLiteral("[子表名称]"), FParam.ZBName);
    FReport->Macro.SetValue(QStringLiteral("[单位名称]"), FParam.DWName);
    // The two &[...] names must match macro keys set above.
    FReport->Title.SetText(QStringLiteral("&[子表名称]，&[单位名称]"));
    FReport->Title.Font.Name = QStringLiteral("宋体");
    FReport->Title.Font.Size = 14;
    FReport->Title.Font.Bold = true;
    FReport->PrinterTitle = FParam.ZBName;
    return *FReport;
}

void TfrmRpEntryPerson::Output()
{
    PrepareOutput().Preview();
}

void TfrmRpEntryPerson::keyPressEvent(QKeyEvent *event)
{
    // Del on the numeric keypad arrives with KeypadModifier set; masking it out makes that key
    // work like the main one. Ctrl+Shift+C still does not match, as the comparison is exact.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::ControlModifier && (key == Qt::Key_X || key == Qt::Key_V || key == Qt::Key_C)) {
        if (key == Qt::Key_X)
            FGrid->CutCell();
        else if (key == Qt::Key_V)
            FGrid->PasteCell();
        else
            FGrid->CopyCell();
        return;
    }
    if (modifiers == Qt::NoModifier && key == Qt::Key_Delete) {
        QStringList rows;
        TveOtherFun::GetSelectedRows(*FGrid->Spread(), rows, false);
        // Del has two meanings: with no rows selected it clears the current cell, otherwise it
        // deletes rows.
        if (rows.isEmpty())
            FGrid->ClearCell();
        else
            FGrid->DeleteRows();
        return;
    }
    TFormBase::keyPressEvent(event);
}

// Takes the shortcut keys from the table before it handles them and passes them to keyPressEvent.
// The key test must stay in step with the one there: a shortcut added only there may be swallowed
// by the table first.
bool TfrmRpEntryPerson::eventFilter(QObject *watched, QEvent *event)
{
    // While a cell is edited its editor has the keys, not the table.
    if (watched == FGrid->Spread() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((modifiers == Qt::ControlModifier
             && (key->key() == Qt::Key_X || key->key() == Qt::Key_V || key->key() == Qt::Key_C))
            || (modifiers == Qt::NoModifier && key->key() == Qt::Key_Delete)) {
            keyPressEvent(key);
            // True stops the event here, so the table does not act on the same key as well.
            return true;
        }
    }
    return TFormBase::eventFilter(watched, event);
}

void ShowRpPersonEdit(TDMConn &conn, QWidget *owner, const TRpPersonEditParam &param)
{
    // Without item definitions the grid would have no columns to edit, so the operator is told to
    // create them and no window is built.
    if (conn.QueryInt(QStringLiteral("Select Count(*) from Rp_BiuldItems where ")
                      + GetZBWhere(param.ClassID, param.TBID, param.ZBID))
        == 0) {
        ShowMessageBox(owner, QStringLiteral("未定义人员备注指标,请到表样设计器中新建指标"), QStringLiteral("提示"),
                       MB_OK | MB_ICONINFORMATION);
        return;
    }
    TfrmRpEntryPerson window(conn, owner);
    if (!window.Fill(param)) {
        ShowMessageBox(owner, QStringLiteral("读取人员备注失败：") + conn.LastErrorText(), QStringLiteral("提示"),
                       MB_OK | MB_ICONWARNING);
        return;
    }
    window.exec();
}
