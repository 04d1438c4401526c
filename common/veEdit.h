#pragma once

#include "veDraw_Lib.h"
#include "veEditModel.h"

#include <QLineEdit>
#include <functional>

// The system's single-line edit: a flat frame that follows the focus, and
// Enter moving on to the next control as Tab does.
class TveCustomEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TveCustomEdit(QWidget *parent = nullptr);

    TFrameStyle FrameStyleFocus = fsButtonDown;
    TFrameStyle FrameStyleLostFocus = fsGroove;
    TSides FrameBorders = AllSides;
    bool EnterAsTab = true;

    // The form's key-press handler: runs first for every typed character and
    // may change it, or swallow it by setting it to KeyNull.
    std::function<void(QChar &Key)> OnKeyPress;

    TFrameStyle CurrentFrameStyle() const { return FCurrentStyle; }

    // Shows every character of the text as Char, as a password box does.
    void SetPasswordChar(QChar Char);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // A typed character after the form has seen it; the base inserts it.
    virtual void CharTyped(QChar Key, QKeyEvent *event);
    // Hands a character on to the line edit as a key of its own.
    void PassChar(QChar Key, QKeyEvent *event);
    // The check made when the focus leaves, before the frame changes.
    virtual void BeforeLeave() {}

private:
    void SetCurrentStyle(TFrameStyle Style);

    TFrameStyle FCurrentStyle = fsGroove;
};

// The edit with a data format: keystrokes filtered while typing, the text
// checked or completed when the focus leaves.
class TveEdit2 : public TveCustomEdit
{
    Q_OBJECT

public:
    explicit TveEdit2(QWidget *parent = nullptr);

    TDataFormat DataFormat() const { return FDataFormat; }
    void SetDataFormat(TDataFormat Value);

    bool UseDefaultDate() const { return FUseDefaultDate; }
    void SetUseDefaultDate(bool Value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void CharTyped(QChar Key, QKeyEvent *event) override;
    void BeforeLeave() override;

    // The rules of the data format; an edit with other formats replaces them.
    virtual QChar FilterChar(TveEditState &State, QChar Key, QList<QChar> &Posted);
    virtual bool FilterDelete(TveEditState &State);
    virtual void CheckOnLeave(TveEditState &State);

    TveEditState State() const;
    void ApplyState(const TveEditState &State);

private:
    TDataFormat FDataFormat = xdfNormal;
    bool FUseDefaultDate = false;
};
