#pragma once

#include <QIcon>
#include <QList>
#include <initializer_list>
#include <utility>

class QAction;

// The pictures of the trees, lists, menus and tool bars, addressed by index as
// the windows use them. The indexes up to 128 are those the windows are built
// with; the tool bar pictures follow them.
enum TRpImage : int {
    riSystem = 85,
    riUserGroup = 89,
    riUser = 90,
    riTableSet = 115,
    riSubTable = 117,
    riUnit = 122,
    riStandardSubTable = 128,
    riEntry,
    riCheck,
    riSum,
    riPrint,
    riDisk,
    riCalc,
    riExit,
    // The tool bars of the editor and the administration windows.
    riOpen,
    riPreview,
    riUndo,
    riRedo,
    riCut,
    riCopy,
    riPaste,
    riFetch,
    riHistory,
    riPriorTable,
    riNextTable,
    riPriorUnit,
    riNextUnit,
    riNew,
    riSort,
    riDelete,
    riRename,
    riRefresh,
    riFormula,
    riAdd,
    riUnitInfo,
    riExport,
    riChangeID,
    riMoveUp,
    riMoveDown,
    riClear,
    riRange,
    riSetup,
    riBorderAll,
    riBorderInside,
    riBorderOutline,
    riBorderNone,
    riBorderLeft,
    riBorderTop,
    riBorderRight,
    riBorderBottom,
    riWrap,
    riFont,
    riMerge,
    riUnmerge,
    riAlignLeft,
    riAlignCenter,
    riAlignRight,
    riAlignTop,
    riAlignMiddle,
    riAlignBottom,
    riInsertCol,
    riInsertRow,
    riDeleteCol,
    riDeleteRow,
    riImageCount
};

// The image lists every library shares. Each picture is drawn at 16, 24 and 32
// pixels, so the lists hold the same icons: ImageListEdit and ImageListItem are
// shown at 16 pixels, ImageListBig at 32. An index without a picture gives a
// null icon.
const QList<QIcon> &ImageListEdit();
const QList<QIcon> &ImageListBig();
const QList<QIcon> &ImageListItem();

// Gives each action its picture of ImageListEdit, for its tool button and menu entry.
void SetEditImages(std::initializer_list<std::pair<QAction *, TRpImage>> pictures);
