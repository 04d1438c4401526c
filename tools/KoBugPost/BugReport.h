#pragma once
// The local information the feedback wizard appends to the user's message:
// a plain record of this computer's facts and the report text made of it.
// The record is filled by CollectBugReportFacts (BugReportCollect.h); the text
// is built here and depends on nothing but the record.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class TBugDriveKind { Removable, Fixed, Remote, CdRom, RamDisk, Unknown };

struct TBugModule
{
    QString Name;
    QString InstallPath;
    QString InstallDate;
};

// A product of the maker installed here, and its modules.
struct TBugProduct
{
    QString Name;
    QList<TBugModule> Modules;
};

// A mounted disk; its mount point stands where a drive letter stood.
struct TBugDisk
{
    QString Root;
    quint64 SizeBytes = 0;
    quint64 FreeBytes = 0;
    TBugDriveKind Kind = TBugDriveKind::Unknown;
    QString FileSystem; // empty when the volume could not be read
};

// The active keyboard layout: its name, its code and where it is defined.
struct TBugKeyboardLayout
{
    QString Text;
    QString Code;
    QString File;
};

// The number forms of the user's locale; an empty value could not be read and
// is reported with its default.
struct TBugLocaleValues
{
    QString NumberOfDigits;
    QString LeadingZero;
    QString ListSeparator;
    QString Grouping;
    QString DecimalSeparator;
    QString GroupSeparator;
    QString MonetaryGrouping;
    QString MonetaryDecimalSeparator;
    QString MonetaryGroupSeparator;
};

// The processor architectures the report names; any other value is "UNKNOWN".
enum TBugArchitecture { ArchIntel = 0, ArchMips = 1, ArchAlpha = 2, ArchPpc = 3, ArchUnknown = 0xffff };

struct TBugReportFacts
{
    QString ComputerName;
    int ScreenWidth = 0;
    int ScreenHeight = 0;

    QList<TBugProduct> Products;

    QString SystemText; // the operating system's name and version; empty: unknown
    quint64 MemoryBytes = 0;

    int ProcessorCount = 0;
    int ProcessorArchitecture = ArchUnknown;
    int ProcessorType = 0;
    int ProcessorModel = 0;
    int ProcessorStepping = 0;
    double ProcessorMHz = 0;

    QList<TBugDisk> Disks;

    int KeyboardType = 0; // 0 unknown .. 7 Japanese, as the name table below
    int KeyboardSubType = 0;
    int FunctionKeys = 0; // the function-key code of the name table below
    std::optional<TBugKeyboardLayout> KeyboardLayout;
    TBugLocaleValues Locale;
    QStringList Environment; // "name=value"

    std::optional<QStringList> WindowTitles; // none: no window system to ask
    QStringList Processes;
};

// Which sections the user ticked; the software section is always in.
struct TBugReportParts
{
    bool System = true;
    bool Processor = true;
    bool Disks = true;
    bool Keyboard = true;
    bool Processes = true;
};

// The report: heading, computer lines, then the ticked sections in a fixed
// order, lines ending with CR LF. Environment values that may be secrets are
// masked: the report is pasted into mail.
QString BuildReport(const TBugReportFacts &facts, const TBugReportParts &parts);

// The names of the report's tables.
QString ProcessorArchitectureName(int architecture);
QString KeyboardTypeName(int type);
QString FunctionKeysName(int code);
QString DriveKindName(TBugDriveKind kind);

// "1,234,567"; zero gives an empty text.
QString ThousandsText(quint64 value);
// Bytes in megabytes, rounded to two decimals, in the shortest form ("1024", "1023.5").
QString MegabytesText(quint64 bytes);
// "name=value" with the value replaced by asterisks when the name holds
// PASS, TOKEN, SECRET, KEY or CREDENTIAL (in any case).
QString MaskedEnvironmentEntry(const QString &entry);

// The text the report's memo holds (lines ending with LF) with CR LF ends.
QString WithCrLf(const QString &text);
