#include "RpEntrySwitches.h"

#include "RpEntryMgrInfo.h"
#include "TF1Book.h"
#include "frmBaseUnt.h"

#include <QAction>
#include <QActionGroup>
#include <functional>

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

// 锁定: the title rows and columns of a standard table stay in view while the
// figures scroll; off, they scroll with them. A report opened later keeps the
// switch.
void AddLock(QWidget &window, TRpEntryMgrInfo &info)
{
    QAction *lock = AddSwitch(window, "actSetLock", QStringLiteral("锁定"));
    lock->setChecked(true);
    const auto apply = [&info, lock] {
        const TveTempletInfo &templet = info.TempletInfo;
        const bool frozen = lock->isChecked() && templet.IsStandardTable;
        info.Grid->SetFixedRows(frozen ? templet.FixedRows : 0);
        info.Grid->SetFixedCols(frozen ? templet.FixedCols : 0);
        if (!lock->isChecked()) {
            info.Grid->SetTopRow(1);
            info.Grid->SetLeftCol(1);
        }
    };
    QObject::connect(lock, &QAction::triggered, &window, apply);
    info.OnTemplateLoaded = [apply, loaded = info.OnTemplateLoaded] {
        if (loaded)
            loaded();
        apply();
    };
}

// 调整行高、列宽: the row and column headings, whose borders the operator
// drags to size the rows and columns; the reports opened later show them too.
void AddHeadings(QWidget &window, TRpEntryMgrInfo &info)
{
    QAction *headings = AddSwitch(window, "actSetResize", QStringLiteral("调整行高、列宽"));
    headings->setChecked(info.ShowHeadings);
    QObject::connect(headings, &QAction::toggled, &window, [&info](bool shown) {
        info.ShowHeadings = shown;
        info.Grid->SetShowRowHeading(shown);
        info.Grid->SetShowColHeading(shown);
    });
}

// 放大, 缩小 and 默认 100%: the grid's scale in steps of ten, from 10% to 300%.
// Each report opens at 100%.
void AddZoom(QWidget &window, TRpEntryMgrInfo &info)
{
    const auto zoom = [&window, &info](const char *name, const QString &caption, const QKeySequence &key,
                                       const std::function<int(int)> &scale) {
        QAction *action = AddWindowAction(&window, name, caption, key);
        QObject::connect(action, &QAction::triggered, &window,
                         [&info, scale] { info.Grid->SetViewScale(scale(info.Grid->ViewScale())); });
    };
    zoom("actViewZoomIn", QStringLiteral("缩小"), QKeySequence(Qt::Key_F11),
         [](int percent) { return percent >= 20 ? percent - 10 : percent; });
    zoom("actViewZoomOut", QStringLiteral("放大"), QKeySequence(Qt::Key_F12),
         [](int percent) { return percent <= 290 ? percent + 10 : percent; });
    zoom("actViewZoomDefault", QStringLiteral("默认 100%"), {}, [](int) { return 100; });
}

} // namespace

void AddRpEntrySwitches(QWidget &window, TRpEntryMgrInfo &info)
{
    AddDirection(window, info);
    AddLock(window, info);
    AddHeadings(window, info);
    AddZoom(window, info);
}
