#include "RpEntrySwitches.h"

#include "RpEntryMgrInfo.h"
#include "frmBaseUnt.h"

#include <QAction>
#include <QActionGroup>

namespace {

QAction *AddSwitch(QWidget &window, const char *name, const QString &caption, const QKeySequence &key = {})
{
    QAction *action = AddWindowAction(&window, name, caption, key);
    action->setCheckable(true);
    return action;
}

// 横向录入 and 纵向录入: where Enter goes next, and whether "=N" copies a data
// row along the row or a data column down the column.
void AddDirection(QWidget &window, TRpEntryMgrInfo &info)
{
    auto *direction = new QActionGroup(&window);
    QAction *horizontal = direction->addAction(AddSwitch(window, "actSetHInput", QStringLiteral("横向录入")));
    QAction *vertical = direction->addAction(AddSwitch(window, "actSetVInput", QStringLiteral("纵向录入")));
    (info.HorizontalInput ? horizontal : vertical)->setChecked(true);
    QObject::connect(horizontal, &QAction::triggered, &window, [&info] { info.HorizontalInput = true; });
    QObject::connect(vertical, &QAction::triggered, &window, [&info] { info.HorizontalInput = false; });
}

} // namespace

void AddRpEntrySwitches(QWidget &window, TRpEntryMgrInfo &info)
{
    AddDirection(window, info);
}
