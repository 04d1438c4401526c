#pragma once
// The formula editor of the formula windows and how they test a text.
#include "RpZBFormulas.h"

#include <QPlainTextEdit>

// A formula text editor: Courier New, line numbers in a gutter, comments
// green, identifiers red, numbers blue, tab width 2 with tabs kept.
// Modified follows the document; Left is emitted when the focus goes elsewhere.
class TveFormulaEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TveFormulaEdit(QWidget *parent = nullptr);

    bool Modified() const;
    void SetModified(bool modified);
    // The text, marked as not modified.
    void Load(const QString &text);
    // The selected text, or the whole text when nothing is selected.
    QString SelectedOrAll() const;

    int GutterWidth() const;
    void PaintGutter(QPaintEvent *event);

Q_SIGNALS:
    void Left();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *FGutter;
};

// Shows a parse error of text: the number and text of the failing line, a
// blank line and the message.
void ShowFormulaError(QWidget *owner, const QString &text, const QString &failingLine, const QString &message);
// Tests text with the kind's parser, errors shown; "测试通过" too when tellPassed.
bool TestFormulaShowing(QWidget *owner, TRpFormulaKind kind, const QString &text, bool tellPassed);
