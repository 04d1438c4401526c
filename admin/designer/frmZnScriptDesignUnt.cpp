/*
 * Edits a script in a modal window and hands it back only once it compiles. The names the script
 * may read arrive as nested parameter-list texts; the constructor turns them both into the name
 * tree and into FFields, FTables and FFunctions, and Save compiles against those same lists.
 * EditScriptByDesigner turns its lists into such texts for CallShowZnScriptMainFormPro, which runs
 * the window and copies the editor's text out after acceptance.
 */
#include "frmZnScriptDesignUnt.h"

#include "KoClasses.h"
#include "KoMessageBox.h"
#include "ZnCheck_Lib.h"
#include "ZnUtils_Lib.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The entries I0, I1, ... of a list's text form, each read as its own list.
QList<TKoParamStringList> Entries(const QString &text)
{
    QList<TKoParamStringList> entries;
    for (const QString &entry : TKoParamStringList(text).GetIndexedValues(QStringLiteral("Count"), QStringLiteral("I")))
        entries << TKoParamStringList(entry);
    return entries;
}

// The functions the list offers, by their entries "Name(caption)", ParamCount
// and ReturnDataType (a type letter), for the compiler beside its own.
void AddOfferedFunctions(TZnFunctionList &list, const QList<TKoParamStringList> &entries)
{
    // The Name "Foo(bar)" gives open = 3, the function name "Foo" and the caption mid(4, 3) =
    // "bar"; without a bracket the whole text is the name and no caption is set.
    for (const TKoParamStringList &entry : entries) {
        const QString text = entry.GetValue(QStringLiteral("Name"), QString());
        const qsizetype open = text.indexOf(u'(');
        const QString name = open < 0 ? text : text.left(open);
        if (!IsValidIdentifier(name))
            continue;
        const QString type = entry.GetValue(QStringLiteral("ReturnDataType"), QString()).toUpper();
        // A letter other than D, F or N, or none at all, makes the result a string.
        const TZnTokenType result = type == QLatin1String("D")         ? ttDate
            : type == QLatin1String("F") || type == QLatin1String("N") ? ttFloat
                                                                       : ttString;
        // ParamCount is held within 0 to 64: a missing one counts as 0, and 200 would become 64.
        TZnFunctionItem *item =
            list.AddFunctionEx(name, qBound(0, entry.GetInt(QStringLiteral("ParamCount"), 0), 64), result);
        if (open >= 0 && text.endsWith(u')'))
            item->Caption = text.mid(open + 1, text.size() - open - 2);
    }
}

} // namespace

QString TablesText(const TKoTables &tables)
{
    TKoParamStringList list;
    // Count must match the I0, I1, ... values written below, since Entries finds the tables
    // through both.
    list.SetInt(QStringLiteral("Count"), tables.Count());
    for (int i = 0; i < tables.Count(); ++i) {
        TKoParamStringList table;
        table.SetValue(QStringLiteral("SetID"), tables.GetTable(i)->SetID);
        table.SetValue(QStringLiteral("SetName"), tables.GetTable(i)->SetName);
        list.SetValue("I" + QString::number(i), table.GetText());
    }
    return list.GetText();
}

TfrmZnScriptDesign::TfrmZnScriptDesign(const QString &script, const QString &tablesText, const QString &fieldsText,
                                       const QString &funcsText, QWidget *parent)
    : TFormBase(parent)
{
    setWindowTitle(QStringLiteral("脚本编辑"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    mmScript = new QPlainTextEdit(script, this);
    mmScript->setObjectName(QStringLiteral("mmScript"));
    tvNames = new QTreeWidget(this);
    tvNames->setObjectName(QStringLiteral("tvNames"));
    tvNames->setHeaderHidden(true);

    // The items are loaded first because each set's node below picks its children out of FFields.
    FFields.LoadFromText(fieldsText);
    for (const TKoParamStringList &table : Entries(tablesText)) {
        const QString setId = table.GetValue(QStringLiteral("SetID"), QString());
        TKoTable *set = FTables.Add();
        set->SetID = setId;
        set->SetName = table.GetValue(QStringLiteral("SetName"), QString());
        auto *node = new QTreeWidgetItem(tvNames, {table.GetValue(QStringLiteral("SetName"), setId)});
        // Set ids match without regard to case; an item whose OwnerTable names no listed set gets
        // no node, yet stays in FFields for the check.
        for (int i = 0; i < FFields.Count(); ++i)
            if (FFields.GetField(i)->OwnerTable.compare(setId, Qt::CaseInsensitive) == 0)
                new QTreeWidgetItem(node, {FFields.GetField(i)->FieldName});
    }
    const QList<TKoParamStringList> offered = Entries(funcsText);
    AddOfferedFunctions(FFunctions, offered);
    auto *functions = new QTreeWidgetItem(tvNames, {QStringLiteral("函数")});
    for (const TKoParamStringList &function : offered) {
        auto *node = new QTreeWidgetItem(functions, {function.GetValue(QStringLiteral("Name"), QString())});
        node->setToolTip(0, function.GetValue(QStringLiteral("Desc"), QString()));
    }
    tvNames->expandAll();
    connect(tvNames, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Top-level nodes are headings (the sets and 函数), so only their children insert. Text
        // selected in the editor is replaced by the inserted name.
        if (item->parent()) {
            mmScript->insertPlainText(item->text(0));
            mmScript->setFocus();
        }
    });

    auto *splitter = new QSplitter(this);
    splitter->addWidget(mmScript);
    splitter->addWidget(tvNames);
    splitter->setSizes({420, 200});
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    buttons.OK->setText(QStringLiteral("保存"));
    connect(buttons.OK, &QPushButton::clicked, this, &TfrmZnScriptDesign::Save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons.Layout);
    resize(640, 420);
}

void TfrmZnScriptDesign::Save()
{
    // The lists filled by the constructor are used here, so they have to live as long as the
    // window. A refused script leaves the window open with the text as typed.
    const TZnCheckResult checked = ZnCheckScript(mmScript->toPlainText(), FFields, FTables, zdkSqlServer, &FFunctions);
    if (checked.OK) {
        accept();
        return;
    }
    ShowMessageBox(this, checked.Message, NoticeCaption, MB_OK | MB_ICONERROR);
    const QTextBlock block =
        mmScript->document()->findBlockByNumber(qBound(0, checked.Line - 1, mmScript->document()->blockCount() - 1));
    QTextCursor cursor(block);
    mmScript->setTextCursor(cursor);
    mmScript->centerCursor();
    mmScript->setFocus();
}

bool CallShowZnScriptMainFormPro(QString &script, const QString &tablesText, const QString &fieldsText,
                                 const QString &funcsText, QWidget *parent)
{
    TfrmZnScriptDesign designer(script, tablesText, fieldsText, funcsText, parent);
    if (designer.exec() != QDialog::Accepted)
        return false;
    // The designer is a local of this function, so its editor can still be read after exec() has
    // returned.
    script = designer.mmScript->toPlainText();
    return true;
}

bool EditScriptByDesigner(QString &script, const TKoTables *tables, const TKoFields *fields, const QString &funcText,
                          QWidget *parent)
{
    return CallShowZnScriptMainFormPro(script, tables ? TablesText(*tables) : QString(),
                                       fields ? fields->SaveToText() : QString(), funcText, parent);
}
