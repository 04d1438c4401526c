/*
 * Collects, in a modal dialog, the person libraries, the optional condition and the number date
 * range of a fetch. The caller's struct goes in through SetPar and comes back through GetPar only
 * after OK, so a cancel leaves it as it was. FAll, read once at construction, is the shared key:
 * row n of the list stands for entry n of FAll, and both directions rely on that. FCondition holds
 * one text for both kinds of condition, and IsSimpleCondition decides which editor may open it. A
 * smaller dialog asks for the dates alone under the same date check.
 */
#include "frmRpFetchDataPersonClassUnt.h"

#include "DMConnUnt.h"
#include "InCommDll_Lib.h"
#include "KoDBClasses.h"
#include "KoMessageBox.h"
#include "RpWaitCursor.h"
#include "frmRpScriptDefineMainUnt.h"
#include "frmZnScriptDesignUnt.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

QDateEdit *DateEdit(QWidget *parent, const QDate &date, const char *name)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QPushButton *Button(QWidget *parent, const QString &text, const char *name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// IDs and Names get one entry each per record, so the same index in both means the same library.
// An empty table gives two empty lists.
TPClassDB LoadAllPersonClasses(TDMConn &conn, bool ascending)
{
    QSqlQuery query = conn.OpenQuery(QStringLiteral("Select PClassID, PClassName from PersonClass order by DispOrder")
                                     + (ascending ? QString() : QStringLiteral(" desc")));
    TPClassDB all;
    while (query.next()) {
        all.IDs << FieldText(query.value(0));
        all.Names << FieldText(query.value(1));
    }
    return all;
}

// Only the first two characters decide: "<~abc" is a search condition, while the same text with a
// leading space is a script.
bool IsSimpleCondition(const QString &text)
{
    return text.isEmpty() || text.startsWith(QStringLiteral("<~"));
}

// Equal dates pass, so a single day is a valid range: 2024-05-01 to 2024-05-01 gives no message,
// 2024-05-02 to 2024-05-01 does.
QString CheckNumberDates(const QDate &start, const QDate &end)
{
    return start > end ? QStringLiteral("数字起始时间不能大于数字截止时间") : QString();
}

// FAll is loaded in the initialiser list, before the body builds one row per name from it. Rows
// must not be sorted or removed later, as the row number is the index into FAll.
TfrmRpFetchDataPersonClass::TfrmRpFetchDataPersonClass(TDMConn &conn, QWidget *parent)
    : TFormDlgEsc(parent), FConn(conn), FAll(LoadAllPersonClasses(conn, true))
{
    setWindowTitle(QStringLiteral("设置人员库"));
    lbPersonCls = new QListWidget(this);
    lbPersonCls->setObjectName(QStringLiteral("lbPersonCls"));
    for (const QString &name : FAll.Names) {
        auto *item = new QListWidgetItem(name, lbPersonCls);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so the state is set here even
        // though it is the unchecked one.
        item->setCheckState(Qt::Unchecked);
    }
    auto *checkAll = new QAction(QStringLiteral("全选"), lbPersonCls);
    auto *uncheckAll = new QAction(QStringLiteral("全撤"), lbPersonCls);
    lbPersonCls->addActions({checkAll, uncheckAll});
    lbPersonCls->setContextMenuPolicy(Qt::ActionsContextMenu);

    cbxCondition = new QCheckBox(QStringLiteral("条件查询"), this);
    cbxCondition->setObjectName(QStringLiteral("cbxCondition"));
    sbCond = Button(this, QStringLiteral("设置条件"), "sbCond");
    auto *menu = new QMenu(sbCond);
    QAction *simple = menu->addAction(QStringLiteral("简单查询"));
    menu->addSeparator();
    QAction *script = menu->addAction(QStringLiteral("高级查询"));
    sbCond->setMenu(menu);
    // The box starts unchecked and toggled fires only on a change, so the matching hidden state
    // has to be set by hand.
    sbCond->setVisible(false);

    auto *dates = new QGroupBox(QStringLiteral("数字起止时间"), this);
    dtStart = DateEdit(dates, QDate::currentDate(), "dtStart");
    dtEnd = DateEdit(dates, QDate::currentDate(), "dtEnd");
    auto *datesLayout = new QHBoxLayout(dates);
    datesLayout->addWidget(new QLabel(QStringLiteral("起始时间"), dates));
    datesLayout->addWidget(dtStart);
    datesLayout->addWidget(new QLabel(QStringLiteral("截止时间"), dates));
    datesLayout->addWidget(dtEnd);

    btOk = Button(this, QStringLiteral("确定"), "btOk");
    btOk->setDefault(true);
    btCancel = Button(this, QStringLiteral("取消"), "btCancel");

    auto *condition = new QHBoxLayout;
    condition->addWidget(cbxCondition);
    condition->addWidget(sbCond);
    condition->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("扫描人员库"), this));
    layout->addWidget(lbPersonCls, 1);
    layout->addLayout(condition);
    layout->addWidget(dates);
    layout->addLayout(buttons);
    SetClientSize(365, 314);

    connect(checkAll, &QAction::triggered, this, [this] { CheckAll(true); });
    connect(uncheckAll, &QAction::triggered, this, [this] { CheckAll(false); });
    connect(cbxCondition, &QCheckBox::toggled, sbCond, &QWidget::setVisible);
    // The editors work with the database, and Qt does not support exceptions leaving a slot, so
    // both run through RunShowingErrors.
    connect(simple, &QAction::triggered, this, [this] { RunShowingErrors(this, [this] { EditSimpleCondition(); }); });
    connect(script, &QAction::triggered, this, [this] { RunShowingErrors(this, [this] { EditScriptCondition(); }); });
    connect(btOk, &QPushButton::clicked, this, &TfrmRpFetchDataPersonClass::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRpFetchDataPersonClass::CheckAll(bool checked)
{
    for (int row = 0; row < lbPersonCls->count(); ++row)
        lbPersonCls->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmRpFetchDataPersonClass::SetPar(const TFetchDataPersonClassPar &par)
{
    cbxCondition->setChecked(par.IncludeCondition);
    // setChecked emits toggled only when the state really changes, so the button's visibility is
    // not left to that signal.
    sbCond->setVisible(par.IncludeCondition);
    // Libraries are matched by id, not by name, so a renamed one stays checked. Every row is set
    // either way, which clears checks from an earlier call.
    for (int row = 0; row < lbPersonCls->count(); ++row)
        lbPersonCls->item(row)->setCheckState(par.PClassDB.IDs.contains(FAll.IDs[row]) ? Qt::Checked : Qt::Unchecked);
    FCondition = par.ConditionStr;
    dtStart->setDate(par.StartDate);
    dtEnd->setDate(par.EndDate);
}

void TfrmRpFetchDataPersonClass::GetPar(TFetchDataPersonClassPar &par) const
{
    // The lists are appended to below, so they start empty; otherwise the caller's former
    // libraries would stay in front of the checked ones.
    par.PClassDB = TPClassDB();
    for (int row = 0; row < lbPersonCls->count(); ++row)
        if (lbPersonCls->item(row)->checkState() == Qt::Checked) {
            par.PClassDB.IDs << FAll.IDs[row];
            par.PClassDB.Names << FAll.Names[row];
        }
    par.IncludeCondition = cbxCondition->isChecked();
    // The text is handed back even when the box is unchecked, so switching the condition off does
    // not lose it. Readers must test IncludeCondition as well.
    par.ConditionStr = FCondition;
    par.StartDate = dtStart->date();
    par.EndDate = dtEnd->date();
}

void TfrmRpFetchDataPersonClass::EditSimpleCondition()
{
    // The editor gets a copy, and a script is replaced by an empty text because this form cannot
    // show one. FCondition changes only when the form reports success.
    QString condition = IsSimpleCondition(FCondition) ? FCondition : QString();
    if (CallCommShowSearchForm(FConn, condition, this))
        FCondition = condition;
}

void TfrmRpFetchDataPersonClass::EditScriptCondition()
{
    // The mirror case: a search condition is not script text, so the designer starts empty instead
    // of showing it.
    QString script = IsSimpleCondition(FCondition) ? QString() : FCondition;
    // The built personnel sets and items, so that a condition can name them.
    TKoDBTables tables;
    TKoDBFields fields;
    tables.LoadSets(FConn, QStringLiteral("Selected='1'"));
    fields.LoadItems(FConn, QStringLiteral("Selected='1'"));
    // tables and fields are locals passed by address, so they must outlive the designer call and
    // are gone once it returns.
    if (EditScriptByDesigner(script, &tables, &fields, GetRpScriptFuncList(), this))
        FCondition = script;
}

void TfrmRpFetchDataPersonClass::btOkClick()
{
    // A wrong range keeps the dialog open with all entries intact, so GetPar is reached only with
    // a start not after the end.
    if (const QString wrong = CheckNumberDates(dtStart->date(), dtEnd->date()); !wrong.isEmpty())
        return ShowNotice(this, wrong);
    accept();
}

bool ShowRpFetchDataPersonClass(TDMConn &conn, TFetchDataPersonClassPar &par, QWidget *parent)
{
    // Declared outside the inner block so that the dialog outlives the wait cursor, which covers
    // only the loading and filling.
    std::unique_ptr<TfrmRpFetchDataPersonClass> window;
    {
        TRpWaitCursor wait;
        window = std::make_unique<TfrmRpFetchDataPersonClass>(conn, parent);
        window->SetPar(par);
    }
    if (window->exec() != QDialog::Accepted)
        return false;
    window->GetPar(par);
    return true;
}

TfrmRpFetchDataDate::TfrmRpFetchDataDate(const QDate &start, const QDate &end, QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("数字起止时间"));
    dtStart = DateEdit(this, start, "dtStart");
    dtEnd = DateEdit(this, end, "dtEnd");
    btOk = Button(this, QStringLiteral("确定"), "btOk");
    btOk->setDefault(true);
    QPushButton *cancel = Button(this, QStringLiteral("取消"), "btCancel");
    auto *layout = new QVBoxLayout(this);
    // Both rows are laid out by one loop over label and editor pairs; the editors already exist,
    // and only their captions are made here.
    for (const auto &[label, edit] :
         {std::pair{QStringLiteral("数字起始时间"), dtStart}, std::pair{QStringLiteral("数字截止时间"), dtEnd}}) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(label, this));
        row->addWidget(edit, 1);
        layout->addLayout(row);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    SetClientSize(264, 145);
    connect(btOk, &QPushButton::clicked, this, [this] {
        // Same rule as in the larger dialog, so both ways of entering the dates accept the same
        // ranges.
        if (const QString wrong = CheckNumberDates(dtStart->date(), dtEnd->date()); !wrong.isEmpty())
            return ShowNotice(this, wrong);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool ShowRpFetchDataDate(QDate &start, QDate &end, QWidget *parent)
{
    TfrmRpFetchDataDate window(start, end, parent);
    if (window.exec() != QDialog::Accepted)
        return false;
    // The caller's dates are written only after OK, and both together, so a cancel cannot leave a
    // half-changed range.
    start = window.dtStart->date();
    end = window.dtEnd->date();
    return true;
}
