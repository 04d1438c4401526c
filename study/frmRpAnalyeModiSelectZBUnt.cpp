/*
 * Runs the modal chooser of a stored template on top of the tree and list panes. The OK button, a
 * double click and Return in the list all lead to Choose, which closes the dialog only when
 * TakeChoice succeeds. The calling function then reads the choice once more from the panes, which
 * still exist after exec returns.
 */
#include "frmRpAnalyeModiSelectZBUnt.h"

#include "KoMessageBox.h"
#include "RpStudyZBPanes.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TfrmRpAnalyeModiSelectZB::TfrmRpAnalyeModiSelectZB(TDMConn &conn, const QString &caption, QWidget *parent)
    : TFormDlgEsc(parent)
{
    setObjectName(QStringLiteral("frmRpAnalyeModiSelectZB"));
    setWindowTitle(caption);
    Panes = new TRpStudyZBPanes(conn, false, this);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btOK = buttons.OK;
    btOK->setText(QStringLiteral("确定"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panes, 1);
    layout->addLayout(buttons.Layout);
    SetClientSize(480, 360);

    connect(btOK, &QPushButton::clicked, this, &TfrmRpAnalyeModiSelectZB::Choose);
    connect(Panes->List, &QListWidget::itemDoubleClicked, this, &TfrmRpAnalyeModiSelectZB::Choose);
    // The widget context limits Return to the moments when the list itself has the focus.
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), Panes->List, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, &TfrmRpAnalyeModiSelectZB::Choose);
}

void TfrmRpAnalyeModiSelectZB::LoadChoice(const TRpStudyZBChoice &choice)
{
    Panes->Locate(choice.ClassID, choice.TBID);
}

bool TfrmRpAnalyeModiSelectZB::TakeChoice(TRpStudyZBChoice &choice)
{
    int32_t classId = -1, tbId = -1;
    if (!Panes->SelectedTB(classId, tbId))
        return false;
    // An empty list gives -1, so a table set without templates ends here with the notice.
    if (Panes->SelectedZBID() < 0) {
        ShowMessageBox(this, QStringLiteral("请选择子表！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    choice = {classId, tbId, Panes->SelectedZBID(), Panes->SelectedName()};
    return true;
}

void TfrmRpAnalyeModiSelectZB::Choose()
{
    if (TakeChoice(FChoice))
        accept();
}

bool ShowRpStudyModiSelectZB(TDMConn &conn, const QString &caption, TRpStudyZBChoice &choice, QWidget *parent)
{
    TfrmRpAnalyeModiSelectZB dialog(conn, caption, parent);
    // The choice works both ways: its ids preselect the table set, and it is overwritten only
    // after acceptance.
    dialog.LoadChoice(choice);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return dialog.TakeChoice(choice);
}
