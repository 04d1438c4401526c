/*
 * Works on corner-inclusive rectangles; Contains and Intersects compare corners as they stand, so
 * swapped corners must go through Normalized first.
 */
#include "F1Types.h"

#include <algorithm>

TF1Range TF1Range::Normalized() const
{
    return {std::min(Row1, Row2), std::min(Col1, Col2), std::max(Row1, Row2), std::max(Col1, Col2)};
}

bool TF1Range::Contains(const TF1Range &other) const
{
    return other.Row1 >= Row1 && other.Row2 <= Row2 && other.Col1 >= Col1 && other.Col2 <= Col2;
}

bool TF1Range::Intersects(const TF1Range &other) const
{
    return other.Row1 <= Row2 && other.Row2 >= Row1 && other.Col1 <= Col2 && other.Col2 >= Col1;
}
