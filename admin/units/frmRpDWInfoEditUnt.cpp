/*
 * Builds a form at run time from the item definitions of one table set, fills it with a unit's
 * stored values and writes them back together. Definitions, controls and value lists run in
 * parallel: position i means the same item in FItems, FControls and the lists from
 * ReadDWInfoValues and Values(), and each control carries i in its "item" property. Memos and
 * codes keep their real value in a widget property, since the visible text is only a caption or a
 * code with its name. An event filter on the edits opens and hides one shared code picker, whose
 * choice goes to FTarget.
 */
#include "frmRpDWInfoEditUnt.h"

#include "ColorText.h"
#include "DMConnUnt.h"
#include "IniFile.h"
#include "KoMessageBox.h"
#include "KoPopupTree.h"
#include "KoStdCtrls.h"
#include "PublicVar_Lib.h"
#include "RpAdminMessages.h"
#include "RpDWInfoTable.h"
#include "RpDWUnits.h"
#include "frmRpMulEditUnt.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kDesignedWidth = 680, kDesignedHeight = 300;
const char *const CodeProperty = "code";
const char *const MemoProperty = "memo";

// The background of code edits: KoZncfg.ini [ProcessSys] CodeFieldColor.
QColor CodeFieldColor()
{
    // A missing or unreadable setting falls back to the built-in colour. The setting is read again
    // for each code edit that is built.
    QColor color;
    const QString text = IniFile(TvePublicVar::GetConfigFile())
                             .ReadString(QStringLiteral("ProcessSys"), QStringLiteral("CodeFieldColor"), QString());
    if (!StringToColor(text, color))
        StringToColor(QStringLiteral("$00DDF0FA"), color);
    return color;
}

} // namespace

// With no items the constructor returns before creating a single control, so a caller must look at
// ItemCount() before showing the form. Otherwise the order matters: the table is synchronised
// before values are read, and the controls exist before LoadValues fills them.
TfrmRpDWInfoEdit::TfrmRpDWInfoEdit(TDMConn &conn, const TRpDWInfoEditPars &pars, QWidget *parent)
    : TFormBase(parent), FConn(conn), FPars(pars)
{
    setWindowTitle(pars.Caption.isEmpty() ? QStringLiteral("单位信息") : pars.Caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    FItems.LoadFromDB(pars.ClassID, pars.TBID, conn);
    if (FItems.Count() == 0)
        return;
    // The table follows the items; values it would lose are kept (declined).
    SyncDWInfoTable(conn, pars.ClassID, pars.TBID, [](const QString &) { return false; });

    auto *heading = new QLabel(QStringLiteral("录入单位信息"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    SBMain = new QScrollArea(this);
    SBMain->setObjectName(QStringLiteral("SBMain"));
    SBMain->setFrameShape(QFrame::NoFrame);
    SBMain->setWidgetResizable(false);
    auto *row = new QHBoxLayout;
    row->addStretch();
    btOK = new QPushButton(QStringLiteral("确定"), this);
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("取消"), this);
    row->addWidget(btOK);
    row->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(line);
    layout->addWidget(SBMain, 1);
    layout->addLayout(row);
    connect(btOK, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { OKClick(); }); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Made before the edits, because their event filter moves, opens and hides it. It is a child
    // of the form, not of the scroll area, so it can extend beyond the scrolled page.
    PopupTree = new TKoStdOrgPopupTree(this);
    PopupTree->setObjectName(QStringLiteral("PopupTree"));
    PopupTree->SetAdoConnection(&conn);
    PopupTree->SetCanSizeable(true);
    PopupTree->SetCaptionHeight(16);
    PopupTree->OrgQueries().JobCodeID = QStringLiteral("J");
    PopupTree->resize(260, 180);
    PopupTree->hide();
    PopupTree->OnCodeItemSelected = [this](const QString &, const QString &code, const QString &name, QTreeWidgetItem *,
                                           TKoPopupOption) {
        if (!FTarget)
            return;
        SetCode(FTarget, code, name);
        FTarget->setFocus();
    };

    BuildControls();
    LoadValues();
    resize(kDesignedWidth, DWInfoFormHeight(FItems.Count(), kDesignedHeight));
}

// Lays the items out in two columns, even indexes left and odd ones right, and appends exactly one
// control per item so that FControls keeps the numbering of FItems.
void TfrmRpDWInfoEdit::BuildControls()
{
    auto *page = new QWidget;
    const int count = FItems.Count();
    for (int i = 0; i < count; ++i) {
        const TRpTBField &item = FItems.GetItem(i);
        // Integer division puts two items on each 30 pixel row: item 3 gets top 1 * 30 + 20 = 50
        // and, being odd, the right column with its label at 332 and its control at 474.
        const int top = (i / 2) * 30 + 20;
        const bool left = i % 2 == 0;
        auto *label = new QLabel(item.ItemName, page);
        label->setObjectName(QStringLiteral("autolbl") + item.ItemID);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(left ? 10 : 332, top, 132, 20);
        QWidget *control = nullptr;
        if (item.IsMemoType()) {
            auto *button = new QPushButton(QStringLiteral("备注..."), page);
            button->setObjectName(QStringLiteral("autobtn") + item.ItemID);
            button->setGeometry(left ? 152 : 474, top - 1, 170, 23);
            connect(button, &QPushButton::clicked, this, [this, button] { EditMemo(button); });
            control = button;
        } else {
            control = BuildEdit(item, page);
            control->setGeometry(left ? 152 : 474, top, 170, 20);
        }
        control->setProperty("item", i);
        FControls.append(control);
    }
    // The scroll area does not resize its page, so the size is set here from the rows, rounded up:
    // 5 items take 3 rows and 3 * 30 + 30 = 120 pixels. setWidget then takes ownership of the
    // page.
    page->resize(650, ((count + 1) / 2) * 30 + 30);
    SBMain->setWidget(page);
}

// Sets up an edit by item type. The event filter goes on every edit, not just code edits, because
// entering a plain edit must also close an open picker.
TKoEdit *TfrmRpDWInfoEdit::BuildEdit(const TRpTBField &item, QWidget *parent)
{
    auto *edit = new TKoEdit(parent);
    edit->setObjectName(QStringLiteral("autoedt") + item.ItemID);
    if (item.IsCodeType()) {
        // eventFilter decides what Enter does in a code edit, so EnterAsTab is off here.
        edit->EnterAsTab = false;
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, CodeFieldColor());
        edit->setPalette(palette);
    } else if (item.IsDateType()) {
        edit->SetKoDataFormat(edfDate);
    } else {
        edit->SetEditMask(item.ItemInputMask);
        edit->SetKoDataFormat(item.IsNumberType() ? edfNumber : edfNormal);
        // The length limit applies only without an input mask and with a positive ItemLen;
        // otherwise no limit is set here.
        if ((item.IsStringType() || item.IsNumberType()) && item.ItemLen > 0 && item.ItemInputMask.isEmpty())
            edit->setMaxLength(item.ItemLen);
    }
    edit->installEventFilter(this);
    return edit;
}

// The modified flag is cleared after filling, since eventFilter treats a modified code edit as
// search text that the user typed.
void TfrmRpDWInfoEdit::LoadValues()
{
    const QStringList values = ReadDWInfoValues(FConn, FPars, FItems);
    for (int i = 0; i < FControls.size(); ++i) {
        const TRpTBField &item = FItems.GetItem(i);
        if (auto *button = qobject_cast<QPushButton *>(FControls[i])) {
            button->setProperty(MemoProperty, values[i]);
            button->setToolTip(values[i]);
        } else if (auto *edit = qobject_cast<TKoEdit *>(FControls[i])) {
            if (item.IsCodeType()) {
                bool found = false;
                // A code without a known name is still kept and shown by itself, so saving does
                // not lose it.
                const QString name = CodeItemName(FConn, item.CodeID, values[i], &found);
                SetCode(edit, values[i], found ? name : QString());
            } else {
                edit->setText(values[i]);
            }
            edit->setModified(false);
        }
    }
}

// Text typed into a code edit does not appear here until an entry is picked; until then the
// previous code is returned. The final cast relies on BuildControls creating nothing but buttons
// and TKoEdits.
QStringList TfrmRpDWInfoEdit::Values() const
{
    QStringList values;
    for (QWidget *control : FControls) {
        if (auto *button = qobject_cast<QPushButton *>(control))
            values << button->property(MemoProperty).toString();
        else if (IsCodeEdit(control))
            values << control->property(CodeProperty).toString();
        else
            values << static_cast<TKoEdit *>(control)->text();
    }
    return values;
}

bool TfrmRpDWInfoEdit::IsCodeEdit(const QObject *control) const
{
    const int index = control->property("item").toInt();
    return qobject_cast<const TKoEdit *>(control) && index < FItems.Count() && FItems.GetItem(index).IsCodeType();
}

// The only place that changes a code, so property, tooltip and text stay in step. Code "01" with
// name "A" shows "01 A", without a name "01", and an empty code clears the text whatever the name.
void TfrmRpDWInfoEdit::SetCode(TKoEdit *edit, const QString &code, const QString &name)
{
    edit->setProperty(CodeProperty, code);
    edit->setToolTip(code);
    edit->setText(code.isEmpty() ? QString() : name.isEmpty() ? code : code + u' ' + name);
    edit->setModified(false);
}

// Checks the edits in form order and stops at the first refusal, before anything is written. Memo
// buttons are not checked. If saving fails the form stays open with the input intact.
void TfrmRpDWInfoEdit::OKClick()
{
    const QStringList values = Values();
    for (int i = 0; i < FControls.size(); ++i) {
        auto *edit = qobject_cast<TKoEdit *>(FControls[i]);
        if (!edit)
            continue;
        QString message = CheckDWInfoValue(FItems.GetItem(i), values[i]);
        // The mask is examined only when the value itself passed, so one message is shown per
        // attempt.
        if (message.isEmpty() && !edit->IsMaskComplete())
            message = FItems.GetItem(i).ItemName + QStringLiteral("：") + KoMaskInvalidText;
        if (!message.isEmpty()) {
            ShowMessageBox(this, message, NoticeCaption, MB_OK | MB_ICONINFORMATION);
            edit->setFocus();
            return;
        }
    }
    if (!SaveDWInfoValues(FConn, FPars, FItems, values)) {
        ShowRefusedChange(this, QStringLiteral("单位信息没有保存"));
        return;
    }
    accept();
}

// Changes only the button's property; the database is written by OKClick.
void TfrmRpDWInfoEdit::EditMemo(QPushButton *button)
{
    QString text = button->property(MemoProperty).toString();
    if (!ShowRpMulEdit(text, this))
        return;
    button->setProperty(MemoProperty, text);
    button->setToolTip(text);
}

// FTarget is set before Popup so that a selection reaches this edit. Filter mode searches for the
// typed text, tree mode starts from the stored code.
void TfrmRpDWInfoEdit::OpenPicker(TKoEdit *edit, bool filter)
{
    const TRpTBField &item = FItems.GetItem(edit->property("item").toInt());
    // The picker is a child of the form, so the edit's position is converted from the scrolled
    // page to form coordinates.
    const QPoint at = edit->mapTo(this, QPoint(0, 0));
    PopupTree->move(DWInfoPickerPos(at, edit->size(), PopupTree->size(), size()));
    PopupTree->raise();
    FTarget = edit;
    if (filter)
        PopupTree->Popup(item.CodeID, edit->text().trimmed(), true, kpoFilter);
    else
        PopupTree->Popup(item.CodeID, edit->property(CodeProperty).toString(), true, kpoTree);
}

bool TfrmRpDWInfoEdit::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<TKoEdit *>(watched);
    if (!edit)
        return TFormBase::eventFilter(watched, event);
    const bool code = IsCodeEdit(edit);
    // True only for text the user entered: SetCode clears the modified flag, so a displayed "01 A"
    // never counts as a search.
    const bool typed = edit->isModified() && !edit->text().trimmed().isEmpty();
    switch (event->type()) {
    case QEvent::FocusIn:
        FTarget = edit;
        PopupTree->hide();
        break;
    case QEvent::MouseButtonPress:
        RunShowingErrors(this, [&] {
            if (code)
                OpenPicker(edit, false);
            else
                PopupTree->hide();
        });
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (!code || (key != Qt::Key_Return && key != Qt::Key_Enter))
            break;
        // Typed text opens the filtered picker and moves the focus there if it is shown; otherwise
        // Enter goes to the next control. Returning true keeps Enter from reaching the dialog,
        // where it would press the default OK button.
        if (typed) {
            RunShowingErrors(this, [&] { OpenPicker(edit, true); });
            if (PopupTree->isVisible())
                PopupTree->Edit->setFocus();
        } else {
            focusNextChild();
        }
        return true;
    }
    case QEvent::FocusOut:
        if (!code)
            break;
        // An emptied edit drops its code, typed text starts a search, and otherwise the picker
        // closes unless the focus has just moved into it, which must not hide it under the user.
        if (edit->text().trimmed().isEmpty())
            SetCode(edit, QString(), QString());
        else if (typed)
            RunShowingErrors(this, [&] { OpenPicker(edit, true); });
        else if (!PopupTree->isAncestorOf(QApplication::focusWidget()))
            PopupTree->hide();
        break;
    default: break;
    }
    return TFormBase::eventFilter(watched, event);
}

// A click on the bare form closes the picker as well.
void TfrmRpDWInfoEdit::mousePressEvent(QMouseEvent *event)
{
    PopupTree->hide();
    TFormBase::mousePressEvent(event);
}

// Tests ItemCount() before moving or running the form, as a form without items has no controls.
bool ShowRpDWInfoEditor(TDMConn &conn, const TRpDWInfoEditPars &pars, QWidget *parent)
{
    TfrmRpDWInfoEdit form(conn, pars, parent);
    if (form.ItemCount() == 0) {
        if (pars.ShowMsg)
            ShowMessageBox(parent, QStringLiteral("无单位信息指标"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Subtracting the form's own centre gives its top left corner: on a 1920 x 1040 area a 680 x
    // 300 form goes to (959 - 339, 519 - 149) = (620, 370).
    if (const QScreen *screen = QApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    return form.exec() == QDialog::Accepted;
}
