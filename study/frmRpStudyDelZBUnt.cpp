/*
 * Deletes the ticked analysis templates of the selected table set after a confirmation. The panes
 * supply the ticked numbers and the table set, DeleteChecked passes both to the template store,
 * and the list is then read again. Nothing is deleted unless the question is answered with yes.
 */
#include "frmRpStudyDelZBUnt.h"

#include "KoMessageBox.h"
#include "RpStudyTemplates.h"
#include "RpStudyTempletStore.h"
#include "RpStudyZBPanes.h"
#include "famRpClassTreeUnt.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmRpStudyDelZB::TfrmRpStudyDelZB(TDMConn &conn, QWidget *parent) : TFormDlgEsc(parent), FConn(conn)
{
    setObjectName(QStringLiteral("frmRpStudyDelZB"));
    setWindowTitle(QStringLiteral("删除表样"));
    Panes = new TRpStudyZBPanes(conn, true, this);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("关闭"));
    btDelete = buttons.OK;
    btDelete->setText(QStringLiteral("删除"));
    btClose = buttons.Cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panes, 1);
    layout->addLayout(buttons.Layout);
    SetClientSize(480, 360);
    // The first system open and selected: a table set is picked next.
    if (QTreeWidgetItem *first = Panes->Tree->veTree->topLevelItem(0)) {
        first->setExpanded(true);
        Panes->Tree->veTree->setCurrentItem(first);
    }
    connect(btDelete, &QPushButton::clicked, this, [this] { DeleteChecked(); });
}

void TfrmRpStudyDelZB::DeleteChecked()
{
    int32_t classId = -1, tbId = -1;
    const QList<int32_t> ids = Panes->CheckedZBIDs();
    // Template numbers are looked up within one table set, so the ticks are of use only together
    // with its keys.
    if (ids.isEmpty() || !Panes->SelectedTB(classId, tbId)) {
        ShowMessageBox(this, QStringLiteral("请选择需要删除的表样！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (ShowMessageBox(this, QStringLiteral("此操作不可恢复，确定要删除此表样吗？"), QStringLiteral("确认"),
                       MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    // A failure is told and deletes nothing.
    RunShowingErrors(this, [&] { DeleteStudyTemplets(FConn, classId, tbId, ids); });
    // Runs after a failure as well, so the list shows what the database still holds; the ticks are
    // lost with it.
    Panes->Refill();
}

void ShowRpStudyDelZB(TDMConn &conn, QWidget *parent)
{
    TfrmRpStudyDelZB dialog(conn, parent);
    dialog.exec();
}
