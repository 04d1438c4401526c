/*
 * Turns a bare library name into a file of the program folder, holds that library for the length
 * of one call and logs and shows the message when an export raises.
 */
#include "RpLibraryCall.h"

#include "KoMessageBox.h"
#include "ProgramFolder.h"

QString RpLibraryFile(const QString &library)
{
    return ProgramPath(QStringLiteral("lib%1.so").arg(library));
}

void ReportRpLibraryError(const QString &library, const char *exportName, const QString &message)
{
    const QString where = library.isEmpty() ? QString::fromLatin1(exportName)
                                            : QStringLiteral("%1 的 %2").arg(library, QString::fromLatin1(exportName));
    const QString text = message.isEmpty() ? QStringLiteral("%1 发生未知错误。").arg(where) : message;
    qWarning("%s failed: %s", qPrintable(where), qPrintable(text));
    ShowError(nullptr, text);
}

TRpLoadedLibrary::TRpLoadedLibrary(const QString &library) : FLibrary(RpLibraryFile(library))
{
    // Has to be set before load(), so that the unload() in the destructor gives back the handle
    // without unmapping the code.
    FLibrary.setLoadHints(QLibrary::PreventUnloadHint);
    FLoaded = FLibrary.load();
}

TRpLoadedLibrary::~TRpLoadedLibrary()
{
    if (FLoaded)
        FLibrary.unload();
}

QFunctionPointer TRpLoadedLibrary::Resolve(const char *exportName)
{
    return FLoaded ? FLibrary.resolve(exportName) : nullptr;
}
