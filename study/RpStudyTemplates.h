#pragma once

#include <QString>
#include <cstdint>

class QWidget;
class TDMConn;
class TDMRp;

// What the main window's 新建, 修改 and 删除 open: the template designer and
// the template dialogs.

// An analysis template: a sub-table of a table set.
struct TRpStudyZBChoice
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t ZBID = -1;
    QString Name;
};

// 新建: the new template's dialogs, then the designer.
void ShowRpStudyAdd(TDMConn &conn, TDMRp &rp, QWidget *parent);
// The template to change, chosen in a dialog of that caption; false when
// cancelled.
bool ShowRpStudyModiSelectZB(TDMConn &conn, const QString &caption, TRpStudyZBChoice &choice, QWidget *parent);
// The designer on a stored template.
void ShowRpStudyDesignModi(TDMConn &conn, TDMRp &rp, const TRpStudyZBChoice &choice, QWidget *parent);
// 删除: templates chosen and deleted with their conditions.
void ShowRpStudyDelZB(TDMConn &conn, QWidget *parent);
