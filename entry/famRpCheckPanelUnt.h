#pragma once

#include "RpEntryCheck.h"

#include <QWidget>
#include <vector>

class QListWidget;
class QToolButton;

// The check panel (校验) below the editor's grid: the result lines of the
// in-table check and the buttons 单步执行, 全部执行 and 关闭.
class TfamRpCheckPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TfamRpCheckPanel(QWidget *parent = nullptr);

    // Shows the lines and selects the first.
    void ShowMessages(const std::vector<TRpCheckMessage> &messages);
    QListWidget *List() const { return FList; }
    // The line selected, by its place; -1 when none.

Q_SIGNALS:
    void StepClicked();
    void AllClicked();
    void CloseClicked();
    // A line was clicked or selected by the keys.
    void LineChosen(int line);

private:
    QListWidget *FList;
};
