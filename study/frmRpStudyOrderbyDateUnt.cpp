/*
 * Lets the user state analysis periods as relative or absolute years and months, singly, as a
 * range, or as two plain calendar months. In the first two dialogs the kind lists decide which
 * page a TStudyDateGroupEdit shows and which of its edits Group() reads; its Changed signal keeps
 * the dialog's red name label current. A chosen period is kept as a body text, which is stored,
 * and a name, which is displayed. The free functions at the end run the dialogs modally and write
 * their output arguments only when OK was accepted.
 */
#include "frmRpStudyOrderbyDateUnt.h"

#include "KoMessageBox.h"
#include "RpStudyListMoves.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QLabel *RedLabel(const QString &text, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(bold ? QStringLiteral("color: red; font-weight: bold;") : QStringLiteral("color: red;"));
    return label;
}

// The order of the two items is fixed: index 0 is relative and 1 absolute, and both the page
// switching and Group() rely on it.
QComboBox *KindList(const char *name, const QString &relative, const QString &absolute, int index, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems({relative, absolute});
    list->setCurrentIndex(index);
    return list;
}

QSpinBox *SpinEdit(const char *name, int low, int high, int value, QWidget *parent)
{
    auto *edit = new QSpinBox(parent);
    edit->setObjectName(QLatin1String(name));
    // The range comes before the value. A new spin box allows 0 to 99, so setting 2003 first would
    // be cut to 99 and stay there.
    edit->setRange(low, high);
    edit->setValue(value);
    return edit;
}

// A page of a stacked choice: an optional text, the edit, a unit text.
QWidget *Page(const QString &before, QWidget *edit, const QString &after)
{
    // Created without a parent, since the stacked widget the page is added to takes it over. The
    // edit is moved from its first parent to the page and is then destroyed with it.
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    if (!before.isEmpty())
        row->addWidget(new QLabel(before, page));
    edit->setParent(page);
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(after, page));
    return page;
}

// The kind lists of a dialog: years relative by default, months absolute.
QComboBox *YearKindList(QWidget *parent)
{
    return KindList("cboYearKind", QStringLiteral("相对年份"), QStringLiteral("绝对年份"), 0, parent);
}
QComboBox *MonthKindList(QWidget *parent)
{
    return KindList("cboMonthKind", QStringLiteral("相对月份"), QStringLiteral("绝对月份"), 1, parent);
}

} // namespace

// Builds the year part first and appends the month part for monthly systems. A relative year 1
// with relative month 0 gives 去年本月; an absolute 2003 with absolute month 10 gives 2003年10月.
QString StudyDateGroupName(const TStudyDateGroup &group, bool monthly)
{
    QString name;
    if (group.AbsoluteYear)
        name = QStringLiteral("%1年").arg(group.Year);
    else if (group.Year == 0)
        name = QStringLiteral("本年");
    else if (group.Year == 1)
        name = QStringLiteral("去年");
    else if (group.Year == 2)
        name = QStringLiteral("前年");
    else
        name = QStringLiteral("前%1年").arg(group.Year);
    // A yearly system stops here, so whatever the group holds as its month never reaches the name.
    if (!monthly)
        return name;
    if (group.AbsoluteMonth)
        return name + QStringLiteral("%1月").arg(group.Month);
    // Relative months count back: 0 is 本月, 2 becomes 上2月.
    return name + (group.Month == 0 ? QStringLiteral("本月") : QStringLiteral("上%1月").arg(group.Month));
}

// The kind lists belong to the dialog and are only referred to here, which lets the range dialog
// drive two of these edits from one pair of lists. They must be filled, with their index set,
// before this constructor runs.
TStudyDateGroupEdit::TStudyDateGroupEdit(QComboBox *yearKind, QComboBox *monthKind, QWidget *parent)
    : QWidget(parent), FYearKind(yearKind), FMonthKind(monthKind)
{
    seYearRelative = SpinEdit("seYearRelative", 0, 100, 0, this);
    seYearAbsolute = SpinEdit("seYearAbsolute", 1899, 2100, 2003, this);
    seMonthRelative = SpinEdit("seMonthRelative", 0, 11, 0, this);
    cboMonth = new QComboBox(this);
    cboMonth->setObjectName(QStringLiteral("cboMonth"));
    for (int month = 1; month <= 12; ++month)
        cboMonth->addItem(QString::number(month));
    // Items 1 to 12 sit at indexes 0 to 11, so index 9 preselects October.
    cboMonth->setCurrentIndex(9);

    // In both stacks the relative page is added first and the absolute one second, because the
    // kind list's index is used directly as the page index.
    pgYear = new QStackedWidget(this);
    pgYear->addWidget(Page(QStringLiteral("前"), seYearRelative, QStringLiteral("年")));
    pgYear->addWidget(Page(QString(), seYearAbsolute, QStringLiteral("年")));
    pgMonth = new QStackedWidget(this);
    pgMonth->addWidget(Page(QStringLiteral("前"), seMonthRelative, QStringLiteral("月")));
    pgMonth->addWidget(Page(QString(), cboMonth, QStringLiteral("月")));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pgYear);
    row->addWidget(pgMonth);

    // Switches both pages to the current kinds and then reports the change. Listeners get the
    // right group even while a second edit on the same lists has not switched yet, because Group()
    // asks the lists and not the pages.
    const auto follow = [this] {
        pgYear->setCurrentIndex(FYearKind->currentIndex());
        pgMonth->setCurrentIndex(FMonthKind->currentIndex());
        emit Changed();
    };
    // Run once by hand, as the lists send no signal for the index they already have. Without it
    // the month stack would stay on its relative page while the list says absolute.
    follow();
    connect(FYearKind, &QComboBox::currentIndexChanged, this, follow);
    connect(FMonthKind, &QComboBox::currentIndexChanged, this, follow);
    for (QSpinBox *edit : {seYearRelative, seYearAbsolute, seMonthRelative})
        connect(edit, &QSpinBox::valueChanged, this, &TStudyDateGroupEdit::Changed);
    connect(cboMonth, &QComboBox::currentIndexChanged, this, &TStudyDateGroupEdit::Changed);
}

// Reads the edit that matches each kind; the hidden one keeps its value but is ignored. For a
// yearly system the month fields keep the defaults of TStudyDateGroup. An absolute month is the
// list index plus one, so index 9 gives 10.
TStudyDateGroup TStudyDateGroupEdit::Group(bool monthly) const
{
    TStudyDateGroup group;
    group.AbsoluteYear = FYearKind->currentIndex() == 1;
    group.Year = group.AbsoluteYear ? seYearAbsolute->value() : seYearRelative->value();
    if (monthly) {
        group.AbsoluteMonth = FMonthKind->currentIndex() == 1;
        group.Month = group.AbsoluteMonth ? cboMonth->currentIndex() + 1 : seMonthRelative->value();
    }
    return group;
}

// Works on the lines in lbDate only; the record passed in is read here and changed by nobody until
// SaveTo. A MonthType other than 1 counts as yearly and hides the month controls.
TfrmRpStudyOrderbyDate::TfrmRpStudyOrderbyDate(const TAnalyseItemDate &item, QWidget *parent)
    : TFormDlg(parent), FMonthly(item.MonthType == 1)
{
    setWindowTitle(QStringLiteral("选择分析时间"));
    cboYearKind = YearKindList(this);
    cboMonthKind = MonthKindList(this);
    edtGroup = new TStudyDateGroupEdit(cboYearKind, cboMonthKind, this);
    edtGroup->pgMonth->setVisible(FMonthly);
    cboMonthKind->setVisible(FMonthly);
    lblName = RedLabel(QString(), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lbDate = new QListWidget(this);
    lbDate->setObjectName(QStringLiteral("lbDate"));
    lbDate->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnAdvanced = button("btnAdvanced", QStringLiteral("高级..."));
    btnAdd = button("btnAdd", QStringLiteral("选择"));
    btnUp = button("btnUp", QStringLiteral("上移"));
    btnDown = button("btnDown", QStringLiteral("下移"));
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btnOK = buttons.OK;

    auto *kinds = new QHBoxLayout;
    kinds->addWidget(cboYearKind);
    kinds->addWidget(cboMonthKind);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btnAdvanced, btnAdd, btnUp, btnDown})
        side->addWidget(b);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(lbDate, 1);
    middle->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择分析的时间："), this));
    layout->addLayout(kinds);
    layout->addWidget(edtGroup);
    layout->addWidget(lblName);
    layout->addLayout(middle, 1);
    layout->addWidget(RedLabel(QStringLiteral("右键选择删除"), this));
    layout->addLayout(buttons.Layout);
    SetClientSize(420, 380);

    auto *popup = new QMenu(this);
    QAction *actDelete = popup->addAction(QStringLiteral("删除"));
    actDelete->setObjectName(QStringLiteral("actDelete"));
    lbDate->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the coordinates of the list's viewport, so it is mapped from there
    // and not from the list widget itself.
    connect(lbDate, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup->popup(lbDate->viewport()->mapToGlobal(at)); });
    connect(actDelete, &QAction::triggered, this, &TfrmRpStudyOrderbyDate::DeleteSelected);
    connect(edtGroup, &TStudyDateGroupEdit::Changed, this, &TfrmRpStudyOrderbyDate::ShowName);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmRpStudyOrderbyDate::AddChoice);
    connect(btnUp, &QPushButton::clicked, this, [this] { MoveSelectedItems(lbDate, -1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { MoveSelectedItems(lbDate, 1); });
    // The range dialog asks for "yearly", hence the negation. No clock is passed, so it checks the
    // range against the system date.
    connect(btnAdvanced, &QPushButton::clicked, this, [this] {
        QString entry, display;
        if (ShowRpStudyOrderbyDateBetween(!FMonthly, entry, display, this))
            AddLine(entry, display);
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmRpStudyOrderbyDate::Accept);

    // Bodies and names are paired by position. With three bodies and two names the third line gets
    // an empty name, since value() returns an empty string past the end; surplus names are
    // dropped.
    const QStringList bodies = TScriptParses::ReadList(item.Conditions);
    const QStringList names = TScriptParses::ReadList(item.Names);
    for (int i = 0; i < bodies.size(); ++i)
        AddLine(bodies[i], names.value(i));
    // The edit's first Changed was emitted in its own constructor, before the label was connected,
    // so the name has to be shown once here.
    ShowName();
}

void TfrmRpStudyOrderbyDate::ShowName()
{
    lblName->setText(StudyDateGroupName(edtGroup->Group(FMonthly), FMonthly));
}

// One item carries both halves: the name as its visible text and the body under UserRole. Passing
// the list to the item's constructor appends it and gives the list ownership.
void TfrmRpStudyOrderbyDate::AddLine(const QString &body, const QString &name)
{
    auto *line = new QListWidgetItem(name, lbDate);
    line->setData(Qt::UserRole, body);
}

// A single period is stored as a range whose start and end are the same group, so single choices
// and ranges share one body format. The name can be taken from the label because ShowName
// refreshes it on each change of the edit.
void TfrmRpStudyOrderbyDate::AddChoice()
{
    const TStudyDateGroup group = edtGroup->Group(FMonthly);
    AddLine(TStudyDateBody{group, group}.Text(), lblName->text());
}

void TfrmRpStudyOrderbyDate::DeleteSelected()
{
    // The selection is tested first, so with nothing selected no question is asked.
    if (lbDate->selectedItems().isEmpty()
        || ShowMessageBox(this, QStringLiteral("确定要删除选择的时间吗？"), NoticeCaption, MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return;
    // Deleting a list item also takes it out of its list. That is sound during this loop because
    // selectedItems() returns a separate list of pointers.
    qDeleteAll(lbDate->selectedItems());
}

// An empty list is refused and the dialog stays open, so SaveTo after OK has at least one period
// to write.
void TfrmRpStudyOrderbyDate::Accept()
{
    if (lbDate->count() == 0) {
        ShowNotice(this, QStringLiteral("请选择分析时间"));
        return;
    }
    accept();
}

// Both lists are written from the same items in one pass, which keeps body and name at the same
// position for the next loading. MonthType is left as it was.
void TfrmRpStudyOrderbyDate::SaveTo(TAnalyseItemDate &item) const
{
    QStringList bodies, names;
    for (int i = 0; i < lbDate->count(); ++i) {
        bodies << lbDate->item(i)->data(Qt::UserRole).toString();
        names << lbDate->item(i)->text();
    }
    item.Conditions = TScriptParses::WriteList(bodies);
    item.Names = TScriptParses::WriteList(names);
}

// An empty clock is replaced by the system date; a caller can pass its own to fix what "today"
// means for the range check.
TfrmRpStudyOrderbyDateBetween::TfrmRpStudyOrderbyDateBetween(bool yearly, TStudyClock clock, QWidget *parent)
    : TFormDlg(parent), FMonthly(!yearly), FClock(clock ? std::move(clock) : [] { return QDate::currentDate(); })
{
    setWindowTitle(QStringLiteral("时间范围"));
    cboYearKind = YearKindList(this);
    cboMonthKind = MonthKindList(this);
    edtStart = new TStudyDateGroupEdit(cboYearKind, cboMonthKind, this);
    edtStart->setObjectName(QStringLiteral("edtStart"));
    edtEnd = new TStudyDateGroupEdit(cboYearKind, cboMonthKind, this);
    edtEnd->setObjectName(QStringLiteral("edtEnd"));
    // In a yearly system the month kinds and both month pages disappear together, and Group() is
    // told to ignore them.
    for (QWidget *months : std::initializer_list<QWidget *>{cboMonthKind, edtStart->pgMonth, edtEnd->pgMonth})
        months->setVisible(FMonthly);
    lblName = RedLabel(QString(), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btnOK = buttons.OK;

    auto *kinds = new QHBoxLayout;
    kinds->addWidget(cboYearKind);
    kinds->addWidget(cboMonthKind);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addWidget(edtStart);
    layout->addWidget(RedLabel(QStringLiteral("至"), this, true), 0, Qt::AlignHCenter);
    layout->addWidget(edtEnd);
    layout->addWidget(lblName);
    layout->addLayout(buttons.Layout);
    SetClientSize(360, 200);

    // Either end can change the text, so the whole name is rebuilt each time. A change of kind
    // reaches both edits and so rebuilds it twice, with the same result.
    const auto showName = [this] { lblName->setText(Display()); };
    connect(edtStart, &TStudyDateGroupEdit::Changed, this, showName);
    connect(edtEnd, &TStudyDateGroupEdit::Changed, this, showName);
    showName();
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (CheckDateRange())
            accept();
    });
}

TStudyDateBody TfrmRpStudyOrderbyDateBetween::Body() const
{
    return {edtStart->Group(FMonthly), edtEnd->Group(FMonthly)};
}

QString TfrmRpStudyOrderbyDateBetween::Display() const
{
    const TStudyDateBody body = Body();
    return StudyDateGroupName(body.Start, FMonthly) + QStringLiteral(" 至 ") + StudyDateGroupName(body.End, FMonthly);
}

// Relative groups have no fixed date, so both ends are first resolved for the clock's year and
// month and then compared. In 2024 a yearly range from 本年 to 去年 runs from 2024 back to 2023 and is
// refused; equal ends pass. The check holds for the day it is made on.
bool TfrmRpStudyOrderbyDateBetween::CheckDateRange()
{
    const QDate today = FClock();
    const TStudyPeriod period = DateBodyPeriod(Body(), today.year(), today.month());
    if (period.Start > period.End) {
        ShowNotice(this, QStringLiteral("开始时间大于结束时间！"));
        return false;
    }
    return true;
}

// The clock is needed only for the starting values, so it is called once and not kept. Both ends
// start at the current month, which is already a valid period.
TfrmRpStudySelectDate::TfrmRpStudySelectDate(TStudyClock clock, QWidget *parent) : TFormDlg(parent)
{
    setWindowTitle(QStringLiteral("选择日期"));
    const QDate today = clock ? clock() : QDate::currentDate();
    seFromYear = SpinEdit("seFromYear", 1900, 2500, today.year(), this);
    seFromMonth = SpinEdit("seFromMonth", 1, 12, today.month(), this);
    seToYear = SpinEdit("seToYear", 1900, 2500, today.year(), this);
    seToMonth = SpinEdit("seToMonth", 1, 12, today.month(), this);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btnOK = buttons.OK;

    auto *grid = new QGridLayout;
    int row = 0;
    for (const auto &[caption, year, month] :
         {std::tuple{QStringLiteral("从"), seFromYear, seFromMonth}, {QStringLiteral("至"), seToYear, seToMonth}}) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(year, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("年"), this), row, 2);
        grid->addWidget(month, row, 3);
        grid->addWidget(new QLabel(QStringLiteral("月"), this), row, 4);
        ++row;
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons.Layout);
    SetClientSize(300, 120);

    // Pairs compare the year first and the month only when the years are equal: 2005/3 to 2004/12
    // is refused although 12 is greater than 3. The same month at both ends is accepted.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        const auto from = std::pair{seFromYear->value(), seFromMonth->value()};
        const auto to = std::pair{seToYear->value(), seToMonth->value()};
        if (to < from) {
            ShowNotice(this, QStringLiteral("日期无效！"));
            return;
        }
        accept();
    });
}

QString TfrmRpStudySelectDate::FromDate() const
{
    return QDate(seFromYear->value(), seFromMonth->value(), 1).toString(QStringLiteral("yyyy-MM-dd"));
}

// The end month is also given by its first day: 2005 and 6 yield 2005-06-01, not the last of June.
QString TfrmRpStudySelectDate::ToDate() const
{
    return QDate(seToYear->value(), seToMonth->value(), 1).toString(QStringLiteral("yyyy-MM-dd"));
}

bool ShowRpStudyOrderbyDate(TAnalyseItemDate &item, QWidget *parent)
{
    TfrmRpStudyOrderbyDate dialog(item, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.SaveTo(item);
    return true;
}

// The body text and the name are taken from the same state of the dialog, so they describe the
// same range; on cancel both arguments keep what the caller had in them.
bool ShowRpStudyOrderbyDateBetween(bool yearly, QString &entry, QString &display, QWidget *parent, TStudyClock clock)
{
    TfrmRpStudyOrderbyDateBetween dialog(yearly, std::move(clock), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    entry = dialog.Body().Text();
    display = dialog.Display();
    return true;
}

bool ShowRpStudySelectDate(QString &fromDate, QString &toDate, QWidget *parent, TStudyClock clock)
{
    TfrmRpStudySelectDate dialog(std::move(clock), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fromDate = dialog.FromDate();
    toDate = dialog.ToDate();
    return true;
}
