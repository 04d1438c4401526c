#pragma once

#include "RpEntryCheckCommands.h"

#include <QObject>

class QAction;
class TfamRpCheckPanel;
class TfrmRpEntryMgr;

// The editor window's in-table check and calculation commands: 表内校验,
// 表内计算, 自动校验, 自动计算, the two formula views and 上一次校验结果,
// the check panel under the grid, and the automatic calculation and check
// after a load, Enter and the editing actions.
class TRpEntryCheckActions : public QObject
{
    Q_OBJECT

public:
    // Adds the commands to the window and the panel under its grid.
    explicit TRpEntryCheckActions(TfrmRpEntryMgr &window);

    TfamRpCheckPanel *Panel() const { return FPanel; }

    // 表内校验: saves a modified report first, then checks from the first formula.
    void InCheck();
    // 表内计算: asks to save a modified report, then calculates with an undo step.
    void InCalc();
    // What runs after a load, Enter and the editing actions: the calculation
    // when 自动计算 is on, then the check when 自动校验 is on.
    void AutoCheck();

Q_SIGNALS:
    // A calculation wrote note numbers into the report's note.
    void NotesChanged();

private:
    QAction *AddAction(const char *name, const QString &caption, const QKeySequence &key);
    QAction *AddSwitch(const char *name, const QString &caption, const QString &iniKey);
    void Calculate(bool undoStep);
    void ShowResult();
    void MarkLine(int line);
    void ClosePanel();

    TfrmRpEntryMgr &FWindow;
    TRpEntryCheckCommands FCommands;
    TfamRpCheckPanel *FPanel;
    QAction *FAutoCheck = nullptr;
    QAction *FAutoCalc = nullptr;
};
