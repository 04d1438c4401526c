#pragma once
// The editor's two small choosers within the open table set: 选择子表 (F7)
// and 选择单位 (F8), each one searchable list with OK and Cancel.
#include <QString>
#include <cstdint>

class TDMConn;
class QWidget;

struct TRpSelZBPar
{
    int32_t ClassID = 0;
    int32_t TBID = 0;
    int32_t ZBID = 0; // in and out
    QString ZBName;   // out
};

struct TRpSelDWPar
{
    int32_t ClassID = 0;
    int32_t TBID = 0;
    int32_t DWID = 0; // in and out
    int32_t Flag = 1; // data kind of the units listed
    QString DWName;   // out
};

// True, with the choice written back, when the operator pressed OK on a line.
// Raise EDatabaseError when the lists cannot be read.
bool ShowRpSelZBDialog(TDMConn &conn, TRpSelZBPar &par, QWidget *parent = nullptr);
bool ShowRpSelDWDialog(TDMConn &conn, TRpSelDWPar &par, QWidget *parent = nullptr);
