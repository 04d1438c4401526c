/*
 * Lets the user edit a search condition as table rows and turns condition text into SQL. The text
 * is the form exchanged between the parts: the dialog parses it into rows, rebuilds it from the
 * cell widgets, and hands it to CommSearchConditionToSQLOnlyWhereEx. That function checks each
 * line against the list of items before asking TSearchCond for SQL. With a connection at hand, the
 * OK button runs this same conversion as a trial, so a refused condition keeps the dialog open.
 */
#include "SearchCondForm_Lib.h"

#include "DMConnUnt.h"
#include "KoDBClasses.h"
#include "KoMessageBox.h"
#include "SearchCond_Lib.h"
#include "veFieldManger.h"
#include "veStringVar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order matches the header labels. Condition casts cells by it: ColValue holds a QLineEdit,
// the other three a QComboBox.
enum TLineColumn { ColRelative, ColField, ColCompare, ColValue };

// The id becomes a column name of the condition, so it must start with a letter or underscore and
// have at most 63 characters. "A01.B" fails on the dot.
bool IsPlainColumnName(const QString &id)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(id).hasMatch();
}

// Finds the pattern anywhere in the value, so callers must anchor it with ^ and $.
bool Matches(const char *pattern, const QString &value)
{
    return QRegularExpression(QLatin1String(pattern)).match(value).hasMatch();
}

// A date item's value in one of the forms the condition knows: a day, a
// month, a year, a month or day of any year, or the current year or month.
bool IsDateValue(const QString &value, int32_t flag)
{
    // The flag changes the meaning of the value: here "35" passes and "2024-01-31" does not.
    if (flag == 8 || flag == 9 || flag == 10) // an age in years
        return Matches("^[0-9]{1,3}$", value);
    if (value == QStringLiteral("当年") || value == QStringLiteral("当月"))
        return true;
    // The pattern checks the shape and QDate the calendar: 2024-02-30 fits the pattern but is
    // refused.
    if (Matches("^[0-9]{4}-[0-9]{2}-[0-9]{2}$", value))
        return QDate::fromString(value, QStringLiteral("yyyy-MM-dd")).isValid();
    if (Matches("^([0-9]{4}|\\?{4})-(0[1-9]|1[0-2])$", value) || Matches("^[0-9]{4}$", value))
        return true;
    return Matches("^\\?{4}-((0[1-9]|1[0-2])|\\?\\?)-(0[1-9]|[12][0-9]|3[01])$", value);
}

bool IsValueOfItem(const TKoField &item, const TFilterCondition &line)
{
    const QString value = line.Value.trimmed();
    // An empty value is accepted for every kind of item, before its type is looked at.
    if (value.isEmpty())
        return true;
    // "-5", "5." and ".5" pass; "1e3" and "1,000" do not.
    if (item.IsNumberType())
        return Matches("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$", value);
    if (item.IsDateType())
        return IsDateValue(value, line.Flag);
    return true;
}

// Being noreturn, it lets ReadCondition use item after the null check without an else branch.
[[noreturn]] void Refuse(const QString &text)
{
    throw ESearchCondError(text.toStdString());
}

// The condition read against the items: every line names an item of the
// list by its own id; its value is of the item's kind.
void ReadCondition(const QString &condition, const TKoFields &items, TveFields &columns, TSearchCond &cond)
{
    for (int i = 0; i < items.Count(); ++i) {
        const TKoField &item = *items.GetField(i);
        // An item left out here cannot be searched by: a line that names it is refused below by
        // the same test.
        if (!IsPlainColumnName(item.FieldID))
            continue;
        TveField *column = columns.Add();
        column->ItemID = item.FieldID.toUpper();
        column->ItemName = item.FieldName;
        column->ItemType = item.FieldType.toUpper();
        column->CodeID = item.CodeId;
        column->SetID = item.OwnerTable;
    }
    // A scratch condition only parses the text. Lines reach cond one by one after their checks, so
    // cond never takes over an unchecked one.
    TSearchCond lines(&columns, false, cond.Form);
    lines.SetText(condition);
    for (int n = 0; n < lines.GetCount(); ++n) {
        TFilterCondition line = lines.GetItem(n);
        const TKoField *item = items.FieldByID(line.Field.trimmed());
        if (!item || !IsPlainColumnName(item->FieldID))
            Refuse(QStringLiteral("查询条件的第%1行：“%2”不是可查询的项目").arg(n + 1).arg(line.Field));
        if (!IsValueOfItem(*item, line))
            Refuse(QStringLiteral("查询条件的第%1行：“%2”的值“%3”不是%4")
                       .arg(n + 1)
                       .arg(item->FieldName, line.Value,
                            item->IsNumberType() ? QStringLiteral("数字") : QStringLiteral("日期（如 2024-01-31）")));
        // The id comes from the item, not from the text, so the spelling in the condition does not
        // reach cond. The value is trimmed just as it was when checked.
        cond.AddCondition(line.Relative, item->FieldID.toUpper(), line.Compare, line.Value.trimmed(), line.Flag);
    }
    // No line is skipped, since a bad one raises, so the expression meets the same lines in the
    // same order as in the text.
    cond.FilterExpr = lines.FilterExpr;
}

} // namespace

QString CommSearchConditionToSQLOnlyWhereEx(const TDMConn &conn, const QString &fieldsText, const QString &condition,
                                            const QString &qualifier)
{
    // A blank condition means no restriction and gives an empty clause, without reading the items.
    if (condition.trimmed().isEmpty())
        return QString();
    TKoFields items;
    items.LoadFromText(fieldsText);
    TveFields columns;
    const TveStringVar values(condition);
    // The condition text itself chooses the kind of SQL: a SearchType other than 0 uses the filter
    // expression, 0 or none joins the lines in turn. ReadCondition fills columns after cond has
    // been given its address.
    TSearchCond cond(&columns, values.GetInt64(QStringLiteral("SearchType"), 0) != 0, conn);
    cond.ColumnQualifier = qualifier;
    ReadCondition(condition, items, columns, cond);
    return cond.SearchType ? cond.GetExprSQL() : cond.GetJoinedSQL();
}

TfrmSearchCondCustom::TfrmSearchCondCustom(const TCommSearchCustomInParam &in, QWidget *parent)
    : TFormDlgEsc(parent), FIn(in), FFields(std::make_unique<TKoFields>())
{
    setWindowTitle(QStringLiteral("设置查询条件"));
    // Must come before the AddLine calls below, which fill each row's item box from FFields.
    FFields->LoadFromText(in.FieldsText);

    Lines = new QTableWidget(0, 4, this);
    Lines->setObjectName(QStringLiteral("Lines"));
    Lines->setHorizontalHeaderLabels(
        {QStringLiteral("关系"), QStringLiteral("项目"), QStringLiteral("比较"), QStringLiteral("值")});
    Lines->verticalHeader()->hide();
    Lines->horizontalHeader()->setStretchLastSection(true);
    Lines->setColumnWidth(ColField, 160);
    Lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lines->setSelectionMode(QAbstractItemView::SingleSelection);

    btnAdd = new QPushButton(QStringLiteral("增加条件"), this);
    btnDelete = new QPushButton(QStringLiteral("删除条件"), this);
    const TDialogButtonRow row = MakeDialogButtonRow(this);
    btnOK = row.OK;
    btnCancel = row.Cancel;
    row.Layout->insertWidget(0, btnAdd);
    row.Layout->insertWidget(1, btnDelete);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Lines, 1);
    layout->addLayout(row.Layout);
    SetClientSize(560, 300);

    connect(btnAdd, &QPushButton::clicked, this,
            [this] { AddLine(QStringLiteral("and"), {}, QStringLiteral("="), {}); });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        // The current row is -1 when no row is selected.
        if (Lines->currentRow() >= 0)
            Lines->removeRow(Lines->currentRow());
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmSearchCondCustom::Confirm);

    // Only the parsed lines are wanted, no SQL, so an empty field list and a fixed SQL form are
    // enough.
    TveFields none;
    TSearchCond start(&none, false, TPersonnelSqlForm::SQLite);
    start.SetText(in.Condition);
    for (int n = 0; n < start.GetCount(); ++n) {
        const TFilterCondition &line = start.GetItem(n);
        AddLine(line.Relative, line.Field, line.Compare, line.Value);
    }
}

// Defined where TKoFields is a complete type, which the unique_ptr needs to delete it.
TfrmSearchCondCustom::~TfrmSearchCondCustom() = default;

void TfrmSearchCondCustom::AddLine(const QString &relative, const QString &fieldId, const QString &compare,
                                   const QString &value)
{
    const int row = Lines->rowCount();
    Lines->insertRow(row);
    auto *relatives = new QComboBox(Lines);
    auto *fields = new QComboBox(Lines);
    auto *compares = new QComboBox(Lines);
    for (const auto &[text, sql] : SearchCondWords()) {
        // The editor's own words; the typed " like " of other editors is not offered.
        if (sql != sql.trimmed())
            continue;
        (sql == QLatin1String("and") || sql == QLatin1String("or") ? relatives : compares)->addItem(text, sql);
    }
    for (int i = 0; i < FFields->Count(); ++i)
        fields->addItem(FFields->GetField(i)->FieldName, FFields->GetField(i)->FieldID);
    // findData gives -1 for an unknown word; the first entry is then chosen, so a relation is
    // always set.
    relatives->setCurrentIndex(std::max(0, relatives->findData(relative.trimmed().toLower())));
    // Here -1 is kept: a new line or an unknown item shows an empty box instead of a wrong item.
    // MatchFixedString ignores case.
    fields->setCurrentIndex(fields->findData(fieldId, Qt::UserRole, Qt::MatchFixedString));
    compares->setCurrentIndex(std::max(0, compares->findData(compare.trimmed().toLower())));
    // The table takes ownership of cell widgets, so removing a row also deletes its boxes.
    Lines->setCellWidget(row, ColRelative, relatives);
    Lines->setCellWidget(row, ColField, fields);
    Lines->setCellWidget(row, ColCompare, compares);
    Lines->setCellWidget(row, ColValue, new QLineEdit(value, Lines));
    Lines->setCurrentCell(row, ColValue);
}

// Builds the text afresh from the widgets at each call; the dialog keeps no second copy of the
// rows. The casts rely on the widget types AddLine puts in each column.
QString TfrmSearchCondCustom::Condition() const
{
    TveFields none;
    TSearchCond cond(&none, false, TPersonnelSqlForm::SQLite);
    const auto data = [this](int row, int col) {
        return static_cast<QComboBox *>(Lines->cellWidget(row, col))->currentData().toString();
    };
    for (int row = 0; row < Lines->rowCount(); ++row)
        cond.AddCondition(data(row, ColRelative), data(row, ColField), data(row, ColCompare),
                          static_cast<QLineEdit *>(Lines->cellWidget(row, ColValue))->text(), 0);
    // Without rows the result is an empty string, which the conversion to SQL takes as no
    // condition.
    return cond.GetCount() > 0 ? cond.GetText() : QString();
}

void TfrmSearchCondCustom::Confirm()
{
    try {
        // The SQL is thrown away; what counts is whether ESearchCondError is raised. In that case
        // accept is not reached and the user can correct the rows.
        if (FIn.Conn)
            CommSearchConditionToSQLOnlyWhereEx(*FIn.Conn, FIn.FieldsText, Condition());
        accept();
    } catch (const ESearchCondError &error) {
        ShowMessageBox(this, QString::fromStdString(error.what()), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    }
}

bool CommShowSearchCustomForm(const TCommSearchCustomInParam &in, TCommSearchCustomOutParam &out, QWidget *parent)
{
    // Set first so that a cancelled dialog leaves OK false; out.Condition is then not touched.
    out.OK = false;
    TfrmSearchCondCustom dialog(in, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    out.OK = true;
    // The closed dialog object still exists here with its cell widgets, from which Condition
    // reads.
    out.Condition = dialog.Condition();
    return true;
}
