#pragma once

#include "KoDBClasses.h"
#include "ZnAnalyze_Lib.h"
#include "frmBaseUnt.h"

class QPlainTextEdit;
class QTreeWidget;

// In place of the personnel product's script designer: the script in a plain
// editor beside the names it may read (each set's items and the functions),
// a double-click inserting a name at the caret. 保存 hands the script back only
// when the script compiler accepts it against those names; else the
// compiler's message is shown and the caret goes to its line.
class TfrmZnScriptDesign : public TFormBase
{
    Q_OBJECT
public:
    // The texts are the text forms of a set list, an item list and a
    // function list (GetRpScriptFuncList).
    TfrmZnScriptDesign(const QString &script, const QString &tablesText, const QString &fieldsText,
                       const QString &funcsText, QWidget *parent = nullptr);

    // Checks the script; accepts the window when it compiles.
    void Save();

    QPlainTextEdit *mmScript;
    QTreeWidget *tvNames;

private:
    TKoFields FFields;
    TKoTables FTables;
    TZnFunctionList FFunctions;
};

// The set list's text form: "Count" and I0, I1, ... each holding SetID and SetName.
QString TablesText(const TKoTables &tables);

// True with script replaced when the user saves; false and script untouched otherwise.
bool CallShowZnScriptMainFormPro(QString &script, const QString &tablesText, const QString &fieldsText,
                                 const QString &funcsText, QWidget *parent = nullptr);
// The same with the sets and items as lists; absent ones give empty texts.
bool EditScriptByDesigner(QString &script, const TKoTables *tables, const TKoFields *fields, const QString &funcText,
                          QWidget *parent = nullptr);
