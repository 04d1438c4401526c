#pragma once

#include "RpParams.h"

#include <QLibrary>
#include <QString>
#include <exception>
#include <type_traits>

// Calls one export of a library of the program folder: loaded by absolute path
// for this call, the export found by name, the library released again
// whatever the export did. A library or export that is missing makes the call
// do nothing.
//
// Released, not unmapped: Qt keeps pointers into a library's static data (its
// string literals, meta-objects, registered types) in objects that outlive
// the call, and those must never dangle. So a library's code stays mapped,
// and every export starts from its caller's record instead of relying on a
// fresh load (the export frame resets the library's session on entry).

// The file of a library named as the deliverable ("RpEntry"): lib<Name>.so.
QString RpLibraryFile(const QString &library);

// The default error display for an exception that ended an export's work
// (library may be empty inside the library itself).
void ReportRpLibraryError(const QString &library, const char *exportName, const QString &message);

// One library loaded for one call; released when it goes out of scope.
class TRpLoadedLibrary
{
public:
    explicit TRpLoadedLibrary(const QString &library);
    ~TRpLoadedLibrary();
    TRpLoadedLibrary(const TRpLoadedLibrary &) = delete;
    TRpLoadedLibrary &operator=(const TRpLoadedLibrary &) = delete;

    // The export, or nullptr when the library did not load or lacks it.
    QFunctionPointer Resolve(const char *exportName);

private:
    QLibrary FLibrary;
    bool FLoaded = false;
};

// Calls the export `Fn` (a function type) with the arguments. The result is the
// export's, or a value-initialised one (false) when nothing could be called or
// the export raised.
template <class Fn, class... Args>
auto CallRpLibraryExport(const QString &library, const char *exportName, Args &&...args)
{
    using Result = std::invoke_result_t<Fn *, Args...>;
    TRpLoadedLibrary loaded(library);
    auto *function = reinterpret_cast<Fn *>(loaded.Resolve(exportName));
    if (!function)
        return Result();
    try {
        return function(std::forward<Args>(args)...);
    } catch (const std::exception &error) {
        ReportRpLibraryError(library, exportName, QString::fromUtf8(error.what()));
    } catch (...) {
        ReportRpLibraryError(library, exportName, QString());
    }
    return Result();
}

// The two shapes of the record exports: the record alone, or the record and
// the caller's selection pair.
template <class Record>
using TRpRecordExport = void(const Record *);
template <class Record>
using TRpSelectionExport = void(const Record *, TRpSelectionPair *);

// The callee works on a copy of the caller's record, never on the record itself.
template <class Record>
void CallRpRecordExport(const QString &library, const char *exportName, const Record &param)
{
    Record copy = param;
    CallRpLibraryExport<TRpRecordExport<Record>>(library, exportName, &copy);
}

template <class Record>
void CallRpSelectionExport(const QString &library, const char *exportName, const Record &param, TRpSelectionPair &pair)
{
    Record copy = param;
    CallRpLibraryExport<TRpSelectionExport<Record>>(library, exportName, &copy, &pair);
}
