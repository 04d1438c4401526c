#pragma once

#include <QApplication>

// The hourglass for a scope: long work of the unit windows shows it, and it
// goes also when the work raises.
struct TRpWaitCursor
{
    TRpWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TRpWaitCursor() { QApplication::restoreOverrideCursor(); }
    TRpWaitCursor(const TRpWaitCursor &) = delete;
    TRpWaitCursor &operator=(const TRpWaitCursor &) = delete;
};
