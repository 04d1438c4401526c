#pragma once

#include <QString>

class TDMConn;

// A demonstration of what the program is for, stored into an empty report
// database: the system 企业统计报表 with two table sets, four sub-tables laid out
// and saved as the template designer does it, five units per table set and
// three months (2026-09 to 2026-11) of their figures, each month kept as the
// editor keeps it, and the system set to monthly reports. The operator is
// granted all of it (the program's users go into the login tables when those
// are empty). A database that holds a system already is left as it is (true).
// report says what was done, or why it failed (false).
bool MakeRpDemoSystem(TDMConn &conn, QString &report);
