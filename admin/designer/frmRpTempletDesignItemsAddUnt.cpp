/*
 * Edits the header of one person item in a small dialog and checks it before handing it back. The
 * constructor loads the caller's record into the controls, and UpdateLayout adapts them to the
 * chosen type. OK runs CheckInput, which writes the record and lets the dialog close if the values
 * pass. The type travels as display text inside the dialog and leaves as a letter, so the two
 * conversion functions have to stay in step.
 */
#include "frmRpTempletDesignItemsAddUnt.h"

#include "KoMessageBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// These texts are both the combo box entries and the keys that the conversions and UpdateLayout
// compare with, so each wording must exist in one place.
const QString StringText = QStringLiteral("字符型");
const QString DateText = QStringLiteral("日期型");
const QString NumberText = QStringLiteral("数值型");

} // namespace

// Any letter other than "N" and "D", an empty one included, reads as the character type.
QString PersonItemTypeText(const QString &letter)
{
    if (letter == QLatin1String("N"))
        return NumberText;
    return letter == QLatin1String("D") ? DateText : StringText;
}

// Falls back to "S" for unknown text, so an unlisted letter such as "X" comes back as "S" after a
// trip through both functions.
QString PersonItemTypeLetter(const QString &text)
{
    if (text == NumberText)
        return QStringLiteral("N");
    return text == DateText ? QStringLiteral("D") : QStringLiteral("S");
}

QString CheckPersonItemInput(const QString &itemId, const QString &itemName, bool typeChosen)
{
    if (itemId.size() != 6)
        return QStringLiteral("指标代号必须为 6 位");
    // Upper-casing first lets a lower-case id such as "f00001" pass the letter test.
    const QChar first = itemId[0].toUpper();
    if (first < 'A' || first > 'Z')
        return QStringLiteral("指标代号第一个字符必须为字符");
    if (itemName.isEmpty())
        return QStringLiteral("指标名称不能为空");
    if (!typeChosen)
        return QStringLiteral("请选择指标类型");
    return {};
}

TfrmRpTempletDesignItemsAdd::TfrmRpTempletDesignItemsAdd(TTempletDesignItemsAddPar &par, QWidget *parent)
    : TFormDlgEsc(parent), FPar(par)
{
    setWindowTitle(par.Caption);
    edtItemID = new QLineEdit(par.ItemID, this);
    edtItemID->setObjectName(QStringLiteral("edtItemID"));
    edtItemID->setMaxLength(6);
    edtItemName = new QLineEdit(this);
    edtItemName->setObjectName(QStringLiteral("edtItemName"));
    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->addItems({StringText, DateText, NumberText});
    udLen = new QSpinBox(this);
    udLen->setObjectName(QStringLiteral("udLen"));
    udLen->setRange(1, 256);
    udLen->setValue(10);
    udDecimal = new QSpinBox(this);
    udDecimal->setObjectName(QStringLiteral("udDecimal"));
    udDecimal->setRange(0, 10);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("指标代号"), edtItemID);
    form->addRow(QStringLiteral("指标名称"), edtItemName);
    form->addRow(QStringLiteral("指标类型"), cboType);
    form->addRow(QStringLiteral("指标长度"), udLen);
    lblDecimal = new QLabel(QStringLiteral("小 数 位"), this);
    form->addRow(lblDecimal, udDecimal);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    connect(buttons.OK, &QPushButton::clicked, this, [this] {
        if (CheckInput())
            accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.Layout);

    if (par.IsModify) {
        edtItemName->setText(par.ItemName);
        udLen->setValue(par.ItemLen);
        udDecimal->setValue(par.ItemDecimal);
        // The lookup ignores case but needs the whole text. Text that is not in the list gives
        // index -1, which CheckInput later refuses as no type chosen.
        cboType->setCurrentIndex(cboType->findText(par.ItemType, Qt::MatchFixedString));
        cboType->setEnabled(false); // an existing item keeps its type
    }
    // Connected after the preset values are in place, so the one explicit call below does the
    // first layout.
    connect(cboType, &QComboBox::currentIndexChanged, this, &TfrmRpTempletDesignItemsAdd::UpdateLayout);
    UpdateLayout();
    setFixedWidth(260);
}

// A date locks the length, and the decimals row shows for numbers alone. The height is fixed again
// each time because that row's coming and going changes the size the form needs.
void TfrmRpTempletDesignItemsAdd::UpdateLayout()
{
    const QString type = cboType->currentText();
    udLen->setEnabled(type != DateText);
    lblDecimal->setVisible(type == NumberText);
    udDecimal->setVisible(type == NumberText);
    adjustSize();
    setFixedHeight(sizeHint().height());
}

bool TfrmRpTempletDesignItemsAdd::CheckInput()
{
    // The record is untouched until every check has passed, so a refused OK leaves the caller's
    // values as they were.
    const QString refusal = CheckPersonItemInput(edtItemID->text(), edtItemName->text(), cboType->currentIndex() >= 0);
    if (!refusal.isEmpty()) {
        ShowMessageBox(this, refusal, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    FPar.ItemID = edtItemID->text();
    FPar.ItemName = edtItemName->text();
    FPar.ItemType = PersonItemTypeLetter(cboType->currentText());
    FPar.ItemLen = udLen->value();
    // Length and decimals are handed over whatever the type; dropping those that do not apply is
    // left to the caller.
    FPar.ItemDecimal = udDecimal->value();
    return true;
}

bool ShowRpTempletDesignItemsAdd(TTempletDesignItemsAddPar &par, QWidget *parent)
{
    TfrmRpTempletDesignItemsAdd dialog(par, parent);
    return dialog.exec() == QDialog::Accepted;
}
