// The fetch-way dialog's in and out record: the designer fills it from a cell's
// fetch rule and takes it back when the dialog is confirmed.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;
class TKoFields;

struct TDesignGetWayPar
{
    uint8_t Way = 0; // 0 count, 1 sum, 2 maximum, 3 minimum, 4 average
    QString Expr;
    QString TransExpr;
    QString Fields; // item ids the expression uses, comma-delimited
    QString Table;  // the personnel set the expression reads
    bool UseDecimal = false;
    int32_t DecimalCount = 0;
    bool IsSearchDW = false;               // carried through unchanged
    uint8_t ScanType = 1;                  // 1 persons, 2 units and departments, 4 units, 8 departments
    const TKoFields *ScriptVars = nullptr; // the sub-table's script variables; not owned
};

// Shows the fetch-way dialog on Par; true and Par written back on OK, Par untouched on cancel.
bool ShowRpTempletDesignGetWay(TDesignGetWayPar &Par, QWidget *parent = nullptr);
