#pragma once

#include "DMRpUnt.h"
#include "RpSelZBDW.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

// The note (附注) of an open report: the sub-table's note definition, whose
// number marks ①..⑩ show the unit's stored numbers between 『 and 』 and whose
// text marks ㈠..㈩ show its texts between 【 and 】.
class TRpEntryNotes
{
public:
    // The note as shown: the last text the change rule accepted.
    QString NoteText;

    // The definition with the stored values of the report (key: sub-table,
    // unit, data kind, period). Raises EDatabaseError.
    void Load(TDMConn &conn, const QString &noteInfo, const TZBCellKey &key);
    // Load reads stored values for this definition (it has marks).
    static bool ReadsStored(const QString &noteInfo);
    // NoteText differs from what was loaded or last saved.
    bool Changed() const { return NoteText != FSavedText; }
    // Writes the numbers and texts changed since the load or the last save,
    // inside the caller's transaction; a value nobody touched keeps its
    // stored precision. Raises EDatabaseError. MarkSaved after the commit.
    void Write(TDMRp &rp, const TZBCellKey &key) const;
    void MarkSaved() { FSavedText = NoteText; }

    // The ten note numbers as a formula reads them: an empty or "-" entry,
    // and a mark the definition lacks, read 0.
    std::array<double, 10> Numbers() const;

private:
    QString FNoteInfo;
    QString FSavedText;
};

// The key of a report's notes: sub-table, unit, data kind and period.
inline TZBCellKey ReportNoteKey(const TRpSelZBDW &report)
{
    return {report.ClassID,
            report.TBID,
            report.ZBID,
            report.DWID,
            report.StartDate,
            report.EndDate,
            int16_t(report.Flag),
            0,
            0};
}

// What the change rule makes of an edited note.
enum class TRpNoteChange {
    Accepted,
    OutsideBrackets, // "必须在 『』 或者 【】 内输入!"
    NotANumber       // "在 『』 内只能录入数字!"
};

// The rule every edit of a note passes: only what lies inside 『』 and 【】
// may change, and inside 『』 only to a number or a lone "-".
TRpNoteChange CheckNoteChange(const QString &oldText, const QString &newText);
QString NoteChangeMessage(TRpNoteChange change);

// The texts between the i-th open and the i-th close mark, in order; empty
// when a close mark is missing.
QStringList BracketContents(const QString &text, QChar open, QChar close);

// The indexes (1..10) of the marks the definition holds, in the order they
// first appear in it.
QVector<int> OrderedNoteMarks(const QString &noteInfo, const std::array<const char16_t *, 10> &marks);

// The note without brackets for page footers: each number trimmed with one
// blank on either side, each text as it stands; the bare definition when
// the report has no note text.
QString GetPrintNoteText(const QString &noteInfo, const QString &noteText);
