#pragma once
// 汇总方案: the login user's total schemes, one opened or several run as a batch.
#include "RpSchemeStore.h"

class QWidget;

struct TRpSumDataSetupPar
{
    QVector<TRpScheme> Schemes; // a batch: every selected one in list order; else the current one
    bool IsBatch = false;
};

// True on 打开 or 批量执行 with Par filled. Raises EDatabaseError when the
// schemes cannot be read.
bool ShowRpSumDataSetup(TDMConn &conn, TRpSumDataSetupPar &par, QWidget *parent);
