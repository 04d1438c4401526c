#include "veListBase_Lib.h"

#include "DMConnUnt.h"

#include <cmath>

void TveBatTotal::Execute()
{
    FResults.clear();
    const int count = SQLs.size();
    const int steps = count / kBatchSize + (count % kBatchSize ? 1 : 0);
    if (steps == 0)
        return;
    const double width = double(Max - Min) / steps;
    for (int step = 0; step < steps; ++step) {
        // Halves round to even.
        DoProgress(static_cast<int>(std::nearbyint((step + 1) * width)) + Min);
        for (int k = step * kBatchSize; k < qMin(count, (step + 1) * kBatchSize); ++k) {
            const QString expr = SQLs.at(k).trimmed().isEmpty() ? QStringLiteral("0") : SQLs.at(k);
            QSqlQuery query =
                FConn.OpenQuery(QStringLiteral(" select %1 as T_J_A_B_D_T_1_2_9_Pos,%2 ").arg(k).arg(expr));
            // A statement without a row gives an empty value, so values stay in line.
            FResults << (query.next() ? FieldText(query.value(1)) : QString());
        }
    }
    DoProgress(Max);
}
