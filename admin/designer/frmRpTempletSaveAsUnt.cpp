/*
 * Lets the user pick a system, table set and sub-table, either as the target of a save or as the
 * template to open; IsSave in the parameters decides which. ShowRpTempletSaveAs passes the
 * parameters to LoadPar before the dialog runs, and the handlers then work from that copy, FPar. A
 * change in the tree refills the sub-table list and may propose a number, and OK closes the dialog
 * only when CheckInput agrees. WritePar reads the result from the widgets after acceptance, so a
 * cancel changes nothing for the caller.
 */
#include "frmRpTempletSaveAsUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "RpImageLists.h"
#include "famRpClassTreeUnt.h"
#include "veEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A sub-table number as typed: digits only, above 0.
bool IsSubTableNumber(const QString &text, int32_t &number)
{
    // The empty text needs its own test because all_of is true for an empty range. Digits alone
    // are not enough either: "0" fails the test above 0, a number too large for toInt clears ok,
    // and "007" passes as 7.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); }))
        return false;
    bool ok = false;
    number = text.toInt(&ok);
    return ok && number > 0;
}

} // namespace

TfrmRpTempletSaveAs::TfrmRpTempletSaveAs(TDMConn &conn, QWidget *parent) : TFormDlgEsc(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("保存"));
    famRpClassTree = new TfamRpClassTree(this);
    famRpClassTree->setObjectName(QStringLiteral("famRpClassTree"));
    famRpClassTree->SetAdoConnection(&conn);
    famRpClassTree->SetImages(ImageListEdit());

    lvMain = new QTreeWidget(this);
    lvMain->setObjectName(QStringLiteral("lvMain"));
    lvMain->setRootIsDecorated(false);
    lvMain->setColumnCount(2);
    lvMain->setHeaderLabels({QStringLiteral("表号"), QStringLiteral("表名")});
    lvMain->setColumnWidth(0, 60);
    lvMain->setColumnWidth(1, 200);
    lvMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvMain->setAllColumnsShowFocus(true);

    pnlSave = new QWidget(this);
    pnlSave->setObjectName(QStringLiteral("pnlSave"));
    edtID = new TveEdit2(pnlSave);
    edtID->setObjectName(QStringLiteral("edtID"));
    edtID->setMaxLength(5);
    edtID->setText(QStringLiteral("1"));
    // Lets through digits, backspace (8) and Enter. CheckInput still tests the whole text, since
    // an empty field or a 0 gets past this filter.
    edtID->OnKeyPress = [](QChar &key) {
        if (!(key >= u'0' && key <= u'9') && key != QChar(8) && key != KeyEnter)
            key = KeyNull;
    };
    edtName = new TveEdit2(pnlSave);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(100); // the width of sName
    edtName->EnterAsTab = false;
    // Enter in the name runs the same checks as a click on OK; the key is cleared because it has
    // been dealt with here.
    edtName->OnKeyPress = [this](QChar &key) {
        if (key == KeyEnter) {
            key = KeyNull;
            btOKClick();
        }
    };
    cbxPublic = new QCheckBox(QStringLiteral("公用"), pnlSave);
    cbxPublic->setObjectName(QStringLiteral("cbxPublic"));
    cbxPublic->setChecked(true);
    // The box stays hidden and checked, so unless other code changes it WritePar reports IsPublic
    // as true for a save.
    cbxPublic->setVisible(false);
    auto *saveFields = new QFormLayout(pnlSave);
    saveFields->setContentsMargins(0, 0, 0, 0);
    saveFields->addRow(QStringLiteral("表号"), edtID);
    saveFields->addRow(QStringLiteral("表名"), edtName);

    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btOK = buttons.OK;
    btOK->setText(QStringLiteral("确定"));
    // Not a default button: Enter means OK only in the name.
    btOK->setAutoDefault(false);
    btOK->setDefault(false);
    auto *product = new QLabel(QStringLiteral("弘嘉报表"), this);
    product->setEnabled(false);
    buttons.Layout->insertWidget(0, product);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("系统、套表"), this));
    left->addWidget(famRpClassTree);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("子表"), this));
    right->addWidget(lvMain, 1);
    right->addWidget(pnlSave);
    auto *panes = new QHBoxLayout;
    panes->addLayout(left, 1);
    panes->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons.Layout);
    SetClientSize(566, 361);

    // The tree is filled before its signal is connected, so filling it cannot run the change
    // handler while FPar has not yet been set by LoadPar.
    famRpClassTree->LoadTree();
    connect(famRpClassTree->veTree, &QTreeWidget::currentItemChanged, this,
            &TfrmRpTempletSaveAs::famRpClassTreeveTreeChange);
    connect(lvMain, &QTreeWidget::itemClicked, this, &TfrmRpTempletSaveAs::lvMainClick);
    connect(lvMain, &QTreeWidget::itemDoubleClicked, this, &TfrmRpTempletSaveAs::lvMainDblClick);
    connect(btOK, &QPushButton::clicked, this, &TfrmRpTempletSaveAs::btOKClick);
}

void TfrmRpTempletSaveAs::LoadPar(const TTempletSaveAsPar &par)
{
    // Must come before LocateTB, whose selection change runs a handler that reads Kind, IsSave and
    // ZBID from FPar.
    FPar = par;
    setWindowTitle(par.Caption);
    if (par.IsSave) {
        edtName->setText(par.Name);
        // A template not stored yet (-1) keeps the proposed number.
        if (par.ZBID > 0)
            edtID->setText(QString::number(par.ZBID));
    } else {
        pnlSave->setVisible(false);
    }
    famRpClassTree->LocateTB(par.ClassID, par.TBID); // fills the list
    // Can only find the row once the list has been filled for the located table set.
    FocusNumber(par.ZBID);
}

void TfrmRpTempletSaveAs::FocusNumber(int32_t zbId)
{
    for (int n = 0; n < lvMain->topLevelItemCount(); ++n)
        if (lvMain->topLevelItem(n)->text(0) == QString::number(zbId)) {
            // Making the row current does not emit itemClicked, so the number and name set by
            // LoadPar are not overwritten from the list. Without a matching row, as for -1, the
            // selection stays as it is.
            lvMain->setCurrentItem(lvMain->topLevelItem(n));
            return;
        }
}

void TfrmRpTempletSaveAs::famRpClassTreeveTreeChange()
{
    // Cleared before the node is tested, so a node that is not a table set shows an empty list and
    // no rows of the previous one.
    lvMain->clear();
    int classId = -1, tbId = -1;
    const QTreeWidgetItem *node = famRpClassTree->veTree->currentItem();
    if (!node || TfamRpClassTree::NodeKind(node) != rnkTB || !famRpClassTree->GetSelectedTB(classId, tbId))
        return;
    RunShowingErrors(this, [&] {
        // Only sub-tables of the requested kind are listed. Column 0 must stay the plain number,
        // since FocusNumber compares it and WritePar converts it back.
        QSqlQuery query =
            FConn.OpenQuery(QStringLiteral("SELECT sZBID, sName FROM Rp_ZB WHERE sClassID=? AND sTBID=? AND ")
                                + ZBKindCondition(FPar.Kind) + QStringLiteral(" ORDER BY sDispOrder"),
                            {classId, tbId});
        while (query.next()) {
            auto *item = new QTreeWidgetItem(lvMain, {FieldText(query.value(0)), FieldText(query.value(1))});
            const QList<QIcon> &images = ImageListEdit();
            if (riSubTable < images.size())
                item->setIcon(0, images[riSubTable]);
        }
    });
    ProposeFreeNumber(classId, tbId);
}

void TfrmRpTempletSaveAs::ProposeFreeNumber(int classId, int tbId)
{
    // A template not stored yet goes under the next number of the chosen table
    // set (sub-tables of the other kind count too), unless the user typed one.
    if (!FPar.IsSave || FPar.ZBID > 0 || edtID->isModified())
        return;
    // If the highest number is 7, the field gets 8. setText also resets the modified flag, so a
    // proposal does not count as typed and is worked out again for the next table set. When the
    // read fails, the field keeps its number.
    RunShowingErrors(this, [&] { edtID->setText(QString::number(ReadHighestZBID(FConn, classId, tbId) + 1)); });
}

void TfrmRpTempletSaveAs::lvMainClick()
{
    // Copying a listed row into the fields makes it the target of the save, so OK then asks about
    // replacing it. When opening, the fields are hidden and WritePar reads the row itself.
    if (const QTreeWidgetItem *item = lvMain->currentItem()) {
        edtID->setText(item->text(0));
        edtName->setText(item->text(1));
    }
}

void TfrmRpTempletSaveAs::lvMainDblClick()
{
    // In a save a double click does not confirm, so an existing sub-table is not chosen for
    // replacement by that alone.
    if (!FPar.IsSave)
        btOKClick();
}

// Returns true when the dialog may close with the present choice. Cheap checks of the input come
// first and the database is asked last; a refusal shows a notice, except when the user declines
// the replacement.
bool TfrmRpTempletSaveAs::CheckInput()
{
    int classId = -1, tbId = -1;
    const QTreeWidgetItem *node = famRpClassTree->veTree->currentItem();
    if (!node || TfamRpClassTree::NodeKind(node) != rnkTB || !famRpClassTree->GetSelectedTB(classId, tbId)) {
        ShowNotice(this, QStringLiteral("请选择套表"));
        return false;
    }
    // Opening needs no more than a current row; the number, name and replacement checks below are
    // for saving.
    if (!FPar.IsSave) {
        if (lvMain->currentItem())
            return true;
        ShowNotice(this, QStringLiteral("请选择需要打开的子表"));
        return false;
    }
    int32_t number = 0;
    if (!IsSubTableNumber(edtID->text(), number)) {
        ShowNotice(this, QStringLiteral("表号只能为正整数"));
        return false;
    }
    if (edtName->text().isEmpty()) {
        ShowNotice(this, QStringLiteral("表名不能为空"));
        return false;
    }
    // A sub-table is never replaced by an analysis template, nor the other way round.
    TRpZBKind existing = FPar.Kind;
    // False means the number is free in this table set, so there is nothing to replace and no
    // question to ask.
    if (!ReadZBKind(FConn, classId, tbId, number, existing))
        return true;
    if (existing != FPar.Kind) {
        ShowNotice(this,
                   existing == TRpZBKind::Analysis ? QStringLiteral("该表号已是报表分析表样，请换一个表号")
                                                   : QStringLiteral("该表号已是报表子表，请换一个表号"));
        return false;
    }
    // The replaced sub-table's figures stay in its data table and are read
    // under the new layout: the user is told before choosing.
    const QString question = FPar.Kind == TRpZBKind::Analysis
        ? QStringLiteral("该表已经存在，要替换吗？")
        : QStringLiteral("该表已经存在，要替换吗？\n\n替换后，该子表已保存的数据将按新的表样读取。");
    // The question also comes when a stored template is saved under its own number: one loaded as
    // 3 and left at 3 finds itself in the table.
    return ShowMessageBox(this, question, NoticeCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TfrmRpTempletSaveAs::btOKClick()
{
    // Stays false when CheckInput raises an error, so a failed database read is shown and leaves
    // the dialog open for another try.
    bool ok = false;
    if (RunShowingErrors(this, [&] { ok = CheckInput(); }) && ok)
        accept();
}

void TfrmRpTempletSaveAs::WritePar(TTempletSaveAsPar &par) const
{
    // Relies on CheckInput having passed: a table set is selected, and the number converts without
    // failing. When opening, only the class, table set and sub-table numbers are written; Name and
    // IsPublic keep the caller's values.
    famRpClassTree->GetSelectedTB(par.ClassID, par.TBID);
    if (par.IsSave) {
        par.ZBID = edtID->text().toInt();
        par.Name = edtName->text();
        par.IsPublic = cbxPublic->isChecked();
    } else if (const QTreeWidgetItem *item = lvMain->currentItem()) {
        par.ZBID = item->text(0).toInt();
    }
}

bool ShowRpTempletSaveAs(TDMConn &conn, TTempletSaveAsPar &par, QWidget *parent)
{
    TfrmRpTempletSaveAs dialog(conn, parent);
    dialog.LoadPar(par);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.WritePar(par);
    return true;
}
