#pragma once

class TDMConn;

// Older databases marked an analysis template by '3' in Rp_ZB.sFlag; it is
// now '3' in sReserve2. The marks are copied and then cleared, in one
// transaction, so the copy happens once per database and a template changed
// later is not marked again. A database without the column is not touched.
// False when the copy failed (logged).
bool UpgradeStudyTemplateMarks(TDMConn &conn);
