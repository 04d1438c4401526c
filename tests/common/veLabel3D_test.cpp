/*
 * Checks how TveLabel3D draws its caption and how it reacts to the mouse. The drawing test gives
 * each palette role its own pure colour, renders the label into an image and compares the bounding
 * boxes of those colours. The hover test sends enter and leave events directly and reads back
 * palette, font and cursor. The last test asserts nothing and saves a picture of the caption
 * styles.
 */
#include "veLabel3D.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The bounding box of the pixels of one colour.
QRect PixelsOf(const QImage &Image, QRgb Color)
{
    // A default QRect is null, and uniting a null rectangle with a pixel yields that pixel, so no
    // special first case is needed. If the colour never occurs, the result stays empty.
    QRect box;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixel(x, y) == Color)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(TveLabel3D, NewLabelDefaults)
{
    TveLabel3D label;
    EXPECT_EQ(label.size(), QSize(62, 16));
    EXPECT_TRUE(label.Transparent());
    EXPECT_EQ(label.CaptionStyle(), xcsRecessed);
    EXPECT_FALSE(label.CanHtmlLink());
}

TEST(TveLabel3D, RecessedCaptionHasAHighlightCopyRightAndDown)
{
    TveLabel3D label;
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Light, Qt::red);
    pal.setColor(QPalette::Dark, Qt::blue);
    label.setPalette(pal);
    QFont font = label.font();
    // PixelsOf matches colours exactly; smoothed glyph edges would be blends that it misses.
    font.setStyleStrategy(QFont::NoAntialias);
    label.setFont(font);
    label.setText(QStringLiteral("工资"));
    label.resize(60, 20);

    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    const QRect text = PixelsOf(image, qRgb(0, 0, 0));
    const QRect highlight = PixelsOf(image, qRgb(255, 0, 0));
    ASSERT_FALSE(text.isEmpty());
    // Only the bottom right corners are compared, because the caption and its copy overlap and one
    // hides parts of the other. The copy lies one pixel right and one down.
    EXPECT_EQ(highlight.bottomRight(), text.bottomRight() + QPoint(1, 1));
    EXPECT_TRUE(PixelsOf(image, qRgb(0, 0, 255)).isEmpty()) << "no shadow copy up and left";
}

// sendEvent delivers at once, so the label has already reacted when this returns and no real mouse
// pointer is involved.
void Hover(QWidget &Widget, bool Enter)
{
    if (Enter) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&Widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&Widget, &event);
    }
}

TEST(TveLabel3D, LinkLabelChangesOnHoverOnlyWhenAllowed)
{
    TveLabel3D label;
    // Taken before any hovering, as the colour the label must still have when links are off and
    // must return to after the mouse leaves.
    const QColor normal = label.palette().color(QPalette::WindowText);
    Hover(label, true);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), normal);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);

    // Without this switch the hover above changed neither colour nor cursor; with it the hot
    // colour, the underline and the hand cursor all apply.
    label.SetCanHtmlLink(true);
    label.SetHotColor(Qt::darkYellow);
    Hover(label, true);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::darkYellow));
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    Hover(label, false);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), normal);
    EXPECT_FALSE(label.font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
}

} // namespace

namespace {

TEST(TveLabel3D, LooksRight)
{
    QWidget panel;
    panel.resize(180, 110);
    const std::pair<TveCaptionStyle, const char *> styles[] = {{xcsNone, "普通 xcsNone"},
                                                               {xcsRaised, "凸起 xcsRaised"},
                                                               {xcsHeavyRaised, "重凸 xcsHeavyRaised"},
                                                               {xcsRecessed, "凹陷 xcsRecessed"},
                                                               {xcsHeavyRecessed, "重凹 xcsHeavyRecessed"}};
    int top = 4;
    for (const auto &[style, text] : styles) {
        auto *label = new TveLabel3D(&panel);
        label->SetCaptionStyle(style);
        label->setText(QString::fromUtf8(text));
        label->setGeometry(6, top, 170, 18);
        // A step of 21 leaves 3 pixels between labels 18 high. The tops are 4, 25, 46, 67 and 88,
        // so the last one ends at 106, inside the panel's 110.
        top += 21;
    }
    panel.grab().save(QDir::temp().filePath(QStringLiteral("korp-labels.png")));
}

} // namespace
