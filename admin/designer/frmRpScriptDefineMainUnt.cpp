/*
 * Shows the report script variables in a grid and lets the user add, modify and delete them and
 * edit their scripts. Grid row 0 holds the titles and row n shows field n - 1 of the list, so each
 * change has to reach both list and grid. Headers are edited on a separate field and taken over
 * only on OK; scripts go through the script designer in the same way. ShowRow writes a variable's
 * texts into its row, with the script shortened by ScriptGridText.
 */
#include "frmRpScriptDefineMainUnt.h"

#include "DMConnUnt.h"
#include "KoInspectorGrid.h"
#include "KoMessageBox.h"
#include "RpImageLists.h"
#include "frmRpScriptDefineAddUnt.h"
#include "frmZnScriptDesignUnt.h"

#include <QAction>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The set the variables belong to once the designer takes the list back.
const QString VariableSet = QStringLiteral("__1__");

} // namespace

// Describes the built-in functions as nested name and value lists: "Count", then "I0", "I1" and so
// on, each holding the text of an inner list. Count comes from the table, so a new entry needs no
// other change.
QString GetRpScriptFuncList()
{
    static const struct
    {
        const char *Name, *Description, *Type;
    } builtIns[] = {
        {"NumStartDate", "数字起始时间", "D"},
        {"NumEndDate", "数字截止时间", "D"},
        {"RpCurrDW", "报表当前单位", "S"},
        {"RpCurrPClassIDs", "报表当前人员库", "S"},
    };
    TKoParamStringList list;
    list.SetInt(QStringLiteral("Count"), std::size(builtIns));
    int index = 0;
    for (const auto &builtIn : builtIns) {
        QString desc = QStringLiteral("参数") + QString::fromUtf8(builtIn.Description);
        TKoParamStringList item;
        // Name takes desc before the return type is appended below. The first entry gets the name
        // "VarNumStartDate(参数数字起始时间)" and the Desc "参数数字起始时间 返回 日期型".
        item.SetValue(QStringLiteral("Name"), "Var" + QLatin1String(builtIn.Name) + "(" + desc + ")");
        item.SetInt(QStringLiteral("ParamCount"), 0);
        item.SetValue(QStringLiteral("ParamDataType"), QString());
        item.SetValue(QStringLiteral("ReturnDataType"), QLatin1String(builtIn.Type));
        const QLatin1String type(builtIn.Type);
        if (type == QLatin1String("D"))
            desc += QStringLiteral(" 返回 日期型");
        else if (type == QLatin1String("F"))
            desc += QStringLiteral(" 返回 数字型");
        else if (type == QLatin1String("S"))
            desc += QStringLiteral(" 返回 字符型");
        item.SetValue(QStringLiteral("Desc"), desc);
        list.SetValue("I" + QString::number(index++), item.GetText());
    }
    return list.GetText();
}

// Puts a script on one line for its grid cell and cuts it to 50 characters; the variable's own
// script is not changed. The pattern tries CR LF first, so such a pair becomes one blank and not
// two.
QString ScriptGridText(const QString &script)
{
    // Scripts written here end their lines with LF alone.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return QString(script).replace(lineEnd, QStringLiteral(" ")).left(50);
}

TfrmRpScriptDefineMain::TfrmRpScriptDefineMain(TDMConn &conn, TRpScriptDefineMainPars &pars, QWidget *parent)
    : TFormBase(parent), FConn(conn), FFields(pars.Fields)
{
    setWindowTitle(QStringLiteral("变量定义"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QList<QIcon> &images = ImageListEdit();
    // Takes any callable as handler. An image number outside the list gives an empty icon, so the
    // button still appears with its caption.
    const auto add = [&](const char *name, const QString &caption, int image, auto handler) {
        QAction *action = toolBar->addAction(images.value(image), caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
    };
    add("actAdd", QStringLiteral("添加"), 82, [this] { AddVariable(); });
    add("actModify", QStringLiteral("修改"), 64, [this] { ModifyVariable(); });
    add("actDelete", QStringLiteral("删除"), 4, [this] { DeleteVariable(); });
    toolBar->addSeparator();
    add("actExit", QStringLiteral(" 退出 "), riExit, [this] { close(); });

    GridMain = new TKoInspectorGrid(this);
    GridMain->setObjectName(QStringLiteral("GridMain"));
    GridMain->SetColCount(3);
    GridMain->SetColWidths({74, 143, 285});
    GridMain->SetTitleHeight(21);
    GridMain->SetIsColResize(false);
    const QStringList titles{QStringLiteral("指标编码"), QStringLiteral("指标名称"), QStringLiteral("计算脚本")};
    for (int col = 0; col < titles.size(); ++col)
        GridMain->SetCells(col, 0, titles[col]);
    TKoInspectorCol *script = GridMain->SetColumnKind(2, TKoInspectorCol::ckButton);
    script->ButtonCaption = QStringLiteral("<执行>");
    // The button has no row of its own to pass on; EditScript works on the grid's current row.
    script->OnButtonClick = [this] { EditScript(); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(GridMain);
    resize(540, 360);

    // Adds the rows in list order, which sets up the relation of row and field that
    // CurrentVariable counts on.
    for (int i = 0; i < FFields.Count(); ++i)
        ShowRow(GridMain->AddRow(false), *FFields.GetField(i));
    if (FFields.Count() > 0)
        GridMain->SelectRow(1);
}

void TfrmRpScriptDefineMain::ShowRow(int row, const TKoField &field)
{
    GridMain->SetCells(0, row, field.FieldID);
    GridMain->SetCells(1, row, field.FieldName);
    GridMain->SetCells(2, row, ScriptGridText(field.Reserve));
    if (row == GridMain->CurrentRow())
        GridMain->RefreshRow(); // its editors show the new texts
}

// Turns the grid row into a list index: row 1 is field 0. The title row, or a row beyond the list,
// gives null, which callers must test.
TKoField *TfrmRpScriptDefineMain::CurrentVariable() const
{
    const int row = GridMain->CurrentRow();
    return row >= 1 && row <= FFields.Count() ? FFields.GetField(row - 1) : nullptr;
}

// The dialog fills a local field, so cancelling leaves the list as it was. On OK the list and the
// grid each gain one entry.
void TfrmRpScriptDefineMain::AddVariable()
{
    TKoField field;
    TRpScriptDefineAddPars pars{&FFields, &field, false, QStringLiteral("添加")};
    if (!ShowRpScriptDefineAdd(FConn, pars, this))
        return;
    FFields.Add()->Assign(field);
    ShowRow(GridMain->AddRow(true), field);
}

void TfrmRpScriptDefineMain::ModifyVariable()
{
    TKoField *current = CurrentVariable();
    if (!current)
        return;
    // A copy is edited so that cancelling changes nothing and the list still holds the old entry
    // during the duplicate check.
    TKoField copy = *current;
    TRpScriptDefineAddPars pars{&FFields, &copy, true, QStringLiteral("修改 ") + current->FieldName};
    if (!ShowRpScriptDefineAdd(FConn, pars, this))
        return;
    current->Assign(copy);
    ShowRow(GridMain->CurrentRow(), *current);
}

// Acts only on a current variable and after a Yes.
void TfrmRpScriptDefineMain::DeleteVariable()
{
    TKoField *current = CurrentVariable();
    if (!current
        || ShowMessageBox(this, QStringLiteral("确定要删除吗？"), NoticeCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The row is noted before the list shrinks; list and grid then drop the same variable, and
    // current must not be used after the deletion.
    const int row = GridMain->CurrentRow();
    FFields.Delete(FFields.IndexOf(current));
    GridMain->DeleteRow(row, false);
}

// Offers the script designer the catalogue's sets and items, the report variables and the built-in
// functions.
void TfrmRpScriptDefineMain::EditScript()
{
    TKoField *current = CurrentVariable();
    if (!current)
        return;
    // The built personnel sets and items, then the variables as one more set.
    TKoDBTables tables;
    TKoDBFields fields;
    // A database error ends the loading but not the command; whatever was loaded before it stays
    // in the two lists.
    try {
        tables.LoadSets(FConn, QStringLiteral("Selected='1'"));
        fields.LoadItems(FConn, QStringLiteral("Selected='1'"));
    } catch (const EDatabaseError &) {
        // Without the catalogue the variables alone are offered.
    }
    TKoTable *table = tables.Add();
    table->SetID = VariableSet;
    table->SetName = QStringLiteral("报表脚本变量");
    TKoFields variables;
    variables.AddFields(FFields, true);
    // Each variable names the added set as its owner, by the same id as table->SetID; with
    // differing ids they would not belong together.
    for (int i = 0; i < variables.Count(); ++i)
        variables.GetField(i)->OwnerTable = VariableSet;
    fields.MergeFields(variables);
    // The designer works on a local text, and the variable gets it only when the designer reports
    // success.
    QString script = current->Reserve;
    if (!EditScriptByDesigner(script, &tables, &fields, GetRpScriptFuncList(), this))
        return;
    current->Reserve = script;
    ShowRow(GridMain->CurrentRow(), *current);
}

// Returns when the window is closed. There is no overall OK or cancel: each command has already
// applied its change to the window's list.
void ShowRpScriptDefineMain(TDMConn &conn, TRpScriptDefineMainPars &pars, QWidget *parent)
{
    TfrmRpScriptDefineMain window(conn, pars, parent);
    window.exec();
}
