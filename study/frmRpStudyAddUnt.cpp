/*
 * Collects a kind and its conditions for the rows and for the columns, then opens the designer on
 * them. Choosing a kind runs KindChosen, which calls PickCondition for the matching dialog; an
 * accepted dialog replaces that side in FSides. Create checks the shown kinds and both sides with
 * StudyAddRefusal before handing FSides on. The kind lists and FSides have to agree, so a
 * cancelled dialog sets the list back.
 */
#include "frmRpStudyAddUnt.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpStudyFunction_lib.h"
#include "RpStudyTemplates.h"
#include "frmRpStudyDesignUnt.h"
#include "frmRpStudyOrderbyDateUnt.h"
#include "frmRpStudyOrderbyItemsUnt.h"
#include "frmRpStudyOrderbyOrgUnt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

QString StudyAddRefusal(const QString &rowShown, const QString &colShown, const TRpStudyNewSides &sides)
{
    if (rowShown.isEmpty())
        return QStringLiteral("行条件不能为空！");
    if (colShown.isEmpty())
        return QStringLiteral("列条件不能为空！");
    // Both the shown texts and the picked kinds are compared, because a side's kind is set only
    // once its dialog has been accepted.
    if (rowShown == colShown || sides.Rows.Kind == sides.Cols.Kind)
        return QStringLiteral("行列条件不能相同！");
    if (sides.Rows.Conds.isEmpty())
        return QStringLiteral("请选择行条件！");
    if (sides.Cols.Conds.isEmpty())
        return QStringLiteral("请选择列条件！");
    // Periods carry the ids 0 and 0, so comparing them with a side of system 3 would refuse a
    // valid pair; the id checks are skipped.
    if (sides.Rows.Kind == StudyKindDate || sides.Cols.Kind == StudyKindDate)
        return {};
    if (sides.Rows.ClassID != sides.Cols.ClassID)
        return QStringLiteral("行列条件必须在同一个系统表底下！");
    if (sides.Rows.TBID != sides.Cols.TBID)
        return QStringLiteral("行列条件必须在同一个套表底下！");
    return {};
}

TfrmRpStudyAdd::TfrmRpStudyAdd(TDMConn &conn, QWidget *parent)
    : TFormDlgEsc(parent), FConn(conn), FMonthly(LoginGlobals().IsMonthType)
{
    setObjectName(QStringLiteral("frmRpStudyAdd"));
    setWindowTitle(QStringLiteral("新建报表分析"));
    const auto kinds = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->addItems({QStringLiteral("单位"), QStringLiteral("指标"), QStringLiteral("日期")});
        // Adding items to an empty box makes the first one current. With -1 the text stays empty,
        // so StudyAddRefusal can tell that nothing has been chosen.
        box->setCurrentIndex(-1);
        return box;
    };
    cbRowKind = kinds("cbRowKind");
    cbColKind = kinds("cbColKind");
    lblRow = new QLabel(this);
    lblCol = new QLabel(this);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("关闭"));
    btCreate = buttons.OK;
    btCreate->setText(QStringLiteral("生成"));
    btClose = buttons.Cancel;

    auto *steps = new QGridLayout;
    steps->addWidget(new QLabel(QStringLiteral("1、选择行条件"), this), 0, 0);
    steps->addWidget(cbRowKind, 0, 1);
    steps->addWidget(lblRow, 0, 2);
    steps->addWidget(new QLabel(QStringLiteral("2、选择列条件"), this), 1, 0);
    steps->addWidget(cbColKind, 1, 1);
    steps->addWidget(lblCol, 1, 2);
    steps->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("根据需求，建立新的分析条件"), this));
    layout->addWidget(new QLabel(QStringLiteral("完成该操作需要 三 步"), this));
    layout->addLayout(steps);
    layout->addStretch(1);
    layout->addLayout(buttons.Layout);
    SetClientSize(420, 200);

    // activated fires on a user's choice even when the entry stays the same, so choosing the shown
    // kind again reopens its dialog to change the conditions.
    connect(cbRowKind, &QComboBox::activated, this, [this] { KindChosen(true); });
    connect(cbColKind, &QComboBox::activated, this, [this] { KindChosen(false); });
    connect(btCreate, &QPushButton::clicked, this, &TfrmRpStudyAdd::Create);
}

void TfrmRpStudyAdd::KindChosen(bool rows)
{
    QComboBox *box = rows ? cbRowKind : cbColKind;
    TRpStudyAxis &side = rows ? FSides.Rows : FSides.Cols;
    QStringList &names = rows ? FSides.RowNames : FSides.ColNames;
    const QString kind = box->currentText();
    bool picked = false;
    // picked stays false when the dialog throws, so a failure is handled like a cancel.
    RunShowingErrors(this, [&] { picked = PickCondition(kind, side, names); });
    if (picked) {
        (rows ? lblRow : lblCol)->setText((rows ? QStringLiteral("行条件：") : QStringLiteral("列条件：")) + kind);
        return;
    }
    // Cancelled: the list shows the side's kind again.
    const QSignalBlocker quiet(box);
    // A side not picked yet has an empty kind, which findText does not find; the resulting -1
    // leaves the list blank again.
    box->setCurrentIndex(box->findText(side.Kind));
}

bool TfrmRpStudyAdd::PickCondition(const QString &kind, TRpStudyAxis &side, QStringList &names)
{
    // A dialog of the same kind reopens with the earlier conditions and ids. After a change of
    // kind it starts with empty texts, and with -1 for the ids where it takes them, since the
    // conditions of one kind mean nothing to another.
    const bool again = side.Kind == kind;
    const QString conds = again ? TScriptParses::WriteList(side.Conds) : QString();
    const QString shown = again ? TScriptParses::WriteList(names) : QString();
    if (kind == StudyKindDate) {
        TAnalyseItemDate item{FMonthly ? 1 : 0, conds, shown};
        if (!ShowRpStudyOrderbyDate(item, this))
            return false;
        // The side is replaced as a whole, so nothing of a former kind remains; the same holds for
        // the other two branches. The ids are 0 because periods belong to no system or table set.
        side = {kind, TScriptParses::ReadList(item.Conditions), {}, 0, 0};
        names = TScriptParses::ReadList(item.Names);
    } else if (kind == StudyKindUnit) {
        TRpStudyDWParam units{1, 2, conds, shown, again ? side.ClassID : -1, again ? side.TBID : -1};
        if (!ShowRpStudyOrderbyOrg(FConn, units, this))
            return false;
        side = {kind, TScriptParses::ReadList(units.DWIDs), {}, units.ClassID, units.TBID};
        // The names are replaced together with the conditions, so reopening the dialog hands in a
        // matching pair.
        names = TScriptParses::ReadList(units.DWNames);
    } else {
        TRpStudyItemsParam items{1, conds, shown, again ? side.ClassID : -1, again ? side.TBID : -1};
        if (!ShowRpStudyOrderbyItems(FConn, items, this))
            return false;
        side = {kind, TScriptParses::ReadList(items.Conditions), {}, items.ClassID, items.TBID};
        names = TScriptParses::ReadList(items.Names);
    }
    return true;
}

void TfrmRpStudyAdd::Create()
{
    const QString refusal = StudyAddRefusal(cbRowKind->currentText(), cbColKind->currentText(), FSides);
    if (!refusal.isEmpty()) {
        ShowMessageBox(this, refusal, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The designer takes this dialog's place on the screen, so it gets this dialog's parent and
    // not the hidden dialog. The call returns when the designer closes, and only then is this
    // dialog accepted.
    hide();
    ShowRpStudyDesignNew(FConn, FSides, parentWidget());
    accept();
}

void ShowRpStudyAdd(TDMConn &conn, TDMRp &, QWidget *parent)
{
    TfrmRpStudyAdd dialog(conn, parent);
    dialog.exec();
}
