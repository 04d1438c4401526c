/*
 * Fetches single values for the data set and converts them in a chain: the text getter runs the
 * query, the float getter parses its text and the int getter rounds that number. The hourglass is
 * a scope object around the query, so its destructor restores the cursor on a return and on an
 * exception alike.
 */
#include "KoAdoDB.h"

#include "DMConnUnt.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <climits>
#include <cmath>

// Without a QGuiApplication the cast gives null, and the destructor then restores nothing either,
// which keeps set and restore paired.
TKoHourglass::TKoHourglass() : FShown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
{
    if (FShown)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TKoHourglass::~TKoHourglass()
{
    if (FShown)
        QGuiApplication::restoreOverrideCursor();
}

void TKoAdoCommand::DoProgress(int percent)
{
    if (OnProgress)
        OnProgress(nullptr, percent);
}

void TKoAdoDataSet::SetTotalBatSQLCount(int value)
{
    FTotalBatSQLCount = std::clamp(value, 1, 1000);
}

void TKoAdoDataSet::GetValueStrParams(const QString &sql, const QVariantList &params, QString &result)
{
    TKoHourglass hourglass;
    TDMStatement &statement = FConn.OpenPrepared(sql, params);
    result = statement.Next() ? statement.Text(0) : QString();
    statement.Finish();
}

double TKoAdoDataSet::GetValueFloatParams(const QString &sql, const QVariantList &params)
{
    QString text;
    GetValueStrParams(sql, params, text);
    return KoAdoTextToFloat(text);
}

int TKoAdoDataSet::GetValueIntParams(const QString &sql, const QVariantList &params)
{
    return KoAdoRoundToInt(GetValueFloatParams(sql, params));
}

double KoAdoTextToFloat(const QString &text)
{
    // QString::toDouble reads the C locale's form whatever the process's locale.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

int KoAdoRoundToInt(double value)
{
    // nearbyint rounds half to even in the default rounding mode.
    const double rounded = std::nearbyint(value);
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined. 2.5 gives 2, 3.5 gives 4 and 3e9 gives 2147483647.
    return static_cast<int>(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
}
