#pragma once

#include "frmBaseUnt.h"

#include <cstdint>

class QListWidget;
class QPushButton;
class TDMConn;
class TfamRpClassTree;

// The units of a table set chosen for an analysis, in and out of the unit
// dialog. SelectMode and DWFlag are the caller's; the dialog offers units of
// kind 2 whatever DWFlag holds.
struct TRpStudyDWParam
{
    uint8_t SelectMode = 0;
    int32_t DWFlag = 2;
    QString DWIDs;   // delimited list of unit ids
    QString DWNames; // delimited list of their names, same order
    int32_t ClassID = -1;
    int32_t TBID = -1;
};

// 选择分析单位: units of one table set, checked and put in order.
class TfrmRpStudyOrderbyOrg : public TFormBase
{
    Q_OBJECT
public:
    // Raises EDatabaseError when the catalogue cannot be read.
    TfrmRpStudyOrderbyOrg(TDMConn &conn, QWidget *parent = nullptr);

    // The record's table set selected and its units checked (by id).
    void LoadParam(const TRpStudyDWParam &param);
    void SaveParam(TRpStudyDWParam &param) const;

    TfamRpClassTree *famTree;
    QListWidget *lbDW;
    QPushButton *btnUp, *btnDown, *btnOK;

private:
    void NodeChanged();
    void CheckAll(bool checked);
    void Accept();

    TDMConn &FConn;
};

// True on OK, the record's ids, names, system and table set replaced.
bool ShowRpStudyOrderbyOrg(TDMConn &conn, TRpStudyDWParam &param, QWidget *parent);
