#pragma once
// Lengths of the print library: grid sizes come in twips, every print length
// is kept in tenths of a millimetre, and only drawing turns them into device
// pixels. Every conversion rounds halves to even.

// The nearest integer, halves to even.
int RoundHalfEven(double value);

// A grid size in twips as tenths of a millimetre (x 254 / 1440), exact.
// Sizes are clamped to 0 .. 32767 twips, the range the grid stores.
int TwipsToTenthMM(int twips);

// A length in tenths of a millimetre as pixels of a device of dpi dots per
// inch.
int TenthMMToPixels(int tenths, double dpi);
