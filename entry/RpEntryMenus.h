#pragma once
// The editor window's menu bar, tool bar and grid pop-up menu, laid out from
// the window's actions by name.

class QMenuBar;
class QToolBar;
class QWidget;

// Fills the three from the window's actions. A command the window has no
// action for yet is shown disabled under its caption; 保存数据到上报库 shows
// only where the window has it (where its library is). 历史对比 and 关于 are
// hidden: the editor offers neither.
void BuildRpEntryMenus(QWidget &window, QMenuBar &menus, QToolBar &tools, QWidget &grid);
