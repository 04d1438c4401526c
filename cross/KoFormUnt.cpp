/*
 * Lets a window close on a bare Esc if its flag is set, and gives modal dialogs a fixed size and
 * one centring on first show. Key presses not used here go on to the base class.
 */
#include "KoFormUnt.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace RpCross {

TKoForm::TKoForm(QWidget *parent) : TFormBase(parent)
{}

void TKoForm::keyPressEvent(QKeyEvent *event)
{
    // Esc with a modifier held does not close the window.
    if (FCloseFormWhenESC && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    TFormBase::keyPressEvent(event);
}

TSRModalForm::TSRModalForm(QWidget *parent) : TKoForm(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint);
    setModal(true);
}

void TSRModalForm::SetClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void TSRModalForm::showEvent(QShowEvent *event)
{
    TKoForm::showEvent(event);
    if (FCentred)
        return;
    // A dialog that is hidden and shown again keeps the place the user moved it to.
    FCentred = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace RpCross
