/*
 * Edits a note text in which numbered marks can be inserted from two families of ten. The marks
 * live in the text itself and no counter is kept: NextNoteMark searches the current text for a
 * free one, and CheckNoteMarks searches it again for repeats before saving. Typing, pasting or
 * deleting marks by hand is therefore taken into account. The caller's text changes after a
 * successful save and not before.
 */
#include "frmRpTempletDesignNoteUnt.h"

#include "KoMessageBox.h"
#include "RpImageLists.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

// The order within each list is the order in which marks are offered. The lists are static, so the
// returned reference stays valid.
const QStringList &NoteMarks(bool numeric)
{
    static const QStringList numbers{"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩"};
    static const QStringList texts{"㈠", "㈡", "㈢", "㈣", "㈤", "㈥", "㈦", "㈧", "㈨", "㈩"};
    return numeric ? numbers : texts;
}

QString NextNoteMark(const QString &text, bool numeric)
{
    // Takes the first mark missing from the text, so gaps are filled: with ① and ③ present the
    // next is ②. When all ten are used the result is empty. The other family has no influence.
    for (const QString &mark : NoteMarks(numeric))
        if (!text.contains(mark))
            return mark;
    return {};
}

QString CheckNoteMarks(const QString &text)
{
    // Numeric marks are checked first, and the first repeated one is named: "①a①" gives "① 不能重复".
    // Gaps and order do not matter.
    for (const bool numeric : {true, false})
        for (const QString &mark : NoteMarks(numeric))
            if (text.count(mark) > 1)
                return mark + QStringLiteral(" 不能重复");
    return {};
}

TfrmRpTempletDesignNote::TfrmRpTempletDesignNote(QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("附注信息"));
    // Sizeable, unlike the other dialogs.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(300, 200);
    // QWIDGETSIZE_MAX is Qt's value for no limit, so any smaller maximum set earlier stops
    // applying.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QList<QIcon> &images = ImageListEdit();
    const auto add = [&](const char *name, const QString &caption, int image) {
        // An index outside the image list, such as the -1 used by the insert actions, gives an
        // empty icon and leaves the caption alone.
        QAction *action = toolBar->addAction(image >= 0 && image < images.size() ? images[image] : QIcon(), caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    connect(add("actInsertNumber", QStringLiteral("插入数字备注"), -1), &QAction::triggered, this,
            [this] { InsertMark(true); });
    connect(add("actInsertText", QStringLiteral("插入文本备注"), -1), &QAction::triggered, this,
            [this] { InsertMark(false); });
    connect(add("actSave", QStringLiteral("保存"), riDisk), &QAction::triggered, this, [this] {
        if (CheckInput())
            accept();
    });
    connect(add("actClose", QStringLiteral("关闭"), riExit), &QAction::triggered, this, &QDialog::reject);

    mmNote = new QPlainTextEdit(this);
    mmNote->setObjectName(QStringLiteral("mmNote"));
    mmNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(mmNote);
    resize(520, 360);
}

void TfrmRpTempletDesignNote::InsertMark(bool numeric)
{
    const QString mark = NextNoteMark(mmNote->toPlainText(), numeric);
    if (mark.isEmpty()) {
        ShowMessageBox(this,
                       numeric ? QStringLiteral("数字备注不能超过 10 个") : QStringLiteral("文本备注不能超过 10 个"),
                       NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // At the caret, leaving the clipboard alone.
    mmNote->insertPlainText(mark);
    // Returns the focus to the editor so that typing can go on right behind the mark.
    mmNote->setFocus();
}

bool TfrmRpTempletDesignNote::CheckInput()
{
    const QString refusal = CheckNoteMarks(mmNote->toPlainText());
    if (refusal.isEmpty())
        return true;
    ShowMessageBox(this, refusal, NoticeCaption, MB_OK | MB_ICONINFORMATION);
    return false;
}

bool ShowRpTempletDesignNote(TTempletDesignNotePar &par, QWidget *parent)
{
    TfrmRpTempletDesignNote dialog(parent);
    dialog.mmNote->setPlainText(par.Text);
    // The text box is a working copy; when the dialog is rejected, par.Text keeps its old value.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    par.Text = dialog.mmNote->toPlainText();
    return true;
}
