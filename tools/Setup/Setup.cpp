/*
 * Starts the application with Qt's translations installed and keeps the launcher window's event
 * loop running.
 */
#include "KoApplication.h"
#include "QtTranslations.h"
#include "frmSetupMainUnt.h"

int main(int argc, char **argv)
{
    TKoApplication app(argc, argv);
    InstallQtTranslations();
    QApplication::setApplicationName(QStringLiteral("安装"));
    TfrmSetupMain form;
    form.show();
    return app.exec();
}
