#pragma once

#include "frmBaseUnt.h"

#include <QString>
#include <cstdint>

class QPushButton;
class TDMConn;
class TfamRpList;
class TfamRpListDW;
class TfamRpListZB;

// Another sub-table of the open table set: in with the current one, out with the chosen.
struct TRpSelZBPar
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t ZBID = -1;
    QString ZBName;
};

// Another unit of the open table set and data kind.
struct TRpSelDWPar
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t DWID = -1;
    int32_t Flag = 1;
    QString DWName;
};

// A chooser of one line of a list, its search panel open: OK (or a double
// click) takes the selected line, and asks for one when none is selected.
class TfrmRpSelOne : public TFormDlgEsc
{
    Q_OBJECT

public:
    QPushButton *btnOK;

protected:
    TfrmRpSelOne(const QString &caption, const QString &missingText, QWidget *parent);
    // Lays the list out above the buttons; called once by the constructor of a chooser.
    void PlaceList(TfamRpList *list);
    // Selects the line of id; none when the list has no such line, so that
    // OK cannot pass off another line as the current one.
    void SelectID(int32_t id);
    void GetSelected(int32_t &id, QString &name) const;
    // Brings the selected line into view, as the list is only now laid out.
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();

    TfamRpList *FList = nullptr;
    QString FMissingText;
};

// 选择子表: the sub-tables of the table set the user may see.
class TfrmRpSelZB : public TfrmRpSelOne
{
    Q_OBJECT

public:
    TfrmRpSelZB(TDMConn &conn, QWidget *parent = nullptr);

    TfamRpListZB *famZB;

    void Load(const TRpSelZBPar &par);
    void Store(TRpSelZBPar &par) const;

private:
    TDMConn &FConn;
};

// 选择单位: the units of the table set of the data kind.
class TfrmRpSelDW : public TfrmRpSelOne
{
    Q_OBJECT

public:
    TfrmRpSelDW(TDMConn &conn, QWidget *parent = nullptr);

    TfamRpListDW *famDW;

    void Load(const TRpSelDWPar &par);
    void Store(TRpSelDWPar &par) const;

private:
    TDMConn &FConn;
};

// True, and the choice written back, when the operator pressed OK.
bool ShowRpSelZBDialog(TDMConn &conn, TRpSelZBPar &par);
bool ShowRpSelDWDialog(TDMConn &conn, TRpSelDWPar &par);
