#pragma once
// The feedback wizard: the user writes a message, ticks the local
// information to add, and gets one report to copy, save or paste into mail.
#include "BugReport.h"
#include "frmBaseUnt.h"

#include <QUrl>
#include <functional>

class QCheckBox;
class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TKoWizard;

// The address feedback goes to: KoBugPost.ini [Option] EMail in the program
// folder, else the maker's.
QString FeedbackMailAddress();
// The mail link: the address, the subject "Zorvh 用户反馈" and a body asking
// to paste the report, percent-encoded.
QUrl FeedbackMailUrl(const QString &address);

class TfrmBugMain : public TFormDlg
{
    Q_OBJECT
public:
    explicit TfrmBugMain(QWidget *parent = nullptr);

    // The report: the message, three line breaks, then the local information
    // of the ticked boxes, lines ending with CR LF.
    QString BuildReportText() const;
    // The report as the user left it on page 3, lines ending with CR LF.
    QString ReportText() const;

    QTabWidget *PageControl;
    TKoWizard *KoWizard1;
    QPlainTextEdit *mmInfo;
    QCheckBox *cbSoft;
    QCheckBox *cbOS;
    QCheckBox *cbCpu;
    QCheckBox *cbKey;
    QCheckBox *cbDisk;
    QCheckBox *cbxProcess;
    QCheckBox *cbDB;
    QPlainTextEdit *memReport;
    QPushButton *btnCopy;
    QPushButton *btnSave;
    QPushButton *btnEmail;
    QFileDialog *dlgSaveReport = nullptr; // made by the first save

protected:
    void showEvent(QShowEvent *event) override;

private:
    void KoWizard1NextClick(bool &AllowChange);
    void KoWizard1FinishClick();
    void btnCopyClick();
    void btnSaveClick();
    void btnEmailClick();
    QFileDialog *SaveDialog();
    TBugReportParts TickedParts() const;
    // The text and boxes the report on page 3 was last built from.
    QString FBuiltFromMessage;
    QList<bool> FBuiltFromBoxes;
};
