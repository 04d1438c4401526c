/*
 * Copies and shifts the page margins.
 */
#include "veMarginInfo.h"

void TMarginInfo::Assign(const TMarginInfo &source)
{
    title = source.title;
    Left = source.Left;
    Right = source.Right;
    Footer = source.Footer;
    Top = source.Top;
    Bottom = source.Bottom;
}

void TMarginInfo::Shift(int dx, int dy)
{
    // Opposite edges change by opposite amounts, so the printed area keeps its size.
    title += dy;
    Top += dy;
    Bottom -= dy;
    Footer -= dy;
    Left += dx;
    Right -= dx;
}
