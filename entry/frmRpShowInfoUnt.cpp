/*
 * Shows a text in a modal window, one list entry for each of its lines, and returns to the caller
 * once the window is closed.
 */
#include "frmRpShowInfoUnt.h"

#include "frmBaseUnt.h"

#include <QListWidget>
#include <QVBoxLayout>

void ShowInfoList(QWidget *owner, const QString &caption, const QString &text)
{
    TFormBase window(owner);
    window.setObjectName(QStringLiteral("frmRpShowInfo"));
    window.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *lines = new QListWidget(&window);
    lines->setObjectName(QStringLiteral("lbInfo"));
    lines->setStyleSheet(QStringLiteral("background: white"));
    QStringList texts = text.split(u'\n');
    // A closing line break leaves an empty last piece: "a\nb\n" splits into three, of which two
    // are shown. Blank lines inside the text stay.
    if (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    lines->addItems(texts);
    layout->addWidget(lines);
    window.resize(520, 360);
    window.exec();
}
