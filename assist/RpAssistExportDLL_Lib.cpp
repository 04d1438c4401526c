// The exports of the wizards library. Each runs in the export frame
// (common/RpExportFrame.h): the caller's record is applied, the data modules
// live for the call, a selection pair is written back on every return where
// the export has one, and nothing escapes. The library's windows take the
// caller's window as parent, so loading and unloading it restore nothing.
#include "RpExportFrame.h"
