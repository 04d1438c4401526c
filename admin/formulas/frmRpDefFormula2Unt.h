#pragma once

#include "RpZBFormulas.h"
#include "frmBaseUnt.h"

#include <array>

class QButtonGroup;
class QPushButton;
class TveFormulaEdit;

// The designer's formula texts in and out, in the dialog's kind order.
struct TRpDefFormula2Par
{
    QString CellCalc;
    QString RowCheck;
    QString ColCheck;
    QString CellCheck;
    QString GroupExpr;
};

// "定义公式": the formula texts of the sub-table the designer holds, edited
// and tested in memory; the designer stores them with the template.
class TfrmRpDefFormula2 : public TFormBase
{
    Q_OBJECT
public:
    TfrmRpDefFormula2(const TRpDefFormula2Par &par, bool monthly, QWidget *parent = nullptr);

    QButtonGroup *rgType;
    QPushButton *btTest;
    QPushButton *btOK;
    TveFormulaEdit *edtExpr;

    TRpDefFormula2Par Par() const;

protected:
    void done(int result) override;

private:
    void ShowIndex(int index);
    // The editor's text kept under the current index.
    void StoreText();
    void Test();
    // Every text the dialog offers parses; else the first that does not is
    // shown under its kind with its error, and false.
    bool AllParse();

    std::array<QString, 5> FTexts;
    const std::array<QString, 5> FReceived;
    int FIndex = 0;
};

// True on OK, with the edited texts in par; par untouched otherwise.
bool ShowRpDefFormula2(TRpDefFormula2Par &par, QWidget *parent = nullptr);
