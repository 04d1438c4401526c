#pragma once
// The editor window's switches of 设置 and 显示 that change how the grid
// takes and shows the figures: 横向录入 and 纵向录入, 锁定, 调整行高、列宽,
// and the zoom.

class QWidget;
class TRpEntryMgrInfo;

// Adds the switches to the window as its actions. They act on the open report
// and keep their state for the window's life, whatever report it opens.
void AddRpEntrySwitches(QWidget &window, TRpEntryMgrInfo &info);
