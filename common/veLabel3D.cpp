/*
 * Paints a label's caption with optional raised or recessed edges and, when FCanHtmlLink is set,
 * makes it look like a link under the mouse. QLabel supplies text, alignment and wrapping, while
 * paintEvent does all the drawing. The hover handlers change palette, font and cursor, and
 * painting picks the colour and font up from there.
 */
#include "veLabel3D.h"

#include "FontSubstitution.h"

#include <QPainter>

TveLabel3D::TveLabel3D(QWidget *parent) : QLabel(parent)
{
    setAutoFillBackground(false);
    setFont(SubstitutedFont(QStringLiteral("宋体"), 9));
    resize(62, 16);
    // Kept so that leaveEvent has a colour to return to even if SetNormalColor is never called.
    FNormalColor = palette().color(QPalette::WindowText);
}

void TveLabel3D::SetCaptionStyle(TveCaptionStyle Value)
{
    if (Value == FCaptionStyle)
        return;
    FCaptionStyle = Value;
    update();
}

void TveLabel3D::SetNormalColor(const QColor &Value)
{
    FNormalColor = Value;
    SetFontColor(Value);
}

void TveLabel3D::SetFontColor(const QColor &Color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Color);
    setPalette(pal);
}

void TveLabel3D::SetUnderline(bool On)
{
    QFont f = font();
    f.setUnderline(On);
    setFont(f);
}

void TveLabel3D::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    int flags = int(alignment()) | Qt::TextExpandTabs;
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    const QString caption = text().left(256);

    QColor highlight = palette().color(QPalette::Light);
    QColor shadow = palette().color(QPalette::Dark);
    // Swapping the colours turns the same offsets from raised into recessed, as if the light came
    // from the other side.
    if (FCaptionStyle == xcsRecessed || FCaptionStyle == xcsHeavyRecessed)
        std::swap(highlight, shadow);

    // The plain styles draw one offset copy and the heavy ones two: xcsRecessed has only a light
    // copy at lower right, xcsHeavyRecessed adds a dark one at upper left.
    if (FCaptionStyle == xcsHeavyRaised || FCaptionStyle == xcsRecessed || FCaptionStyle == xcsHeavyRecessed) {
        painter.setPen(shadow);
        painter.drawText(area.translated(1, 1), flags, caption);
    }
    if (FCaptionStyle == xcsRaised || FCaptionStyle == xcsHeavyRaised || FCaptionStyle == xcsHeavyRecessed) {
        painter.setPen(highlight);
        painter.drawText(area.translated(-1, -1), flags, caption);
    }
    painter.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                               : palette().color(QPalette::Disabled, QPalette::WindowText));
    // The caption itself comes last, so it covers the offset copies and leaves just their edges
    // visible.
    painter.drawText(area, flags, caption);
}

void TveLabel3D::enterEvent(QEnterEvent *event)
{
    if (FCanHtmlLink) {
        SetFontColor(FHotColor);
        SetUnderline(true);
        setCursor(Qt::PointingHandCursor);
    }
    QLabel::enterEvent(event);
}

void TveLabel3D::leaveEvent(QEvent *event)
{
    if (FCanHtmlLink) {
        unsetCursor();
        // FNormalColor is used rather than the palette, which holds the hot colour by now.
        SetFontColor(FNormalColor);
        SetUnderline(false);
    }
    QLabel::leaveEvent(event);
}
