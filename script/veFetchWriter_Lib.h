#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TDMConn;
class TFetchDataInfo;
class TveTempletInfo;

// Stores one fetched sub-table: the figures of its total range under a report
// unit of data kind 1, and the fetch record that lets a re-fetch repeat the
// request. Both are written in one transaction, so a failure keeps the old
// figures and record.
class TveFetchWriter
{
public:
    TveFetchWriter(TDMConn &conn, const TveTempletInfo &templet, const TFetchDataInfo &info);

    // The table set's report unit of data kind 1 of that name; a missing one
    // is added with id and display order one above the highest of kind 1.
    int32_t ReportUnit(const QString &name);
    // results as TveRpSum gives them (an empty text is 0). Raises
    // EDatabaseError with the driver's text; nothing is then written.
    void Write(int32_t dwId, const std::vector<QStringList> &results);

private:
    void WriteStandard(int32_t dwId, const std::vector<QStringList> &results);
    void WriteFreeForm(int32_t dwId, const std::vector<QStringList> &results);
    void WriteFetchRecord(int32_t dwId);

    TDMConn &FConn;
    const TveTempletInfo &FTemplet;
    const TFetchDataInfo &FInfo;
};
