// Runs the feedback program, steps to the last page, presses 完成 and writes
// the report it put on the clipboard to standard output, ended by a line
// "--finished--". The mail link goes to standard error instead of a mail program.
#include "BugPostProgram.h"
#include "KoStdCtrls.h"
#include "frmBugMainUnt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

class MailToStderr : public QObject
{
    Q_OBJECT
public slots:
    void Open(const QUrl &url) { fprintf(stderr, "%s\n", url.toEncoded().constData()); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MailToStderr mail;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "Open");
    return RunFeedbackProgram(app, [](TfrmBugMain &form) {
        QTimer::singleShot(0, &form, [&form] {
            form.KoWizard1->btnNext->click();
            form.KoWizard1->btnNext->click();
            const QString report = form.ReportText();
            form.KoWizard1->btnNext->click();
            printf("%s\n--finished--\n", report.toUtf8().constData());
            fflush(stdout);
        });
    });
}

#include "bugpost_finish_helper.moc"
