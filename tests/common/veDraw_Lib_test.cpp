/*
 * Draws frames on a small image and checks single pixels together with the rectangle returned for
 * the remaining inside. A Canvas starts out in one paper colour, so a pixel still in that colour
 * was not drawn on. Expected frame colours come from the application palette or are passed in by
 * the test.
 */
#include "veDraw_Lib.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

const QRgb Paper = QColor(Qt::green).rgb();

struct Canvas
{
    QImage image;
    // Declared after image so that it is destroyed first: a painter must not outlive the device it
    // paints on.
    QPainter painter;

    Canvas(int Width, int Height) : image(Width, Height, QImage::Format_RGB32)
    {
        image.fill(Paper);
        painter.begin(&image);
    }

    QRgb At(int X, int Y)
    {
        // Ends painting so that the pixel is read from a finished image, then starts again for
        // further drawing. Pen, brush and other painter settings are back at their defaults
        // afterwards.
        painter.end();
        const QRgb c = image.pixel(X, Y);
        painter.begin(&image);
        return c;
    }
};

QRgb Role(QPalette::ColorRole R)
{
    return QGuiApplication::palette().color(R).rgb();
}

TEST(veDraw_Lib, NoneReturnsTheRectangleUnchanged)
{
    Canvas c(20, 10);
    EXPECT_EQ(Draw3DFrame(c.painter, QRect(0, 0, 20, 10), fsNone, AllSides), QRect(0, 0, 20, 10));
    EXPECT_EQ(c.At(0, 0), Paper);
}

TEST(veDraw_Lib, TwoRingStylesShrinkByTwoOnDrawnSides)
{
    for (TFrameStyle style : {fsButtonDown, fsButtonUp, fsRaised, fsLowered}) {
        Canvas c(20, 10);
        // Two pixels go only from the drawn sides: left and top move to 2, so 20 x 10 becomes 18 x
        // 8 and the right and bottom edges stay in place.
        EXPECT_EQ(Draw3DFrame(c.painter, QRect(0, 0, 20, 10), style, TSides(sdLeft | sdTop)), QRect(2, 2, 18, 8));
    }
    Canvas c(20, 10);
    // With four sides the loss is two pixels at either end: 20 - 4 = 16 and 10 - 4 = 6.
    EXPECT_EQ(Draw3DFrame(c.painter, QRect(0, 0, 20, 10), fsButtonDown, AllSides), QRect(2, 2, 16, 6));
    EXPECT_EQ(c.At(0, 0), Role(QPalette::ButtonText));
    EXPECT_EQ(c.At(1, 1), Role(QPalette::Dark));
    EXPECT_EQ(c.At(2, 2), Paper);
}

TEST(veDraw_Lib, SidesExcludeTheirEndPoints)
{
    Canvas c(10, 10);
    // A single ring, so right and bottom cost one pixel each. They take the second colour, blue.
    EXPECT_EQ(DrawSides(c.painter, QRect(0, 0, 10, 10), Qt::red, Qt::blue, TSides(sdRight | sdBottom)),
              QRect(0, 0, 9, 9));
    EXPECT_EQ(c.At(9, 0), QColor(Qt::blue).rgb());
    EXPECT_EQ(c.At(0, 9), QColor(Qt::blue).rgb());
    EXPECT_EQ(c.At(8, 8), Paper);
}

TEST(veDraw_Lib, FlatEditFrameWithBottomOnly)
{
    Canvas c(30, 12);
    // The line colour appears only on the requested bottom side. The rest of the two-pixel border
    // is filled with the background, and drawing stops at x = 2 and 27 and at y = 2 and 9.
    DrawEditFrame(c.painter, 30, 12, fsFlat, Qt::white, Qt::red, sdBottom);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(c.At(x, 11), QColor(Qt::red).rgb()) << x;
    EXPECT_EQ(c.At(0, 0), QColor(Qt::white).rgb());
    EXPECT_EQ(c.At(29, 5), QColor(Qt::white).rgb());
    EXPECT_EQ(c.At(1, 10), QColor(Qt::white).rgb());
    EXPECT_EQ(c.At(2, 2), Paper);
    EXPECT_EQ(c.At(27, 9), Paper);
}

TEST(veDraw_Lib, GrooveCornersAndInside)
{
    Canvas c(10, 10);
    // A groove is two rings with swapped colours: the outer one has F at left and top and S at
    // right and bottom, the inner one the reverse. Corners shared by two sides show which side
    // wins, for example (9, 0) belongs to the right side and is S.
    const QRgb F = Role(QPalette::Dark), S = Role(QPalette::Light);
    EXPECT_EQ(Draw3DFrame(c.painter, QRect(0, 0, 10, 10), fsGroove, AllSides), QRect(2, 2, 6, 6));
    EXPECT_EQ(c.At(0, 0), F);
    EXPECT_EQ(c.At(9, 0), S);
    EXPECT_EQ(c.At(0, 9), S);
    EXPECT_EQ(c.At(1, 1), S);
    EXPECT_EQ(c.At(8, 1), F);
    EXPECT_EQ(c.At(9, 9), S);
    EXPECT_EQ(c.At(2, 2), Paper);
}

TEST(veDraw_Lib, GrooveCornerWithoutTheRightSide)
{
    Canvas c(10, 10);
    const QRgb F = Role(QPalette::Dark), S = Role(QPalette::Light);
    // Where a neighbouring side is missing, the lines run on to the edge of the rectangle instead
    // of leaving the corner pixel to it.
    Draw3DFrame(c.painter, QRect(0, 0, 10, 10), fsGroove, TSides(sdTop | sdBottom));
    EXPECT_EQ(c.At(9, 0), F); // top drawn, right not
    EXPECT_EQ(c.At(0, 1), S); // top drawn, left not
    EXPECT_EQ(c.At(9, 8), F); // bottom drawn, right not
}

} // namespace
