#include "QtTranslations.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Qt's own buttons, menus and file dialogs speak Chinese as the program does.
TEST(QtTranslations, QtsOwnButtonsAreChinese)
{
    ASSERT_TRUE(InstallQtTranslations());
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), "确定");
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "取消");
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), "打开");
}

} // namespace
