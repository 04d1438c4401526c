/*
 * Lets the user pick one unit from those granted, less the ones in LeftOut, and returns its ID and
 * name in par. Typing in edtName moves the current row of lbItem by way of LocateUnitName; that
 * row is the only record of the choice, read by both btOkClick and GetPar. btTotal adds the total
 * unit through AddDWUnit at once, and cancelling the window does not take it back. GetPar must
 * follow an accepted exec, because btOkClick is what makes sure a row is selected.
 */
#include "frmRpSelectOneDWUnt.h"

#include "frmRpSelectZBDWUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PinyinMatch.h"
#include "PublicVar_Lib.h"
#include "RpDWUnits.h"
#include "RpUserRights.h"
#include "RpWaitCursor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// Expects text already in upper case: "B?J" passes, "BJ1" does not. Empty text would pass too, but
// LocateUnitName deals with it beforehand.
bool IsInitials(const QString &typed)
{
    return std::all_of(typed.begin(), typed.end(),
                       [](QChar ch) { return (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) || ch == u'?'; });
}

bool InitialsMatch(const QString &name, const QString &initials)
{
    // UCS-4 gives one element per character even where QString needs two units, so position i in
    // the name lines up with position i in the initials, which are plain ASCII here.
    const QList<uint> chars = name.toUcs4();
    // Keeps chars[i] within range: three initials need a name of at least three characters. A
    // longer name matches on its beginning.
    if (chars.size() < initials.size())
        return false;
    for (int i = 0; i < initials.size(); ++i)
        if (initials[i] != u'?' && !PinyinCharMatches(chars[i], static_cast<char>(initials[i].unicode())))
            return false;
    return true;
}

} // namespace

int LocateUnitName(const QStringList &names, const QString &typed)
{
    // "bj" becomes "BJ" and is tried as initials only, with no second try as the start of a name;
    // "b1" or "北京" goes to startsWith instead.
    const QString upper = typed.toUpper();
    for (int row = 0; row < names.size(); ++row) {
        // Empty text returns row 0 only if there is a row; with no names the loop does not run and
        // the result is -1.
        if (upper.isEmpty()
            || (IsInitials(upper) ? InitialsMatch(names[row], upper)
                                  : names[row].startsWith(typed, Qt::CaseInsensitive)))
            return row;
    }
    return -1;
}

TfrmRpSelectOneDW::TfrmRpSelectOneDW(TDMConn &conn, const TRpSelectOneDWPar &par, QWidget *parent)
    : TFormDlgEsc(parent), FConn(conn), FPar(par)
{
    setWindowTitle(QStringLiteral("选择单位"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    lbItem = new QListWidget(this);
    lbItem->setObjectName(QStringLiteral("lbItem"));
    btOk = new QPushButton(QStringLiteral("确定"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("取消"), this);
    btCancel->setAutoDefault(false);
    btTotal = new QPushButton(QStringLiteral("添加 ") + TotalUnitName, this);
    btTotal->setObjectName(QStringLiteral("btTotal"));
    btTotal->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btTotal);
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edtName);
    layout->addWidget(lbItem, 1);
    layout->addLayout(buttons);
    SetClientSize(482, 327);

    const TRpDWSet set{par.ClassID, par.TBID, par.Flag};
    for (const TRpCatalogEntry &unit :
         ReadGrantedRpDWs(conn, LoginGlobals().CurrentUser, par.ClassID, par.TBID, par.Flag)) {
        // Compared by ID, not by name. Leaving these units out keeps a total from being written
        // into one of the units it adds up.
        const bool leftOut = std::any_of(par.LeftOut.begin(), par.LeftOut.end(),
                                         [&](const TRpCheckItem &item) { return item.ID == unit.ID; });
        if (!leftOut)
            AddItem(unit.ID, unit.Name);
    }
    // When no row has the wanted ID, nothing is selected here and OK asks for a unit until one is
    // picked.
    for (int row = 0; row < lbItem->count(); ++row)
        if (lbItem->item(row)->data(Qt::UserRole).toInt() == par.DWID)
            lbItem->setCurrentRow(row);
    // Left-out and hidden units count: the set has one total unit at most.
    btTotal->setVisible(!DWNameExists(conn, set, TotalUnitName));

    connect(edtName, &QLineEdit::textChanged, this, &TfrmRpSelectOneDW::edtNameChange);
    connect(lbItem, &QListWidget::itemDoubleClicked, this, &TfrmRpSelectOneDW::btOkClick);
    connect(btOk, &QPushButton::clicked, this, &TfrmRpSelectOneDW::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btTotal, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { btTotalClick(); }); });
}

void TfrmRpSelectOneDW::AddItem(int32_t id, const QString &name)
{
    auto *item = new QListWidgetItem(name, lbItem);
    item->setData(Qt::UserRole, id);
}

void TfrmRpSelectOneDW::edtNameChange(const QString &text)
{
    // The names are collected afresh at each change, since btTotalClick may have added a row.
    QStringList names;
    for (int row = 0; row < lbItem->count(); ++row)
        names << lbItem->item(row)->text();
    const int found = LocateUnitName(names, text);
    // Text that finds nothing leaves the earlier row selected, and OK would take that row.
    if (found >= 0)
        lbItem->setCurrentRow(found);
}

void TfrmRpSelectOneDW::btOkClick()
{
    const QListWidgetItem *item = lbItem->currentItem();
    // A row can be current without being selected, so both are tested.
    if (!item || !item->isSelected()) {
        ShowMessageBox(this, QStringLiteral("请选择单位"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    accept();
}

void TfrmRpSelectOneDW::btTotalClick()
{
    int32_t id = 0;
    switch (AddDWUnit(FConn, TRpDWSet{FPar.ClassID, FPar.TBID, FPar.Flag}, TotalUnitName, id)) {
    case TRpDWAdd::Added:
        AddItem(id, TotalUnitName);
        // The new row stands at the end of the list whatever its name, and becomes current so that
        // OK takes it directly.
        lbItem->setCurrentRow(lbItem->count() - 1);
        break;
    // The button stays visible after an add, so a second click ends here, as does a unit of that
    // name added elsewhere since the window opened.
    case TRpDWAdd::NameExists:
        ShowMessageBox(this, TotalUnitName + QStringLiteral(" 已经存在"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        break;
    case TRpDWAdd::Failed:
        ShowError(this, QStringLiteral("添加 ") + TotalUnitName + QStringLiteral(" 失败：") + FConn.LastErrorText());
        break;
    }
}

// Writes only DWID and DWName; the other fields of par keep the caller's values.
void TfrmRpSelectOneDW::GetPar(TRpSelectOneDWPar &par) const
{
    const QListWidgetItem *item = lbItem->currentItem();
    par.DWID = item->data(Qt::UserRole).toInt();
    par.DWName = item->text();
}

bool ShowRpSelectOneDW(TDMConn &conn, TRpSelectOneDWPar &par, QWidget *parent)
{
    // Held by pointer because the constructor reads the database and belongs under the wait
    // cursor, while the window must outlive that block and run with the normal cursor.
    std::unique_ptr<TfrmRpSelectOneDW> window;
    {
        TRpWaitCursor wait;
        window = std::make_unique<TfrmRpSelectOneDW>(conn, par, parent);
    }
    if (window->exec() != QDialog::Accepted)
        return false;
    window->GetPar(par);
    return true;
}
