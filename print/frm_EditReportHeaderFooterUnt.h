#pragma once
// The block editor: one title or footer text in a larger box, with its
// font and the report's macros to insert.

#include "veHeaderFooter.h"

#include <QDialog>
#include <functional>

class QMenu;
class QPlainTextEdit;

// Asks for a font in the font dialog; false when cancelled.
bool ChooseReportFont(QWidget *parent, TveReportFont &font);
// A menu of the macro names ("-" parts them with a line); picking one inserts
// "&" + the name at the caret of the text box target gives (none: nothing).
QMenu *MacroMenu(QWidget *parent, const QStringList &macroNames, const std::function<QPlainTextEdit *()> &target);

class Tfrm_EditReportHeaderFooter : public QDialog
{
public:
    Tfrm_EditReportHeaderFooter(const QStringList &macroNames, QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    TveReportFont Font;
    void SetBlock(const QString &text, const TveReportFont &font);
};
