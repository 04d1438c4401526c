#pragma once

#include <QApplication>

// The program's application object. An exception that leaves an event
// handler of any window (a key, a menu entry, a button, a timer) is shown in
// an error box and the program goes on: Qt itself would end it.
class TKoApplication : public QApplication
{
public:
    TKoApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
