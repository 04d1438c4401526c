#pragma once
// A grid report over a real hidden grid, on an A4 page geometry without a
// printer (600 dots per inch), so every length in a test is exact.

#include "TF1Book.h"
#include "veReportF1Book.h"

#include <gtest/gtest.h>

class PrintFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    // Sets widths of columns first..last in twips and heights of rows.
    void SetColTwips(int first, int last, int twips);
    void SetRowTwips(int first, int last, int twips);
    // The pages of the last pagination as "rows r1-r2 cols c1-c2".
    QStringList PageTexts() const;

    TF1Book Book;
    TveF1BookReport Report;
};

// Twips that make exactly tenths of a millimetre (x 1440 / 254).
int TwipsOf(int tenths);
