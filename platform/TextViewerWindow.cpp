/*
 * Loads a text file into a read-only pane and searches in it. The constructor builds the pane, a
 * centred message label and a hidden find bar, binds the shortcuts and ends with a first load.
 * Loading yields either the text or a message saying why there is none, and whether that message
 * is empty decides which of the two widgets is visible. The find bar and the shortcuts share one
 * search, which starts at the pane's text cursor, so each hit is the starting point of the next.
 */
#include "TextViewerWindow.h"

#include "FontSubstitution.h"
#include "GbkCodec.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Logs line up their columns by character width, as the Windows fixed fonts
// did: a mono face whose Chinese characters are exactly two columns wide.
constexpr int FontPointSize = 10;
const QString FixedFace = QStringLiteral("Courier New");
constexpr int NotFoundShownMs = 4000;

// Why a file cannot be shown, or an empty text when it was read.
QString ReadText(const QString &filePath, QString &text)
{
    // The checks go from the plainest cause to the least specific, so the user reads the real
    // reason; opening can still fail after all of them have passed.
    const QFileInfo info(filePath);
    if (!info.exists())
        return QStringLiteral("文件“%1”不存在。").arg(filePath);
    if (!info.isFile())
        return QStringLiteral("“%1”不是文件，无法查看。").arg(filePath);
    if (!info.isReadable())
        return QStringLiteral("没有读取文件“%1”的权限。").arg(filePath);
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取文件“%1”。").arg(filePath);
    text = DecodeUtf8OrGbk(file.readAll());
    // A byte order mark left in would be an invisible first character of the text.
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return QString();
}

} // namespace

// The widgets are created without a parent; the layouts and setCentralWidget give them to the
// window, which then deletes them.
TTextViewerWindow::TTextViewerWindow(const QString &filePath, QWidget *parent)
    : QMainWindow(parent), FFilePath(filePath), FText(new QPlainTextEdit), FMessage(new QLabel), FFindBar(new QWidget),
      FFindEdit(new QLineEdit)
{
    setWindowTitle(filePath.isEmpty() ? QStringLiteral("文本查看") : QFileInfo(filePath).fileName());

    FText->setReadOnly(true);
    FText->setLineWrapMode(QPlainTextEdit::NoWrap);
    FText->setFont(SubstitutedFont(FixedFace, FontPointSize));
    // This has to follow setReadOnly, which puts its own interaction flags in place; the keyboard
    // flag lets the arrow keys move and select.
    FText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    FMessage->setAlignment(Qt::AlignCenter);
    FMessage->setWordWrap(true);
    FMessage->setMargin(24);

    FFindEdit->setPlaceholderText(QStringLiteral("查找内容"));
    auto *next = new QPushButton(QStringLiteral("下一个"));
    auto *previous = new QPushButton(QStringLiteral("上一个"));
    auto *close = new QToolButton;
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    auto *findLayout = new QHBoxLayout(FFindBar);
    findLayout->setContentsMargins(6, 2, 6, 2);
    findLayout->addWidget(new QLabel(QStringLiteral("查找：")));
    findLayout->addWidget(FFindEdit, 1);
    findLayout->addWidget(next);
    findLayout->addWidget(previous);
    findLayout->addWidget(close);
    FFindBar->hide();
    connect(FFindEdit, &QLineEdit::returnPressed, this, [this] { FindFromBar(false); });
    connect(next, &QPushButton::clicked, this, [this] { FindFromBar(false); });
    connect(previous, &QPushButton::clicked, this, [this] { FindFromBar(true); });
    connect(close, &QToolButton::clicked, FFindBar, &QWidget::hide);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FText, 1);
    layout->addWidget(FMessage, 1);
    layout->addWidget(FFindBar);
    setCentralWidget(central);
    statusBar()->addWidget(new QLabel(filePath));

    auto addShortcut = [this](const QKeySequence &keys, auto slot) {
        auto *action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    addShortcut(QKeySequence::Find, [this] { ShowFindBar(); });
    addShortcut(QKeySequence::FindNext, [this] { FindFromBar(false); });
    addShortcut(QKeySequence::FindPrevious, [this] { FindFromBar(true); });
    addShortcut(QKeySequence::Refresh, [this] { Reload(); });
    addShortcut(QKeySequence(Qt::Key_Escape), [this] {
        FFindBar->hide();
        FText->setFocus();
    });

    // In the middle of the screen: left to itself, the window manager put the
    // window's top where the size leaves its frame's bottom off the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // With 1024 by 768 available this gives 819 by 614; with 1920 by 1080 the limits of 900 and
    // 640 apply. The move below needs the new size, since it centres on rect().
    resize(qMin(900, screen.width() * 4 / 5), qMin(640, screen.height() * 4 / 5));
    move(screen.center() - rect().center());
    Reload();
}

// When reading fails, text is still empty, so the pane drops its old content and the message takes
// its place.
void TTextViewerWindow::Reload()
{
    QString text;
    const QString message = FFilePath.isEmpty() ? QStringLiteral("没有指定要查看的文件。") : ReadText(FFilePath, text);
    // setPlainText goes back to the top, so the old value is set again afterwards; for a file that
    // became shorter the scroll bar limits it to its new maximum.
    const int scroll = FText->verticalScrollBar()->value();
    FText->setPlainText(text);
    FText->verticalScrollBar()->setValue(scroll);
    FMessage->setText(message);
    FText->setVisible(message.isEmpty());
    FMessage->setVisible(!message.isEmpty());
}

// Upper and lower case count as equal, because no case flag is passed. A hit becomes the
// selection, and calling again moves on from there.
bool TTextViewerWindow::Find(const QString &text, bool backward)
{
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (FText->find(text, flags))
        return true;
    // Not found up to the end: wrap round from the other end.
    const QTextCursor cursor = FText->textCursor();
    FText->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
    if (FText->find(text, flags))
        return true;
    // The second search began at one end of the text; without this a failed search would lose the
    // user's place and selection.
    FText->setTextCursor(cursor);
    return false;
}

QString TTextViewerWindow::Text() const
{
    return FText->toPlainText();
}

QString TTextViewerWindow::Message() const
{
    return FMessage->text();
}

void TTextViewerWindow::ShowFindBar()
{
    FFindBar->show();
    FFindEdit->setFocus();
    FFindEdit->selectAll();
}

// With nothing to look for, the bar opens to ask for it. Otherwise the last text is used even
// while the bar is hidden, so the next and previous keys go on working after Escape.
void TTextViewerWindow::FindFromBar(bool backward)
{
    if (FFindEdit->text().isEmpty()) {
        ShowFindBar();
        return;
    }
    // The message covers the path label in the status bar until its time runs out.
    if (!Find(FFindEdit->text(), backward))
        statusBar()->showMessage(QStringLiteral("找不到“%1”。").arg(FFindEdit->text()), NotFoundShownMs);
}
