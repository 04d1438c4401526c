#pragma once
// What the check and calculation wizards hold between their steps: the table
// set, the chosen sub-tables and units, the period, and the periods a run
// goes over; kept per data kind in KoZncfg.ini.
#include "RpAssistLists.h"

#include <QDate>
#include <QString>
#include <cstdint>

class TDMConn;

class TRpWizardInfo
{
public:
    // The current system and table set of the login globals, data kind 1;
    // monthly: this month, yearly: 1 January of the report year.
    TRpWizardInfo();
    virtual ~TRpWizardInfo() = default;
    TRpWizardInfo(const TRpWizardInfo &) = default;
    TRpWizardInfo &operator=(const TRpWizardInfo &) = default;

    int32_t ClsID = -1;
    int32_t TBID = -1;
    int32_t Flag = 1; // data kind of the units and figures
    QString ClsName;
    QString TBName;
    TRpCheckItems ZBs;
    TRpCheckItems DWs;
    QDate StartDate;
    QDate EndDate;
    bool IsOneDate = false; // the chosen months are one stored period
    bool Monthly = true;
    TRpCheckPeriods Periods; // built at the start of a run

    // The caller's data kind; in yearly mode also its period (in monthly
    // mode the user picks it).
    void ApplyCaller(int32_t dataKind, const QDate &startDate, const QDate &endDate);
    // The names of the system and table set (empty when it does not exist).
    // Raises EDatabaseError.
    void ReadNames(TDMConn &conn);
    bool HasTB() const { return !ClsName.isEmpty() && !TBName.isEmpty(); }
    // Yearly: one period, 1 January of each date's year; monthly as one date:
    // the first days of both months; monthly: one period a month.
    virtual void BuildPeriods();
    // "2004-01 2004-02 " (at most 200 characters), "2004-01 <==> 2004-03"
    // as one date, or one month "2004-01".
    QString PeriodText() const;

    // The section of a wizard's settings: prefix + data kind.
    QString Section(const QString &prefix) const { return prefix + QString::number(Flag); }
    // The saved choices, used only when they are of this system and table
    // set; ids the user can no longer see are dropped. True when used.
    // Raises EDatabaseError.
    bool LoadSettings(TDMConn &conn, const QString &section);
    // Write errors are ignored: the choices are a convenience.
    void SaveSettings(const QString &section) const;
};
