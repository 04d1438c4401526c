#pragma once
// 取数方案: the login user's fetch schemes, one chosen to be read.
#include <cstdint>

class QWidget;
class TDMConn;

// True on 确定 with the chosen scheme's id. Raises EDatabaseError when the
// schemes cannot be read.
bool ShowRpFetchDataSetup(TDMConn &conn, int32_t &schemeId, QWidget *parent);
