#include "InCommDll_Lib.h"

#include "KoDBClasses.h"
#include "SearchCondForm_Lib.h"

bool CallCommShowSearchForm(TDMConn &conn, QString &condition, QWidget *parent)
{
    // The built items of the person sets: a line may name any of them.
    TKoDBFields fields;
    fields.LoadItems(conn,
                     QStringLiteral("Selected='1' and SetID in (Select SetID from SetTable where "
                                    "Selected='1' and DBType='1')"));
    TCommSearchCustomInParam in;
    in.Conn = &conn;
    in.Condition = condition;
    in.FieldsText = fields.SaveToText();
    TCommSearchCustomOutParam out;
    if (!CommShowSearchCustomForm(in, out, parent) || !out.OK)
        return false;
    condition = out.Condition;
    return true;
}
