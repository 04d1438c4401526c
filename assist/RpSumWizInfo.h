#pragma once
// What the total wizard holds: the choices of the check and calculation
// wizards (data kind 2) and the target unit and period, its scheme text, and
// what the last total produced.
#include "RpWizardInfo.h"

class TDMConn;

// The last total of units into a target: system, table set, first sub-table,
// target unit and period.
struct TRpSumReturnParam
{
    int32_t ClsID = -1;
    int32_t TBID = -1;
    int32_t ZBID = -1;
    int32_t DWID = -1;
    QDate StartDate;
    QDate EndDate;
};

class TRpSumWizInfo : public TRpWizardInfo
{
public:
    TRpSumWizInfo(); // data kind 2, no target unit

    QDate TargeStartDate;
    QDate TargeEndDate;
    int32_t TargeDWID = -1;
    QString TargeDWName;
    TRpSumReturnParam Result;

    // The source periods as the base builds them; the target is the whole
    // chosen range.
    void BuildPeriods() override;
    // The target unit is one of the units being totalled: a run would add its
    // old total to itself.
    bool TargetAmongSources() const;

    // The scheme text: ClsID, TBID, Flag, ClsName, TBName, SelZBName,
    // SelZBID, SelDWName, SelDWID, StartDates, EndDates, StartDate, EndDate,
    // IsOneDate, TargeStartDate, TargeEndDate, TargeDWID, TargeDWName.
    QString GetText() const;
    // The first name the text cannot hold ("~>"); empty when there is none.
    QString NameBreakingText() const;
    // Reads a scheme text whole or not at all: false and nothing changed
    // when an id list does not read or does not match its names. Yearly:
    // every date is 1 January of the report year.
    bool SetText(const QString &text);

    // The user's scheme of that id; false when it is missing or does not
    // read. Raises EDatabaseError.
    bool LoadScheme(TDMConn &conn, int32_t schemeId);
    // Under name, replacing the user's scheme of that name; false when it
    // could not be stored (nothing changed).
    bool SaveScheme(TDMConn &conn, const QString &name) const;
};
