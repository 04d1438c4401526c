#pragma once

#include "RpZBFormulas.h"
#include "frmBaseUnt.h"

class QButtonGroup;
class QPlainTextEdit;
class TveFormulaEdit;

struct TRpDefFormulaCompilerPars
{
    int32_t Index = 0; // the formula kind
    QString Text;
};

// "编译": what the formula parser makes of a text, for looking at; nothing is
// compiled until "编译F9".
class TfrmRpDefFormulaCompiler : public TFormBase
{
    Q_OBJECT
public:
    explicit TfrmRpDefFormulaCompiler(const TRpDefFormulaCompilerPars &pars, QWidget *parent = nullptr);

    QButtonGroup *rgType;
    TveFormulaEdit *edtExpr;
    QPlainTextEdit *memo2;
    QAction *actCompile;

    void Compile();
};

void ShowRpDefFormulaCompiler(const TRpDefFormulaCompilerPars &pars, QWidget *parent = nullptr);
