#pragma once

#include <QApplication>

// The hourglass for a scope: long work of a window shows it until it ends.
struct TRpWaitCursor
{
    TRpWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TRpWaitCursor() { QApplication::restoreOverrideCursor(); }
    TRpWaitCursor(const TRpWaitCursor &) = delete;
    TRpWaitCursor &operator=(const TRpWaitCursor &) = delete;
};
