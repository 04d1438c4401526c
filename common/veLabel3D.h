#pragma once

#include <QColor>
#include <QLabel>

enum TveCaptionStyle { xcsNone, xcsRaised, xcsHeavyRaised, xcsRecessed, xcsHeavyRecessed };

// A label whose caption can be drawn raised or recessed, and that can act as
// a link: hot colour, underline and hand cursor while the mouse is over it.
class TveLabel3D : public QLabel
{
    Q_OBJECT

public:
    explicit TveLabel3D(QWidget *parent = nullptr);

    TveCaptionStyle CaptionStyle() const { return FCaptionStyle; }
    void SetCaptionStyle(TveCaptionStyle Value);

    bool CanHtmlLink() const { return FCanHtmlLink; }
    void SetCanHtmlLink(bool Value) { FCanHtmlLink = Value; }

    QColor NormalColor() const { return FNormalColor; }
    void SetNormalColor(const QColor &Value);

    QColor HotColor() const { return FHotColor; }
    void SetHotColor(const QColor &Value) { FHotColor = Value; }

    // A label is transparent unless told otherwise; opaque, it first fills
    // its client area with its colour.
    bool Transparent() const { return !autoFillBackground(); }
    void SetTransparent(bool Value) { setAutoFillBackground(!Value); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void SetFontColor(const QColor &Color);
    void SetUnderline(bool On);

    TveCaptionStyle FCaptionStyle = xcsRecessed;
    bool FCanHtmlLink = false;
    QColor FNormalColor;
    QColor FHotColor = Qt::blue;
};
