/*
 * Shows systems and table sets in a TfamRpClassTree frame and returns the one table set chosen.
 * LoadPar reads the tree and restores the earlier choice before exec; WritePar reads the new
 * choice after it. The tree's selection is the only state, and btOKClick and WritePar both ask
 * GetSelectedTB for it.
 */
#include "frmRpSelectTBUnt.h"

#include "KoMessageBox.h"
#include "RpWaitCursor.h"
#include "famRpClassTreeUnt.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmRpSelectTB::TfrmRpSelectTB(TDMConn &conn, QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("选择套表"));
    famRpClassTree = new TfamRpClassTree(this);
    famRpClassTree->setObjectName(QStringLiteral("famRpClassTree"));
    famRpClassTree->SetAdoConnection(&conn);
    famRpClassTree->LoadTypes = {bltClass, bltTB};
    // Node texts then carry the ID in front, which WritePar strips. Without the ID, the stripping
    // would cut the first word off a name containing a blank.
    famRpClassTree->ShowID = true;
    famRpClassTree->IsProcessZBPriv = true;

    const TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("取消(&C)"));
    btOK = buttons.OK;
    btOK->setText(QStringLiteral("确定(&O)"));
    btCancel = buttons.Cancel;
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(famRpClassTree, 1);
    layout->addLayout(buttons.Layout);
    SetClientSize(432, 313);
    connect(btOK, &QPushButton::clicked, this, &TfrmRpSelectTB::btOKClick);
    // A double click on a table set chooses it.
    connect(famRpClassTree->veTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        // A node without data is ruled out before its kind is read. A double click on a system
        // does not close the window.
        if (!TfamRpClassTree::NodeHasNoData(node) && TfamRpClassTree::NodeKind(node) == rnkTB)
            btOKClick();
    });
}

void TfrmRpSelectTB::LoadPar(const TRpSelectTBPar &par)
{
    famRpClassTree->LoadTree();
    // Clears the current node when the table set is not found, so that OK asks for a choice
    // instead of taking a node nobody picked.
    if (!famRpClassTree->LocateTB(par.ClassID, par.TBID))
        famRpClassTree->veTree->setCurrentItem(nullptr);
}

bool TfrmRpSelectTB::WritePar(TRpSelectTBPar &par) const
{
    int classId = -1, tbId = -1;
    // par is still untouched when this returns false.
    if (!famRpClassTree->GetSelectedTB(classId, tbId))
        return false;
    const QTreeWidgetItem *tbNode = famRpClassTree->veTree->currentItem();
    par.ClassID = classId;
    par.TBID = tbId;
    par.TBName = NodeNameWithoutID(tbNode->text(0));
    // Relies on a table set's node lying directly under its system's node.
    par.ClassName = NodeNameWithoutID(tbNode->parent()->text(0));
    return true;
}

void TfrmRpSelectTB::btOKClick()
{
    int classId = -1, tbId = -1;
    if (!famRpClassTree->GetSelectedTB(classId, tbId)) {
        ShowMessageBox(this, QStringLiteral("请选择套表"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    accept();
}

QString NodeNameWithoutID(const QString &text)
{
    // Only the first blank counts: "12 Annual report" gives "Annual report".
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.mid(blank + 1);
}

bool ShowRpSelectTB(TDMConn &conn, TRpSelectTBPar &par, QWidget *parent)
{
    TfrmRpSelectTB dialog(conn, parent);
    {
        TRpWaitCursor wait;
        dialog.LoadPar(par);
    }
    return dialog.exec() == QDialog::Accepted && dialog.WritePar(par);
}
