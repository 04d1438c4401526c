/*
 * Lists the schemes that FStore returns for the login user and turns button clicks into store
 * calls or a dialog result. The constructor fills lbWay once and keeps each scheme's ID in
 * Qt::UserRole; after that, deleting and renaming change the store first and then the one row, so
 * the list is not read again. Opening leaves the store alone: it fills Chosen and IsBatch and
 * closes the window, after which the caller reads both.
 */
#include "frmRpSchemeListUnt.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "frmInputBoxDialogUnt.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRpSchemeList::TfrmRpSchemeList(TDMConn &conn, const TRpSchemeListKind &kind, QWidget *parent)
    : TFormDlgEsc(parent), FStore(conn, kind.Table, LoginGlobals().CurrentUser), FKind(kind)
{
    setWindowTitle(kind.Caption);
    lbWay = new QListWidget(this);
    lbWay->setObjectName(QStringLiteral("lbWay"));
    lbWay->setSelectionMode(kind.Batch ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    for (const TRpScheme &scheme : FStore.List()) {
        auto *item = new QListWidgetItem(scheme.Name, lbWay);
        item->setData(Qt::UserRole, scheme.ID);
    }
    auto button = [this](const QString &text, const char *name) {
        auto *pushButton = new QPushButton(text, this);
        pushButton->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so Enter would press whichever has the
        // focus, 删除 included. With this off, Enter goes to btOpen, the one default button.
        pushButton->setAutoDefault(false);
        return pushButton;
    };
    btDelete = button(QStringLiteral("删除"), "btDelete");
    btRename = button(QStringLiteral("改名"), "btRename");
    btBatch = kind.Batch ? button(QStringLiteral("批量执行"), "btBatch") : nullptr;
    btOpen = button(kind.Batch ? QStringLiteral("打开") : QStringLiteral("确定"), "btOpen");
    btOpen->setDefault(true);
    btCancel = button(QStringLiteral("取消"), "btCancel");

    auto *buttons = new QVBoxLayout;
    // btBatch is null for a kind without batches, so it is skipped here and tested again before
    // its connect.
    for (QPushButton *each : {btDelete, btRename, btBatch, btOpen, btCancel})
        if (each)
            buttons->addWidget(each);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lbWay, 1);
    layout->addLayout(buttons);
    SetClientSize(kind.Batch ? 397 : 398, 304);

    connect(btDelete, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { DeleteClick(); }); });
    connect(btRename, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { RenameClick(); }); });
    if (btBatch)
        connect(btBatch, &QPushButton::clicked, this, [this] { OpenClick(true); });
    connect(btOpen, &QPushButton::clicked, this, [this] { OpenClick(false); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbWay, &QListWidget::itemDoubleClicked, this, [this] { OpenClick(false); });
}

void TfrmRpSchemeList::Tell(const QString &text)
{
    ShowMessageBox(this, text, NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

std::optional<TRpScheme> TfrmRpSchemeList::Current()
{
    const QListWidgetItem *item = lbWay->currentItem();
    // Under extended selection the current row can be unselected, by Ctrl+click for instance, so
    // being current is not enough to count as a choice.
    if (!item || !item->isSelected()) {
        Tell(QStringLiteral("请选择") + FKind.SchemeWord);
        return std::nullopt;
    }
    return TRpScheme{item->data(Qt::UserRole).toInt(), item->text()};
}

void TfrmRpSchemeList::DeleteClick()
{
    if (lbWay->count() == 0)
        return;
    const auto scheme = Current();
    // Without a scheme the message has already been shown by Current, so the question is not
    // asked.
    if (!scheme
        || ShowMessageBox(this, QStringLiteral("此操作不可恢复，要继续吗？"), NoticeCaption, MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return;
    // The row goes only after the store reports success; on failure the list still shows the
    // scheme.
    if (!FStore.Delete(scheme->ID))
        return Tell(QStringLiteral("删除失败"));
    delete lbWay->currentItem();
}

void TfrmRpSchemeList::RenameClick()
{
    if (lbWay->count() == 0)
        return;
    const auto scheme = Current();
    QString name = scheme ? scheme->Name : QString();
    // name enters as the old name and is compared afterwards, so an unchanged name ends here
    // without a store call. The comparison respects case: changing only the case does go to the
    // store.
    if (!scheme
        || !ShowInputBoxDialog(QStringLiteral("输入") + FKind.SchemeWord + QStringLiteral("名称："), NoticeCaption,
                               QString(), false, name)
        || name == scheme->Name)
        return;
    switch (FStore.Rename(scheme->ID, name)) {
    case TRpSchemeStore::TRename::Renamed: lbWay->currentItem()->setText(name); break;
    case TRpSchemeStore::TRename::NameInUse: Tell(QStringLiteral("方案 ") + name + QStringLiteral(" 已经存在")); break;
    case TRpSchemeStore::TRename::Failed: Tell(QStringLiteral("改名失败")); break;
    }
}

void TfrmRpSchemeList::OpenClick(bool batch)
{
    if (lbWay->count() == 0)
        return;
    // A refused attempt leaves the window open, so each attempt starts from an empty list.
    Chosen.clear();
    IsBatch = batch;
    // With rows 1, 3 and 4 selected and 3 current, a batch takes all three in row order, while
    // plain opening takes row 3 alone.
    if (batch) {
        for (int row = 0; row < lbWay->count(); ++row)
            if (const QListWidgetItem *item = lbWay->item(row); item->isSelected())
                Chosen.push_back({item->data(Qt::UserRole).toInt(), item->text()});
        if (Chosen.isEmpty())
            return Tell(QStringLiteral("请选择") + FKind.SchemeWord);
    } else if (const auto scheme = Current()) {
        Chosen.push_back(*scheme);
    } else {
        return;
    }
    accept();
}
