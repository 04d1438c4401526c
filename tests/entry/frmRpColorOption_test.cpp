/*
 * Checks the dialog for the entry grid's colours, from reading KoZncfg.ini to writing it back on
 * confirm. LoadRangeColors, the dialog and the tests share the global RangeColors(), which the
 * fixture therefore resets around each test. ShowDisplayOptions blocks while its dialog is open,
 * so what is to happen inside must be handed to OnNextModal before the call.
 */
#include "IniFile.h"
#include "ProgramFolderFixture.h"
#include "WidgetHelpers.h"
#include "frmRpColorOptionUnt.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The order counts: Stored returns the values in it, and the expected lists are written to match.
const char *const Keys[] = {"cReadOnlyRangeColor",       "cNoPersonRangeColor",         "cHavePersonRangeColor",
                            "cFixNoPersonReadOnlyColor", "cFixHavePersonReadOnlyColor", "gIsDrawFixedColor"};

class frmRpColorOptionTest : public ::testing::Test
{
protected:
    void SetUp() override { RangeColors() = TRpRangeColors(); }
    // Reset afterwards as well, so that the colours of the last test do not reach other tests in
    // the same program.
    void TearDown() override { RangeColors() = TRpRangeColors(); }

    QStringList Stored() const
    {
        // The file is read anew at each call, and "?" stands for a key that is not in it.
        const IniFile ini(folder.Path(QStringLiteral("KoZncfg.ini")));
        QStringList values;
        for (const char *key : Keys)
            values << ini.ReadString(QStringLiteral("KoRp"), QString::fromLatin1(key), QStringLiteral("?"));
        return values;
    }
    // Picks colour for the swatch of row (1..5) through the colour dialog.
    static void Choose(QWidget *dialog, int row, const QColor &color)
    {
        // Arranged before the click, because the click opens the colour dialog and returns only
        // once that is closed.
        OnNextModal([color](QWidget *modal) {
            auto *colors = static_cast<QColorDialog *>(modal);
            colors->setCurrentColor(color);
            colors->accept();
        });
        dialog->findChild<QPushButton *>(QStringLiteral("btnColor%1").arg(row))->click();
    }
    static void Press(QWidget *dialog, const QString &caption)
    {
        // The caption must match exactly, with its & and shortcut letter. Returning at the first
        // match also avoids touching the remaining buttons after a click that closes the dialog.
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == caption)
                return button->click();
        ADD_FAILURE() << "no button " << caption.toStdString();
    }

    // GoogleTest makes a new fixture object for each test, so an ini file written by one is not
    // found by the next.
    ProgramFolderFixture folder;
};

TEST_F(frmRpColorOptionTest, ConfirmingWritesTheSixKeysAsTheyWereRead)
{
    // Colour names and hexadecimal values are mixed on purpose, since each must come back in its
    // own form. $00C0D0E0 reads as blue C0, green D0, red E0.
    folder.WriteFile(QStringLiteral("KoZncfg.ini"),
                     "[KoRp]\ncReadOnlyRangeColor=clRed\n"
                     "cNoPersonRangeColor=$00C0D0E0\n"
                     "cHavePersonRangeColor=clBlue\n"
                     "cFixNoPersonReadOnlyColor=$00123456\n"
                     "cFixHavePersonReadOnlyColor=clYellow\n"
                     "gIsDrawFixedColor=0\n");
    LoadRangeColors();
    EXPECT_EQ(RangeColors().cNoPersonRangeColor, QColor(0xE0, 0xD0, 0xC0)) << "blue byte first";
    OnNextModal([](QWidget *dialog) {
        EXPECT_FALSE(dialog->findChild<QCheckBox *>(QStringLiteral("cbkBK"))->isChecked());
        SaveGrab(dialog, QStringLiteral("entry-color-options"));
        Press(dialog, QStringLiteral("确定(&O)"));
    });
    // The keys are wiped after loading, so the six values found later can come only from the
    // confirmed dialog.
    folder.WriteFile(QStringLiteral("KoZncfg.ini"), "[KoRp]\n");
    EXPECT_TRUE(ShowDisplayOptions());
    EXPECT_EQ(Stored(), QStringList({"clRed", "$00C0D0E0", "clBlue", "$00123456", "clYellow", "0"}));
}

TEST_F(frmRpColorOptionTest, AChosenColourIsKeptOnlyOnConfirm)
{
    const TRpRangeColors before = RangeColors();
    OnNextModal([](QWidget *dialog) {
        Choose(dialog, 2, QColor(0x11, 0x22, 0x33));
        // The pick is visible in the dialog's own choice; after 取消 the global colours must still
        // be the former ones.
        EXPECT_EQ(static_cast<TfrmRpColorOption *>(dialog)->Shown().cNoPersonRangeColor, QColor(0x11, 0x22, 0x33));
        Press(dialog, QStringLiteral("取消(&C)"));
    });
    EXPECT_FALSE(ShowDisplayOptions());
    EXPECT_EQ(RangeColors().cNoPersonRangeColor, before.cNoPersonRangeColor);
    // Cancelling does not even create the file.
    EXPECT_FALSE(QFileInfo::exists(folder.Path(QStringLiteral("KoZncfg.ini"))));

    OnNextModal([](QWidget *dialog) {
        Choose(dialog, 2, QColor(0x11, 0x22, 0x33));
        dialog->findChild<QCheckBox *>(QStringLiteral("cbkBK"))->setChecked(false);
        Press(dialog, QStringLiteral("确定(&O)"));
    });
    EXPECT_TRUE(ShowDisplayOptions());
    EXPECT_EQ(RangeColors().cNoPersonRangeColor, QColor(0x11, 0x22, 0x33));
    EXPECT_FALSE(RangeColors().gIsDrawFixedColor);
    // Red 11, green 22, blue 33 is written in reverse as $00332211, and the cleared box as 0. The
    // other four are the defaults, written although nobody touched them.
    EXPECT_EQ(Stored(), QStringList({"clGray", "$00332211", "clRed", "$00F6F6E6", "clYellow", "0"}));
}

} // namespace
