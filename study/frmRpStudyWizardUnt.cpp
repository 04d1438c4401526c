/*
 * Leads the user through a modal dialog that builds one analysis request, FParam, and hands it to
 * the result window. ChooseTemplate stores the template's ids and conditions, ChooseThird works
 * out from its row and column kinds which dimension remains and stores the values picked for it,
 * and Start runs CheckRunInput before the analysis. Choosing another template leaves the earlier
 * third values in place, so that check compares the kinds again. A cancelled choice changes
 * nothing in FParam.
 */
#include "frmRpStudyWizardUnt.h"

#include "KoMessageBox.h"
#include "RpImageLists.h"
#include "RpStudyFunction_lib.h"
#include "RpStudyTemplates.h"
#include "frmRpStudyOrderbyDateUnt.h"
#include "frmRpStudyWizardMainUnt.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The tests follow the order of the steps and the first failure decides the message, so the later
// ones can count on a filled row kind and third kind.
QString CheckRunInput(const TTempletAnalyseParam &param)
{
    if (param.RowKind.isEmpty())
        return QStringLiteral("请选择分析表！");
    if (param.ThirdKind.isEmpty() || TScriptParses::ReadList(param.ThirdValues).isEmpty())
        return QStringLiteral("请选择三维条件！");
    // This happens when the template is changed after the third values were picked: with units as
    // the third kind, a new template whose rows are units is stopped here.
    if (param.ThirdKind == param.RowKind || param.ThirdKind == param.ColKind)
        return QStringLiteral("分析表的条件与三维条件重复！");
    return StudyThirdTableSetRefusal(param);
}

TfrmRpStudyWizard::TfrmRpStudyWizard(TDMConn &conn, QWidget *parent, TStudyClock clock)
    : TFormDlg(parent), FConn(conn), FClock(std::move(clock))
{
    setObjectName(QStringLiteral("frmRpStudyWizard"));
    setWindowTitle(QStringLiteral("分析"));
    CreateLayout();
    // The step is captured by value because the connection outlives this constructor; each click
    // runs it inside RunShowingErrors.
    const auto on = [this](QPushButton *button, void (TfrmRpStudyWizard::*step)()) {
        connect(button, &QPushButton::clicked, this,
                [this, step] { RunShowingErrors(this, [this, step] { (this->*step)(); }); });
    };
    on(btnTemplate, &TfrmRpStudyWizard::ChooseTemplate);
    on(btnThird, &TfrmRpStudyWizard::ChooseThird);
    on(btnStart, &TfrmRpStudyWizard::Start);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRpStudyWizard::CreateLayout()
{
    auto *picture = new QLabel(this);
    picture->setPixmap(ImageListBig().value(riTableSet).pixmap(32, 32));
    auto *intro = new QLabel(QStringLiteral("根据选择的分析表样和三维条件分析数据"), this);
    auto *steps = new QLabel(QStringLiteral("完成该操作需要 三 步"), this);
    const auto button = [this](const char *name, const QString &caption) {
        auto *made = new QPushButton(caption, this);
        made->setObjectName(QLatin1String(name));
        return made;
    };
    btnTemplate = button("btnTemplate", QStringLiteral("设置"));
    btnThird = button("btnThird", QStringLiteral("设置"));
    btnStart = button("btnStart", QStringLiteral("开始"));
    btnClose = button("btnClose", QStringLiteral("关闭"));
    lblTemplate = new QLabel(this);
    lblTemplate->setObjectName(QStringLiteral("lblTemplate"));
    lblThird = new QLabel(this);
    lblThird->setObjectName(QStringLiteral("lblThird"));

    // Built without a parent: addLayout below hands it to the outer layout, which the dialog owns.
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("1、选择分析表"), this), 0, 0);
    grid->addWidget(btnTemplate, 0, 1);
    grid->addWidget(lblTemplate, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("2、选择三维条件"), this), 2, 0);
    grid->addWidget(btnThird, 2, 1);
    grid->addWidget(lblThird, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("3、开始取数"), this), 4, 0);
    grid->addWidget(btnStart, 4, 1);
    grid->setColumnStretch(0, 1);

    auto *head = new QGridLayout;
    head->addWidget(picture, 0, 0, 2, 1);
    head->addWidget(intro, 0, 1);
    head->addWidget(steps, 1, 1);
    head->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(grid);
    layout->addStretch(1);
    auto *foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(btnClose);
    layout->addLayout(foot);
    SetClientSize(400, 300);
}

void TfrmRpStudyWizard::ChooseTemplate()
{
    // The choice is a copy that starts from the ids already in FParam, so cancelling keeps the
    // present template.
    TRpStudyZBChoice choice{FParam.ClassID, FParam.TBID, FParam.ZBID, QString()};
    if (!ShowRpStudyModiSelectZB(FConn, QStringLiteral("选择分析表样"), choice, this))
        return;
    // Read before the first assignment, so an exception here leaves FParam with the ids and
    // conditions of one and the same template.
    const TStudyTemplateConditions read = ReadStudyConditions(FConn, choice.ClassID, choice.TBID, choice.ZBID);
    FParam.ClassID = choice.ClassID;
    FParam.TBID = choice.TBID;
    FParam.ZBID = choice.ZBID;
    FParam.RowKind = read.RowKind;
    FParam.ColKind = read.ColKind;
    FParam.RowConditions = read.RowConditions;
    FParam.RowNumbers = read.RowNumbers;
    FParam.ColConditions = read.ColConditions;
    FParam.ColNumbers = read.ColNumbers;
    QString shown = QStringLiteral("行条件是：") + FParam.RowKind;
    if (!FParam.ColKind.isEmpty())
        shown += QStringLiteral("  列条件是：") + FParam.ColKind;
    lblTemplate->setText(shown);
}

void TfrmRpStudyWizard::ChooseThird()
{
    if (FParam.RowKind.isEmpty()) {
        ShowMessageBox(this, QStringLiteral("请先选择分析表！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QString kind = GetThirdKind(FParam.RowKind, FParam.ColKind);
    if (kind == StudyKindDate) {
        QString from, to;
        if (!ShowRpStudySelectDate(from, to, this, FClock))
            return;
        // A period belongs to no table set, so both ids are -1. The list holds a single entry, the
        // two ends joined by a comma, and ThirdNames gets one matching name.
        FParam.ThirdClassID = FParam.ThirdTBID = -1;
        FParam.ThirdValues = TScriptParses::WriteList({from + QLatin1Char(',') + to});
        FParam.ThirdNames = TScriptParses::WriteList({StudyPeriodName(from, to)});
    } else if (kind == StudyKindUnit) {
        // Edited as a copy, so a cancelled dialog leaves FUnits alone. The earlier units come back
        // only when the last accepted choice was of units too.
        TRpStudyDWParam units = FUnits;
        if (FLastKind != StudyKindUnit) {
            // First the template's own table set: its units are the ones that fit.
            units = TRpStudyDWParam();
            units.ClassID = FParam.ClassID;
            units.TBID = FParam.TBID;
        }
        if (!ShowRpStudyOrderbyOrg(FConn, units, this))
            return;
        FUnits = units;
        FParam.ThirdClassID = units.ClassID;
        FParam.ThirdTBID = units.TBID;
        FParam.ThirdValues = units.DWIDs;
        FParam.ThirdNames = units.DWNames;
    } else {
        // Whatever is neither date nor unit is handled as indicators, with the same rule for
        // reusing the last choice.
        TRpStudyItemsParam items = FLastKind == StudyKindIndicator ? FItems : TRpStudyItemsParam();
        if (!ShowRpStudyOrderbyItems(FConn, items, this))
            return;
        FItems = items;
        FParam.ThirdClassID = items.ClassID;
        FParam.ThirdTBID = items.TBID;
        FParam.ThirdValues = items.Conditions;
        FParam.ThirdNames = items.Names;
    }
    FParam.ThirdZBID = -1;
    // Reached only after an accepted dialog, since each cancel returns above; the kind therefore
    // changes together with its values.
    FParam.ThirdKind = FLastKind = kind;
    lblThird->setText(QStringLiteral("三维条件：") + kind);
}

void TfrmRpStudyWizard::Start()
{
    const QString refusal = CheckRunInput(FParam);
    if (!refusal.isEmpty()) {
        ShowMessageBox(this, refusal, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    hide();
    // The result window gets the wizard's parent, because the wizard itself is hidden meanwhile;
    // once it returns, accept ends the wizard's exec.
    ShowRpStudyResult(FConn, FParam, parentWidget(), FClock);
    show();
    accept();
}

void ShowRpStudyWizard(TDMConn &conn, QWidget *parent, TStudyClock clock)
{
    TfrmRpStudyWizard wizard(conn, parent, std::move(clock));
    wizard.exec();
}
