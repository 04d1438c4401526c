/*
 * Gives the program's windows their common look, placement and Esc handling through three levels
 * of inheritance. TFormBase swallows Esc, TFormDlg adds a fixed size and centring, and TFormDlgEsc
 * catches Esc before it reaches TFormBase and rejects. The two free functions build a dialog's
 * button row and register window actions.
 */
#include "frmBaseUnt.h"

#include "FontSubstitution.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

TFormBase::TFormBase(QWidget *parent) : QDialog(parent)
{
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // The Windows font of height -12: 12-pixel characters, 9 points.
    setFont(SubstitutedPixelFont(QStringLiteral("宋体"), 12));
}

void TFormBase::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on a plain Esc, so the key is accepted here and goes no further.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A form that closes right after a message box (清除完毕！, then gone) closes
// before the window manager has handed the keyboard back to it from the box,
// and no window of the program was left active: its owner takes it.
void TFormBase::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    const QWidget *active = QApplication::activeWindow();
    // A spontaneous hide comes from the window system, such as minimising, and must not move the
    // focus. If another window is already active, it keeps its place.
    if (!event->spontaneous() && parentWidget() && (!active || active == this))
        parentWidget()->window()->activateWindow();
}

TFormDlg::TFormDlg(QWidget *parent) : TFormBase(parent)
{
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}

void TFormDlg::SetClientSize(int Width, int Height)
{
    setFixedSize(Width, Height);
}

void TFormDlg::showEvent(QShowEvent *event)
{
    // Centred on the first show only, so a dialog hidden and shown again stays where it was moved.
    if (!FCentred) {
        FCentred = true;
        if (QScreen *screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            // A 290 by 136 dialog on a free area of 1920 by 1040 at the origin goes to (959 - 145,
            // 519 - 68), that is (814, 451).
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    TFormBase::showEvent(event);
}

TFormDlgEsc::TFormDlgEsc(QWidget *parent) : TFormDlg(parent)
{}

void TFormDlgEsc::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // Must be handled before the base call, since TFormBase would swallow the key.
        reject();
        return;
    }
    TFormDlg::keyPressEvent(event);
}

// The buttons belong to the dialog, but the layout has no parent yet: the caller must add it to
// the dialog's own layout.
TDialogButtonRow MakeDialogButtonRow(QDialog *dialog, const QString &cancelText)
{
    TDialogButtonRow row{new QHBoxLayout, new QPushButton(QStringLiteral("确定"), dialog),
                         new QPushButton(cancelText, dialog)};
    row.OK->setDefault(true);
    row.Layout->addStretch();
    row.Layout->addWidget(row.OK);
    row.Layout->addWidget(row.Cancel);
    QObject::connect(row.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

QAction *AddWindowAction(QWidget *window, const char *name, const QString &caption, const QKeySequence &key)
{
    auto *action = new QAction(caption, window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    window->addAction(action);
    return action;
}
