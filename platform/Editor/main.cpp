// The program's text viewer: shows the file named by its one parameter.
#include "TextViewerWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    TTextViewerWindow window(arguments.value(1));
    window.show();
    return QApplication::exec();
}
