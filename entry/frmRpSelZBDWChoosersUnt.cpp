/*
 * Picks one sub-table or one unit through a shared template; the two public functions differ only
 * in list class, loader and texts. ChooseFromList fills the list through the loader, selects the
 * incoming id and runs the dialog modally. The choice stays in local variables until the dialog is
 * accepted, so Cancel leaves the caller's id and name as they were.
 */
#include "frmRpSelZBDWChoosersUnt.h"

#include "KoMessageBox.h"
#include "famRpListUnt.h"
#include "frmBaseUnt.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One list with its search panel open; OK needs a selected line.
template <class List, class Load>
bool ChooseFromList(const QString &caption, const QString &listName, const QString &emptyMessage, const Load &load,
                    int32_t &id, QString &name, QWidget *parent)
{
    TFormDlgEsc dialog(parent);
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new List(&dialog);
    list->setObjectName(listName);
    layout->addWidget(list, 1);
    const TDialogButtonRow buttons = MakeDialogButtonRow(&dialog);
    buttons.OK->setObjectName(QStringLiteral("btnOK"));
    layout->addLayout(buttons.Layout);
    // Lines read "id name"; the name alone is the choice.
    list->ShowID = true;
    // Runs before SelectID, which can only find a line already listed, and before exec, so an
    // exception from the loader leaves with no dialog shown.
    load(*list);
    // Only the open sub-table or unit starts selected, in view; without it no line is, and OK asks for one.
    list->lbItem->setCurrentRow(-1);
    list->SelectID(id);
    if (list->lbItem->currentItem())
        list->lbItem->scrollToItem(list->lbItem->currentItem());
    list->pnlSearch->setVisible(true);
    int chosenId = 0;
    QString chosenName;
    // Serves both OK and the list's Chosen signal. It captures locals by reference, which holds
    // because the dialog that calls it is destroyed before they go out of scope.
    auto confirm = [&] {
        if (list->GetSelected(chosenId, chosenName))
            dialog.accept();
        else
            ShowMessageBox(&dialog, emptyMessage, NoticeCaption, MB_OK | MB_ICONINFORMATION);
    };
    QObject::connect(buttons.OK, &QPushButton::clicked, &dialog, confirm);
    QObject::connect(list, &TfamRpList::Chosen, &dialog, confirm);
    dialog.resize(320, 420);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    id = chosenId;
    name = chosenName;
    return true;
}

} // namespace

bool ShowRpSelZBDialog(TDMConn &conn, TRpSelZBPar &par, QWidget *parent)
{
    return ChooseFromList<TfamRpListZB>(
        QStringLiteral("选择子表"), QStringLiteral("famZB"), QStringLiteral("请选择子表"),
        [&](TfamRpListZB &list) { list.Load(conn, par.ClassID, par.TBID); }, par.ZBID, par.ZBName, parent);
}

bool ShowRpSelDWDialog(TDMConn &conn, TRpSelDWPar &par, QWidget *parent)
{
    return ChooseFromList<TfamRpListDW>(
        QStringLiteral("选择单位"), QStringLiteral("famDW"), QStringLiteral("请选择单位"),
        [&](TfamRpListDW &list) { list.Load(conn, par.ClassID, par.TBID, par.Flag); }, par.DWID, par.DWName, parent);
}
