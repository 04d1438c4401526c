/*
 * Lists the rows behind a fetched figure in a read-only window and writes them to an Excel
 * workbook. ShowFetchReLook builds the dialog, whose constructor runs the query, turns codes into
 * names and fills the model; only then is the row count known, so an empty result is answered
 * without showing the window. The order of the caller's field list is shared by the query values,
 * the model, FColumnIds and FDisplayWidths, so one column index serves them all. The grid and the
 * export both read the model, and the database is not asked again.
 */
#include "frmRpFetchReLookUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "StdCodes_Lib.h"
#include "TF1Book.h"
#include "veF1BookExcelExport.h"
#include "veFetchData_Lib.h"
#include "veOtherFun.h"

#include <QAction>
#include <QHeaderView>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString RelookVarKey = QStringLiteral("EditRelookVarShow");

// Follows the count in the window title: 12 rows of kind 4 read "查寻到 12 个单位". Another kind gives
// an empty string, and the title then ends after the count.
QString KindWord(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("个人");
    case 2: return QStringLiteral("个机构");
    case 4: return QStringLiteral("个单位");
    case 8: return QStringLiteral("个部门");
    default: return {};
    }
}

} // namespace

TfrmRpFetchReLook::TfrmRpFetchReLook(TDMConn &conn, const TFetchCellRows &rows, const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      FGrid(new QTableView(this)), FModel(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("frmRpFetchReLook"));
    const int columns = rows.Columns.GetCount();
    FModel->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        const TveField &item = *rows.Columns.GetField(c);
        FColumnIds << item.ItemID;
        // A leading underscore marks a report variable, and its title gets 变量 in front.
        // ShowVariables goes by the same mark.
        const QString label = item.ItemID.startsWith(u'_') ? QStringLiteral("变量") + item.ItemName : item.ItemName;
        FModel->setHeaderData(c, Qt::Horizontal, label);
    }
    // GetCode is called per coded column, ahead of the row loop, and not per row.
    TStdCodes codes;
    codes.SetConnection(&conn);
    for (int c = 0; c < columns; ++c)
        if (const TveField &item = *rows.Columns.GetField(c);
            item.ItemType.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 && !item.CodeID.isEmpty())
            codes.GetCode(item.CodeID);
    // Values are taken by position, so the SQL must select its columns in the order of
    // rows.Columns.
    QSqlQuery query = conn.OpenQuery(rows.Sql, rows.Values);
    while (query.next()) {
        QList<QStandardItem *> line;
        for (int c = 0; c < columns; ++c) {
            const TveField &item = *rows.Columns.GetField(c);
            // The model keeps only the name of a coded value, so the export shows names as well.
            // An empty value is not looked up.
            QString text = FieldText(query.value(c));
            if (item.ItemType.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 && !text.isEmpty())
                text = codes.GetCodeItemName(item.CodeID, text);
            auto *cell = new QStandardItem(text);
            cell->setEditable(false);
            line << cell;
        }
        // The model takes ownership of the items.
        FModel->appendRow(line);
    }
    query.finish();
    // Set here because the count is known only after the last row is in the model.
    setWindowTitle(caption + QStringLiteral("   查寻到 ") + QString::number(FModel->rowCount()) + u' '
                   + KindWord(rows.Kind));

    FGrid->setModel(FModel);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    const int charWidth = fontMetrics().horizontalAdvance(u'0');
    for (int c = 0; c < columns; ++c) {
        const TveField &item = *rows.Columns.GetField(c);
        const QString &id = item.ItemID;
        // The person keys are hidden, not left out, so a grid column still has the same number as
        // its field.
        FGrid->setColumnHidden(c,
                               id.compare(QLatin1String("PersonID"), Qt::CaseInsensitive) == 0
                                   || id.compare(QLatin1String("CustomPersonID"), Qt::CaseInsensitive) == 0);
        // A DispWidth of 12 gives 12 characters, one of 4 or less gives 10. In pixels, 10
        // characters of a 7 pixel digit make 78.
        const int width = id == QLatin1String("UnitID") ? 20 : item.DispWidth > 4 ? item.DispWidth : 10;
        FDisplayWidths << width;
        FGrid->setColumnWidth(c, width * charWidth + 8);
    }

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *toExcel = toolBar->addAction(QStringLiteral("导出Excel"), this, &TfrmRpFetchReLook::ExportToExcel);
    toExcel->setObjectName(QStringLiteral("ActToExcel"));
    QAction *edit = toolBar->addAction(QStringLiteral(" 编辑 "), this, &TfrmRpFetchReLook::Edit);
    edit->setObjectName(QStringLiteral("ActEdit"));
    edit->setVisible(!IsPmDMode());
    FShowVar = new QAction(QStringLiteral("显示报表变量"), this);
    FShowVar->setObjectName(QStringLiteral("ActShowVar"));
    FShowVar->setCheckable(true);
    FShowVar->setVisible(rows.Kind == 1);
    const QString ini = TvePublicVar::GetConfigFile();
    // The stored state is restored before the signal is connected, so opening the window does not
    // write the setting again. ShowVariables is therefore called directly further down.
    FShowVar->setChecked(TveOtherFun::ReadIniBool(ini, QStringLiteral("KoRp"), RelookVarKey, false));
    connect(FShowVar, &QAction::toggled, this, [this, ini](bool checked) {
        TveOtherFun::WriteIniBool(ini, QStringLiteral("KoRp"), RelookVarKey, checked);
        ShowVariables(checked);
    });
    toolBar->addSeparator();
    toolBar->addAction(FShowVar);
    toolBar->addSeparator();
    toolBar->addAction(QStringLiteral(" 退出 "), this, &QDialog::accept)->setObjectName(QStringLiteral("actExit"));
    FGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *popupExcel = new QAction(QStringLiteral("输出 Excel"), this);
    connect(popupExcel, &QAction::triggered, this, &TfrmRpFetchReLook::ExportToExcel);
    FGrid->addAction(popupExcel);
    FGrid->addAction(FShowVar);
    ShowVariables(FShowVar->isChecked());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(FGrid);
    resize(640, 420);
}

int TfrmRpFetchReLook::RowCount() const
{
    return FModel->rowCount();
}

// Touches only the underscore columns, so the person keys stay hidden whatever the switch says.
void TfrmRpFetchReLook::ShowVariables(bool show)
{
    for (int c = 0; c < FModel->columnCount(); ++c)
        if (FColumnIds[c].startsWith(u'_'))
            FGrid->setColumnHidden(c, !show);
}

void TfrmRpFetchReLook::Edit()
{
    // The persons are edited by the personnel product's own adjusting
    // program, which this installation does not have.
    ShowMessageBox(this, QStringLiteral("没有找到人员调整程序 PmNAdjust，无法编辑所列人员或单位。"),
                   QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmRpFetchReLook::ExportToExcel()
{
    const QString fileName = AskExcelFileName(this, QStringLiteral("保存"), QStringLiteral("dlgReLookExcel"));
    if (fileName.isEmpty())
        return;
    RunShowingErrors(this, QStringLiteral("导出Excel失败"), [&] {
        TF1Book book;
        const int columns = FModel->columnCount();
        const int rows = FModel->rowCount();
        // One row more than the data, for the titles. At least one column is kept, so the
        // selection below never ends before its first column.
        book.SetMaxCol(std::max(columns, 1));
        book.SetMaxRow(rows + 1);
        // Sheet cells count from 1 and the titles take row 1, so model row 0 goes to sheet row 2.
        for (int c = 0; c < columns; ++c) {
            book.SetText(1, c + 1, FModel->headerData(c, Qt::Horizontal).toString());
            book.SetColWidth(c + 1, FDisplayWidths[c] * 270);
            for (int r = 0; r < rows; ++r)
                book.SetText(r + 2, c + 1, FModel->item(r, c)->text());
        }
        // The font is set while the whole filled area is selected; the selection goes back to the
        // first cell before the book is written.
        book.SetSelection(1, 1, rows + 1, std::max(columns, 1));
        book.SetFont(QStringLiteral("宋体"), 9, false, false, false, false, 0, false, false);
        book.SetSelection(1, 1, 1, 1);
        book.Write(fileName, F1FileExcel);
    });
}

// The window is built even when there is nothing to show, as its constructor does the reading. The
// result tells whether the list was empty, not how the window was closed.
bool ShowFetchReLook(QWidget *parent, TDMConn &conn, const TFetchCellRows &rows, const QString &caption)
{
    TfrmRpFetchReLook window(conn, rows, caption, parent);
    if (window.RowCount() == 0)
        return true;
    window.exec();
    return false;
}
