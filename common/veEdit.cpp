/*
 * Passes typed characters through a hook and format rules before QLineEdit gets them, and paints a
 * frame that follows the focus. A key press is reduced to one character, offered to OnKeyPress,
 * handed to CharTyped and finally inserted by PassChar. TveEdit2 filters in between on a copy of
 * text, selection and modified flag, which it then writes back. When focus leaves, the content is
 * checked before the base class reacts.
 */
#include "veEdit.h"

#include "TextConvert.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {

// The character a key event types, KeyNull for keys that type none.
QChar TypedChar(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyEnter;
    case Qt::Key_Backspace: return KeyBackspace;
    default: break;
    }
    const QString text = event->text();
    // Ctrl and Alt combinations count as no character, so shortcuts reach QLineEdit without
    // passing the hook or the filters.
    if (text.size() == 1 && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return text.at(0);
    return KeyNull;
}

// Qt's codes for Latin letters equal their capitals, so 'a' gives 0x41, which is Qt::Key_A.
int KeyCodeOf(QChar Key)
{
    if (Key == KeyEnter)
        return Qt::Key_Return;
    if (Key == KeyBackspace)
        return Qt::Key_Backspace;
    return Key.toUpper().unicode();
}

} // namespace

TveCustomEdit::TveCustomEdit(QWidget *parent) : QLineEdit(parent)
{
    // The frame is painted by the control itself over a frameless edit.
    setFrame(false);
    // Leaves room for the two-pixel band that DrawEditFrame paints over the edges.
    setTextMargins(2, 2, 2, 2);
}

void TveCustomEdit::keyPressEvent(QKeyEvent *event)
{
    QChar key = TypedChar(event);
    if (key == KeyNull) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The hook may replace the character, or set it to KeyNull to swallow the key.
    if (OnKeyPress)
        OnKeyPress(key);
    // The zero timer moves the focus only after this key event has been handled. An Enter
    // swallowed by the hook does not move it.
    if (key == KeyEnter && EnterAsTab)
        QTimer::singleShot(0, this, [this] { focusNextPrevChild(true); });
    if (key == KeyNull) {
        event->accept();
        return;
    }
    CharTyped(key, event);
}

void TveCustomEdit::CharTyped(QChar Key, QKeyEvent *event)
{
    PassChar(Key, event);
}

void TveCustomEdit::PassChar(QChar Key, QKeyEvent *event)
{
    // An unchanged character keeps its original event; a replaced one needs a new event carrying
    // the new code and text.
    if (Key == TypedChar(event))
        QLineEdit::keyPressEvent(event);
    else {
        QKeyEvent changed(QEvent::KeyPress, KeyCodeOf(Key), Qt::NoModifier, QString(Key));
        QLineEdit::keyPressEvent(&changed);
    }
    // Enter moving on must not also press the dialog's default button.
    if (Key == KeyEnter && EnterAsTab)
        event->accept();
}

void TveCustomEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    SetCurrentStyle(FrameStyleFocus);
}

void TveCustomEdit::focusOutEvent(QFocusEvent *event)
{
    // Runs before the base class, which emits editingFinished, so that listeners see the corrected
    // text.
    BeforeLeave();
    QLineEdit::focusOutEvent(event);
    SetCurrentStyle(FrameStyleLostFocus);
}

void TveCustomEdit::SetCurrentStyle(TFrameStyle Style)
{
    FCurrentStyle = Style;
    repaint();
}

void TveCustomEdit::SetPasswordChar(QChar Char)
{
    setEchoMode(QLineEdit::Password);
    // The character is a style matter in Qt; the rule changes nothing else.
    setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(Char.unicode()));
}

void TveCustomEdit::paintEvent(QPaintEvent *event)
{
    // The base class paints first; the frame would otherwise be covered.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    DrawEditFrame(painter, width(), height(), FCurrentStyle, palette().color(QPalette::Base), Qt::red, FrameBorders);
}

TveEdit2::TveEdit2(QWidget *parent) : TveCustomEdit(parent)
{}

void TveEdit2::SetDataFormat(TDataFormat Value)
{
    FDataFormat = Value;
    if (Value == xdfDate)
        setMaxLength(10);
}

// Fills in today only when the format is already xdfDate, so SetDataFormat must be called first.
// Passing false leaves the text alone.
void TveEdit2::SetUseDefaultDate(bool Value)
{
    FUseDefaultDate = Value;
    if (Value && FDataFormat == xdfDate) {
        setText(DateToStr(QDate::currentDate()));
        setModified(false);
    }
}

TveEditState TveEdit2::State() const
{
    TveEditState state;
    state.Text = text();
    // Without a selection selectionStart() is -1, so SelStart then carries the caret.
    state.SelStart = hasSelectedText() ? selectionStart() : cursorPosition();
    state.SelLength = hasSelectedText() ? int(selectedText().size()) : 0;
    state.Modified = isModified();
    return state;
}

// Order matters: setText resets the modified flag and moves the caret to the end, so both are
// restored after it. Equal text is not set again, which keeps the undo history.
void TveEdit2::ApplyState(const TveEditState &State)
{
    if (State.Text != text())
        setText(State.Text);
    setModified(State.Modified);
    if (State.SelLength > 0)
        setSelection(State.SelStart, State.SelLength);
    else
        setCursorPosition(State.SelStart);
}

void TveEdit2::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        TveEditState state = State();
        // When the filter declines, the key takes the normal path and QLineEdit deletes.
        if (FilterDelete(state)) {
            ApplyState(state);
            event->accept();
            return;
        }
    }
    TveCustomEdit::keyPressEvent(event);
}

void TveEdit2::CharTyped(QChar Key, QKeyEvent *event)
{
    TveEditState state = State();
    QList<QChar> posted;
    const QChar passed = FilterChar(state, Key, posted);
    // The state goes back before the character is passed on, so that it lands at the caret the
    // filter chose. Posted characters wait in the event queue and arrive after it.
    ApplyState(state);
    // Posted characters come back through this handler and pass every rule
    // again at the caret they then find.
    for (QChar ch : posted)
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, KeyCodeOf(ch), Qt::NoModifier, QString(ch)));
    if (passed == KeyNull) {
        event->accept();
        return;
    }
    PassChar(passed, event);
}

QChar TveEdit2::FilterChar(TveEditState &State, QChar Key, QList<QChar> &Posted)
{
    return FilterEditChar(FDataFormat, State, Key, Posted);
}

bool TveEdit2::FilterDelete(TveEditState &State)
{
    return FilterEditDelete(FDataFormat, State);
}

void TveEdit2::CheckOnLeave(TveEditState &State)
{
    CheckEditOnLeave(FDataFormat, State);
}

void TveEdit2::BeforeLeave()
{
    TveEditState state = State();
    CheckOnLeave(state);
    // Nothing is written back when the check changed neither text nor flag, which leaves caret and
    // selection alone.
    if (state.Text != text() || state.Modified != isModified())
        ApplyState(state);
}
