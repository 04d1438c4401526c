#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

class QWidget;

// The records every deliverable hands to another library's exports. Strings
// are QString (shared data, either side may release it), the caller's window
// is the parent of the library's modal windows, ids are int32_t and period
// dates are whole dates. Every export record starts with the public part.

struct TRpPublicParam
{
    QString DataBase; // file path of the embedded database, or the server host
    QString DBPassWord;
    QString DBCatalog; // server database name; empty for the embedded file
    QString DBUser;    // server login; empty for the embedded file
    QWidget *AppWindowHandle = nullptr;
    QString CurrentUser;
    bool IsYearType = false;
    int32_t CurClassID = -1;
    int32_t CurTBID = -1;
};

// The current system and table set, owned by the caller; exports that let the
// user change the selection write theirs back into it.
struct TRpSelectionPair
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
};

// Records that are the public part alone.
struct TRpAdminMgrParam : TRpPublicParam
{};
struct TRpDefFormulaParam : TRpPublicParam
{};
struct TRpStudyParam : TRpPublicParam
{};

struct TRpDWMgrParam : TRpPublicParam
{
    int32_t DWFlag = 0; // kind of the units managed
};

struct TRpLookDiskParam : TRpPublicParam
{
    QString FileName; // exchange data file, or the folder of an outside-program disk
};

struct TRpExchangeRangeParam : TRpPublicParam
{
    QString FileName; // empty when sending templates
    bool IsSend = false;
};

// The common shape of the period records: a kind (data kind or unit kind; some
// callees do not read it) and the period.
struct TRpPeriodParam : TRpPublicParam
{
    int32_t DWFlag = 0;
    QDate StartDate;
    QDate EndDate;
};

struct TRpEntryParam : TRpPeriodParam
{};
struct TRpExportItParam : TRpPeriodParam
{};
struct TRpCheckParam : TRpPeriodParam
{};
struct TRpCalcParam : TRpPeriodParam
{};
struct TRpSumParam : TRpPeriodParam
{}; // DWFlag is not read
struct TRpFetchDataParam : TRpPeriodParam
{}; // DWFlag is not read; StartDate is the report date
struct TRpCrossParam : TRpPeriodParam
{}; // DWFlag is not read
struct TRpWyk4Param : TRpPeriodParam
{}; // DWFlag is not read; StartDate is the report date
struct TRpKorpInportParam : TRpPeriodParam
{}; // as TRpWyk4Param
struct TRpKorpExportParam : TRpPeriodParam
{}; // as TRpWyk4Param

struct TRpSendDataParam : TRpPublicParam
{
    int32_t Reserved = 0; // not read
    QDate StartDate;
    QDate EndDate;
    int32_t DWFlag = 0; // kind of the units sent
};

struct TRpReciveDataParam : TRpPublicParam
{
    int32_t Reserved = 0; // not read
    QDate StartDate;
    QDate EndDate;
    QString FileName; // the exchange data file chosen by the caller
};

// The list fields hold a string list's delimited text ("," between items,
// an item with a blank, comma or quote in double quotes); the n-th items of
// the parallel lists belong together; dates are written yyyy-mm-dd.
struct TRpCheckTBsParam : TRpPublicParam
{
    int32_t DWFlag = 0;
    QString TBIDs;
    QString DWIDs;
    QString StartDates;
    QString EndDates;
    QString ClassName;
    QString TBNames;
    QString DWNames;
    bool ErrorFile = false;
    bool ShowProgress = false;
};

struct TRpCheckZBsParam : TRpPublicParam
{
    int32_t DWFlag = 0;
    int32_t TBID = -1;
    QString ZBIDs;
    QString DWIDs;
    QString StartDates;
    QString EndDates;
    QString ClassName;
    QString TBName;
    QString ZBNames;
    QString DWNames;
    bool ErrorFile = false;
    bool Reserved = false; // set by the editor, read by nobody
};

struct TRpEntryParamEx : TRpPublicParam
{
    int32_t DWFlag = 0;
    QDate StartDate;
    QDate EndDate;
    int32_t ZBID = -1;
    int32_t DWID = -1;
    QString ClassName;
    QString TBName;
    QString ZBName;
    QString DWName;
};

// The result of a fetch.
struct TFetchDataWizPar
{
    bool Success = false;
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t ZBID = -1;
    int32_t DWID = -1;
    QString ClassName;
    QString TBName;
    QString ZBName;
    QString DWName;
    QDate StartDate;
    QDate EndDate;
};

// What the fetch exports write back: the selection pair, then the fetch result.
struct TRpFetchDataResult
{
    TRpSelectionPair Selection;
    TFetchDataWizPar Fetch;
};

// The connection settings handed to the helper layers that stand in for the
// maker's outside libraries, filled from the login globals.
struct TCommParam
{
    QString DataBase;
    QString DBPassWord;
    QString DBCatalog;
    QWidget *AppWindowHandle = nullptr;
    QString CurrentUser;
    QString DBUser;
    QString Reserved1; // empty
    QString Reserved2; // empty
};

// The query exports of the row and column analysis library take one TCommParam.
struct TSQLSRParam : TCommParam
{};

struct TCommFuncWizardParam
{
    TCommParam Comm;
    QString Options;
    uint8_t Flags[4] = {};
};

struct TCommFuncWizardOutParam
{
    QString ResultText;
};

struct TCommSearchInDllParam
{
    TCommParam Comm;
    uint8_t Flags[4] = {}; // 1, 1, the current condition's search type, padding
    QString Condition;
    QString Reserved; // empty
    uint8_t TailFlags[4] = {};
};

struct TCommSearchOutDllParam
{
    bool OK = false;
    QString Reserved;
    QString Condition; // the condition text chosen
};

// The unit-information condition editor's records are the condition layer's
// (SearchCondForm_Lib): it is handed the open connection, not these values.

// The output library of the reporting database.
struct TUqInputParams
{
    QWidget *AppWindowHandle = nullptr;
    QString DataBase;
    QString DBCatalog;
    QString DBUser;
    QString DBPassWord;
};

// Eight texts; their GBK bytes are what the output library reads.
struct TUqOutputParams
{
    QString Values[8];
};

// Declares a library export: found by its plain name, the only visible symbol.
// Arguments: the record's address first, then the selection pair's address
// where the export has one; a text argument is a `const QString *` (a text
// the export writes back, a `QString *`), a Boolean a `bool`, an id an
// `int32_t`, a window a `QWidget *`.
#define KORP_EXPORT extern "C" __attribute__((visibility("default")))
