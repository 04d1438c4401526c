#include "RpLibraryCall.h"

#include "ProgramFolder.h"

#include <QApplication>
#include <QMessageBox>

QString RpLibraryFile(const QString &library)
{
    return ProgramPath(QStringLiteral("lib%1.so").arg(library));
}

void ReportRpLibraryError(const QString &library, const char *exportName, const QString &message)
{
    const QString text = message.isEmpty()
        ? QStringLiteral("%1 的 %2 发生未知错误。").arg(library, QString::fromLatin1(exportName))
        : message;
    qWarning("%s: %s failed: %s", qPrintable(library), exportName, qPrintable(text));
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

TRpLoadedLibrary::TRpLoadedLibrary(const QString &library)
    : FLibrary(RpLibraryFile(library))
{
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
