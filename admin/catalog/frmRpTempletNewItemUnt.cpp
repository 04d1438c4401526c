/*
 * Edits one item of a table set in a dialog, either a stored one or a series of new ones. The
 * chosen type controls which extra fields show, and the code sets are read from the database when
 * the code type first needs them. OK checks the raw texts, then uniqueness in the database, and
 * only then copies the result into the caller's parameters. A changed item closes the dialog for
 * the caller to deal with; a new one goes to the caller's OnAccept while the dialog stays open, so
 * that more can follow.
 */
#include "frmRpTempletNewItemUnt.h"

#include "KoMessageBox.h"
#include "veEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The type entries and the letters they stand for.
const std::pair<const char *, const char *> kTypes[] = {
    {"字符型", "S"}, {"代码型", "C"}, {"数字型", "N"}, {"日期型", "D"}, {"备注型", "M"},
};

} // namespace

// The parameters are kept by reference and written to, so the caller's object must outlive the
// dialog.
TfrmRpTempletNewItem::TfrmRpTempletNewItem(TDMConn &conn, TRpTempletNewItemPars &pars, QWidget *parent)
    : TFormDlgEsc(parent), FConn(conn), FPars(pars)
{
    setWindowTitle(pars.Caption);
    auto edit = [this](TveEdit2 *&e, const char *name, TDataFormat format = xdfNormal) {
        e = new TveEdit2(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataFormat(format);
    };
    edit(edtItemID, "edtItemID");
    edit(edtItemName, "edtItemName");
    edit(edtItemLen, "edtItemLen", xdfInteger);
    edit(edInputMask, "edInputMask");
    edit(edInputLen, "edInputLen", xdfInteger);
    cboType = new QComboBox(this);
    // The letter is stored as the entry's data; the code compares letters and does not depend on
    // the wording shown.
    for (const auto &[name, letter] : kTypes)
        cboType->addItem(QString::fromUtf8(name), QString::fromLatin1(letter));
    cboType->setCurrentIndex(-1);
    cboCodeSet = new QComboBox(this);
    // Ticked means the item must not be empty, the reverse of what the member's name suggests; it
    // is read into NotEmpty.
    cbxAllowEmpty = new QCheckBox(QStringLiteral("不能为空"), this);
    cbxAllowEmpty->setLayoutDirection(Qt::RightToLeft); // the text left of the box
    lblInputLen = new QLabel(QStringLiteral("输入最小长度"), this);
    // Matches the unticked box by hand, since toggled fires on a change and not for the initial
    // state.
    lblInputLen->setEnabled(false);
    edInputLen->setEnabled(false);

    pnlLeng = new QWidget(this);
    auto *lengRow = new QHBoxLayout(pnlLeng);
    lengRow->setContentsMargins(0, 0, 0, 0);
    lengRow->addWidget(new QLabel(QStringLiteral("长度"), pnlLeng));
    lengRow->addWidget(edtItemLen);
    pnlLeng->hide();
    pnlCodeType = new QWidget(this);
    auto *codeRow = new QHBoxLayout(pnlCodeType);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->addWidget(new QLabel(QStringLiteral("相关代码类"), pnlCodeType));
    codeRow->addWidget(cboCodeSet, 1);
    pnlCodeType->hide();

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("指标代号"), edtItemID);
    fields->addRow(QStringLiteral("指标名称"), edtItemName);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(cboType, 1);
    typeRow->addWidget(pnlLeng);
    fields->addRow(QStringLiteral("指标类型"), typeRow);
    fields->addRow(QStringLiteral("输入掩码"), edInputMask);
    auto *emptyRow = new QHBoxLayout;
    emptyRow->addWidget(cbxAllowEmpty);
    emptyRow->addStretch();
    emptyRow->addWidget(lblInputLen);
    emptyRow->addWidget(edInputLen);
    fields->addRow(emptyRow);
    fields->addRow(pnlCodeType);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btOk = buttons.OK;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons.Layout);
    SetClientSize(364, 213);
    // Tab follows the fields as they stand, not the order they were made in.
    QWidget *const order[] = {edtItemID,     edtItemName, cboType,    edtItemLen, edInputMask,
                              cbxAllowEmpty, edInputLen,  cboCodeSet, buttons.OK, buttons.Cancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // This signal also fires when the program sets the index, so loading a stored item shows the
    // right panels.
    connect(cboType, &QComboBox::currentIndexChanged, this, &TfrmRpTempletNewItem::cboTypeChange);
    // activated fires for a choice by the user alone. Selecting the stored code set below
    // therefore does not replace the stored length with a proposed one.
    connect(cboCodeSet, &QComboBox::activated, this, &TfrmRpTempletNewItem::cboCodeSetChange);
    connect(cbxAllowEmpty, &QCheckBox::toggled, this, [this](bool on) {
        lblInputLen->setEnabled(on);
        edInputLen->setEnabled(on);
    });
    connect(btOk, &QPushButton::clicked, this, &TfrmRpTempletNewItem::btOkClick);

    // Taken before ReadTBItem replaces the item; CheckUnique needs the old ID and name to tell the
    // item from others.
    FOldID = pars.Item.ItemID;
    FOldName = pars.Item.ItemName;
    if (!pars.Modify) {
        edtItemID->setText(ProposeTBItemID(conn, pars.Item.ClassID, pars.Item.TBID));
        return;
    }
    bool found = false;
    pars.Item = ReadTBItem(conn, pars.Item.ClassID, pars.Item.TBID, pars.Item.ItemID, found);
    const TRpTempletItemInfo &item = pars.Item;
    edtItemID->setText(item.ItemID);
    edtItemName->setText(item.ItemName);
    if (item.ItemType == QLatin1String("C"))
        LoadCodeSets();
    cboType->setCurrentIndex(cboType->findData(item.ItemType));
    // The combo box was filled in the order of FCodeSets, so one index serves both. For other
    // types the list is still empty and the loop does nothing.
    for (int i = 0; i < FCodeSets.size(); ++i) {
        if (FCodeSets[i].CodeID == item.CodeID)
            cboCodeSet->setCurrentIndex(i);
    }
    // Zero stands for no length and shows as a blank field, while 12 shows as "12".
    edtItemLen->setText(item.ItemLen > 0 ? QString::number(item.ItemLen) : QString());
    edInputMask->setText(item.ItemInputMask);
    edInputLen->setText(item.ItemInputLen > 0 ? QString::number(item.ItemInputLen) : QString());
    cbxAllowEmpty->setChecked(item.NotEmpty);
}

// Hidden fields keep their contents, so going from S to D and back brings the typed length back.
// Collect leaves out what does not belong to the type.
void TfrmRpTempletNewItem::cboTypeChange()
{
    const QString letter = cboType->currentData().toString();
    pnlLeng->setVisible(letter == QLatin1String("C") || letter == QLatin1String("S") || letter == QLatin1String("N"));
    pnlCodeType->setVisible(letter == QLatin1String("C"));
    if (letter == QLatin1String("C"))
        LoadCodeSets();
}

void TfrmRpTempletNewItem::LoadCodeSets()
{
    // Called both by the constructor and by the type change; this test keeps the entries from
    // being added twice.
    if (!FCodeSets.isEmpty())
        return;
    FCodeSets = ReadCodeSets(FConn);
    for (const TRpCodeSet &set : FCodeSets)
        cboCodeSet->addItem(set.Text);
    // Qt selects the first entry added to an empty combo box, so the choice is cleared again to
    // make the user pick one.
    cboCodeSet->setCurrentIndex(-1);
}

void TfrmRpTempletNewItem::cboCodeSetChange()
{
    const int index = cboCodeSet->currentIndex();
    if (index >= 0)
        edtItemLen->setText(QString::number(ProposedCodeItemLen(FConn, FCodeSets[index].CodeID)));
}

TRpTempletItemInfo TfrmRpTempletNewItem::Collect() const
{
    // Starts from the caller's item so that fields without a control, such as ClassID and TBID,
    // are kept.
    TRpTempletItemInfo item = FPars.Item;
    item.ItemID = edtItemID->text();
    item.ItemName = edtItemName->text();
    item.ItemType = cboType->currentData().toString();
    const bool sized = item.ItemType != QLatin1String("D") && item.ItemType != QLatin1String("M");
    // A date item with "20" left in the hidden field gets length 0. A blank or non-numeric text
    // also gives 0.
    item.ItemLen = sized ? edtItemLen->text().toInt() : 0;
    // value returns a default entry for index -1, so no choice yields that entry's CodeID instead
    // of an access out of range.
    item.CodeID = item.ItemType == QLatin1String("C") ? FCodeSets.value(cboCodeSet->currentIndex()).CodeID : QString();
    item.ItemInputMask = edInputMask->text();
    item.ItemInputLen = edInputLen->text().toInt();
    item.NotEmpty = cbxAllowEmpty->isChecked();
    return item;
}

// Returns an empty text when ID and name are free. For a stored item the old values go along, so
// that keeping its own name or ID does not count as a clash.
QString TfrmRpTempletNewItem::CheckUnique(const TRpTempletItemInfo &item) const
{
    const QString idInUse = QStringLiteral("指标代号已经存在");
    const QString nameInUse = QStringLiteral("指标名称已经存在");
    if (!FPars.Modify) {
        if (TBItemIDExists(FConn, item.ClassID, item.TBID, item.ItemID))
            return idInUse;
        return TBItemNameExists(FConn, item.ClassID, item.TBID, item.ItemName) ? nameInUse : QString();
    }
    if (TBItemNameExists(FConn, item.ClassID, item.TBID, item.ItemName, FOldName))
        return nameInUse;
    return TBItemIDExists(FConn, item.ClassID, item.TBID, item.ItemID, FOldID) ? idInUse : QString();
}

void TfrmRpTempletNewItem::btOkClick()
{
    // Written back to the field so that the check, Collect and the user see the same ID: "ab1"
    // becomes "AB1".
    edtItemID->setText(edtItemID->text().toUpper());
    TRpTempletItemInput input;
    input.ItemID = edtItemID->text();
    input.ItemName = edtItemName->text();
    input.TypeText = cboType->currentText();
    input.LenText = edtItemLen->text();
    input.CodeSetText = cboCodeSet->currentText();
    input.CodeSetChosen = cboCodeSet->currentIndex() >= 0;
    input.NotEmptyChecked = cbxAllowEmpty->isChecked();
    input.InputLenText = edInputLen->text();
    // A code set can stay chosen after the type was switched away from C, so both conditions are
    // needed before its longest code is looked up.
    if (input.CodeSetChosen && cboType->currentData() == QLatin1String("C"))
        input.CodeItemMaxLen = CodeItemMaxLen(FConn, FCodeSets[cboCodeSet->currentIndex()].CodeID);
    QString refusal = CheckTBItemInput(input);
    const TRpTempletItemInfo item = Collect();
    // The database is asked about uniqueness only once the input itself has passed.
    if (refusal.isEmpty())
        refusal = CheckUnique(item);
    if (!refusal.isEmpty()) {
        ShowNotice(this, refusal);
        return;
    }
    // Set after all checks, so a refusal leaves the caller's item as it was.
    FPars.Item = item;
    if (FPars.Modify) {
        accept();
        return;
    }
    if (FPars.OnAccept && !FPars.OnAccept(item))
        return; // the caller told why; the entry stays for another try
    // Yes keeps the dialog open with a newly proposed ID and the other fields as they are, as a
    // start for the next item.
    if (ShowMessageBox(this, QStringLiteral("添加下一个指标吗?"), NoticeCaption, MB_YESNO | MB_ICONQUESTION) == IDYES)
        edtItemID->setText(ProposeTBItemID(FConn, item.ClassID, item.TBID));
    else
        accept();
}

// For new items false does not mean that nothing was added: entries already passed to OnAccept
// stay accepted when the dialog is cancelled later.
bool ShowRpTempletNewItem(TDMConn &conn, TRpTempletNewItemPars &pars, QWidget *parent)
{
    TfrmRpTempletNewItem dialog(conn, pars, parent);
    return dialog.exec() == QDialog::Accepted;
}
