/*
 * Runs a dialog that turns ticked code values into rows or columns of the open template. Picking
 * an item in the left tree passes through FieldChanged, which fills the value tree and notes the
 * item's id in FCodeItemID. InsertClick then walks the ticked values and hands each one to
 * AppendCodeCondition with the template and the book. FCodeItemID ties the two steps together:
 * values are added just when it equals the selected item. The template and book are held by
 * reference, so both must outlive the dialog.
 */
#include "frmRpTempletDesignCodesUnt.h"

#include "KoMessageBox.h"
#include "RpTempletCodeConditions.h"
#include "famTreeFieldUnt.h"
#include "veOtherFun.h"
#include "vePanelTree_C.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

TfrmRpTempletDesignCodes::TfrmRpTempletDesignCodes(TDMConn &conn, TempletDesignInfo &info, TF1Book &book,
                                                   std::function<void()> refreshLayout, QWidget *parent)
    : TFormDlgEsc(parent), FInfo(info), FBook(book), FRefreshLayout(std::move(refreshLayout))
{
    setWindowTitle(QStringLiteral("自动创建行、列标题"));
    auto *label1 = new QLabel(QStringLiteral("代码指标"), this);
    famTreeField = new TfamTreeField(conn, this);
    CodeTree = new TvePanelTree(this);
    CodeTree->SetAdoConnection(&conn);
    CodeTree->SetResizAble(false);
    CodeTree->setFrameStyle(QFrame::Box | QFrame::Plain);
    CodeTree->veShowCodeItemID = false;
    CodeTree->veRClickAfterClose = false;
    CodeTree->veShowFilterEdit = false;
    CodeTree->veCheckBoxes = true;
    CodeTree->Queries().UnitID = QStringLiteral("N");
    CodeTree->Queries().DeptID = QStringLiteral("M");
    CodeTree->veTree->setRootIsDecorated(true);

    auto *rgHV = new QGroupBox(this);
    rbRows = new QRadioButton(QStringLiteral("行条件"), rgHV);
    rbCols = new QRadioButton(QStringLiteral("列条件"), rgHV);
    rbRows->setChecked(true);
    auto *hv = new QHBoxLayout(rgHV);
    hv->addWidget(rbRows);
    hv->addWidget(rbCols);
    btInsert = new QPushButton(QStringLiteral("添加(&A)"), this);
    Button2 = new QPushButton(QStringLiteral("关闭(&C)"), this);

    auto *popupMenu1 = new QMenu(this);
    N1 = popupMenu1->addAction(QStringLiteral("全选"));
    N2 = popupMenu1->addAction(QStringLiteral("全撤"));
    CodeTree->veTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CodeTree->veTree, &QWidget::customContextMenuRequested, this,
            [this, popupMenu1](const QPoint &at) { popupMenu1->popup(CodeTree->veTree->viewport()->mapToGlobal(at)); });
    // Both menu entries work on the whole value tree, not on the node under the mouse.
    connect(N1, &QAction::triggered, this, [this] { SetAllChecked(true); });
    connect(N2, &QAction::triggered, this, [this] { SetAllChecked(false); });

    auto *layout = new QGridLayout(this);
    layout->addWidget(label1, 0, 0);
    layout->addWidget(famTreeField, 1, 0);
    layout->addWidget(CodeTree, 1, 1);
    layout->addWidget(rgHV, 2, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btInsert);
    buttons->addWidget(Button2);
    layout->addLayout(buttons, 2, 1);
    SetClientSize(560, 400);

    // This is connected before LoadTree below, so a current item set during loading already
    // reaches FieldChanged.
    connect(famTreeField->veTree, &QTreeWidget::currentItemChanged, this,
            [this] { RunShowingErrors(this, [this] { FieldChanged(); }); });
    connect(btInsert, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { InsertClick(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);

    QApplication::processEvents();
    // FFields has to be filled before LoadTree, because FieldChanged looks the selected id up in
    // it and returns when it finds nothing.
    TveOtherFun::LoadItems(conn, FFields, true, false, true, true, false);
    famTreeField->FieldTypes = {xftCode};
    famTreeField->DBOptions = {xpdPerson, xpdUnit};
    famTreeField->LoadTree();
}

// Shows the values of the selected item if it is a code item (type "C"). With any other selection
// it returns early, so the value tree and FCodeItemID keep the previous item and InsertClick does
// nothing until a code item is selected again.
void TfrmRpTempletDesignCodes::FieldChanged()
{
    QString itemId;
    if (!famTreeField->GetSelectedItemID(itemId))
        return;
    const TveField *field = FFields.FieldByID(itemId);
    if (!field || field->ItemType != QLatin1String("C"))
        return;
    CodeTree->PopupCode(field->CodeID, QString(), vpoTree, QString(), true);
    // Set after PopupCode has returned: if that call throws, the id still names the earlier item
    // and does not match the new selection.
    FCodeItemID = itemId;
    CodeTree->show();
}

void TfrmRpTempletDesignCodes::InsertClick()
{
    // The values shown must be those of the selected item.
    QString itemId;
    if (!famTreeField->GetSelectedItemID(itemId) || itemId != FCodeItemID)
        return;
    // The iterator visits parents before their children and includes collapsed nodes, so ticks
    // that are out of view count too.
    for (QTreeWidgetItemIterator it(CodeTree->veTree); *it; ++it) {
        if ((*it)->checkState(0) != Qt::Checked)
            continue;
        const TRpCodeAppend result = AppendCodeCondition(FInfo, FBook, rbRows->isChecked(), itemId,
                                                         TvePanelTree::NodeCode(*it), CodeTree->NodeName(*it));
        // The first refusal ends the batch. With three values ticked and the second refused, the
        // first stays in the template and the third is not tried.
        if (result != TRpCodeAppend::Added) {
            ShowMessageBox(this,
                           result == TRpCodeAppend::TooManyCols ? QStringLiteral("列数超出范围")
                                                                : QStringLiteral("行数超出范围"),
                           NoticeCaption, MB_OK | MB_ICONINFORMATION);
            break;
        }
    }
    // Runs after a refusal as well, since earlier values of the same batch may already be in the
    // template. An empty function is skipped.
    if (FRefreshLayout)
        FRefreshLayout();
}

void TfrmRpTempletDesignCodes::SetAllChecked(bool checked)
{
    for (QTreeWidgetItemIterator it(CodeTree->veTree); *it; ++it)
        (*it)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void ShowRpTempletDesignCodes(TDMConn &conn, TempletDesignInfo &info, TF1Book &book, QWidget *parent,
                              const std::function<void()> &refreshLayout)
{
    // The dialog is built inside the guarded call because its constructor reads the items and may
    // throw; an error there is shown over parent and exec is not reached.
    RunShowingErrors(parent, [&] {
        TfrmRpTempletDesignCodes dialog(conn, info, book, refreshLayout, parent);
        dialog.exec();
    });
}
