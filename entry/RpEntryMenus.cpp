/*
 * Lays out the menu bar, the grid's pop-up menu and the tool bar from constant tables of action
 * names. Command turns a name into an action of the window, or into a disabled one for a pending
 * command, and the menus pass over names that give neither. The window's actions must therefore
 * exist before BuildRpEntryMenus runs. Most places share the same action object, so enabling or
 * hiding a command shows everywhere; captioned tool buttons are separate actions kept in step by a
 * signal.
 */
#include "RpEntryMenus.h"

#include "RpImageLists.h"
#include "frmBaseUnt.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// "-" stands for a separator.
const char *const kSeparator = "-";

struct TEntryMenu
{
    const char16_t *Title;
    std::initializer_list<const char *> Items;
};

// The strings are compared exactly with the actions' object names, spellings such as
// "actEditPatse" included. A name without a match drops out of the menu without any message.
const TEntryMenu kMenus[] = {
    {u"文件(&F)",
     {"actFileOpen", kSeparator, "actFileSave", "actFileSaveAs", "actUqSend", kSeparator, "ActEditDWInfo",
      "actFileMakeDisk", "actFileViewDisk", kSeparator, "actFileSetup", "actFilePreview", "actFilePrint", kSeparator,
      "actFileToExcel", "actFileBatPrint", kSeparator, "actFileClose"}},
    {u"编辑(&E)",
     {"actEditUndo", "actEditRedo", kSeparator, "actEditCut", "actEditCopy", "actEditPatse", "actEditClear", kSeparator,
      "actEditPriorTbl", "actEditNextTbl", "actSelZB", kSeparator, "actEditPriorDW", "actEditNextDW", "actSelDW"}},
    {u"操作(&O)",
     {"actOInCheck", "actOOutCheck", kSeparator, "actOInCalc", "actOOutCalc", kSeparator, "actOPersonInfo", kSeparator,
      "actOReLook", kSeparator, "actOFetchData", "actOTotal"}},
    {u"设置(&S)",
     {"actSetHInput", "actSetVInput", kSeparator, "actSetAutoCheck", "actSetAutoCalc", kSeparator, "actSetLock",
      kSeparator, "actSetResize"}},
    {u"显示(&V)",
     {"actViewZoomIn", "actViewZoomOut", "actViewZoomDefault", kSeparator, "actViewNote", "actViewInCheckFormula",
      "actViewInCalcFormula", kSeparator, "actViewLastCheck", kSeparator, "actViewHeader", kSeparator, "actViewColor"}},
    {u"工具(&T)", {"actToolCalc"}},
    {u"帮助(&H)", {"actHelpConent", "actHelpAbout"}},
};

const std::initializer_list<const char *> kGridPopup = {
    "actOInCheck", "actOInCalc",   kSeparator,       "ActOInternalCheck", kSeparator,
    "actOReLook",  kSeparator,     "actEditUndo",    kSeparator,          "actEditCut",
    "actEditCopy", "actEditPatse", "actOPersonInfo", kSeparator,          "actHisMatch"};

// A tool button shows its command's picture and, where it differs, a caption
// of its own.
struct TToolEntry
{
    const char *Name;
    // Separators keep this default; their picture is not looked up.
    TRpImage Image = riImageCount;
    const char16_t *Caption = nullptr;
};

const TToolEntry kToolBar[] = {
    {"actFileOpen", riOpen},
    {"actFileSave", riDisk},
    {kSeparator},
    {"actFilePreview", riPreview},
    {kSeparator},
    {"actEditUndo", riUndo},
    {"actEditRedo", riRedo},
    {kSeparator},
    {"actEditCut", riCut},
    {"actEditCopy", riCopy},
    {"actEditPatse", riPaste},
    {kSeparator},
    {"actOFetchData", riFetch, u"取数"},
    {"actHisMatch", riHistory},
    {"actEditPriorTbl", riPriorTable, u"上表"},
    {"actEditNextTbl", riNextTable, u"下表"},
    {"actEditPriorDW", riPriorUnit, u"上单位"},
    {"actEditNextDW", riNextUnit, u"下单位"},
    {kSeparator},
    {"actFileClose", riExit, u" 退出 "},
};

// The commands whose work the editor does not do yet: shown, but disabled.
struct TPendingCommand
{
    const char *Name;
    const char16_t *Caption;
    QKeySequence Key;
};

const TPendingCommand kPending[] = {
    {"actHisMatch", u"历史对比", {}},
    {"actHelpAbout", u"关于", {}},
};

// The window's action of that name; a disabled one made for a pending
// command; none for a command this site does not have.
QAction *Command(QWidget &window, const char *name)
{
    // The window's own action comes first, so a pending command gives way as soon as the window
    // has an action of that name.
    if (auto *action = window.findChild<QAction *>(QLatin1String(name)))
        return action;
    for (const TPendingCommand &pending : kPending)
        if (qstrcmp(pending.Name, name) == 0) {
            QAction *action = AddWindowAction(&window, name, QString::fromUtf16(pending.Caption), pending.Key);
            action->setEnabled(false);
            return action;
        }
    return nullptr;
}

template <class Add>
void AddItems(QWidget &window, std::initializer_list<const char *> items, const Add &add)
{
    for (const char *name : items) {
        if (qstrcmp(name, kSeparator) == 0) {
            // A separator can't be shared between places like a command, so each one is a new
            // action, owned by the window.
            auto *separator = new QAction(&window);
            separator->setSeparator(true);
            add(separator);
        } else if (QAction *action = Command(window, name)) {
            add(action);
        }
    }
}

// A tool button of its own caption that runs the command, shown and enabled
// as the command is.
QAction *ToolEntry(QToolBar &tools, QAction *command, const QString &caption)
{
    QAction *entry = tools.addAction(caption, command, &QAction::trigger);
    const auto follow = [entry, command] {
        entry->setVisible(command->isVisible());
        entry->setEnabled(command->isEnabled());
    };
    // The signal reports later changes only, so the present state is copied once by hand.
    follow();
    // The entry is the connection's context object: once it is destroyed, the lambda holding its
    // pointer is no longer called.
    QObject::connect(command, &QAction::changed, entry, follow);
    return entry;
}

} // namespace

void BuildRpEntryMenus(QWidget &window, QMenuBar &menus, QToolBar &tools, QWidget &grid)
{
    tools.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools.setIconSize(QSize(16, 16));
    for (const TEntryMenu &menu : kMenus) {
        QMenu *into = menus.addMenu(QString::fromUtf16(menu.Title));
        AddItems(window, menu.Items, [into](QAction *action) { into->addAction(action); });
    }
    AddItems(window, kGridPopup, [&grid](QAction *action) { grid.addAction(action); });
    // With this policy Qt builds the pop-up from the widget's own action list, which is why the
    // items were added to the grid itself.
    grid.setContextMenuPolicy(Qt::ActionsContextMenu);

    QAction *previous = nullptr;
    for (const TToolEntry &entry : kToolBar) {
        if (qstrcmp(entry.Name, kSeparator) == 0) {
            QAction *separator = tools.addSeparator();
            // The separator after 保存 goes with it when a read-only report hides it.
            if (previous && previous->objectName() == QLatin1String("actFileSave"))
                QObject::connect(previous, &QAction::changed, separator,
                                 [separator, previous] { separator->setVisible(previous->isVisible()); });
            continue;
        }
        // Unlike AddItems, this uses the result without testing for null: a name in kToolBar needs
        // a window action or a line in kPending.
        previous = Command(window, entry.Name);
        QAction *button = previous;
        if (entry.Caption)
            button = ToolEntry(tools, previous, QString::fromUtf16(entry.Caption));
        else
            tools.addAction(previous);
        // For a captioned entry the icon goes to the separate button action only. For the others
        // it goes to the shared action, so the menus show the picture as well.
        button->setIcon(ImageListEdit().value(entry.Image));
    }

    // Hiding comes after the layout, and since neither command has a captioned button, the shared
    // action disappears from menu, pop-up and tool bar together.
    for (const char *name : {"actHisMatch", "actHelpAbout"})
        Command(window, name)->setVisible(false);
}
