#pragma once

#include <QComboBox>
#include <QSpinBox>
#include <QTest>

// Typing into the analysis dialogs as a user does: the figure typed over the
// old one, a list stepped with the arrow keys.
inline void TypeInto(QSpinBox *edit, int value)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(value));
}

inline void StepTo(QComboBox *list, int index)
{
    list->setFocus();
    while (list->currentIndex() < index)
        QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index)
        QTest::keyClick(list, Qt::Key_Up);
}
