/*
 * Lets the user tick units of one table set, put them in order and take them back as two parallel
 * delimited lists. The tree's current node drives the dialog: a change of node refills the unit
 * list from the database, so ticks and order are lost with it. LoadParam therefore has to locate
 * the stored table set before it ticks the stored ids. SaveParam reads the list from top to
 * bottom, which makes the row order the order of the result. The caller's record is written only
 * after OK.
 */
#include "frmRpStudyOrderbyOrgUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "RpImageLists.h"
#include "RpStudyListMoves.h"
#include "RpStudyScriptParse_lib.h"
#include "famRpClassTreeUnt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The kind of the units an analysis reads.
constexpr int StudyUnitKind = 2;

} // namespace

TfrmRpStudyOrderbyOrg::TfrmRpStudyOrderbyOrg(TDMConn &conn, QWidget *parent) : TFormBase(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("选择分析单位"));
    famTree = new TfamRpClassTree(this);
    famTree->setObjectName(QStringLiteral("famTree"));
    famTree->ShowID = true;
    famTree->SetAdoConnection(&conn);
    famTree->SetImages(ImageListEdit());
    lbDW = new QListWidget(this);
    lbDW->setObjectName(QStringLiteral("lbDW"));
    lbDW->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnUp = new QPushButton(QStringLiteral("上移"), this);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnDown = new QPushButton(QStringLiteral("下移"), this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btnOK = buttons.OK;

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择需要分析的单位（必须在同一个套表中）"), this), 1);
    top->addWidget(btnUp);
    top->addWidget(btnDown);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(famTree);
    split->addWidget(lbDW);
    split->setSizes({220, 280});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(buttons.Layout);
    resize(560, 420);

    auto *popup = new QMenu(this);
    QAction *actAll = popup->addAction(QStringLiteral("全选"));
    actAll->setObjectName(QStringLiteral("actCheckAll"));
    QAction *actNone = popup->addAction(QStringLiteral("全撤"));
    actNone->setObjectName(QStringLiteral("actUncheckAll"));
    lbDW->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbDW, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup->popup(lbDW->viewport()->mapToGlobal(at)); });
    connect(actAll, &QAction::triggered, this, [this] { CheckAll(true); });
    connect(actNone, &QAction::triggered, this, [this] { CheckAll(false); });
    // The two buttons change more than the view, since SaveParam writes the units in row order.
    connect(btnUp, &QPushButton::clicked, this, [this] { MoveSelectedItems(lbDW, -1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { MoveSelectedItems(lbDW, 1); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmRpStudyOrderbyOrg::Accept);
    QTreeWidget *tree = famTree->veTree;
    // Opening or closing a node selects it.
    connect(tree, &QTreeWidget::itemExpanded, this, [tree](QTreeWidgetItem *node) { tree->setCurrentItem(node); });
    connect(tree, &QTreeWidget::itemCollapsed, this, [tree](QTreeWidgetItem *node) { tree->setCurrentItem(node); });
    // A failing query is handled by RunShowingErrors here instead of being thrown through Qt's
    // signal dispatch.
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this] { RunShowingErrors(this, [this] { NodeChanged(); }); });

    famTree->LoadTree();
    if (QTreeWidgetItem *first = tree->topLevelItem(0)) {
        tree->setCurrentItem(first);
        first->setExpanded(true);
    }
    // An empty tree sends no change of node, so this call is what hides the move buttons then.
    // With a first node it only refills the list, which is cleared first.
    NodeChanged();
}

void TfrmRpStudyOrderbyOrg::NodeChanged()
{
    // Clearing comes before the test, so a node that is no table set leaves an empty list and OK
    // is refused.
    lbDW->clear();
    int32_t classId = -1, tbId = -1;
    const bool isTB = famTree->GetSelectedTB(classId, tbId);
    btnUp->setVisible(isTB);
    btnDown->setVisible(isTB);
    if (!isTB)
        return;
    QSqlQuery query = FConn.OpenQuery(QStringLiteral("SELECT sDWID, sName FROM Rp_DW WHERE sClassID = ? AND sTBID = ? "
                                                     "AND sFlag = ? ORDER BY sDispOrder"),
                                      {classId, tbId, StudyUnitKind});
    while (query.next()) {
        auto *unit = new QListWidgetItem(FieldText(query.value(1)), lbDW);
        // The id travels with the row as hidden data, so units of equal name stay distinct and
        // moving a row keeps its id.
        unit->setData(Qt::UserRole, query.value(0).toInt());
        unit->setFlags(unit->flags() | Qt::ItemIsUserCheckable);
        // The flag alone shows no check box; Qt draws one only once a check state is stored.
        unit->setCheckState(Qt::Unchecked);
    }
}

void TfrmRpStudyOrderbyOrg::CheckAll(bool checked)
{
    for (int i = 0; i < lbDW->count(); ++i)
        lbDW->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmRpStudyOrderbyOrg::LoadParam(const TRpStudyDWParam &param)
{
    // An unknown table set leaves the constructor's node current and nothing ticked.
    if (!famTree->LocateTB(param.ClassID, param.TBID))
        return;
    const QStringList ids = TScriptParses::ReadList(param.DWIDs);
    for (int i = 0; i < lbDW->count(); ++i) {
        QListWidgetItem *unit = lbDW->item(i);
        // Ids are compared as plain decimal text, so unit 7 matches "7" but not "07". Only ticks
        // are restored: units stored as 9, 3 stand in sDispOrder order again, and stored ids
        // without a row are passed over.
        if (ids.contains(QString::number(unit->data(Qt::UserRole).toInt())))
            unit->setCheckState(Qt::Checked);
    }
}

void TfrmRpStudyOrderbyOrg::SaveParam(TRpStudyDWParam &param) const
{
    QStringList ids, names;
    for (int i = 0; i < lbDW->count(); ++i) {
        const QListWidgetItem *unit = lbDW->item(i);
        if (unit->checkState() != Qt::Checked)
            continue;
        // Both lists grow in the same step, which keeps the name at an index with the id at that
        // index.
        ids << QString::number(unit->data(Qt::UserRole).toInt());
        names << unit->text();
    }
    famTree->GetSelectedTB(param.ClassID, param.TBID);
    param.DWIDs = TScriptParses::WriteList(ids);
    param.DWNames = TScriptParses::WriteList(names);
}

void TfrmRpStudyOrderbyOrg::Accept()
{
    // One ticked unit is enough. Ticks exist only under a table set, so acceptance also means that
    // SaveParam finds one selected.
    for (int i = 0; i < lbDW->count(); ++i) {
        if (lbDW->item(i)->checkState() == Qt::Checked) {
            accept();
            return;
        }
    }
    ShowMessageBox(this, QStringLiteral("请选择分析单位"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

bool ShowRpStudyOrderbyOrg(TDMConn &conn, TRpStudyDWParam &param, QWidget *parent)
{
    TfrmRpStudyOrderbyOrg dialog(conn, parent);
    dialog.LoadParam(param);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.SaveParam(param);
    return true;
}
