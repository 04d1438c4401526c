#pragma once
// What the print path of a grid report offers beyond the report's own
// operations (veReportF1Book.h).

#include <QString>
#include <vector>

enum class TvePrintResult { Printed, Cancelled, Failed };

// The pages of copies of fromPage .. toPage in the order they print:
// collated 2, 3, 2, 3; not collated 2, 2, 3, 3.
std::vector<int> CopyPageOrder(int fromPage, int toPage, int copies, bool collate);

// Asks where a PDF file of the print job goes; empty when cancelled.
QString AskPdfFileName(const QString &title);
