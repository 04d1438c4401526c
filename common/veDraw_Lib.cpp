/*
 * Paints borders as filled one-pixel strips and returns the rectangle left inside, so frames nest
 * by passing one result to the next call. Draw3DFrame turns a style into palette colours and draws
 * a single ring, a pair of rings or an etched double line. DrawEditFrame first blanks the border
 * band and then draws the style over it.
 */
#include "veDraw_Lib.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace {

// The Windows system colours the frames are defined in, from the palette.
struct SystemColors
{
    QColor BtnShadow, BtnHighlight, BtnText, Light3D, DkShadow3D, WindowFrame;

    // The palette is read on each construction, so a changed palette shows at the next painting.
    SystemColors()
    {
        const QPalette palette = QGuiApplication::palette();
        BtnShadow = palette.color(QPalette::Dark);
        BtnHighlight = palette.color(QPalette::Light);
        BtnText = palette.color(QPalette::ButtonText);
        Light3D = palette.color(QPalette::Midlight);
        DkShadow3D = palette.color(QPalette::Shadow);
        WindowFrame = palette.color(QPalette::WindowText);
    }
};

void SetPixel(QPainter &Canvas, int X, int Y, const QColor &Color)
{
    Canvas.fillRect(X, Y, 1, 1, Color);
}

// Index 0 colours left and top, index 1 right and bottom. With all sides, a 10 by 10 rectangle at
// (0, 0) leaves 6 by 6 at (2, 2).
QRect DrawRingPair(QPainter &Canvas, const QRect &Rect, const QColor (&Outer)[2], const QColor (&Inner)[2],
                   TSides Borders)
{
    const QRect inside = DrawRings(Canvas, Rect, Outer[0], Outer[1], Borders, 1);
    return DrawRings(Canvas, inside, Inner[0], Inner[1], Borders, 1);
}

// Groove and bump: two interleaved single lines with hand-set corner pixels.
QRect DrawEtched(QPainter &Canvas, const QRect &Rect, const QColor &F, const QColor &S, TSides Borders)
{
    // R and B are exclusive. QRect::right() and bottom() would each give one less, hence the sums.
    const int L = Rect.left(), T = Rect.top(), R = Rect.left() + Rect.width(), B = Rect.top() + Rect.height();
    const bool left = Borders & sdLeft, top = Borders & sdTop, right = Borders & sdRight, bottom = Borders & sdBottom;
    // The two frames below are shifted by one pixel and miss some end pixels. With L = T = 0 and R
    // = B = 10, F covers 0 to 8 and S covers 1 to 9, so (9, 0) and (0, 9) are set here. The later
    // cases extend lines that end at a side without a border.
    if (right)
        SetPixel(Canvas, R - 1, T, S);
    else if (top)
        SetPixel(Canvas, R - 1, T, F);
    if (bottom)
        SetPixel(Canvas, L, B - 1, S);
    else if (left)
        SetPixel(Canvas, L, B - 1, F);
    if (top && !left)
        SetPixel(Canvas, L, T + 1, S);
    if (left && !top)
        SetPixel(Canvas, L + 1, T, S);
    if (bottom && !right)
        SetPixel(Canvas, R - 1, B - 2, F);
    if (right && !bottom)
        SetPixel(Canvas, R - 2, B - 1, F);
    DrawSides(Canvas, QRect(L + 1, T + 1, R - L - 1, B - T - 1), S, S, Borders);
    // F must come second: the frames cross at (1, 8) and (8, 1) in that example, and F has to win
    // there.
    DrawSides(Canvas, QRect(L, T, R - L - 1, B - T - 1), F, F, Borders);
    const int innerL = left ? L + 2 : L, innerT = top ? T + 2 : T;
    const int innerR = right ? R - 2 : R, innerB = bottom ? B - 2 : B;
    return QRect(innerL, innerT, innerR - innerL, innerB - innerT);
}

} // namespace

QRect DrawSides(QPainter &Canvas, const QRect &Rect, const QColor &Color1, const QColor &Color2, TSides Borders)
{
    int L = Rect.left(), T = Rect.top(), R = Rect.left() + Rect.width(), B = Rect.top() + Rect.height();
    if (Borders & sdLeft)
        Canvas.fillRect(L, T, 1, B - T, Color1);
    if (Borders & sdTop)
        Canvas.fillRect(L, T, R - L, 1, Color1);
    // Right and bottom are painted after left and top, so Color2 takes the top right and bottom
    // left corner pixels.
    if (Borders & sdRight)
        Canvas.fillRect(R - 1, T, 1, B - T, Color2);
    if (Borders & sdBottom)
        Canvas.fillRect(L, B - 1, R - L, 1, Color2);
    // Only drawn sides shrink the result: left and top alone turn 10 by 10 at (0, 0) into 9 by 9
    // at (1, 1).
    if (Borders & sdLeft)
        ++L;
    if (Borders & sdTop)
        ++T;
    if (Borders & sdRight)
        --R;
    if (Borders & sdBottom)
        --B;
    return QRect(L, T, R - L, B - T);
}

// A Count of zero or less draws nothing and returns Rect unchanged.
QRect DrawRings(QPainter &Canvas, const QRect &Rect, const QColor &Color1, const QColor &Color2, TSides Borders,
                int Count)
{
    QRect inside = Rect;
    for (int ring = 0; ring < Count; ++ring)
        inside = DrawSides(Canvas, inside, Color1, Color2, Borders);
    return inside;
}

QRect Draw3DFrame(QPainter &Canvas, const QRect &Rect, TFrameStyle Style, TSides Borders)
{
    const SystemColors c;
    switch (Style) {
    case fsNone: return Rect;
    case fsFlat: return DrawSides(Canvas, Rect, c.WindowFrame, c.WindowFrame, Borders);
    case fsStatus: return DrawSides(Canvas, Rect, c.BtnShadow, c.BtnHighlight, Borders);
    case fsPopup: return DrawSides(Canvas, Rect, c.BtnHighlight, c.BtnShadow, Borders);
    case fsGroove: return DrawEtched(Canvas, Rect, c.BtnShadow, c.BtnHighlight, Borders);
    case fsBump: return DrawEtched(Canvas, Rect, c.BtnHighlight, c.BtnShadow, Borders);
    case fsRaised: return DrawRingPair(Canvas, Rect, {c.Light3D, c.BtnText}, {c.BtnHighlight, c.BtnShadow}, Borders);
    case fsLowered: return DrawRingPair(Canvas, Rect, {c.BtnShadow, c.BtnHighlight}, {c.BtnText, c.Light3D}, Borders);
    case fsButtonUp:
        return DrawRingPair(Canvas, Rect, {c.BtnHighlight, c.DkShadow3D}, {c.Light3D, c.BtnShadow}, Borders);
    case fsButtonDown: return DrawRingPair(Canvas, Rect, {c.BtnText, c.BtnText}, {c.BtnShadow, c.BtnShadow}, Borders);
    }
    // Reached only by a value outside the enumeration, which draws nothing.
    return Rect;
}

void DrawEditFrame(QPainter &Canvas, int Width, int Height, TFrameStyle Style, const QColor &BackColor,
                   const QColor &FlatColor, TSides Borders)
{
    const QRect rect(0, 0, Width, Height);
    // Blanks all four sides whatever Borders says, so a side without a frame shows BackColor. Two
    // pixels is the width of the widest style.
    DrawRings(Canvas, rect, BackColor, BackColor, AllSides, 2);
    if (Style == fsFlat)
        DrawSides(Canvas, rect, FlatColor, FlatColor, Borders);
    else
        Draw3DFrame(Canvas, rect, Style, Borders);
}
