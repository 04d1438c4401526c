/*
 * Lets the user pick a cell number format as a kind plus options and turns the choice into format
 * text. LoadPar fills the widgets and keeps a pointer to the caller's record; each change of a
 * widget then runs GetNumberFormat, GetFormatText and a validity check to redraw the example. OK
 * goes through WritePar, which repeats the check and writes the record only when it passes. The
 * rows of the kind list stand for the Kinds values and the rows of the date list for the entries
 * of RpDateLayouts, so these orders must stay in step.
 */
#include "frmRpNumberFmtUnt.h"

#include "KoMessageBox.h"
#include "TF1Book.h"
#include "TF1NumberFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds the text from the options that matter for Kind and ignores the rest. Currency "￥" with
// ThousandSep and 2 Decimals gives "￥#,##0.00"; the same options as a plain number give
// "#,##0.00".
QString TveNumberFormat::GetFormatText() const
{
    switch (Kind) {
    case nfText: return QStringLiteral("@");
    case nfNumber:
    case nfCurrency: {
        QString text = Kind == nfCurrency ? Currency : QString();
        text += ThousandSep ? QStringLiteral("#,##0") : QStringLiteral("0");
        // With no decimals the point is left out too, so the result is "0" and not "0.".
        if (Decimals > 0)
            text += u'.' + QString(Decimals, u'0');
        return text;
    }
    case nfDate: return DateFormat;
    case nfCustom: return CustomFormat;
    // A Kind outside the enum, such as the -1 of a list without a current row, gives an empty
    // text.
    default: return {};
    }
}

// The dialog adds one list row per entry and later uses the row number as index into this table,
// so an entry may be added or moved here without touching the dialog.
const QVector<TRpDateLayout> &RpDateLayouts()
{
    static const QVector<TRpDateLayout> layouts{
        {"2002-1-1", "yyyy-m-d"},
        {"2002-01-01", "yyyy-mm-dd"},
        {"2002-01", "yyyy-mm"},
        {"2002-1", "yyyy-m"},
        {"2002.1.1", "yyyy.m.d"},
        {"2002.01.01", "yyyy.mm.dd"},
        {"2002.01", "yyyy.mm"},
        {"2002.1", "yyyy.m"},
        {"2002", "yyyy"},
        {"2002年01月01日", "yyyy年mm月dd日"},
        {"2002年1月1日", "yyyy年m月d日"},
        {"2002年01月", "yyyy年mm月"},
        {"2002年1月", "yyyy年m月"},
        {"20020103", "yyyymmdd"},
        {"200201", "yyyymm"},
    };
    return layouts;
}

const QStringList &RpCustomFormats()
{
    static const QStringList formats{
        "General",
        "@",
        "￥#,##0;￥-#,##0",
        "￥#,##0;[Red]￥-#,##0",
        "￥#,##0.00;￥-#,##0.00",
        "￥#,##0.00;[Red]￥-#,##0.00",
        "￥* _-#,##0;￥* -#,##0;￥* _-\"-\";@",
        "￥* _-#,##0.00;￥* -#,##0.00;￥* _-\"-\"??;@",
        "0",
        "0.00",
        "#,##0",
        "#,##0.00",
        "$#,##0_);($#,##0)",
        "$#,##0_);[Red]($#,##0)",
        "$#,##0.00_);($#,##0.00)",
        "$#,##0.00_);[Red]($#,##0.00)",
        "#,##0;-#,##0",
        "#,##0;[Red]-#,##0",
        "#,##0.00;-#,##0.00",
        "#,##0.00;[Red]-#,##0.00",
        "* #,##0;* -#,##0;* \"-\";@",
        "* #,##0.00;* -#,##0.00;* \"-\"??;@",
        "0%",
        "0.00%",
        "# ?/?",
        "# ?\?/??",
        "0.00E+00",
        "##0.0E+0",
        "yyyy-m-d",
    };
    return formats;
}

namespace {

// Indexed by Kind, so the order follows the Kinds enum. KindChanged tests for a row below 5, the
// number of texts here; a new kind needs a text and a higher limit there.
const char *const kKindMessages[] = {
    "在文本单元格格式中，所有字符都作为文本处理。",
    "数值格式用于一般数字的表示。货币则提供货币值计算的专用格式",
    "货币格式用于表示一般货币数值。",
    "日期格式把日期时间系列数显示为日期值，使用时间格式将只显示时间部分。",
    "以现有格式为基础，生成自定义的数据格式。",
};

} // namespace

TfrmRpNumberFmt::TfrmRpNumberFmt(QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("设置"));
    auto *page = new QWidget;
    lbNumberType = new QListWidget(page);
    lbNumberType->setObjectName(QStringLiteral("lbNumberType"));
    // The order must be that of the Kinds enum: GetNumberFormat stores the row number as Kind
    // without any mapping.
    lbNumberType->addItems({QStringLiteral("文本"), QStringLiteral("数值"), QStringLiteral("货币"),
                            QStringLiteral("日期"), QStringLiteral("自定义")});
    lbNumberType->setFixedWidth(110);

    auto *exampleBox = new QGroupBox(QStringLiteral("示例"), page);
    lblExample = new QLabel(exampleBox);
    lblExample->setObjectName(QStringLiteral("lblExample"));
    (new QVBoxLayout(exampleBox))->addWidget(lblExample);

    pnlDecimal = new QWidget(page);
    pnlDecimal->setObjectName(QStringLiteral("pnlDecimal"));
    udDecimal = new QSpinBox(pnlDecimal);
    udDecimal->setObjectName(QStringLiteral("udDecimal"));
    udDecimal->setRange(0, 20);
    udDecimal->setWrapping(false);
    auto *decimalRow = new QFormLayout(pnlDecimal);
    decimalRow->setContentsMargins(0, 0, 0, 0);
    decimalRow->addRow(QStringLiteral("小数位数(&D):"), udDecimal);

    cbxUseKiloSeparate = new QCheckBox(QStringLiteral("使用千位分隔符(，)(&U)"), page);
    cbxUseKiloSeparate->setObjectName(QStringLiteral("cbxUseKiloSeparate"));

    pnlCurrency = new QWidget(page);
    pnlCurrency->setObjectName(QStringLiteral("pnlCurrency"));
    cboCurrency = new QComboBox(pnlCurrency);
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    cboCurrency->addItems({QStringLiteral("￥"), QStringLiteral("＄")});
    auto *currencyRow = new QFormLayout(pnlCurrency);
    currencyRow->setContentsMargins(0, 0, 0, 0);
    currencyRow->addRow(QStringLiteral("货币(&S):"), cboCurrency);

    lbDateTime = new QListWidget(page);
    lbDateTime->setObjectName(QStringLiteral("lbDateTime"));
    for (const TRpDateLayout &layout : RpDateLayouts())
        lbDateTime->addItem(layout.Example);

    edtCustom = new QLineEdit(page);
    edtCustom->setObjectName(QStringLiteral("edtCustom"));
    lbCustom = new QListWidget(page);
    lbCustom->setObjectName(QStringLiteral("lbCustom"));
    lbCustom->addItems(RpCustomFormats());

    lblMsg = new QLabel(page);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);

    auto *options = new QVBoxLayout;
    options->addWidget(exampleBox);
    options->addWidget(pnlDecimal);
    options->addWidget(cbxUseKiloSeparate);
    options->addWidget(pnlCurrency);
    options->addWidget(edtCustom);
    options->addWidget(lbDateTime, 1);
    options->addWidget(lbCustom, 1);
    options->addStretch();
    options->addWidget(lblMsg);
    auto *kinds = new QVBoxLayout;
    kinds->addWidget(new QLabel(QStringLiteral("分类(&C)"), page));
    kinds->addWidget(lbNumberType);
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(kinds);
    pageLayout->addLayout(options, 1);
    auto *tabs = new QTabWidget(this);
    tabs->addTab(page, QStringLiteral("数字格式"));

    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    Button1 = buttons.OK;
    Button1->setText(QStringLiteral("确定"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons.Layout);
    SetClientSize(436, 326);

    // The signals are connected after all widgets exist, because RefreshExample reads every one of
    // them through GetNumberFormat.
    connect(lbNumberType, &QListWidget::currentRowChanged, this, &TfrmRpNumberFmt::KindChanged);
    connect(lbDateTime, &QListWidget::currentRowChanged, this, &TfrmRpNumberFmt::RefreshExample);
    // A ready-made format is only copied into the edit, whose text is what counts as the custom
    // format; the edit's own signal then redraws the example. The empty text sent when no row is
    // current is skipped, so it cannot wipe what was typed.
    connect(lbCustom, &QListWidget::currentTextChanged, this, [this](const QString &format) {
        if (!format.isEmpty())
            edtCustom->setText(format);
    });
    connect(edtCustom, &QLineEdit::textChanged, this, &TfrmRpNumberFmt::RefreshExample);
    connect(udDecimal, &QSpinBox::valueChanged, this, &TfrmRpNumberFmt::RefreshExample);
    connect(cbxUseKiloSeparate, &QCheckBox::toggled, this, &TfrmRpNumberFmt::RefreshExample);
    connect(cboCurrency, &QComboBox::currentIndexChanged, this, &TfrmRpNumberFmt::RefreshExample);
    // Without a preceding LoadPar there is no record to write and the button does nothing. When
    // WritePar refuses, the dialog stays open with the choice intact.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (FPar && WritePar(*FPar))
            accept();
    });
}

// Keeps the address of par until OK, so the record must outlive the dialog. Decimals, separator
// and currency are taken from the caller's NumberFormat, or from a default one when that is null.
void TfrmRpNumberFmt::LoadPar(TRpCellFormatPar &par)
{
    FPar = &par;
    FExample = par.Entry;
    const TveNumberFormat start = par.NumberFormat ? *par.NumberFormat : TveNumberFormat();
    udDecimal->setValue(start.Decimals);
    cbxUseKiloSeparate->setChecked(start.ThousandSep);
    const int currency = cboCurrency->findText(start.Currency);
    // A currency missing from the list, an empty one included, falls back to the first entry.
    cboCurrency->setCurrentIndex(currency >= 0 ? currency : 0);
    // The dialog always opens on currency.
    lbNumberType->setCurrentRow(TveNumberFormat::nfCurrency);
    // setCurrentRow signals only when the row really changes, so a form already on currency would
    // otherwise keep its old example.
    KindChanged();
}

// Collects every option whatever the kind; GetFormatText later picks those it needs, and a caller
// gets the complete state back.
TveNumberFormat TfrmRpNumberFmt::GetNumberFormat() const
{
    TveNumberFormat format;
    format.Kind = lbNumberType->currentRow();
    format.CustomFormat = edtCustom->text();
    const int date = lbDateTime->currentRow();
    // With no date row chosen the code is "@", so the date kind still yields a format and the
    // example shows the entry as text.
    format.DateFormat = date >= 0 ? RpDateLayouts()[date].Code : QStringLiteral("@");
    format.Decimals = udDecimal->value();
    format.ThousandSep = cbxUseKiloSeparate->isChecked();
    format.Currency = cboCurrency->currentText();
    return format;
}

// Shows just the options that the chosen kind uses. With no current row (-1) all of them are
// hidden and the message is empty.
void TfrmRpNumberFmt::KindChanged()
{
    const int kind = lbNumberType->currentRow();
    pnlDecimal->setVisible(kind == TveNumberFormat::nfNumber || kind == TveNumberFormat::nfCurrency);
    cbxUseKiloSeparate->setVisible(kind == TveNumberFormat::nfNumber || kind == TveNumberFormat::nfCurrency);
    pnlCurrency->setVisible(kind == TveNumberFormat::nfCurrency);
    lbDateTime->setVisible(kind == TveNumberFormat::nfDate);
    edtCustom->setVisible(kind == TveNumberFormat::nfCustom);
    lbCustom->setVisible(kind == TveNumberFormat::nfCustom);
    lblMsg->setText(kind >= 0 && kind < 5 ? QString::fromUtf8(kKindMessages[kind]) : QString());
    RefreshExample();
}

void TfrmRpNumberFmt::RefreshExample()
{
    // The example is shown as the grid shows the cell; a format the grid
    // cannot read leaves the last example.
    const QString code = GetNumberFormat().GetFormatText();
    if (!TF1NumberFormat::IsValid(code))
        return;
    // A scratch book with one cell does the formatting, so the example comes from the grid's own
    // code and the real template is not touched. An entry of 1234.5 under "#,##0.00" reads
    // 1,234.50.
    TF1Book book;
    book.SetEntry(1, 1, FExample);
    TF1CellFormat format;
    format.SetNumberFormat(code);
    book.SetCellFormat(TF1Range::Cell(1, 1), format);
    lblExample->setText(book.FormattedText(1, 1));
}

// Checks before it writes: after a refusal par is as it was. Formats built from the options take
// the same path as a typed one.
bool TfrmRpNumberFmt::WritePar(TRpCellFormatPar &par)
{
    const TveNumberFormat choice = GetNumberFormat();
    const QString code = choice.GetFormatText();
    if (!TF1NumberFormat::IsValid(code)) {
        ShowMessageBox(this, QStringLiteral("无效的数字格式：%1").arg(code), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    par.CellFormat.SetNumberFormat(code);
    // The caller may leave NumberFormat null when the cell format alone is wanted.
    if (par.NumberFormat)
        *par.NumberFormat = choice;
    return true;
}

// Runs modally, so par stays valid for the pointer LoadPar keeps.
bool ShowRpNumberFmt(TRpCellFormatPar &par, QWidget *parent)
{
    TfrmRpNumberFmt dialog(parent);
    dialog.LoadPar(par);
    return dialog.exec() == QDialog::Accepted;
}
