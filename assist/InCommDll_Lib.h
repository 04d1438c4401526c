#pragma once
// The search-condition form of the fetch's person condition, in place of the
// maker's outside form: the condition layer's editor over the built items of
// the person sets, giving the "<~..." text the fetch turns into SQL.
#include <QString>

class QWidget;
class TDMConn;

// Shows the form modally over parent, starting from condition; true with
// condition replaced when the user confirmed. Raises EDatabaseError when the
// items cannot be read.
bool CallCommShowSearchForm(TDMConn &conn, QString &condition, QWidget *parent);
