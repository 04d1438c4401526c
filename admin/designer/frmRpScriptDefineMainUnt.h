#pragma once

#include "KoDBClasses.h"
#include "frmBaseUnt.h"

class TDMConn;
class TKoInspectorGrid;

struct TRpScriptDefineMainPars
{
    TKoFields Fields; // the sub-table's report script variables
};

// The text form of the four built-in variables a variable's script may read,
// as a list of TZnCustomFuncAdapter items.
QString GetRpScriptFuncList();

// A script as the list shows it: one line, at most 50 characters.
QString ScriptGridText(const QString &script);

// The report script variables of a sub-table ("变量定义"): every change is made
// on the list in place.
class TfrmRpScriptDefineMain : public TFormBase
{
    Q_OBJECT
public:
    TfrmRpScriptDefineMain(TDMConn &conn, TRpScriptDefineMainPars &pars, QWidget *parent = nullptr);

    void AddVariable();
    void ModifyVariable();
    void DeleteVariable();
    // <执行>: the current variable's script in the script designer.
    void EditScript();

    TKoInspectorGrid *GridMain;

private:
    // The list entry of the grid's current row; none on an empty grid.
    TKoField *CurrentVariable() const;
    void ShowRow(int row, const TKoField &field);

    TDMConn &FConn;
    TKoFields &FFields;
};

// Shows the list window; its changes are already in pars when it closes.
void ShowRpScriptDefineMain(TDMConn &conn, TRpScriptDefineMainPars &pars, QWidget *parent = nullptr);
