/*
 * Lets the user choose organisation units for a fetch in one of two modes. Simple mode takes the
 * one unit current in the tree; advanced mode collects rows in lvDW, which can be renamed and, if
 * wished, summed under one name. FHighMode selects the mode and steers the panels, the check on OK
 * and what GetPar reads. ShowRpFetchDateDW fills the dialog with SetPar, and GetPar may follow
 * only after CheckInput has passed, since simple mode needs a current tree node.
 */
#include "frmRpFetchDateDWUnt.h"

#include "KoMessageBox.h"
#include "OrgCodeTree_Lib.h"
#include "RpWaitCursor.h"
#include "famOrgPersonTreeUnt.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Column 0 holds the name, which may be edited; this one holds the code, by which a row is
// identified.
constexpr int CodeColumn = 1;

QPushButton *Button(QWidget *parent, const QString &text, const char *name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmRpFetchDateDW::TfrmRpFetchDateDW(TDMConn &conn, QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("选择单位"));
    famTree = new TfamOrgPersonTree(this);
    // The tree is loaded at construction, so that SetPar can select a node in it afterwards.
    famTree->LoadTree(conn);

    pnlChoose = new QWidget(this);
    btChoose = Button(pnlChoose, QStringLiteral("选择>"), "btChoose");
    btChooseAll = Button(pnlChoose, QStringLiteral("全选>>"), "btChooseAll");
    btRemoveAll = Button(pnlChoose, QStringLiteral("全撤<<"), "btRemoveAll");
    btRemove = Button(pnlChoose, QStringLiteral("撤选<"), "btRemove");
    auto *choose = new QVBoxLayout(pnlChoose);
    choose->addStretch(1);
    for (QPushButton *button : {btChoose, btChooseAll, btRemoveAll, btRemove})
        choose->addWidget(button);
    choose->addStretch(1);

    pnlChosen = new QWidget(this);
    lvDW = new QTreeWidget(pnlChosen);
    lvDW->setObjectName(QStringLiteral("lvDW"));
    lvDW->setRootIsDecorated(false);
    lvDW->setHeaderLabels({QStringLiteral("单位名称"), QStringLiteral("单位编号")});
    lvDW->setColumnWidth(0, 180);
    lvDW->setColumnWidth(CodeColumn, 80);
    // Switches off editing by click or key, so renaming goes through the menu action alone.
    lvDW->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *rename = new QAction(QStringLiteral("改名"), lvDW);
    lvDW->addAction(rename);
    lvDW->setContextMenuPolicy(Qt::ActionsContextMenu);
    cbxOrg = new QCheckBox(QStringLiteral("汇总单位"), pnlChosen);
    cbxOrg->setObjectName(QStringLiteral("cbxOrg"));
    edtOrgName = new QLineEdit(pnlChosen);
    edtOrgName->setObjectName(QStringLiteral("edtOrgName"));
    // Matches the unchecked box; from here on its toggled signal shows and hides the field.
    edtOrgName->setVisible(false);
    auto *chosen = new QVBoxLayout(pnlChosen);
    chosen->setContentsMargins(0, 0, 0, 0);
    chosen->addWidget(new QLabel(QStringLiteral("已选单位"), pnlChosen));
    chosen->addWidget(lvDW, 1);
    auto *sum = new QHBoxLayout;
    sum->addWidget(cbxOrg);
    sum->addWidget(edtOrgName, 1);
    chosen->addLayout(sum);

    // Whether the subordinate units count is asked in both modes: a box the
    // user sees is never overruled.
    cboChildOrg = new QCheckBox(QStringLiteral("包含下层单位数据"), this);
    cboChildOrg->setObjectName(QStringLiteral("cboChildOrg"));
    cboChildOrg->setChecked(true);
    btHigh = Button(this, QString(), "btHigh");
    btOk = Button(this, QStringLiteral("确定"), "btOk");
    btOk->setDefault(true);
    btCancel = Button(this, QStringLiteral("取消"), "btCancel");

    auto *tree = new QVBoxLayout;
    tree->addWidget(new QLabel(QStringLiteral("备选单位"), this));
    tree->addWidget(famTree, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(tree, 1);
    columns->addWidget(pnlChoose);
    columns->addWidget(pnlChosen, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cboChildOrg);
    buttons->addStretch(1);
    buttons->addWidget(btHigh);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    connect(btHigh, &QPushButton::clicked, this, [this] { SetHighMode(!FHighMode); });
    connect(btChoose, &QPushButton::clicked, this, &TfrmRpFetchDateDW::btChooseClick);
    // In simple mode the list is hidden, so a double click must not add rows the user cannot see.
    connect(famTree->veTree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (FHighMode)
            btChooseClick();
    });
    connect(btChooseAll, &QPushButton::clicked, this, &TfrmRpFetchDateDW::btChooseAllClick);
    // Deleting an item also takes it out of the tree widget. With no current row this deletes a
    // null pointer, which does nothing.
    connect(btRemove, &QPushButton::clicked, this, [this] { delete lvDW->currentItem(); });
    connect(btRemoveAll, &QPushButton::clicked, lvDW, &QTreeWidget::clear);
    // Only column 0 is opened, so a new name goes into the result while the unit's code stays the
    // same.
    connect(rename, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem *row = lvDW->currentItem())
            lvDW->editItem(row, 0);
    });
    connect(cbxOrg, &QCheckBox::toggled, edtOrgName, &QWidget::setVisible);
    connect(btOk, &QPushButton::clicked, this, &TfrmRpFetchDateDW::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it touches the panels, the button and the window size, which must all
    // exist by then.
    SetHighMode(false);
}

// Switching modes only shows or hides the panels: rows already chosen survive a change to simple
// mode and are back on return.
void TfrmRpFetchDateDW::SetHighMode(bool high)
{
    FHighMode = high;
    pnlChoose->setVisible(high);
    pnlChosen->setVisible(high);
    btHigh->setText(high ? QStringLiteral("高级<<<") : QStringLiteral("高级>>>"));
    SetClientSize(high ? 632 : 290, 348);
    // The horizontal position is worked out from a fixed 640, not from the current width, so the
    // left edge stays put when the window grows or shrinks. On a screen 1920 wide it is (1920 -
    // 640) / 2 = 640 in both modes.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move((screen->availableGeometry().width() - 640) / 2, (screen->availableGeometry().height() - height()) / 2);
}

// Codes are compared without regard to case, so "a01" is refused when "A01" is listed. Equal names
// are let through here; CheckInput deals with them.
bool TfrmRpFetchDateDW::AddRow(const QString &name, const QString &code)
{
    for (int row = 0; row < lvDW->topLevelItemCount(); ++row)
        if (lvDW->topLevelItem(row)->text(CodeColumn).compare(code, Qt::CaseInsensitive) == 0)
            return false;
    auto *item = new QTreeWidgetItem(lvDW, {name, code});
    // editItem works only on items carrying this flag, so the rename action depends on it.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return true;
}

// Without a current node nothing happens and no message appears.
void TfrmRpFetchDateDW::btChooseClick()
{
    const QTreeWidgetItem *node = famTree->veTree->currentItem();
    if (node && !AddRow(node->text(0), TfamOrgPersonTree::NodeCode(node)))
        ShowMessageBox(this, QStringLiteral("单位已经存在"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

// Takes the top-level nodes only, not their children. Units already listed are skipped silently,
// as the result of AddRow is ignored.
void TfrmRpFetchDateDW::btChooseAllClick()
{
    for (int top = 0; top < famTree->veTree->topLevelItemCount(); ++top) {
        const QTreeWidgetItem *node = famTree->veTree->topLevelItem(top);
        AddRow(node->text(0), TfamOrgPersonTree::NodeCode(node));
    }
}

void TfrmRpFetchDateDW::SetPar(const TRpFetchDateDWPar &par)
{
    SetHighMode(par.IsHighMode);
    cbxOrg->setChecked(par.IsSumMode);
    cboChildOrg->setChecked(par.IsIncChild);
    edtOrgName->setText(par.SumNameStr);
    lvDW->clear();
    // Rows are filled in simple mode too, so the unit is already listed if the user switches to
    // advanced. Codes that repeat are dropped by AddRow.
    for (int i = 0; i < par.DWIDs.size(); ++i)
        AddRow(par.DWNames.value(i), par.DWIDs[i]);
    if (!par.IsHighMode && !par.DWIDs.isEmpty())
        famTree->SelectNode(par.DWIDs.first());
}

// Returns the first problem found, or an empty text when GetPar may be called.
QString TfrmRpFetchDateDW::CheckInput() const
{
    if (!FHighMode)
        return famTree->veTree->currentItem() ? QString() : QStringLiteral("请选择单位");
    if (lvDW->topLevelItemCount() == 0)
        return QStringLiteral("请选择单位");
    // In total mode only the total name has to be present, so equal unit names are accepted. The
    // trim is for this test alone; GetPar hands over the text as typed.
    if (cbxOrg->isChecked())
        return edtOrgName->text().trimmed().isEmpty() ? QStringLiteral("汇总单位名称不能为空") : QString();
    // Units kept apart need different names. Two codes may share one from the start or after a
    // rename, and AddRow looks at codes only.
    QStringList names;
    for (int row = 0; row < lvDW->topLevelItemCount(); ++row)
        names << lvDW->topLevelItem(row)->text(0);
    return HasNoDuplicates(names) ? QString() : QStringLiteral("发现重复的单位名称");
}

void TfrmRpFetchDateDW::btOkClick()
{
    if (const QString wrong = CheckInput(); !wrong.isEmpty()) {
        ShowMessageBox(this, wrong, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    accept();
}

void TfrmRpFetchDateDW::GetPar(TRpFetchDateDWPar &par) const
{
    par.IsHighMode = FHighMode;
    par.IsIncChild = cboChildOrg->isChecked();
    par.DWIDs.clear();
    par.DWNames.clear();
    // node is used without a null check, which CheckInput covers by demanding a current item. The
    // total flag and name keep the caller's values here, so they mean something only when
    // IsHighMode is set.
    if (!FHighMode) {
        const QTreeWidgetItem *node = famTree->veTree->currentItem();
        par.DWIDs << TfamOrgPersonTree::NodeCode(node);
        par.DWNames << node->text(0);
        return;
    }
    par.IsSumMode = cbxOrg->isChecked();
    par.SumNameStr = edtOrgName->text();
    for (int row = 0; row < lvDW->topLevelItemCount(); ++row) {
        par.DWIDs << lvDW->topLevelItem(row)->text(CodeColumn);
        par.DWNames << lvDW->topLevelItem(row)->text(0);
    }
}

bool ShowRpFetchDateDW(TDMConn &conn, TRpFetchDateDWPar &par, QWidget *parent)
{
    // Lives outside the block so that the wait cursor ends after loading, before exec shows the
    // dialog.
    std::unique_ptr<TfrmRpFetchDateDW> window;
    {
        TRpWaitCursor wait;
        window = std::make_unique<TfrmRpFetchDateDW>(conn, parent);
        window->SetPar(par);
    }
    // A cancel returns before GetPar, so par stays as the caller passed it.
    if (window->exec() != QDialog::Accepted)
        return false;
    window->GetPar(par);
    return true;
}
