/*
 * Checks that texts supplied by Qt itself come out in Chinese once InstallQtTranslations has
 * succeeded. Both tests install first and create the Qt objects afterwards, then read the texts
 * from a button box and from a file system model.
 */
#include "QtTranslations.h"

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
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

// The file dialog's list names the kinds of folders and files in Chinese.
TEST(QtTranslations, TheFileListSpeaksChinese)
{
    ASSERT_TRUE(InstallQtTranslations());
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("子目录"));
    QFile file(dir.filePath(QStringLiteral("报表.xyz")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(dir.path());
    // The model reads the folder in a background thread, so the test waits until both entries have
    // arrived.
    QTRY_COMPARE(model.rowCount(root), 2);
    // Column 2 is the model's type column; columns 0 and 1 hold name and size.
    const QModelIndex folder = model.index(dir.filePath(QStringLiteral("子目录")), 2);
    const QModelIndex unknown = model.index(file.fileName(), 2);
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    EXPECT_FALSE(model.data(folder).toString().contains(latin)) << model.data(folder).toString().toStdString();
    EXPECT_FALSE(model.data(unknown).toString().contains(latin)) << model.data(unknown).toString().toStdString();
}

} // namespace
