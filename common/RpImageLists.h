#pragma once

#include <QIcon>
#include <QList>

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
    riImageCount
};

// The image lists every library shares. Each picture is drawn at 16, 24 and 32
// pixels, so the lists hold the same icons: ImageListEdit and ImageListItem are
// shown at 16 pixels, ImageListBig at 32. An index without a picture gives a
// null icon.
const QList<QIcon> &ImageListEdit();
const QList<QIcon> &ImageListBig();
const QList<QIcon> &ImageListItem();
