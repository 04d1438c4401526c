/*
 * Edits up to five formula texts in one editor, in memory only. FTexts holds the working copies
 * and FIndex tells which of them the editor shows, so StoreText has to run before ShowIndex moves
 * on. Closing goes through done, which collects the editor's text, asks about changes and keeps
 * the dialog open while a listed text does not parse. The caller's record is replaced only after
 * an accepted close.
 */
#include "frmRpDefFormula2Unt.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpFormulaEditor.h"
#include "RpWaitCursor.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The dialog's indices in the record's order: the total method is the fifth.
constexpr TRpFormulaKind kListedKinds[] = {fkCellCalc, fkRowCheck, fkColCheck, fkCellCheck, fkGroupExpr};

} // namespace

// FReceived copies FTexts, which works because FTexts is declared first and so is already filled.
TfrmRpDefFormula2::TfrmRpDefFormula2(const TRpDefFormula2Par &par, bool monthly, QWidget *parent)
    : TFormBase(parent), FTexts{par.CellCalc, par.RowCheck, par.ColCheck, par.CellCheck, par.GroupExpr},
      FReceived(FTexts)
{
    setWindowTitle(QStringLiteral("定义公式"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *kinds = new QGroupBox;
    auto *kindsLayout = new QHBoxLayout(kinds);
    kindsLayout->setContentsMargins(6, 2, 6, 2);
    rgType = new QButtonGroup(this);
    // The button id is an index into kListedKinds and FTexts, not the enum value: id 4 stands for
    // fkGroupExpr, whose value is 5. In a system that is not monthly the fifth text has no button,
    // is not tested and goes back unchanged through Par.
    for (int index = 0; index < (monthly ? 5 : 4); ++index) {
        auto *button = new QRadioButton(FormulaKindCaption(kListedKinds[index]));
        rgType->addButton(button, index);
        kindsLayout->addWidget(button);
    }
    rgType->button(0)->setChecked(true);
    btTest = new QPushButton(QStringLiteral("测试"));
    btOK = new QPushButton(QStringLiteral("确定"));
    auto *top = new QHBoxLayout;
    top->addWidget(kinds, 1);
    top->addWidget(btTest);
    top->addWidget(btOK);

    edtExpr = new TveFormulaEdit;
    edtExpr->setObjectName(QStringLiteral("edtExpr"));
    edtExpr->setContextMenuPolicy(Qt::NoContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(edtExpr, 1);
    resize(640, 360);

    connect(rgType, &QButtonGroup::idClicked, this, [this](int index) {
        StoreText(); // the editor is left before the kind changes
        ShowIndex(index);
    });
    connect(edtExpr, &TveFormulaEdit::Left, this, &TfrmRpDefFormula2::StoreText);
    connect(btTest, &QPushButton::clicked, this, &TfrmRpDefFormula2::Test);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    ShowIndex(0);
}

TRpDefFormula2Par TfrmRpDefFormula2::Par() const
{
    return {FTexts[0], FTexts[1], FTexts[2], FTexts[3], FTexts[4]};
}

void TfrmRpDefFormula2::ShowIndex(int index)
{
    FIndex = index;
    edtExpr->Load(FTexts[index]);
}

// This clears Modified, so from here on a change shows only as a difference between FTexts and
// FReceived.
void TfrmRpDefFormula2::StoreText()
{
    FTexts[FIndex] = edtExpr->toPlainText();
    edtExpr->SetModified(false);
}

// The text is kept under its kind whether or not it passed.
void TfrmRpDefFormula2::Test()
{
    TestFormulaShowing(this, kListedKinds[FIndex], edtExpr->toPlainText(), true);
    StoreText();
}

// Escape and the close button arrive here as a rejection. Yes turns that into an acceptance, No
// closes with the rejection, and Cancel leaves the dialog open.
void TfrmRpDefFormula2::done(int result)
{
    if (result == QDialog::Accepted) {
        StoreText();
    } else if (edtExpr->Modified() || FTexts != FReceived) {
        // Texts changed under another kind are asked for too, not dropped unasked.
        const int answer = ShowMessageBox(this, QStringLiteral("公式已经改变，需要保存吗？"), NoticeCaption,
                                          MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            StoreText();
            result = QDialog::Accepted;
        }
    }
    // A text that does not parse is not handed to the template.
    if (result == QDialog::Accepted && !AllParse())
        return;
    TFormBase::done(result);
}

// Reads FTexts, not the editor, so done calls StoreText on each path that accepts. The first test
// is silent; the failing text is tested again with its message only after the editor shows it, so
// the user sees the error beside its text.
bool TfrmRpDefFormula2::AllParse()
{
    for (QAbstractButton *button : rgType->buttons()) {
        const int index = rgType->id(button);
        if (TestFormula(kListedKinds[index], FTexts[index], [](const QString &, const QString &) {}))
            continue;
        // setChecked does not emit idClicked, so the editor has to be switched by hand.
        button->setChecked(true);
        ShowIndex(index);
        TestFormulaShowing(this, kListedKinds[index], FTexts[index], false);
        return false;
    }
    return true;
}

bool ShowRpDefFormula2(TRpDefFormula2Par &par, QWidget *parent)
{
    // The wait object lives only while the dialog is built and is gone before exec starts.
    const auto make = [&] {
        TRpWaitCursor wait;
        return std::make_unique<TfrmRpDefFormula2>(par, LoginGlobals().IsMonthType, parent);
    };
    const std::unique_ptr<TfrmRpDefFormula2> dialog = make();
    if (dialog->exec() != QDialog::Accepted)
        return false;
    par = dialog->Par();
    return true;
}
