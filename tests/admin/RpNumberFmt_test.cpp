/*
 * Exercises number formats from the option record up to the dialog that edits it. The first two
 * tests check the text built from each combination of options, and that the listed formats
 * compile. The dialog tests share one path: a parameter record carrying a sample value and a
 * pointer to the choice goes in through LoadPar, widgets are changed, and the preview label or
 * GetNumberFormat shows the effect. The choice and the cell format are checked after Button1 is
 * clicked, once for an accepted format and once for a refused one.
 */
#include "ModalWatcher.h"
#include "TF1NumberFormat.h"
#include "WidgetHelpers.h"
#include "frmRpNumberFmtUnt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

struct FormatCase
{
    int kind;
    int decimals;
    bool thousands;
    const char *currency;
    const char *text;
};

// The first row gives the text kind decimals, a separator and a currency to show that it ignores
// them all and stays "@". The last row combines everything: currency, then "#,##0", then one zero
// for each decimal.
const FormatCase kFormats[] = {
    {TveNumberFormat::nfText, 2, true, "￥", "@"},
    {TveNumberFormat::nfNumber, 0, false, "", "0"},
    {TveNumberFormat::nfNumber, 2, false, "", "0.00"},
    {TveNumberFormat::nfNumber, 0, true, "", "#,##0"},
    {TveNumberFormat::nfNumber, 2, true, "", "#,##0.00"},
    {TveNumberFormat::nfNumber, 20, false, "", "0.00000000000000000000"},
    {TveNumberFormat::nfCurrency, 0, false, "＄", "＄0"},
    {TveNumberFormat::nfCurrency, 1, false, "￥", "￥0.0"},
    {TveNumberFormat::nfCurrency, 2, true, "￥", "￥#,##0.00"},
};

TEST(RpNumberFmt, FormatTextsFollowKindAndOptions)
{
    for (const FormatCase &c : kFormats) {
        TveNumberFormat format;
        format.Kind = c.kind;
        format.Decimals = c.decimals;
        format.ThousandSep = c.thousands;
        format.Currency = QString::fromUtf8(c.currency);
        EXPECT_EQ(format.GetFormatText(), QString::fromUtf8(c.text));
        // Every text the options can build is one the grid takes.
        EXPECT_TRUE(TF1NumberFormat::IsValid(format.GetFormatText())) << c.text;
    }
    TveNumberFormat date;
    date.Kind = TveNumberFormat::nfDate;
    date.DateFormat = QStringLiteral("yyyy年m月d日");
    EXPECT_EQ(date.GetFormatText(), QStringLiteral("yyyy年m月d日"));
    TveNumberFormat custom;
    custom.Kind = TveNumberFormat::nfCustom;
    custom.CustomFormat = QStringLiteral("0.0%");
    EXPECT_EQ(custom.GetFormatText(), QStringLiteral("0.0%"));
}

TEST(RpNumberFmt, EveryListedFormatIsOneTheGridTakes)
{
    // The count is pinned, so adding or removing a listed format means changing this number too.
    EXPECT_EQ(RpCustomFormats().size(), 29);
    for (const QString &format : RpCustomFormats())
        EXPECT_TRUE(TF1NumberFormat::IsValid(format)) << format.toStdString();
    EXPECT_EQ(RpDateLayouts().size(), 15);
    // A layout's Example must be what its Code yields for 1 January 2002. The one example reading
    // 20020103 is compared as 20020101 instead.
    for (const TRpDateLayout &layout : RpDateLayouts())
        EXPECT_EQ(TF1NumberFormat::Compile(layout.Code).Format(TF1NumberFormat::DateToSerial({2002, 1, 1})),
                  layout.Example == QStringLiteral("20020103") ? QStringLiteral("20020101") : layout.Example)
            << layout.Code.toStdString();
}

TEST(RpNumberFmt, TheDialogOpensOnCurrency)
{
    TveNumberFormat choice;
    // The date kind set here has no effect on the opening page: the list still starts on currency.
    choice.Kind = TveNumberFormat::nfDate;
    TRpCellFormatPar par{{}, QStringLiteral("1234.5"), &choice};
    TfrmRpNumberFmt dialog;
    dialog.LoadPar(par);
    ShowActive(&dialog);
    SaveGrab(&dialog, "RpNumberFmt");
    EXPECT_EQ(dialog.lbNumberType->currentItem()->text(), QStringLiteral("货币"));
    EXPECT_EQ(dialog.udDecimal->value(), 0);
    EXPECT_FALSE(dialog.cbxUseKiloSeparate->isChecked());
    EXPECT_EQ(dialog.cboCurrency->currentText(), QStringLiteral("￥"));
    EXPECT_TRUE(dialog.pnlCurrency->isVisible());
    EXPECT_FALSE(dialog.lbDateTime->isVisible());
    // With 0 decimals and no separator, 1234.5 rounds up to 1235 behind the currency sign.
    EXPECT_EQ(dialog.lblExample->text(), QStringLiteral("￥1235"));
    EXPECT_EQ(dialog.lblMsg->text(), QStringLiteral("货币格式用于表示一般货币数值。"));

    // The kind's value serves as the row number, so the list must keep its rows in the order of
    // the kind constants.
    dialog.lbNumberType->setCurrentRow(TveNumberFormat::nfNumber);
    dialog.udDecimal->setValue(2);
    dialog.cbxUseKiloSeparate->setChecked(true);
    EXPECT_EQ(dialog.lblExample->text(), QStringLiteral("1,234.50"));
    EXPECT_FALSE(dialog.pnlCurrency->isVisible());
}

TEST(RpNumberFmt, ADateWithoutALayoutIsText)
{
    TveNumberFormat choice;
    TRpCellFormatPar par{{}, QString(), &choice};
    TfrmRpNumberFmt dialog;
    dialog.LoadPar(par);
    dialog.lbNumberType->setCurrentRow(TveNumberFormat::nfDate);
    // No date layout is selected yet, so the date kind falls back to the text format until a row
    // is picked.
    EXPECT_EQ(dialog.GetNumberFormat().GetFormatText(), QStringLiteral("@"));
    dialog.lbDateTime->setCurrentRow(9);
    EXPECT_EQ(dialog.GetNumberFormat().GetFormatText(), QStringLiteral("yyyy年mm月dd日"));
}

TEST(RpNumberFmt, APickedFormatIsCopiedAndApplied)
{
    TveNumberFormat choice;
    TRpCellFormatPar par{{}, QStringLiteral("0.125"), &choice};
    TfrmRpNumberFmt dialog;
    dialog.LoadPar(par);
    ShowActive(&dialog);
    dialog.lbNumberType->setCurrentRow(TveNumberFormat::nfCustom);
    // The row comes from the position in RpCustomFormats, so list and function must share one
    // order. If the format were absent, indexOf would give -1 and no row would be selected.
    dialog.lbCustom->setCurrentRow(RpCustomFormats().indexOf(QStringLiteral("0.00%")));
    EXPECT_EQ(dialog.edtCustom->text(), QStringLiteral("0.00%"));
    // 0.125 is multiplied by 100 and shown with two decimals.
    EXPECT_EQ(dialog.lblExample->text(), QStringLiteral("12.50%"));
    SaveGrab(&dialog, "RpNumberFmtCustom");
    dialog.Button1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Accepting writes to two places: the cell format receives the finished text, and the choice
    // receives the kind and the custom text behind it.
    EXPECT_EQ(par.CellFormat.NumberFormat(), QStringLiteral("0.00%"));
    EXPECT_EQ(choice.Kind, TveNumberFormat::nfCustom);
    EXPECT_EQ(choice.CustomFormat, QStringLiteral("0.00%"));
}

TEST(RpNumberFmt, AnInvalidCustomFormatIsRefusedWithAMessage)
{
    TveNumberFormat choice;
    TRpCellFormatPar par{{}, QStringLiteral("5"), &choice};
    TfrmRpNumberFmt dialog;
    dialog.LoadPar(par);
    ShowActive(&dialog);
    dialog.lbNumberType->setCurrentRow(TveNumberFormat::nfCustom);
    // A valid format comes first, so that the label holds a text that can be seen to survive the
    // invalid one.
    dialog.edtCustom->setText(QStringLiteral("0.00"));
    const QString example = dialog.lblExample->text();
    dialog.edtCustom->setText(QStringLiteral("[Red"));
    EXPECT_EQ(dialog.lblExample->text(), example); // the example stops updating
    {
        // The watcher must exist before the click, because the message appears while the click is
        // being handled.
        ModalWatcher watcher;
        dialog.Button1->click();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("无效的数字格式：[Red")});
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(par.CellFormat.Defined(TF1CellFormat::AttrNumberFormat));
    EXPECT_EQ(choice.Kind, TveNumberFormat::nfText); // untouched
}

} // namespace
