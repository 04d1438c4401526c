#pragma once

#include <QColor>
#include <QFlags>
#include <QRect>

class QPainter;

// Flat and 3-D frames for the edit control and other panels. Rectangles are
// (left, top, right, bottom) with right and bottom exclusive, as QRect(left,
// top, right - left, bottom - top); every drawing routine returns the
// rectangle inside what it drew.

enum TFrameStyle { fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus, fsPopup };

enum TSide { sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8 };
Q_DECLARE_FLAGS(TSides, TSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSides)

constexpr TSides AllSides = TSides(sdLeft | sdTop | sdRight | sdBottom);

// One 1-pixel line per side in Borders: left and top in Color1, right and
// bottom in Color2.
QRect DrawSides(QPainter &Canvas, const QRect &Rect, const QColor &Color1, const QColor &Color2, TSides Borders);

// DrawSides Count times, each inside the previous one.
QRect DrawRings(QPainter &Canvas, const QRect &Rect, const QColor &Color1, const QColor &Color2, TSides Borders,
                int Count);

// The frame of one style in the system colours.
QRect Draw3DFrame(QPainter &Canvas, const QRect &Rect, TFrameStyle Style, TSides Borders);

// The frame of an edit control of that size: two rings of BackColor over the
// standard border, then the style's frame (FlatColor lines for fsFlat).
void DrawEditFrame(QPainter &Canvas, int Width, int Height, TFrameStyle Style, const QColor &BackColor,
                   const QColor &FlatColor, TSides Borders);
