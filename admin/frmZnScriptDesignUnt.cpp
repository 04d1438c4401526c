/*
 * Edits a script beside a tree of names that can be inserted by double click. The names arrive as
 * text: tables and functions as nested parameter lists with a Count and entries I0, I1 and so on,
 * fields in the form TKoFields saves. TablesText writes the table list that Entries reads back in
 * the constructor. EditScriptByDesigner turns objects into these texts and passes them to
 * CallShowZnScriptMainFormPro, which runs the dialog.
 */
#include "frmZnScriptDesignUnt.h"

#include "KoClasses.h"
#include "KoDBClasses.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The entries I0, I1, ... of a list's text form, each read as its own list.
QList<TKoParamStringList> Entries(const QString &text)
{
    const TKoParamStringList list(text);
    QList<TKoParamStringList> entries;
    // A text without a Count is taken as an empty list, so nothing is read from it.
    const int count = list.GetInt(QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i)
        entries << TKoParamStringList(list.GetValue("I" + QString::number(i), QString()));
    return entries;
}

} // namespace

// Two tables give Count 2 with entries I0 and I1. The keys SetID and SetName must stay the same as
// those the constructor looks up.
QString TablesText(const TKoTables &tables)
{
    TKoParamStringList list;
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
    // This replaces all window flags, so Qt::Dialog has to be named again along with the buttons
    // wanted.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    mmScript = new QPlainTextEdit(script, this);
    mmScript->setObjectName(QStringLiteral("mmScript"));
    tvNames = new QTreeWidget(this);
    tvNames->setObjectName(QStringLiteral("tvNames"));
    tvNames->setHeaderHidden(true);

    TKoFields fields;
    fields.LoadFromText(fieldsText);
    for (const TKoParamStringList &table : Entries(tablesText)) {
        const QString setId = table.GetValue(QStringLiteral("SetID"), QString());
        // A table without a SetName entry is shown by its SetID. The tree owns the node through
        // its parent argument, as it does the nodes below.
        auto *node = new QTreeWidgetItem(tvNames, {table.GetValue(QStringLiteral("SetName"), setId)});
        for (int i = 0; i < fields.Count(); ++i)
            if (fields.GetField(i)->OwnerTable.compare(setId, Qt::CaseInsensitive) == 0)
                new QTreeWidgetItem(node, {fields.GetField(i)->FieldName});
    }
    auto *functions = new QTreeWidgetItem(tvNames, {QStringLiteral("函数")});
    for (const TKoParamStringList &function : Entries(funcsText)) {
        auto *node = new QTreeWidgetItem(functions, {function.GetValue(QStringLiteral("Name"), QString())});
        node->setToolTip(0, function.GetValue(QStringLiteral("Desc"), QString()));
    }
    tvNames->expandAll();
    connect(tvNames, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Top-level nodes, the tables and the function heading, have no parent and are only
        // captions; just their children are inserted, replacing any selection in the script.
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
    connect(buttons.OK, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons.Layout);
    resize(640, 420);
}

bool CallShowZnScriptMainFormPro(QString &script, const QString &tablesText, const QString &fieldsText,
                                 const QString &funcsText, QWidget *parent)
{
    TfrmZnScriptDesign designer(script, tablesText, fieldsText, funcsText, parent);
    if (designer.exec() != QDialog::Accepted)
        return false;
    // The caller's script is assigned only after OK, so a cancelled edit leaves it unchanged.
    script = designer.mmScript->toPlainText();
    return true;
}

bool EditScriptByDesigner(QString &script, const TKoTables *tables, const TKoFields *fields, const QString &funcText,
                          QWidget *parent)
{
    // A null table or field list is allowed and passes an empty text, which leaves that part of
    // the tree out.
    return CallShowZnScriptMainFormPro(script, tables ? TablesText(*tables) : QString(),
                                       fields ? fields->SaveToText() : QString(), funcText, parent);
}
