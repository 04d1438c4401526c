/*
 * Keeps a sheet's cell formats in a list of distinct entries, using a hash over the same fields
 * that equality compares to find an equal one.
 */
#include "TF1Xf.h"

size_t qHash(const TF1Xf &xf, size_t seed)
{
    const TF1Font &f = xf.Font;
    const int flags = (f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Underline ? 4 : 0) | (f.Strikeout ? 8 : 0)
        | (f.Outline ? 16 : 0) | (f.Shadow ? 32 : 0) | (xf.WordWrap ? 64 : 0);
    return qHashMulti(seed, f.Name, f.Size, f.CharSet, f.Color, flags, xf.HAlign, xf.VAlign, xf.NumberFormat,
                      xf.PatternStyle, xf.PatternFG, xf.PatternBG);
}

TF1XfTable::TF1XfTable()
{
    // Puts the default format at index 0 before any other can take it.
    Intern(TF1Xf());
}

int TF1XfTable::Intern(const TF1Xf &xf)
{
    const auto found = FIndex.constFind(xf);
    if (found != FIndex.constEnd())
        return found.value();
    const int index = int(FXfs.size());
    FXfs.push_back(xf);
    FIndex.insert(xf, index);
    return index;
}
