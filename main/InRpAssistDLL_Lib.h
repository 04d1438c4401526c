#pragma once

#include "RpParams.h"

// Launchers of the wizards library, and of the audit library's normal check.
void CallShowRpCheckWiz(const TRpCheckParam &param, TRpSelectionPair &pair);
void CallShowRpCalcWiz(const TRpCalcParam &param, TRpSelectionPair &pair);
void CallShowRpSumWiz(const TRpSumParam &param, TRpSelectionPair &pair);
void CallShowRpSumDateWiz(const TRpSumParam &param, TRpSelectionPair &pair);

// The audit library takes plain arguments. Database kinds of its connection string.
enum TRpInspectDBKind : int32_t { InspectSqlServer = 1, InspectAccess = 2 };
void CallShowRpCheckNormal(QWidget *appWindow, const QString &user, const QString &connectionString, int32_t dbKind);
