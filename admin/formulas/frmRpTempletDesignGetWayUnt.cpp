/*
 * Lets the user choose how one number is fetched: whom to scan, how to aggregate, and an
 * expression over the fields of one table. LoadPar copies the caller's record into the controls
 * and into FStored. CheckExpr parses the expression and, when it passes, puts its results in
 * FStored; both the test button and OK go through it. WritePar then merges FStored with the radio
 * and decimal choices, so it belongs after an accepted dialog. The free functions at the end run
 * that sequence and leave the caller's record alone on cancel.
 */
#include "frmRpTempletDesignGetWayUnt.h"

#include "DMConnUnt.h"
#include "KoDBClasses.h"
#include "KoMessageBox.h"
#include "KoStdCtrls.h"
#include "famListFieldUnt.h"
#include "veParseFetchNumberExpr.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The position in this table is the id of a radio button of rgScanType, so its order must match
// the captions given in the constructor.
constexpr uint8_t ScanTypes[] = {1, 2, 4, 8};
constexpr int Width = 560, CountHeight = 120, ExprHeight = 380;

// A group of radio buttons in one row, numbered from 0.
QButtonGroup *RadioGroup(QWidget *owner, QGroupBox *box, const QStringList &captions)
{
    // The ids are data, not just positions: rgFetchNumber's id is stored as Way and rgScanType's
    // id indexes ScanTypes. Reordering captions would change the meaning of stored records.
    auto *group = new QButtonGroup(owner);
    auto *row = new QHBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], box);
        group->addButton(button, i);
        row->addWidget(button);
    }
    // One button is checked from the start, so checkedId() does not return -1 later. The caption
    // list must not be empty, or button(0) would be null.
    group->button(0)->setChecked(true);
    return group;
}

} // namespace

// Index 2 gives 4. An index outside 0 to 3, such as the -1 of a group with nothing checked, falls
// back to 1.
uint8_t ScanTypeOfIndex(int index)
{
    return index >= 0 && index < 4 ? ScanTypes[index] : 1;
}

int IndexOfScanType(uint8_t scanType)
{
    // Scan type 4 is found at position 2; 3 is not in the table and gives -1, which LoadPar tests
    // before it touches a button.
    const auto *found = std::find(std::begin(ScanTypes), std::end(ScanTypes), scanType);
    return found == std::end(ScanTypes) ? -1 : static_cast<int>(found - std::begin(ScanTypes));
}

bool CallCommFuncWizardForm(QString &)
{
    return false;
}

TfrmRpTempletDesignGetWay::TfrmRpTempletDesignGetWay(TDMConn &conn, QWidget *parent) : TFormDlgEsc(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("定义取值方法"));
    auto *scanBox = new QGroupBox(QStringLiteral("扫描方式"), this);
    rgScanType = RadioGroup(this, scanBox, {"人员", "单位和部门", "单位", "部门"});
    auto *fetchBox = new QGroupBox(QStringLiteral("取值方式"), this);
    rgFetchNumber = RadioGroup(this, fetchBox, {"求个数", "求和", "最大值", "最小值", "平均值"});

    GroupBox2 = new QGroupBox(QStringLiteral("备选指标"), this);
    famListField = new TfamListField(conn, GroupBox2);
    famListField->setObjectName(QStringLiteral("famListField"));
    famListField->SetTableOptions = {xsoSelected};
    famListField->SetItemOptions = {xsoSelected};
    famListField->DBOptions = {xpdPerson, xpdUnit}; // two kinds: every kind listed
    famListField->FieldTypes = {xftString, xftNumber, xftDate, xftCode};
    famListField->lbItems->setSelectionMode(QAbstractItemView::SingleSelection);
    (new QVBoxLayout(GroupBox2))->addWidget(famListField);

    GroupBox1 = new QGroupBox(QStringLiteral("计算公式"), this);
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, GroupBox1);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    SpeedButton1 = button("SpeedButton1", QStringLiteral("函数向导"));
    sbInsertScriptVar = button("sbInsertScriptVar", QStringLiteral("插入变量"));
    SpeedButton2 = button("SpeedButton2", QStringLiteral("测试"));
    edtExpr = new QPlainTextEdit(GroupBox1);
    edtExpr->setObjectName(QStringLiteral("edtExpr"));
    cbkSetDecimal = new QCheckBox(QStringLiteral("设置小数位数"), GroupBox1);
    lblDecimal = new QLabel(QStringLiteral("小数位数"), GroupBox1);
    edtDecimal = new QSpinBox(GroupBox1);
    edtDecimal->setObjectName(QStringLiteral("edtDecimal"));
    // Negative counts are accepted too. The spin box clamps what it is given, so a stored count of
    // 20 would show as 15.
    edtDecimal->setRange(-15, 15);
    edtDecimal->setValue(2);
    edtDecimal->hide();
    lblDecimal->hide();
    auto *exprLayout = new QGridLayout(GroupBox1);
    exprLayout->addWidget(SpeedButton1, 0, 0);
    exprLayout->addWidget(sbInsertScriptVar, 0, 1);
    exprLayout->setColumnStretch(2, 1);
    exprLayout->addWidget(SpeedButton2, 0, 3);
    exprLayout->addWidget(edtExpr, 1, 0, 1, 4);
    auto *decimalRow = new QHBoxLayout;
    decimalRow->addWidget(cbkSetDecimal);
    decimalRow->addWidget(lblDecimal);
    decimalRow->addWidget(edtDecimal);
    decimalRow->addStretch();
    exprLayout->addLayout(decimalRow, 2, 0, 1, 4);

    // The panel is a child of the dialog but in no layout, so it floats over the other controls
    // and gets its place when sbInsertScriptVar is clicked.
    PnlScriptVars = new TKoFormPanel(this);
    PnlScriptVars->setObjectName(QStringLiteral("PnlScriptVars"));
    PnlScriptVars->SetCaption(QStringLiteral("插入脚本变量"));
    PnlScriptVars->SetCanSizeable(true);
    PnlScriptVars->SetShowCaption(true);
    PnlScriptVars->SetShowCloseButton(true);
    PnlScriptVars->SetCaptionHeight(16);
    lbScriptVars = new QListWidget(PnlScriptVars->Body());
    lbScriptVars->setObjectName(QStringLiteral("lbScriptVars"));
    auto *panelLayout = new QVBoxLayout(PnlScriptVars->Body());
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(lbScriptVars);
    PnlScriptVars->hide();

    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    Button1 = buttons.OK;
    Button2 = buttons.Cancel;

    auto *middle = new QHBoxLayout;
    middle->addWidget(GroupBox2, 2);
    middle->addWidget(GroupBox1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scanBox);
    layout->addWidget(fetchBox);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons.Layout);

    // idClicked comes from user clicks only, not from setChecked(), which is why LoadPar calls
    // UpdateLayout itself.
    connect(rgFetchNumber, &QButtonGroup::idClicked, this, [this] {
        PnlScriptVars->hide();
        UpdateLayout();
    });
    connect(rgScanType, &QButtonGroup::idClicked, PnlScriptVars, &QWidget::hide);
    // A scrolling widget receives its mouse presses on the viewport, so the filter has to sit
    // there to see them.
    for (QWidget *watched : {edtExpr->viewport(), famListField->lbItems->viewport()})
        watched->installEventFilter(this);
    // The handler queries the database, and an exception must not travel through Qt's signal
    // delivery, hence the wrapper.
    connect(famListField, &TfamListField::TableChanged, this,
            [this](const QString &setId) { RunShowingErrors(this, [&] { TableChanged(setId); }); });
    connect(famListField->lbItems, &QListWidget::itemDoubleClicked, this, &TfrmRpTempletDesignGetWay::InsertItem);
    connect(lbScriptVars, &QListWidget::itemDoubleClicked, this, &TfrmRpTempletDesignGetWay::InsertScriptVar);
    connect(sbInsertScriptVar, &QPushButton::clicked, this, [this] {
        // The editor lies inside GroupBox1 while the panel belongs to the dialog, so the editor's
        // corner is mapped to dialog coordinates first.
        PnlScriptVars->setGeometry(edtExpr->mapTo(this, QPoint(0, 0)).x(), edtExpr->mapTo(this, QPoint(0, 0)).y(), 200,
                                   150);
        PnlScriptVars->show();
        PnlScriptVars->raise();
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        QString text;
        if (CallCommFuncWizardForm(text))
            InsertText(text);
    });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        if (CheckExpr())
            ShowMessageBox(this, QStringLiteral("测试通过"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    });
    // The dialog closes only on a passed check, which is what lets WritePar rely on FStored.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (CheckExpr())
            accept();
    });
    connect(cbkSetDecimal, &QCheckBox::toggled, this, [this](bool on) {
        edtDecimal->setVisible(on);
        lblDecimal->setVisible(on);
    });

    // Loaded after the connects, so that a TableChanged raised while the list fills already finds
    // its handler.
    famListField->LoadTables();
    UpdateLayout();
}

void TfrmRpTempletDesignGetWay::LoadPar(const TDesignGetWayPar &par)
{
    // The whole record is kept, including ScriptVars, which CheckExpr later hands to the parser.
    FStored = par;
    // Buttons exist for 0 to 4 only; a larger Way, say 7, selects button 4 instead of
    // dereferencing null.
    rgFetchNumber->button(std::min<int>(par.Way, 4))->setChecked(true);
    edtExpr->setPlainText(par.Expr);
    // An unknown scan type leaves the current button checked, and WritePar then stores that
    // button's type.
    if (const int scan = IndexOfScanType(par.ScanType); scan >= 0)
        rgScanType->button(scan)->setChecked(true);
    cbkSetDecimal->setChecked(par.UseDecimal);
    edtDecimal->setValue(par.UseDecimal ? par.DecimalCount : 2);
    edtDecimal->setVisible(par.UseDecimal);
    lblDecimal->setVisible(par.UseDecimal);
    if (par.Way > 0)
        famListField->SelectTable(par.Table);
    lbScriptVars->clear();
    if (par.ScriptVars)
        for (int i = 0; i < par.ScriptVars->Count(); ++i)
            lbScriptVars->addItem(par.ScriptVars->GetField(i)->FieldName);
    UpdateLayout();
}

void TfrmRpTempletDesignGetWay::WritePar(TDesignGetWayPar &par) const
{
    // The copy must come before the choices below, or it would overwrite them. When FStored.Way is
    // 0, the caller's expression, table and field list stay as they were.
    if (FStored.Way != 0)
        par = FStored;
    par.Way = static_cast<uint8_t>(rgFetchNumber->checkedId());
    par.UseDecimal = cbkSetDecimal->isChecked();
    par.DecimalCount = edtDecimal->value();
    par.ScanType = ScanTypeOfIndex(rgScanType->checkedId());
}

void TfrmRpTempletDesignGetWay::UpdateLayout()
{
    // Id 0 is the count, which needs neither a table nor an expression, so both group boxes
    // disappear.
    const bool count = rgFetchNumber->checkedId() == 0;
    GroupBox1->setVisible(!count);
    GroupBox2->setVisible(!count);
    // A count shows the two radio groups alone, as low as they fit.
    layout()->activate();
    // The layout was activated first so that the hint reflects the boxes just shown or hidden. For
    // a count, a hint of 150 gives height 150 and a hint of 100 gives 120; otherwise the height is
    // 380.
    setFixedSize(Width, count ? std::max(CountHeight, minimumSizeHint().height()) : ExprHeight);
}

bool TfrmRpTempletDesignGetWay::eventFilter(QObject *watched, QEvent *event)
{
    // A press in the editor or the field list dismisses the variable panel; the event still goes
    // on to its widget unless the base class stops it.
    if (event->type() == QEvent::MouseButtonPress)
        PnlScriptVars->hide();
    return TFormDlgEsc::eventFilter(watched, event);
}

// A set the user chose: its kind says whether script variables (of persons) fit.
void TfrmRpTempletDesignGetWay::TableChanged(const QString &setId)
{
    // The old expression names fields of the table just left, so it is dropped.
    edtExpr->clear();
    PnlScriptVars->hide();
    const QString kind =
        FConn.QueryStrParam(QStringLiteral("Select DBType From SetTable Where SetID=?"), setId).trimmed();
    // An empty kind counts as "0" and hides the button; only "1" shows it.
    sbInsertScriptVar->setVisible((kind.isEmpty() ? QStringLiteral("0") : kind) == QLatin1String("1"));
}

void TfrmRpTempletDesignGetWay::InsertText(const QString &text)
{
    edtExpr->insertPlainText(text);
    edtExpr->setFocus();
}

void TfrmRpTempletDesignGetWay::InsertItem()
{
    QString itemId, display;
    if (!famListField->GetCurrentItem(itemId, display))
        return;
    // Only the first blank separates the code from the name: "A01 Full name" inserts "[Full
    // name]", and a text without a blank is inserted whole.
    const int blank = display.indexOf(' ');
    InsertText("[" + (blank < 0 ? display : display.mid(blank + 1)) + "]");
}

void TfrmRpTempletDesignGetWay::InsertScriptVar()
{
    const QListWidgetItem *current = lbScriptVars->currentItem();
    if (!current)
        return;
    InsertText(QStringLiteral("[报表脚本变量.") + current->text() + "]");
    PnlScriptVars->hide();
}

bool TfrmRpTempletDesignGetWay::CheckExpr()
{
    QString setId;
    if (!famListField->GetCurrentTable(setId))
        return false;
    try {
        TveParseFetchNumberExpr parser(FConn, static_cast<uint8_t>(rgFetchNumber->checkedId()), setId,
                                       edtExpr->toPlainText());
        // Has to be set before Check, so that the parser knows the script variables the expression
        // may use.
        parser.ScriptVars = FStored.ScriptVars;
        QString error;
        if (!parser.Check(error)) {
            ShowMessageBox(this, error, NoticeCaption, MB_OK | MB_ICONINFORMATION);
            return false;
        }
        // FStored changes only here, after a pass, so a failed check leaves the last accepted
        // values in place. A passed test fills it too, but cancelling still discards it because
        // WritePar is not called.
        FStored.Expr = edtExpr->toPlainText();
        FStored.TransExpr = parser.TransExpr;
        FStored.Fields = parser.Fields.join(',');
        FStored.Table = setId;
        FStored.Way = parser.Way;
        return true;
    } catch (const std::exception &error) {
        // A database that refused the trial query: say why the expression was not taken.
        ShowMessageBox(this, QString::fromUtf8(error.what()), ErrorCaption, MB_OK | MB_ICONERROR);
        return false;
    }
}

bool ShowRpTempletDesignGetWay(TDMConn &conn, TDesignGetWayPar &Par, QWidget *parent)
{
    TfrmRpTempletDesignGetWay dialog(conn, parent);
    dialog.LoadPar(Par);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.WritePar(Par);
    return true;
}

// The dialog reads the personnel sets on a connection of its own, made from
// the login globals as the library's is.
bool ShowRpTempletDesignGetWay(TDesignGetWayPar &Par, QWidget *parent)
{
    // Stays false when the connection is not made or an error is shown, so the caller sees the
    // same result as on cancel.
    bool accepted = false;
    RunShowingErrors(parent, [&] {
        TDMConn conn;
        if (conn.Connected())
            accepted = ShowRpTempletDesignGetWay(conn, Par, parent);
    });
    return accepted;
}
