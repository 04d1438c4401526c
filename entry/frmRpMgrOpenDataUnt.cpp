/*
 * Lets the user pick a unit from a tree and a sub-table for it, and hands the choice back as the
 * parameters of a report to open. Fill loads the tree and presets the lists, a change of the
 * tree's current node reloads them through NodeChanged, and TakeChoice turns the selection into
 * FPars. The node's IsTotal decides in these methods which controls count: lbZB alone for a base
 * unit, or lbTB, lbZB2 and the view buttons for an aggregate. ShowRpMgrOpenData copies FPars to
 * the caller only after the dialog was accepted.
 */
#include "frmRpMgrOpenDataUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpExportFrame.h"
#include "RpKey_Lib.h"
#include "famDWLevelUnt.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The number behind a line is kept under this role, so it is not parsed back from the displayed
// text.
constexpr int kIdRole = Qt::UserRole;

// The data kinds of the root's four views, in the order of their buttons.
constexpr int kRootKinds[4] = {10, 12, 11, 13};

// Without a match the current line stays as it was, so a caller that depends on a hit has to
// compare SelectedID afterwards, as Fill does for the table set.
void SelectID(QListWidget *list, int id)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(kIdRole).toInt() == id)
            list->setCurrentRow(i);
}

// The -1 for "no line" is also what NodeChanged passes on as the table set when lbTB is empty.
int SelectedID(const QListWidget *list)
{
    return list->currentItem() ? list->currentItem()->data(kIdRole).toInt() : -1;
}

// "12 工资表" gives 工资表.
QString NameOfLine(const QListWidget *list)
{
    // Everything after the first space is kept, so a name with spaces in it stays whole.
    return list->currentItem() ? list->currentItem()->text().section(u' ', 1) : QString();
}

// Expects the id in the first query column and the name in the second. The row position is kept
// over the reload, not the id: with row 2 current, a new list of five lines has row 2 current
// again, one of two lines has row 0. An empty result leaves no current line, which TakeChoice
// tests for.
void FillLines(QListWidget *list, QSqlQuery query)
{
    const int kept = list->currentRow();
    list->clear();
    while (query.next()) {
        auto *item = new QListWidgetItem(query.value(0).toString() + u' ' + FieldText(query.value(1)), list);
        item->setData(kIdRole, query.value(0).toInt());
    }
    list->setCurrentRow(kept >= 0 && kept < list->count() ? kept : 0);
}

} // namespace

TfrmRpMgrOpenData::TfrmRpMgrOpenData(TDMConn &conn, int rootId, QWidget *parent)
    : TFormDlg(parent), FConn(conn), FRootID(rootId)
{
    setObjectName(QStringLiteral("frmRpMgrOpenData"));
    setWindowTitle(QStringLiteral("查看数据"));
    auto *layout = new QHBoxLayout(this);
    auto *units = new QGroupBox(QStringLiteral("选择单位"), this);
    auto *unitsLayout = new QVBoxLayout(units);
    famDW = new TfamDWLevel(conn, LoginGlobals().CurClassID, units);
    // The root has to be known before Fill calls LoadTree; the constructor itself loads nothing
    // into the tree.
    famDW->Levels().RootID = rootId;
    unitsLayout->addWidget(famDW, 1);
    pnlSearch = new QWidget(units);
    auto *searchLayout = new QHBoxLayout(pnlSearch);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    edSearch = new QLineEdit(pnlSearch);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    btSearch = new QPushButton(QStringLiteral("查找"), pnlSearch);
    btSearch->setObjectName(QStringLiteral("btSearch"));
    searchLayout->addWidget(edSearch, 1);
    searchLayout->addWidget(btSearch);
    unitsLayout->addWidget(pnlSearch);
    pnlSearch->hide();
    auto *toggle = new QPushButton(QStringLiteral("查找..."), units);
    toggle->setObjectName(QStringLiteral("SpeedButton1"));
    toggle->setFlat(true);
    unitsLayout->addWidget(toggle, 0, Qt::AlignLeft);
    layout->addWidget(units, 1);

    auto *right = new QVBoxLayout;
    auto *zbBox = new QGroupBox(QStringLiteral("选择子表"), this);
    auto *zbLayout = new QVBoxLayout(zbBox);
    lbZB = new QListWidget(zbBox);
    lbZB->setObjectName(QStringLiteral("lbZB"));
    zbLayout->addWidget(lbZB);
    right->addWidget(zbBox, 1);
    pnlTBZB = new QWidget(this);
    pnlTBZB->setObjectName(QStringLiteral("pnlTBZB"));
    auto *panel = new QVBoxLayout(pnlTBZB);
    panel->setContentsMargins(0, 0, 0, 0);
    auto *tbBox = new QGroupBox(QStringLiteral("选择套表"), pnlTBZB);
    lbTB = new QListWidget(tbBox);
    lbTB->setObjectName(QStringLiteral("lbTB"));
    (new QVBoxLayout(tbBox))->addWidget(lbTB);
    auto *zb2Box = new QGroupBox(QStringLiteral("选择子表"), pnlTBZB);
    lbZB2 = new QListWidget(zb2Box);
    lbZB2->setObjectName(QStringLiteral("lbZB2"));
    (new QVBoxLayout(zb2Box))->addWidget(lbZB2);
    auto *kinds = new QWidget(pnlTBZB);
    kinds->setObjectName(QStringLiteral("rgDW"));
    auto *kindsLayout = new QHBoxLayout(kinds);
    rgDW = new QButtonGroup(this);
    // The button ids run from 0 to 3 in the order of the captions. kRootKinds and the mapping in
    // Fill rely on this order, so all three change together.
    int index = 0;
    for (const char *caption : {"基层综合", "直属综合", "综合汇总", "比较结果"}) {
        auto *button = new QRadioButton(QString::fromUtf8(caption), kinds);
        rgDW->addButton(button, index++);
        kindsLayout->addWidget(button);
    }
    panel->addWidget(tbBox, 1);
    panel->addWidget(zb2Box, 1);
    panel->addWidget(kinds);
    right->addWidget(pnlTBZB, 2);
    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("关闭"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    // This signal also comes when code moves the current item, not only on a click.
    connect(famDW->Tree, &QTreeWidget::currentItemChanged, this,
            [this] { RunShowingErrors(this, [this] { NodeChanged(); }); });
    // itemClicked is not emitted when code sets the current row, so NodeChanged and Fill load
    // lbZB2 themselves.
    connect(lbTB, &QListWidget::itemClicked, this, [this] {
        if (const TRpDWLevelNode *node = ChosenNode())
            LoadSubTables(lbZB2, node->ClassID, SelectedID(lbTB));
    });
    connect(toggle, &QPushButton::clicked, this, [this] { pnlSearch->setVisible(!pnlSearch->isVisible()); });
    // An edited text means a new search, so the button goes back from 下一个 to 查找.
    connect(edSearch, &QLineEdit::textEdited, this, [this] { btSearch->setText(QStringLiteral("查找")); });
    connect(edSearch, &QLineEdit::returnPressed, this, &TfrmRpMgrOpenData::RunSearch);
    connect(btSearch, &QPushButton::clicked, this, &TfrmRpMgrOpenData::RunSearch);
    // Shared by the button and by a double click in either sub-table list. TakeChoice runs first,
    // so FPars is filled even when AllowOpen is false and the dialog stays open.
    const auto ok = [this] {
        if (TakeChoice() && FPars.AllowOpen)
            accept();
    };
    connect(Button1, &QPushButton::clicked, this, [this, ok] { RunShowingErrors(this, ok); });
    connect(lbZB, &QListWidget::itemDoubleClicked, this, [this, ok] { RunShowingErrors(this, ok); });
    connect(lbZB2, &QListWidget::itemDoubleClicked, this, [this, ok] { RunShowingErrors(this, ok); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the search text searches; no button takes it as well.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    SetClientSize(680, 460);
}

// Can be null, and the callers test for it before they use the node.
const TRpDWLevelNode *TfrmRpMgrOpenData::ChosenNode() const
{
    return famDW->NodeData(famDW->Tree->currentItem());
}

bool TfrmRpMgrOpenData::IsRootNode() const
{
    const TRpDWLevelNode *node = ChosenNode();
    return node && node->ID == FRootID;
}

void TfrmRpMgrOpenData::LoadSubTables(QListWidget *list, int classId, int tbId)
{
    FillLines(list,
              FConn.OpenQuery(QStringLiteral("SELECT sZBID,sName FROM Rp_ZB WHERE ") + GetTBWhere(classId, tbId)
                              + QStringLiteral(" ORDER BY sDispOrder")));
}

void TfrmRpMgrOpenData::NodeChanged()
{
    const TRpDWLevelNode *node = ChosenNode();
    if (!node)
        return;
    // The aggregate panel and the base unit's list are shown in turn, never together. Hiding the
    // parent of lbZB takes the group box and its title away too.
    pnlTBZB->setVisible(node->IsTotal);
    lbZB->parentWidget()->setVisible(!node->IsTotal);
    if (!node->IsTotal) {
        LoadSubTables(lbZB, node->ClassID, node->TBID);
        return;
    }
    // The root offers its four views; a node below it is always the total.
    const bool root = IsRootNode();
    rgDW->button(0)->parentWidget()->setVisible(root);
    // Each change of node resets the view: button 0 at the root, button 2 below it. Below the root
    // the buttons are hidden and TakeChoice uses kind 11 without reading them.
    rgDW->button(root ? 0 : 2)->setChecked(true);
    FillLines(lbTB,
              FConn.OpenQuery(QStringLiteral("SELECT sTBID,sName FROM Rp_TB WHERE sClassID=? ORDER BY sDispOrder"),
                              {node->ClassID}));
    // Must come after lbTB is filled, because it reads the table set that FillLines has just made
    // current.
    LoadSubTables(lbZB2, node->ClassID, SelectedID(lbTB));
}

// The order matters: the tree is loaded, then the node located, and only then are the lists
// preset, since a change of node refills them and would undo an earlier preset.
void TfrmRpMgrOpenData::Fill(const TRpMgrOperDataPars &pars)
{
    FPars = pars;
    famDW->LoadTree();
    // A list of only -57 locates node 57 by itself; a list such as 57, 12, 1 is followed as a
    // path.
    if (pars.UnitIDs.size() == 1 && pars.UnitIDs.first() < 0)
        famDW->LocateUnit(-pars.UnitIDs.first());
    else
        famDW->LocatePath(pars.UnitIDs);
    const TRpDWLevelNode *node = ChosenNode();
    // Without a preset class or a current node the lists stay as the change of node left them.
    if (pars.Entry.CurClassID <= 0 || !node)
        return;
    if (IsRootNode()) {
        // The reverse of kRootKinds: kind 12 checks button 1, 11 button 2 and 13 button 3. Another
        // kind, 10 among them, checks button 0.
        const int kind = pars.Entry.DWFlag;
        rgDW->button(kind == 11 ? 2 : kind == 12 ? 1 : kind == 13 ? 3 : 0)->setChecked(true);
    }
    if (node->IsTotal) {
        SelectID(lbTB, pars.Entry.CurTBID);
        // The sub-tables are reloaded only if the wanted table set was found. Otherwise they would
        // belong to a different set than the one marked in lbTB.
        if (SelectedID(lbTB) == pars.Entry.CurTBID) {
            LoadSubTables(lbZB2, node->ClassID, pars.Entry.CurTBID);
            SelectID(lbZB2, pars.Entry.ZBID);
        }
    } else {
        SelectID(lbZB, pars.Entry.ZBID);
    }
}

// The checks stand before the first write to FPars, so a refused choice leaves it unchanged.
// Without a current node it returns false with no message.
bool TfrmRpMgrOpenData::TakeChoice()
{
    const TRpDWLevelNode *node = ChosenNode();
    if (!node)
        return false;
    const auto refuse = [this](const QString &text) {
        ShowMessageBox(this, text, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return false;
    };
    if (node->IsTotal && !lbTB->currentItem())
        return refuse(QStringLiteral("请选择套表"));
    if (!(node->IsTotal ? lbZB2 : lbZB)->currentItem())
        return refuse(QStringLiteral("请选择子表"));
    TRpEntryParamEx &entry = FPars.Entry;
    // Runs first, so the values assigned below replace what it may have put into the same fields.
    FillPublicParam(entry);
    const TLoginGlobals &globals = LoginGlobals();
    entry.DWID = node->DWID;
    entry.StartDate = globals.ReportDate;
    entry.EndDate = globals.ReportDate;
    entry.CurClassID = node->ClassID;
    if (node->IsTotal) {
        // With no button checked, checkedId is -1 and qMax makes it 0, which gives kind 10. Button
        // 1 gives kind 12.
        entry.DWFlag = IsRootNode() ? kRootKinds[qMax(0, rgDW->checkedId())] : 11;
        entry.ZBID = SelectedID(lbZB2);
        entry.CurTBID = SelectedID(lbTB);
        entry.TBName = NameOfLine(lbTB);
        entry.ZBName = NameOfLine(lbZB2);
        // An aggregate's name is read from Rp_DWTotal, a base unit's from Rp_DW.
        entry.DWName = FConn.QueryStrParam(QStringLiteral("SELECT sName FROM Rp_DWTotal WHERE sDWID=? AND ")
                                               + GetClassWhere(node->ClassID),
                                           node->DWID);
    } else {
        // A base unit is opened with kind 2, the same value its name is looked up with below.
        entry.DWFlag = 2;
        entry.ZBID = SelectedID(lbZB);
        entry.CurTBID = node->TBID;
        entry.TBName =
            FConn.QueryStr(QStringLiteral("SELECT sName FROM Rp_TB WHERE ") + GetTBWhere(node->ClassID, node->TBID));
        entry.ZBName = NameOfLine(lbZB);
        entry.DWName = FConn.QueryStr(QStringLiteral("SELECT sName FROM Rp_DW WHERE ")
                                      + GetTBDWFlagWhere(node->ClassID, node->TBID, node->DWID, 2));
    }
    entry.ClassName =
        FConn.QueryStr(QStringLiteral("SELECT sName FROM Rp_TBClass WHERE ") + GetClassWhere(node->ClassID));
    // This is the id of the tree node, while DWID above is the unit's own number. Only a base unit
    // is given back as editable.
    FPars.ChosenUnit = node->ID;
    FPars.ReadOnly = node->IsTotal;
    return true;
}

// The button text tells how the last search ended: 下一个 after a hit, 查找 again once Search returns
// false and the end is announced.
void TfrmRpMgrOpenData::RunSearch()
{
    if (famDW->Search(edSearch->text())) {
        btSearch->setText(QStringLiteral("下一个"));
        return;
    }
    btSearch->setText(QStringLiteral("查找"));
    ShowMessageBox(this, QStringLiteral("查找完毕！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// A cancelled dialog leaves the caller's pars as they were, since they are assigned only after
// acceptance.
bool ShowRpMgrOpenData(TDMConn &conn, int rootId, TRpMgrOperDataPars &pars, QWidget *owner)
{
    TfrmRpMgrOpenData dialog(conn, rootId, owner);
    dialog.Fill(pars);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    pars = dialog.Pars();
    return true;
}
