/*
 * Three small modal dialogs, each wrapped by a function that puts it on the stack, runs it and
 * copies the result into the caller's reference only after OK. The functions read the public
 * widgets once exec() has returned, so a dialog has to outlive its own closing, which the local
 * variable ensures. One dialog splits a text box into lines, one returns the checked entries of a
 * list read from the database, and one hands back a multi-line text.
 */
#include "frmRpDWDialogsUnt.h"

#include "GbkCodec.h"
#include "KoMessageBox.h"
#include "RpDWUnits.h"
#include "RpWaitCursor.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString TextFilter = QStringLiteral("文本文件(*.txt)");

} // namespace

TfrmRpDWBatAdd::TfrmRpDWBatAdd(QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("批量追加单位"));
    actImport = AddWindowAction(this, "actImport", QStringLiteral("导入"));
    actOK = AddWindowAction(this, "actOK", QStringLiteral("确定"));
    actCancel = AddWindowAction(this, "actCancel", QStringLiteral(" 取消 "));
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addAction(actImport);
    toolBar->addSeparator();
    toolBar->addActions({actOK, actCancel});
    mm = new QPlainTextEdit(this);
    mm->setObjectName(QStringLiteral("mm"));
    mm->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(mm);
    SetClientSize(360, 320);
    connect(actImport, &QAction::triggered, this, &TfrmRpDWBatAdd::Import);
    connect(actOK, &QAction::triggered, this, &QDialog::accept);
    connect(actCancel, &QAction::triggered, this, &QDialog::reject);
}

// Reads and decodes the whole file before touching the memo, so a file that cannot be opened
// leaves the typed lines as they were and only error is set. On success the memo's former content
// is replaced, not extended.
bool TfrmRpDWBatAdd::ImportFile(const QString &fileName, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取文件 %1：%2").arg(fileName, file.errorString());
        return false;
    }
    // Line ends become a bare \n and one final \n is dropped, because the memo is later split at
    // \n and would otherwise yield an empty last name. For example "A\r\nB\r\n" becomes "A\nB",
    // which gives two lines.
    QString text = DecodeUtf8OrGbk(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    mm->setPlainText(text);
    return true;
}

// A cancelled file dialog returns an empty name, which skips the import without a message.
void TfrmRpDWBatAdd::Import()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("导入"), QString(), TextFilter);
    QString error;
    if (!fileName.isEmpty() && !ImportFile(fileName, error))
        ShowError(this, error);
}

TfrmRpDWPublic::TfrmRpDWPublic(QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("公用单位"));
    auto *group = new QGroupBox(QStringLiteral("公用单位列表"), this);
    lbItem = new QListWidget(group);
    lbItem->setObjectName(QStringLiteral("lbItem"));
    lbItem->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Both actions belong to the list itself: with ActionsContextMenu they form its context menu,
    // and with WidgetShortcut Ctrl+A works only while the list has the focus.
    QAction *checkAll = new QAction(QStringLiteral("全选"), lbItem);
    checkAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    checkAll->setShortcutContext(Qt::WidgetShortcut);
    QAction *uncheckAll = new QAction(QStringLiteral("全撤"), lbItem);
    lbItem->addActions({checkAll, uncheckAll});
    connect(checkAll, &QAction::triggered, this, [this] { CheckAll(true); });
    connect(uncheckAll, &QAction::triggered, this, [this] { CheckAll(false); });
    // A click anywhere on an item toggles it once (a click on the box itself
    // has toggled it already).
    connect(lbItem, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // itemClicked carries no position, so the cursor is asked for it. Qt toggles the box by
        // itself, hence only clicks beyond 20 pixels toggle here: at x = 10 nothing is added, at x
        // = 60 the state is flipped.
        const QPoint at = lbItem->viewport()->mapFromGlobal(QCursor::pos());
        if (at.x() > 20)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    (new QVBoxLayout(group))->addWidget(lbItem);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("取消(&O)"));
    btOK = buttons.OK;
    btCancel = buttons.Cancel;
    btOK->setText(QStringLiteral("确定(&O)"));
    layout->addLayout(buttons.Layout);
    connect(btOK, &QPushButton::clicked, this, &TfrmRpDWPublic::OKClick);
    SetClientSize(320, 360);
}

// Replaces the list; earlier check marks are lost.
void TfrmRpDWPublic::SetNames(const QStringList &names)
{
    lbItem->clear();
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, lbItem);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // A list item shows a check box only once a check state has been set, so this is needed
        // even for the unchecked start.
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList TfrmRpDWPublic::CheckedNames() const
{
    QStringList names;
    for (int i = 0; i < lbItem->count(); ++i) {
        if (lbItem->item(i)->checkState() == Qt::Checked)
            names << lbItem->item(i)->text();
    }
    return names;
}

void TfrmRpDWPublic::CheckAll(bool checked)
{
    for (int i = 0; i < lbItem->count(); ++i)
        lbItem->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Keeps the dialog open while nothing is checked, so an accepted dialog has at least one name to
// return.
void TfrmRpDWPublic::OKClick()
{
    if (CheckedNames().isEmpty()) {
        ShowMessageBox(this, QStringLiteral("未选择单位"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    accept();
}

TfrmRpDWDescript::TfrmRpDWDescript(QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("备注"));
    mm = new QPlainTextEdit(this);
    mm->setObjectName(QStringLiteral("mm"));
    mm->setTabChangesFocus(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mm);
    TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("取消(&C)"));
    btOK = buttons.OK;
    btCancel = buttons.Cancel;
    btOK->setText(QStringLiteral("确定(&O)"));
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons.Layout);
    SetClientSize(380, 240);
}

// Blank lines are kept, and an empty memo gives one empty string rather than an empty list; the
// caller has to skip blanks.
bool ShowRpDWBatAdd(QWidget *parent, QStringList &lines)
{
    TfrmRpDWBatAdd dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    lines = dialog.mm->toPlainText().split(QLatin1Char('\n'));
    return true;
}

// A failed read raises before the dialog is shown and leaves names untouched.
bool ShowRpDWPublic(QWidget *parent, TDMConn &conn, const TRpDWSet &set, QStringList &names)
{
    TfrmRpDWPublic dialog(parent);
    {
        // The inner scope ends the wait cursor before exec(), which would otherwise run under it.
        TRpWaitCursor wait;
        dialog.SetNames(ReadPublicDWNames(conn, set));
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    names = dialog.CheckedNames();
    return true;
}

// text is both input and result: it fills the memo and is overwritten only on OK.
bool ShowRpDWDescript(QWidget *parent, QString &text)
{
    TfrmRpDWDescript dialog(parent);
    dialog.mm->setPlainText(text);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.mm->toPlainText();
    return true;
}
