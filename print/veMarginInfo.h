#pragma once
// The margins of a report in tenths of a millimetre, and the printer
// adjustment in whole millimetres.

class TMarginInfo
{
public:
    int title = 200; // height of the main title area, from the top paper edge
    int Left = 100;
    int Right = 100;
    int Footer = 100; // height of the main footer area, from the bottom paper edge
    int Top = 250;    // where the sheet starts
    int Bottom = 150;
    int PrintOffsetHorz = 0; // millimetres, positive = right
    int PrintOffsetVert = 0; // millimetres, positive = down

    // Copies the six margins, not the printer adjustment.
    void Assign(const TMarginInfo &source);
    int EffectiveTop() const { return Top > title ? Top : title; }
    int EffectiveBottom() const { return Bottom > Footer ? Bottom : Footer; }
    // Moves the printed area by (dx, dy) tenths of a millimetre.
    void Shift(int dx, int dy);
};
