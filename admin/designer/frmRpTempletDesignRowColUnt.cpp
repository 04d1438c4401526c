/*
 * Asks for the title and data row and column counts of a template and lets through only a layout
 * that the grid can hold and a saved workbook can give back. ShowRpTempletDesignRowCol runs the
 * dialog on a copy of the caller's sizes; 确定 calls CheckInput, which has CheckDesignSizes judge
 * the four texts together and, if nothing is refused, writes the numbers into that copy. The
 * caller's sizes change only after the dialog was accepted.
 */
#include "frmRpTempletDesignRowColUnt.h"

#include "KoMessageBox.h"
#include "TF1BookStream.h"
#include "TempletDesignInfo.h"
#include "veEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The text as an integer strictly between lower and upper.
bool InOpenRange(const QString &text, int lower, int upper, int &value)
{
    // toInt gives 0 when the text is empty, not a number or too big for an int; ok is what tells
    // that 0 from a typed one.
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok && lower < value && value < upper;
}

} // namespace

QString CheckDesignSizes(const QString &fixedRows, const QString &fixedCols, const QString &dataRows,
                         const QString &dataCols, bool isStandard)
{
    // The bounds are exclusive, so 0 makes 1 the least title count of a standard template and -1
    // lets an advanced one have 0.
    const int lower = isStandard ? 0 : -1;
    int titleRows = 0, titleCols = 0, rows = 0, cols = 0;
    if (!InOpenRange(fixedRows, lower, kDesignMaxRows, titleRows))
        return QStringLiteral("标题行只能为(%1---65536) 间的整数").arg(lower);
    if (!InOpenRange(fixedCols, lower, kDesignMaxCols, titleCols))
        return QStringLiteral("标题列只能为(%1---256) 间的整数").arg(lower);
    if (!InOpenRange(dataRows, 0, kDesignMaxRows, rows))
        return QStringLiteral("数据行只能为(1---65536) 间的整数");
    if (!InOpenRange(dataCols, 0, kDesignMaxCols, cols))
        return QStringLiteral("数据列只能为(1---256) 间的整数");
    // The grid holds no more: a larger layout would lose its last rows or columns.
    if (titleRows + rows > kDesignMaxRows)
        return QStringLiteral("标题行与数据行之和不能超过 65536");
    // Counts that pass alone can still fail together: 200 title and 100 data columns are each
    // below 256 but add up to 300.
    if (titleCols + cols > kDesignMaxCols)
        return QStringLiteral("标题列与数据列之和不能超过 256");
    // Each cell of the layout is stored with its format and borders: a larger
    // one would save but not open again.
    if (qint64(titleRows + rows) * (titleCols + cols) > TF1BookStream::MaxLayoutCells)
        return QStringLiteral("(标题行+数据行)×(标题列+数据列)不能超过 %1 个单元格").arg(TF1BookStream::MaxLayoutCells);
    return {};
}

TfrmRpTempletDesignRowCol::TfrmRpTempletDesignRowCol(TRpTempletDesignSizes &sizes, QWidget *parent)
    : TFormDlgEsc(parent), FSizes(sizes)
{
    setWindowTitle(QStringLiteral("设置标题、数据行列数"));
    const auto makeEdit = [this](const char *name, int32_t value) {
        auto *edit = new TveEdit2(this);
        edit->setObjectName(QLatin1String(name));
        edit->SetDataFormat(xdfInteger);
        edit->setText(QString::number(value));
        return edit;
    };
    edtFixedRow = makeEdit("edtFixedRow", sizes.FixedRows);
    edtFixedCol = makeEdit("edtFixedCol", sizes.FixedCols);
    edtDataRow = makeEdit("edtDataRow", sizes.DataRows);
    edtDataCol = makeEdit("edtDataCol", sizes.DataCols);
    const auto makeGroup = [this](const QString &title, const QString &first, TveEdit2 *firstEdit,
                                  const QString &second, TveEdit2 *secondEdit) {
        auto *group = new QGroupBox(title, this);
        auto *form = new QFormLayout(group);
        form->addRow(first, firstEdit);
        form->addRow(second, secondEdit);
        return group;
    };
    auto *groups = new QHBoxLayout;
    groups->addWidget(makeGroup(QStringLiteral("标题"), QStringLiteral("标题行"), edtFixedRow, QStringLiteral("标题列"),
                                edtFixedCol));
    groups->addWidget(
        makeGroup(QStringLiteral("数据"), QStringLiteral("数据行"), edtDataRow, QStringLiteral("数据列"), edtDataCol));

    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btOK = buttons.OK;
    btOK->setText(QStringLiteral("确定"));
    connect(btOK, &QPushButton::clicked, this, [this] {
        if (CheckInput())
            accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addStretch();
    layout->addLayout(buttons.Layout);
    SetClientSize(360, 150);
}

bool TfrmRpTempletDesignRowCol::CheckInput()
{
    const QString refusal = CheckDesignSizes(edtFixedRow->text(), edtFixedCol->text(), edtDataRow->text(),
                                             edtDataCol->text(), FSizes.IsStandard);
    if (!refusal.isEmpty()) {
        ShowMessageBox(this, refusal, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Written only once the four texts have passed, so FSizes never holds a mix of old and new
    // counts. The same trimmed texts were just read as integers, so toInt needs no second check
    // here.
    FSizes.FixedRows = edtFixedRow->text().trimmed().toInt();
    FSizes.FixedCols = edtFixedCol->text().trimmed().toInt();
    FSizes.DataRows = edtDataRow->text().trimmed().toInt();
    FSizes.DataCols = edtDataCol->text().trimmed().toInt();
    return true;
}

bool ShowRpTempletDesignRowCol(TRpTempletDesignSizes &sizes, QWidget *parent)
{
    // FSizes in the dialog is a reference to edited, so edited has to be declared before the
    // dialog and outlive it; a cancelled dialog leaves sizes as it was.
    TRpTempletDesignSizes edited = sizes;
    TfrmRpTempletDesignRowCol dialog(edited, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    sizes = edited;
    return true;
}
