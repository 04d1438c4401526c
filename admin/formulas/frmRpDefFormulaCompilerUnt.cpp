/*
 * Shows in a lower pane what CompileFormula makes of the text in the upper one. The window works
 * on its own copy of the text and kind and hands nothing back, so edits here do not reach the
 * caller's editor.
 */
#include "frmRpDefFormulaCompilerUnt.h"

#include "RpFormulaEditor.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

TfrmRpDefFormulaCompiler::TfrmRpDefFormulaCompiler(const TRpDefFormulaCompilerPars &pars, QWidget *parent)
    : TFormBase(parent)
{
    setWindowTitle(QStringLiteral("编译"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    actCompile = AddWindowAction(this, "actCompile", QStringLiteral("编译F9"), QKeySequence(Qt::Key_F9));
    QAction *actExit = AddWindowAction(this, "actExit", QStringLiteral("  退出  "));
    connect(actCompile, &QAction::triggered, this, &TfrmRpDefFormulaCompiler::Compile);
    connect(actExit, &QAction::triggered, this, &QDialog::reject);
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({actCompile, actExit});

    auto *kinds = new QGroupBox;
    auto *kindsLayout = new QHBoxLayout(kinds);
    rgType = new QButtonGroup(this);
    // The button ids are the enum values themselves, which lets Compile cast checkedId back to a
    // kind.
    for (int kind = 0; kind < fkCount; ++kind) {
        auto *button = new QRadioButton(FormulaKindCaption(TRpFormulaKind(kind)));
        rgType->addButton(button, kind);
        kindsLayout->addWidget(button);
    }
    kindsLayout->addStretch();
    // An Index without a button leaves no kind checked; Compile then gets -1 from checkedId and
    // does nothing until one is chosen.
    if (QAbstractButton *selected = rgType->button(pars.Index))
        selected->setChecked(true);

    edtExpr = new TveFormulaEdit;
    edtExpr->setObjectName(QStringLiteral("edtExpr"));
    edtExpr->Load(pars.Text);
    memo2 = new TveFormulaEdit;
    memo2->setObjectName(QStringLiteral("memo2"));
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(edtExpr);
    split->addWidget(memo2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(kinds);
    layout->addWidget(split, 1);
    resize(900, 600);
}

// The lower pane is replaced only on success, so after an error it still shows the previous
// result. The error callback refers to the local text, which outlives the CompileFormula call, and
// needs the full text to find the number of the failing line.
void TfrmRpDefFormulaCompiler::Compile()
{
    const int kind = rgType->checkedId();
    if (kind < 0)
        return;
    QString compiled;
    const QString text = edtExpr->toPlainText();
    if (CompileFormula(
            TRpFormulaKind(kind), text,
            [this, &text](const QString &failingLine, const QString &message) {
                ShowFormulaError(this, text, failingLine, message);
            },
            compiled))
        memo2->setPlainText(compiled);
}

void ShowRpDefFormulaCompiler(const TRpDefFormulaCompilerPars &pars, QWidget *parent)
{
    // exec blocks until the window is closed, so the window can live on the stack.
    TfrmRpDefFormulaCompiler window(pars, parent);
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}
