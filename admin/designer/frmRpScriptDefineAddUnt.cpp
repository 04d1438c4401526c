/*
 * Edits the header of one script variable and refuses values that do not fit. The constructor
 * fills the form from the variable, or proposes an id for a new one, and TypeChanged shows the
 * rows that suit the type. On OK, CheckInput gathers the texts into a header, runs
 * CheckScriptVarHeader and then CheckScriptVarDuplicates, and writes the variable only when both
 * pass. The two checks are free functions that work on plain values and need no form.
 */
#include "frmRpScriptDefineAddUnt.h"

#include "KoDBClasses.h"
#include "KoMessageBox.h"
#include "KoStrUtils.h"
#include "RpTBItems.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Type texts in the order of the type list, with their letters.
const QStringList &TypeTexts()
{
    // The position in this list is also the position of the type's letter in TypeLetters and the
    // index in cboType; all three must change together.
    static const QStringList texts{"字符型", "代码型", "数字型", "日期型", "备注型"};
    return texts;
}
const QString TypeLetters = QStringLiteral("SCNDM");

// Maps by position: "数字型" has index 2 and gives "N". A text not in the list, the empty one
// included, gives an empty letter.
QString TypeLetter(const QString &text)
{
    const int index = TypeTexts().indexOf(text);
    return index < 0 ? QString() : QString(TypeLetters[index]);
}

// The code sets whose codes are the organisation's units, departments and jobs.
bool IsOrganisationSet(const QString &codeSetId)
{
    return codeSetId == QLatin1String("N") || codeSetId == QLatin1String("M") || codeSetId == QLatin1String("G");
}

} // namespace

// Goes by the last place in the list, not by the highest id. It is a proposal only; the duplicate
// check on OK still decides.
QString ProposeScriptVarID(const TKoFields &fields)
{
    if (fields.Count() == 0)
        return QStringLiteral("_0001");
    return TKoStrUtils::IncCode(fields.GetField(fields.Count() - 1)->FieldID, 1);
}

// Also normalises h: the id is upper-cased at once and an empty decimal text of a number becomes
// "0", and both changes remain when a later test refuses. "_ab12" becomes "_AB12" and passes the
// id tests, while "_ab1" is refused for having 4 characters.
QString CheckScriptVarHeader(TScriptVarHeader &h, int longestCode)
{
    h.ItemID = h.ItemID.toUpper();
    if (h.ItemID.size() != 5)
        return QStringLiteral("指标代号必须为5位");
    if (!h.ItemID.startsWith('_'))
        return QStringLiteral("指标第一位必须为字符\"_\"");
    // The code set's text is its id, given only when one is chosen.
    QString refusal = CheckItemTypeInput({h.ItemName, h.TypeText, h.LenText, h.CodeSetID, !h.CodeSetID.isEmpty()});
    if (!refusal.isEmpty())
        return refusal;
    const TRpItemKind kind = ItemKindOf(h.TypeText);
    if (kind == TRpItemKind::Number && h.DecimalText.isEmpty())
        h.DecimalText = QStringLiteral("0");
    int length = 0;
    if (kind != TRpItemKind::Other) {
        bool isNumberText = false;
        h.LenText.toDouble(&isNumberText);
        // toInt gives 0 for a text that is a number but no whole one, so "12.5" passes the number
        // test and is then refused as not greater than zero.
        length = h.LenText.toInt();
        if (!isNumberText)
            refusal = QStringLiteral("指标长度 必须为(0...9)的数字");
        else if (length <= 0)
            refusal = QStringLiteral("指标长度 必须大于 零");
    }
    // The field must hold the longest code of its set: with longestCode 4 a length of 3 is refused
    // and 4 accepted.
    if (kind == TRpItemKind::Code && length < longestCode)
        refusal = QStringLiteral("长度太小，不够存放该代码类型的数据");
    return refusal;
}

// A new variable has its id tested first, then its name; a modified one has the name tested first,
// then the id, each only when changed. Fields must be set, and Field too for a modification, where
// it must still hold the old values.
QString CheckScriptVarDuplicates(const TRpScriptDefineAddPars &pars, const QString &itemId, const QString &itemName)
{
    const QString oldId = pars.IsModify ? pars.Field->FieldID : QString();
    const QString oldName = pars.IsModify ? pars.Field->FieldName : QString();
    // Another variable than the one modified.
    const auto taken = [&](const TKoField *found) {
        // The entry being modified is recognised by its old id and not by its address, since the
        // caller may pass a copy of the list's entry as Field.
        return found && !(pars.IsModify && found->FieldID.compare(oldId, Qt::CaseInsensitive) == 0);
    };
    // Compared without regard to case, so altering only the case of an id or name does not count
    // as a change.
    const bool idChanged = !pars.IsModify || itemId.compare(oldId, Qt::CaseInsensitive) != 0;
    const bool nameChanged = !pars.IsModify || itemName.compare(oldName, Qt::CaseInsensitive) != 0;
    const QString idTaken = QStringLiteral("指标代号已经存在"), nameTaken = QStringLiteral("指标名称已经存在");
    if (!pars.IsModify && taken(pars.Fields->FieldByID(itemId)))
        return idTaken;
    if (nameChanged && taken(pars.Fields->FieldByName(itemName)))
        return nameTaken;
    if (idChanged && taken(pars.Fields->FieldByID(itemId)))
        return idTaken;
    return {};
}

// Keeps references to conn and pars, so both must outlive the dialog. Field and Fields must be set
// before it is built.
TfrmRpScriptDefineAdd::TfrmRpScriptDefineAdd(TDMConn &conn, TRpScriptDefineAddPars &pars, QWidget *parent)
    : TFormDlgEsc(parent), FConn(conn), FPars(pars)
{
    setWindowTitle(pars.Caption);
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // Enter moves on, as in every header of the system
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        return e;
    };
    edtItemID = edit("edtItemID");
    edtItemName = edit("edtItemName");
    edtItemLen = edit("edtItemLen");
    edtItemDecimal = edit("edtItemDecimal");
    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->addItems(TypeTexts());
    // Filling a combo box selects its first entry; this undoes it, so the type text stays empty
    // until a type is picked.
    cboType->setCurrentIndex(-1);
    cboCodeSet = new QComboBox(this);
    cboCodeSet->setObjectName(QStringLiteral("cboCodeSet"));

    // A panel holds one field; its row shows or hides with the type.
    const auto panel = [this](const char *name, QWidget *field) {
        auto *p = new QWidget(this);
        p->setObjectName(QLatin1String(name));
        auto *row = new QHBoxLayout(p);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(field);
        return p;
    };
    pnlLeng = panel("pnlLeng", edtItemLen);
    pnlNumberType = panel("pnlNumberType", edtItemDecimal);
    pnlCodeType = panel("pnlCodeType", cboCodeSet);

    FForm = new QFormLayout;
    FForm->addRow(QStringLiteral("指标代号"), edtItemID);
    FForm->addRow(QStringLiteral("指标名称"), edtItemName);
    FForm->addRow(QStringLiteral("指标类型"), cboType);
    FForm->addRow(QStringLiteral("长　　度"), pnlLeng);
    FForm->addRow(QStringLiteral("小 数 位"), pnlNumberType);
    FForm->addRow(QStringLiteral("相关代码类"), pnlCodeType);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    connect(buttons.OK, &QPushButton::clicked, this, [this] {
        if (CheckInput())
            accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(FForm);
    layout->addStretch();
    layout->addLayout(buttons.Layout);
    SetClientSize(300, 230);

    const TKoField &field = *pars.Field;
    if (pars.IsModify) {
        edtItemID->setText(field.FieldID);
        edtItemName->setText(field.FieldName);
        // The letter's position is the index in cboType. An empty letter needs its own test below,
        // because indexOf finds an empty string at 0 and would select the first type.
        const int type = TypeLetters.indexOf(field.FieldType.toUpper());
        if (!field.FieldType.isEmpty() && type >= 0)
            cboType->setCurrentIndex(type);
        if (field.IsCodeType()) {
            // The sets have to be in the list before the variable's own can be looked up by the id
            // kept as item data.
            LoadCodeSets();
            for (int i = 0; i < cboCodeSet->count(); ++i)
                if (cboCodeSet->itemData(i).toString() == field.CodeId)
                    cboCodeSet->setCurrentIndex(i);
        }
        edtItemLen->setText(QString::number(field.FieldLen));
        edtItemDecimal->setText(QString::number(field.FieldDecimal));
    } else {
        edtItemID->setText(ProposeScriptVarID(*pars.Fields));
    }
    // Called by hand because the signal is connected only afterwards; it brings the rows in line
    // with the type set above.
    TypeChanged();
    connect(cboType, &QComboBox::currentIndexChanged, this, &TfrmRpScriptDefineAdd::TypeChanged);
    // activated reports choices of the user alone, so preselecting a set in code does not
    // overwrite the stored length.
    connect(cboCodeSet, &QComboBox::activated, this, &TfrmRpScriptDefineAdd::CodeSetChanged);
}

void TfrmRpScriptDefineAdd::TypeChanged()
{
    const TRpItemKind kind = ItemKindOf(cboType->currentText());
    FForm->setRowVisible(pnlLeng, kind != TRpItemKind::Other);
    FForm->setRowVisible(pnlNumberType, kind == TRpItemKind::Number);
    FForm->setRowVisible(pnlCodeType, kind == TRpItemKind::Code);
    // The code sets are read from the database only once a code type is shown, and not again while
    // the list has entries.
    if (kind == TRpItemKind::Code && cboCodeSet->count() == 0)
        LoadCodeSets();
}

void TfrmRpScriptDefineAdd::LoadCodeSets()
{
    cboCodeSet->clear();
    for (const TRpCodeSet &set : ReadCodeSets(FConn))
        cboCodeSet->addItem(set.Text, set.CodeID);
    // Adding to an empty combo box selects the first entry; clearing that leaves the choice to the
    // user.
    cboCodeSet->setCurrentIndex(-1);
}

QString TfrmRpScriptDefineAdd::CodeSetID() const
{
    return cboCodeSet->currentIndex() < 0 ? QString() : cboCodeSet->currentData().toString();
}

// Proposes a length for the chosen set: 30 for the organisation sets, else the longest code plus
// 2, so codes of up to 4 characters give 6.
void TfrmRpScriptDefineAdd::CodeSetChanged()
{
    const QString id = CodeSetID();
    edtItemLen->setText(IsOrganisationSet(id) ? QStringLiteral("30") : QString::number(CodeItemMaxLen(FConn, id) + 2));
}

bool TfrmRpScriptDefineAdd::CheckInput()
{
    const bool code = ItemKindOf(cboType->currentText()) == TRpItemKind::Code;
    TScriptVarHeader header{edtItemID->text(),  edtItemName->text(),    cboType->currentText(),
                            edtItemLen->text(), edtItemDecimal->text(), code ? CodeSetID() : QString()};
    // Without a chosen code set there is nothing to measure, and the database is not asked.
    const int longest = code && !header.CodeSetID.isEmpty() ? CodeItemMaxLen(FConn, header.CodeSetID) : 0;
    QString refusal = CheckScriptVarHeader(header, longest);
    // The normalised id and decimals go back into the edits even after a refusal, so the user sees
    // the values that were checked.
    edtItemID->setText(header.ItemID);
    edtItemDecimal->setText(header.DecimalText);
    if (refusal.isEmpty())
        refusal = CheckScriptVarDuplicates(FPars, header.ItemID, header.ItemName);
    if (!refusal.isEmpty()) {
        ShowMessageBox(this, refusal, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const QString letter = TypeLetter(header.TypeText);
    // Reached only when every check has passed; until then the variable keeps its old values,
    // which the duplicate check compares against.
    TKoField &field = *FPars.Field;
    field.FieldID = header.ItemID;
    field.FieldName = header.ItemName;
    field.FieldType = letter;
    // Dates and memos carry no length and only numbers carry decimals; texts left in hidden edits
    // are dropped here.
    field.FieldLen = letter == QLatin1String("D") || letter == QLatin1String("M") ? 0 : header.LenText.toInt();
    field.FieldDecimal = letter == QLatin1String("N") ? header.DecimalText.toInt() : 0;
    // Empty for any type but code, so changing a code variable to another type also removes its
    // code set.
    field.CodeId = header.CodeSetID;
    return true;
}

bool ShowRpScriptDefineAdd(TDMConn &conn, TRpScriptDefineAddPars &pars, QWidget *parent)
{
    TfrmRpScriptDefineAdd dialog(conn, pars, parent);
    return dialog.exec() == QDialog::Accepted;
}
