/*
 * Lets the user edit one title or footer text together with its font. SetBlock loads both, the
 * font button and the macro menu change them in place, and the save and close buttons only set the
 * dialog result. The caller reads Memo1 and Font afterwards and must heed that result, since Font
 * may have changed even when the dialog was rejected.
 */
#include "frm_EditReportHeaderFooterUnt.h"

#include "FontDialog.h"
#include "FontSubstitution.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

bool ChooseReportFont(QWidget *parent, TveReportFont &font)
{
    TFontChoice choice;
    choice.Name = font.Name;
    choice.Size = font.Size;
    choice.Bold = font.Bold;
    choice.Italic = font.Italic;
    choice.Underline = font.Underline;
    choice.StrikeOut = font.StrikeOut;
    if (!ChooseFont(parent, choice, false))
        return false;
    font.Name = choice.Name;
    // Rounds to whole points, so 10.5 becomes 11; a size below 1 keeps the old one. The colour is
    // not part of the choice and stays as it was.
    font.Size = choice.Size >= 1 ? int(choice.Size + 0.5) : font.Size;
    font.Bold = choice.Bold;
    font.Italic = choice.Italic;
    font.Underline = choice.Underline;
    font.StrikeOut = choice.StrikeOut;
    return true;
}

QMenu *MacroMenu(QWidget *parent, const QStringList &macroNames, const std::function<QPlainTextEdit *()> &target)
{
    auto *menu = new QMenu(parent);
    for (const QString &name : macroNames) {
        if (name == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        // target is asked at the time of the pick, not when the menu is built, so a window with
        // several text boxes can name the current one.
        QObject::connect(menu->addAction(name), &QAction::triggered, parent, [target, name] {
            if (QPlainTextEdit *block = target()) {
                block->insertPlainText(QLatin1Char('&') + name);
                block->setFocus();
            }
        });
    }
    return menu;
}

Tfrm_EditReportHeaderFooter::Tfrm_EditReportHeaderFooter(const QStringList &macroNames, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("编辑"));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    const auto tool = [this, tools](const char *name, const QString &caption) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setAutoRaise(true);
        // Without focus of its own a button leaves the caret and selection in Memo1, where a macro
        // is to go.
        button->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(button);
        return button;
    };
    QToolButton *add = tool("sbAdd", QStringLiteral("添加"));
    add->setMenu(MacroMenu(this, macroNames, [this] { return Memo1; }));
    add->setPopupMode(QToolButton::InstantPopup);
    connect(tool("SpeedButton2", QStringLiteral("字体")), &QToolButton::clicked, this, [this] {
        if (ChooseReportFont(this, Font))
            SetBlock(Memo1->toPlainText(), Font);
    });
    connect(tool("SpeedButton3", QStringLiteral("保存")), &QToolButton::clicked, this, &QDialog::accept);
    connect(tool("SpeedButton4", QStringLiteral("关闭")), &QToolButton::clicked, this, &QDialog::reject);
    tools->addStretch();
    layout->addLayout(tools);
    layout->addWidget(Memo1, 1);
    resize(480, 320);
}

void Tfrm_EditReportHeaderFooter::SetBlock(const QString &text, const TveReportFont &font)
{
    Font = font;
    Memo1->setPlainText(text);
    // The substitute serves the display only; Font keeps the requested name.
    QFont shown = SubstitutedFont(font.Name, font.Size);
    shown.setBold(font.Bold);
    shown.setItalic(font.Italic);
    Memo1->setFont(shown);
}
