/*
 * Provides a plain-text formula editor with a line-number gutter and C-like colouring, plus the
 * message boxes for formula tests. The highlighter works block by block and passes an open comment
 * on through the block state. The gutter is a child widget in the margin left of the viewport; it
 * hands its painting back to the editor, whose signals and resize events keep it in step with the
 * text. TestFormulaShowing runs a test and routes a failure to ShowFormulaError.
 */
#include "RpFormulaEditor.h"

#include "KoMessageBox.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocumentFragment>

namespace {

// C-like colouring: numbers blue, identifiers red, comments green (also over
// several lines).
class TFormulaHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        // \w covers only ASCII here, so the Chinese range is named again for an identifier's later
        // characters.
        static const QRegularExpression kWords(QStringLiteral("[A-Za-z_\\x{4e00}-\\x{9fff}][\\w\\x{4e00}-\\x{9fff}]*"));
        static const QRegularExpression kNumbers(QStringLiteral("\\b\\d+(\\.\\d+)?\\b"));
        // A later format replaces an earlier one, so comments come last and cover the words and
        // numbers inside them.
        Colour(text, kWords, Qt::red);
        Colour(text, kNumbers, Qt::blue);
        QTextCharFormat comment;
        comment.setForeground(Qt::darkGreen);
        // start is where the open comment begins in this block, or -1 outside one; a comment
        // carried over begins at 0. With an opening mark at 2 and the closing one at 7, 7 + 2 - 2
        // = 7 characters are coloured and the search goes on at 9.
        qsizetype start = previousBlockState() == kInComment ? 0 : -1;
        setCurrentBlockState(0);
        for (qsizetype at = 0; at < text.size();) {
            if (start >= 0) {
                const qsizetype end = text.indexOf(QLatin1String("*/"), at);
                if (end < 0) {
                    setFormat(start, text.size() - start, comment);
                    setCurrentBlockState(kInComment);
                    return;
                }
                setFormat(start, end + 2 - start, comment);
                at = end + 2;
                start = -1;
                continue;
            }
            const qsizetype line = text.indexOf(QLatin1String("//"), at);
            const qsizetype block = text.indexOf(QLatin1String("/*"), at);
            if (line >= 0 && (block < 0 || line < block)) {
                setFormat(line, text.size() - line, comment);
                return;
            }
            if (block < 0)
                return;
            start = block;
            // Going on behind the opening mark keeps its star from also counting as part of a
            // closing one.
            at = block + 2;
        }
        // Reached with a comment open when the block is empty or ends right after the opening
        // mark; without this the next block would not know it is inside a comment.
        if (start >= 0) {
            setFormat(start, text.size() - start, comment);
            setCurrentBlockState(kInComment);
        }
    }

private:
    static constexpr int kInComment = 1;
    void Colour(const QString &text, const QRegularExpression &pattern, const QColor &colour)
    {
        for (auto match = pattern.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            setFormat(found.capturedStart(), found.capturedLength(), colour);
        }
    }
};

class TGutter : public QWidget
{
public:
    explicit TGutter(TveFormulaEdit *editor) : QWidget(editor), FEditor(editor) {}
    QSize sizeHint() const override { return {FEditor->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent *event) override { FEditor->PaintGutter(event); }

private:
    TveFormulaEdit *FEditor;
};

} // namespace

TveFormulaEdit::TveFormulaEdit(QWidget *parent) : QPlainTextEdit(parent), FGutter(new TGutter(this))
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    setFont(font);
    // The tab width is measured in the current font, so the font has to be set before.
    setTabStopDistance(2 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    new TFormulaHighlighter(document());
    const auto fitGutter = [this] { setViewportMargins(GutterWidth(), 0, 0, 0); };
    connect(this, &QPlainTextEdit::blockCountChanged, this, fitGutter);
    // A nonzero dy means the text scrolled, and the gutter's pixels move along; otherwise just the
    // strip beside the changed area is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy)
            FGutter->scroll(0, dy);
        else
            FGutter->update(0, rect.y(), FGutter->width(), rect.height());
    });
    fitGutter();
}

bool TveFormulaEdit::Modified() const
{
    return document()->isModified();
}

void TveFormulaEdit::SetModified(bool modified)
{
    document()->setModified(modified);
}

void TveFormulaEdit::Load(const QString &text)
{
    setPlainText(text);
    SetModified(false);
}

QString TveFormulaEdit::SelectedOrAll() const
{
    // The selection holds paragraph separators where the text has line breaks.
    const QString selected = textCursor().selection().toPlainText();
    return selected.isEmpty() ? toPlainText() : selected;
}

int TveFormulaEdit::GutterWidth() const
{
    const int digits = QString::number(std::max(1, blockCount())).size();
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(2, digits);
}

void TveFormulaEdit::PaintGutter(QPaintEvent *event)
{
    QPainter painter(FGutter);
    painter.fillRect(event->rect(), QColor(0xF0, 0xF0, 0xF0));
    painter.setPen(Qt::darkGray);
    QTextBlock block = firstVisibleBlock();
    // contentOffset turns the block's place into viewport coordinates, which fit the gutter
    // because both have their top edge at the same height.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible())
            painter.drawText(0, top, FGutter->width() - 4, height, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top += height;
    }
}

void TveFormulaEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A popup of the editor's own (its menu) does not leave it.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT Left();
}

void TveFormulaEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    // Changed viewport margins resize the viewport, which also arrives here, so the gutter widens
    // when the line count gains a digit.
    FGutter->setGeometry(area.left(), area.top(), GutterWidth(), area.height());
}

void ShowFormulaError(QWidget *owner, const QString &text, const QString &failingLine, const QString &message)
{
    const int line = FormulaLineNumber(text, failingLine);
    // Without a line number the failing line stands alone. It is filled in last, so a "%1" within
    // it is not replaced.
    const QString where = line > 0 ? QStringLiteral("第 %1 行：%2").arg(line).arg(failingLine) : failingLine;
    ShowMessageBox(owner, where + QStringLiteral("\n\n") + message, ErrorCaption, MB_OK | MB_ICONERROR);
}

bool TestFormulaShowing(QWidget *owner, TRpFormulaKind kind, const QString &text, bool tellPassed)
{
    // The callback holds text by reference, so it may run only while TestFormula is running.
    const bool passed = TestFormula(kind, text, [owner, &text](const QString &failingLine, const QString &message) {
        ShowFormulaError(owner, text, failingLine, message);
    });
    if (passed && tellPassed)
        ShowMessageBox(owner, QStringLiteral("测试通过"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    return passed;
}
