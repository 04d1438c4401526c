#pragma once

#include <QString>
#include <QVariantList>
#include <functional>

class QObject;
class TDMConn;

// The hourglass for a scope (when a GUI runs), the previous cursor back also
// when the scope ends by an exception.
class TKoHourglass
{
public:
    TKoHourglass();
    ~TKoHourglass();
    TKoHourglass(const TKoHourglass &) = delete;
    TKoHourglass &operator=(const TKoHourglass &) = delete;

private:
    bool FShown;
};

// Progress of a long statement, in percent.
using TKoProgressEvent = std::function<void(QObject *sender, int percent)>;

// A command over a connection: statements run through the connection's one
// statement path; it only adds the progress event.
class TKoAdoCommand
{
public:
    explicit TKoAdoCommand(TDMConn &conn) : FConn(conn) {}

    TDMConn &Connection() const { return FConn; }
    TKoProgressEvent OnProgress;
    void DoProgress(int percent);

private:
    TDMConn &FConn;
};

// One-line scalar queries over a connection, run through its one statement
// path with the values bound in order. A failing query raises EDatabaseError;
// a query without rows gives an empty text or 0.
class TKoAdoDataSet
{
public:
    explicit TKoAdoDataSet(TDMConn &conn) : FConn(conn) {}

    TDMConn &Connection() const { return FConn; }

    // Kept within 1..1000.
    int TotalBatSQLCount() const { return FTotalBatSQLCount; }
    void SetTotalBatSQLCount(int value);
    bool TotalAllowNullRow = false;
    TKoProgressEvent OnTotalProgress;

    // The first field of the first row as text.
    void GetValueStrParams(const QString &sql, const QVariantList &params, QString &result);
    void GetValueStr(const QString &sql, QString &result) { GetValueStrParams(sql, {}, result); }
    // That text as a number; 0 when it is not one (read the same in every locale).
    double GetValueFloatParams(const QString &sql, const QVariantList &params);
    double GetValueFloat(const QString &sql) { return GetValueFloatParams(sql, {}); }
    // That number rounded half to even, held within the range of an int.
    int GetValueIntParams(const QString &sql, const QVariantList &params);
    int GetValueInt(const QString &sql) { return GetValueIntParams(sql, {}); }

private:
    TDMConn &FConn;
    int FTotalBatSQLCount = 20;
};

// The scalar conversions of the data set, on a field's text.
double KoAdoTextToFloat(const QString &text);
int KoAdoRoundToInt(double value);
