#pragma once

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpLibraryCall.h"
#include "RpParams.h"

#include <QString>
#include <exception>
#include <type_traits>

class QWidget;

// The window that owns this module's modal windows: the main window in the
// program, the caller's window inside a library (taken from the public part).
QWidget *RpAppWindow();
void SetRpAppWindow(QWidget *window);

// The entry step of every export: the caller's login and database values,
// window and selection become this library's.
void ApplyPublicParam(const TRpPublicParam &param);
// The refill step before calling another library: the public part from this
// module's login globals.
void FillPublicParam(TRpPublicParam &param);

// Who may run an export. The main window hides what operators may not do;
// the export refuses it as well, whoever calls: the template manager
// (ShowRpAdminMgr) as a whole, and receiving templates (ShowSendRangeDlg with
// IsSend false), which checks RpCurrentUserIsAdministrator() in its work.
enum class TRpExportAccess { AnyUser, AdministratorOnly };

// The data modules of one export call.
struct TRpExportModules
{
    TDMConn &Conn;
    TDMRp &Rp;
};

// This library's current system and table set, written into a caller's pair.
void RpWriteSelection(TRpSelectionPair &pair);
bool RpCurrentUserIsAdministrator();

// Tells an operator that the export is the administrator's.
void ShowRpAdministratorOnly();

// The frame every export runs: it works on a copy of the caller's record
// (the caller's record is never written), applies the public part, checks the
// user's rights, opens the connection and report data modules, runs the work,
// writes this library's current selection into the caller's pair (when there
// is one) and frees the modules. The pair write-back and the freeing happen
// also when the work fails; nothing escapes the export: an error is shown
// here and the result is then false (for exports that return one).
//   work(const Record &copy, TRpExportModules &modules) -> void or bool
template <class Record, class Work>
auto RunRpExport(const char *exportName, const Record *param, TRpSelectionPair *pair, TRpExportAccess access,
                 Work &&work)
{
    using Result = std::invoke_result_t<Work, const Record &, TRpExportModules &>;
    auto outcome = [] {
        if constexpr (std::is_void_v<Result>)
            return 0;
        else
            return Result();
    }();
    try {
        if (!param)
            return static_cast<Result>(outcome);
        const Record copy = *param;
        ApplyPublicParam(copy);
        struct PairWriteBack
        {
            TRpSelectionPair *pair;
            ~PairWriteBack()
            {
                if (pair)
                    RpWriteSelection(*pair);
            }
        } writeBack{pair};
        if (access == TRpExportAccess::AdministratorOnly && !RpCurrentUserIsAdministrator()) {
            ShowRpAdministratorOnly();
            return static_cast<Result>(outcome);
        }
        TDMConn conn;
        if (!conn.Connected())
            return static_cast<Result>(outcome); // the connect error has been shown
        TDMRp rp(&conn);
        TRpExportModules modules{conn, rp};
        if constexpr (std::is_void_v<Result>)
            work(copy, modules);
        else
            outcome = work(copy, modules);
    } catch (const std::exception &error) {
        ReportRpLibraryError(QString(), exportName, QString::fromUtf8(error.what()));
    } catch (...) {
        ReportRpLibraryError(QString(), exportName, QString());
    }
    return static_cast<Result>(outcome);
}
