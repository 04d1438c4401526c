/*
 * Turns an exception thrown during event delivery into an error box and a false result; types
 * outside std::exception get a fixed text.
 */
#include "KoApplication.h"

#include "KoMessageBox.h"

#include <exception>

TKoApplication::TKoApplication(int &argc, char **argv) : QApplication(argc, argv)
{}

bool TKoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowError(activeWindow(), error);
    } catch (...) {
        ShowError(activeWindow(), QStringLiteral("程序内部错误，操作没有完成"));
    }
    return false;
}
