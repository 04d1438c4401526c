/*
 * Translates stored edit masks into Qt's syntax and builds on them an edit whose key, delete and
 * leave hooks use the format rules only while no mask is set. The panel keeps its caption, close
 * button and size grip as flags, and whatever changes those flags or its size ends in Relayout,
 * which places the children and repaints. The wizard bar adjusts its base class in when Next acts
 * and when it finishes.
 */
#include "KoStdCtrls.h"

#include "TextConvert.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSizeGrip>
#include <QToolButton>

QString KoMaskToInputMask(const QString &mask)
{
    if (mask.isEmpty())
        return QString();
    const QStringList fields = mask.split(QLatin1Char(';'));
    const QString body = fields.first();
    // The third field gives the blank character, "_" when it is missing or empty. The second field
    // is not read.
    const QString blank = fields.size() > 2 && !fields.at(2).isEmpty() ? fields.at(2).left(1) : QStringLiteral("_");
    // Characters Qt reads as mask characters are written escaped when they stand for themselves.
    static const QString qtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
    auto literal = [](QChar ch) { return qtMeta.contains(ch) ? QStringLiteral("\\") + ch : QString(ch); };
    // "!99/99/0000;1;_" becomes "00/00/9999;_": the "!" goes, the digit codes swap and the slashes
    // pass through as literals.
    QString result;
    for (int i = 0; i < body.size(); ++i) {
        const QChar ch = body.at(i);
        switch (ch.unicode()) {
        case u'L': result += u'A'; break;
        case u'l': result += u'a'; break;
        case u'A': result += u'N'; break;
        case u'a': result += u'n'; break;
        case u'C': result += u'X'; break;
        case u'c': result += u'x'; break;
        // The digit codes cross over because Qt's 9 demands a digit while its 0 merely permits
        // one.
        case u'0': result += u'9'; break;
        case u'9': result += u'0'; break;
        case u'#': result += u'#'; break;
        case u'!': break; // the old trimming switch has no counterpart
        case u'_': result += u' '; break;
        case u'>': result += u'>'; break;
        case u'<':
            // "<>": no case conversion from here on
            if (i + 1 < body.size() && body.at(i + 1) == u'>') {
                // Both characters are consumed here; a ">" left for the next pass would switch
                // upper-casing on.
                result += u'!';
                ++i;
            } else {
                result += u'<';
            }
            break;
        case u'\\':
            // The escaped character skips the switch, so "\L" stays a literal L. A backslash at
            // the very end adds nothing.
            if (i + 1 < body.size())
                result += literal(body.at(++i));
            break;
        default: result += literal(ch); break;
        }
    }
    return result + u';' + blank;
}

TKoEdit::TKoEdit(QWidget *parent) : TveEdit2(parent)
{}

void TKoEdit::SetKoDataFormat(TEditDataFormat Value)
{
    // The format is kept even under a mask, and the hooks start using it once the mask is emptied.
    FFormat = Value;
    if (HasMask())
        return;
    if (Value == edfDate)
        setMaxLength(10);
    else if (Value == edfDateYYYYMM)
        setMaxLength(7);
}

void TKoEdit::SetEditMask(const QString &Mask)
{
    // HasMask looks at this stored text, not at Qt's converted mask, so both are set together.
    FEditMask = Mask;
    setInputMask(KoMaskToInputMask(Mask));
}

bool TKoEdit::IsMaskComplete() const
{
    // An empty text counts as complete too. Otherwise Qt decides, by the input mask and any
    // validator on the edit.
    return !HasMask() || text().isEmpty() || hasAcceptableInput();
}

int TKoEdit::AsInteger() const
{
    // Text that is no integer reads as 0; IsIntegerText tells that apart from a typed 0.
    return StrToIntDef(text(), 0);
}

bool TKoEdit::IsFloatText() const
{
    double value = 0;
    return TryStrToFloat(text(), value);
}

bool TKoEdit::IsIntegerText() const
{
    int32_t value = 0;
    return TryStrToInt(text(), value);
}

QChar TKoEdit::FilterChar(TveEditState &State, QChar Key, QList<QChar> &Posted)
{
    // Under a mask the key goes on unchanged, and Qt's own mask handling decides whether it fits.
    return HasMask() ? Key : FilterKoEditChar(FFormat, State, Key, Posted);
}

bool TKoEdit::FilterDelete(TveEditState &State)
{
    return !HasMask() && FilterKoEditDelete(FFormat, State);
}

void TKoEdit::CheckOnLeave(TveEditState &State)
{
    if (!HasMask())
        CheckKoEditOnLeave(FFormat, State);
}

TKoFormPanel::TKoFormPanel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setMouseTracking(true);
    FBody = new QWidget(this);
    FCloseButton = new QToolButton(this);
    FCloseButton->setText(QStringLiteral("×"));
    FCloseButton->setAutoRaise(true);
    FCloseButton->setToolTip(QStringLiteral("关闭"));
    FCloseButton->hide();
    connect(FCloseButton, &QToolButton::clicked, this, &TKoFormPanel::CloseByButton);
    FSizeGrip = new QSizeGrip(this);
    FSizeGrip->hide();
    // Comes last because it dereferences all three children.
    Relayout();
}

void TKoFormPanel::SetCanSizeable(bool Value)
{
    FCanSizeable = Value;
    Relayout();
}

void TKoFormPanel::SetShowCaption(bool Value)
{
    FShowCaption = Value;
    Relayout();
}

void TKoFormPanel::SetShowCloseButton(bool Value)
{
    FShowCloseButton = Value;
    Relayout();
}

void TKoFormPanel::SetCaptionHeight(int Value)
{
    FCaptionHeight = Value;
    Relayout();
}

void TKoFormPanel::SetCaption(const QString &Text)
{
    FCaption = Text;
    update();
}

void TKoFormPanel::CloseByButton()
{
    // Starts as true, so the panel closes when no handler is set. It is only hidden, not
    // destroyed, and can be shown again.
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(canClose);
    if (canClose)
        hide();
}

// The strip is computed whether or not the caption is shown, so callers test FShowCaption
// themselves.
QRect TKoFormPanel::CaptionRect() const
{
    const QRect inner = contentsRect();
    return QRect(inner.left(), inner.top(), inner.width(), FCaptionHeight);
}

void TKoFormPanel::Relayout()
{
    QRect inner = contentsRect();
    if (FShowCaption)
        inner.setTop(inner.top() + FCaptionHeight);
    FBody->setGeometry(inner);
    const QRect caption = CaptionRect();
    // A square two pixels smaller than the caption is high. With height 16 and a caption ending at
    // x = 200 it starts at 185 and covers 14 pixels, up to 198.
    FCloseButton->setGeometry(caption.right() - FCaptionHeight + 1, caption.top() + 1, FCaptionHeight - 2,
                              FCaptionHeight - 2);
    FCloseButton->setVisible(FShowCaption && FShowCloseButton);
    FCloseButton->raise();
    FSizeGrip->setVisible(FCanSizeable);
    // The grip sits in the corner of the whole panel, over the body, and therefore has to be
    // raised above it.
    FSizeGrip->move(width() - FSizeGrip->sizeHint().width(), height() - FSizeGrip->sizeHint().height());
    FSizeGrip->raise();
    update();
}

void TKoFormPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!FShowCaption)
        return;
    QPainter painter(this);
    const QRect caption = CaptionRect();
    QLinearGradient gradient(caption.topLeft(), caption.topRight());
    gradient.setColorAt(0, palette().color(QPalette::Active, QPalette::Highlight));
    gradient.setColorAt(1, palette().color(QPalette::Active, QPalette::Highlight).lighter(160));
    painter.fillRect(caption, gradient);
    painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    // The text stops one caption height short of the right edge, which keeps it clear of the close
    // button.
    painter.drawText(caption.adjusted(3, 0, -FCaptionHeight, 0), Qt::AlignVCenter | Qt::AlignLeft, FCaption);
}

void TKoFormPanel::mousePressEvent(QMouseEvent *event)
{
    FDragging = FShowCaption && event->button() == Qt::LeftButton && CaptionRect().contains(event->pos());
    // The global pointer position minus the position in the parent: the parent's own offset
    // cancels out when the move subtracts it again. Pressed at 500 with the panel at 100 this
    // holds 400, so a pointer at 530 puts the panel at 130.
    FDragFrom = event->globalPosition().toPoint() - pos();
    QFrame::mousePressEvent(event);
}

void TKoFormPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (FDragging)
        move(event->globalPosition().toPoint() - FDragFrom);
    QFrame::mouseMoveEvent(event);
}

void TKoFormPanel::mouseReleaseEvent(QMouseEvent *event)
{
    FDragging = false;
    QFrame::mouseReleaseEvent(event);
}

void TKoFormPanel::enterEvent(QEnterEvent *event)
{
    // The second test skips a caption that is already up, leaving its frame and layout alone.
    // Sizing is switched together with the caption here and on leaving, which overrides the value
    // given to SetCanSizeable.
    if (AutoShowCaption && !FShowCaption) {
        setFrameShadow(QFrame::Plain);
        FShowCaption = FCanSizeable = true;
        Relayout();
    }
    QFrame::enterEvent(event);
}

void TKoFormPanel::leaveEvent(QEvent *event)
{
    if (AutoShowCaption && FShowCaption) {
        setFrameShadow(QFrame::Raised);
        FShowCaption = FCanSizeable = false;
        Relayout();
    }
    QFrame::leaveEvent(event);
}

void TKoFormPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The children have no layout manager, so they are placed by hand after each resize. Relayout
    // does not resize the panel itself and cannot call this again.
    Relayout();
}

TKoWizard::TKoWizard(QWidget *parent) : TveWizard2(parent, false)
{}

bool TKoWizard::NextDefault() const
{
    return btnNext->isDefault();
}

void TKoWizard::SetNextDefault(bool Value)
{
    btnNext->setDefault(Value);
}

void TKoWizard::NextClick()
{
    // Without a page control the click is swallowed before the base class sees it.
    if (PageControl())
        TveWizard2::NextClick();
}

bool TKoWizard::FinishesOnNext(int Index) const
{
    return FinishMode() || IsLastPage(Index);
}
