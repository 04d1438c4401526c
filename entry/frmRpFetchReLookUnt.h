#pragma once

#include <QDialog>
#include <QStringList>

class QAction;
class QStandardItemModel;
class QTableView;
class TDMConn;
struct TFetchCellRows;

// The persons or units behind a fetched figure (反查): a read-only list with
// the report variables as columns shown on demand.
class TfrmRpFetchReLook : public QDialog
{
    Q_OBJECT

public:
    // Raises EDatabaseError with the driver's text when the rows cannot be read.
    TfrmRpFetchReLook(TDMConn &conn, const TFetchCellRows &rows, const QString &caption, QWidget *parent = nullptr);

    int RowCount() const;
    QTableView *Grid() const { return FGrid; }

private:
    // The "_" columns follow 显示报表变量, remembered in KoZncfg.ini [KoRp] EditRelookVarShow.
    void ShowVariables(bool show);
    void Edit();
    // 导出Excel: every column (hidden ones too) with its title above, into
    // an .xlsx workbook; a failed write is shown.
    void ExportToExcel();

    QTableView *FGrid;
    QStandardItemModel *FModel;
    QAction *FShowVar;
    QStringList FColumnIds;
    QList<int> FDisplayWidths; // in characters
};

// Shows the rows modally; true (nothing shown) when there are none. Raises
// EDatabaseError with the driver's text when they cannot be read.
bool ShowFetchReLook(QWidget *parent, TDMConn &conn, const TFetchCellRows &rows, const QString &caption);
