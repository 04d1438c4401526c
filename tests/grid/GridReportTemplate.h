#pragma once

#include "TF1Book.h"

// The light cyan of the heading row.
inline constexpr quint32 GridTemplateFill = F1Rgb(166, 246, 246);

// A small formatted report template in Chinese, 40 x 8: a merged title in
// row 1, a filled heading row 3 frozen with column 1, a bordered data area
// (rows 3..12) with money formats, zeros in column 4 hidden, a wrapped red
// note in H4, a page break at row 10 and custom heading texts.
void FillReportTemplate(TF1Book &book);
