// The library's entry: its numerals and dates, the call into the editor
// library, and both exports driven from the main window through the real
// editor library's 打开报表 on both engines.

#include "CrossFixture.h"
#include "IniFile.h"
#include "ModalWatcher.h"
#include "ProgramFolderFixture.h"
#include "RpSelZBDWMul.h"
#include "WidgetHelpers.h"
#include "frmRpSumMgrExeUnt.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace RpCross;

namespace {

// The table holds one numeral rule per group: 10 and 12 drop the leading 一 while 110 keeps it, a
// single 零 fills the gap in 105, 1005 and 10100, and trailing zeros are silent as in 1100. The
// sign is lost, so -7 reads 七.
TEST(RpCrossEntry, NumeralsAreTheBaseLibrarys)
{
    const struct
    {
        int number;
        const char *text;
    } cases[] = {{0, "零"},
                 {5, "五"},
                 {10, "十"},
                 {12, "十二"},
                 {20, "二十"},
                 {100, "一百"},
                 {105, "一百零五"},
                 {110, "一百一十"},
                 {999, "九百九十九"},
                 {1100, "一千一百"},
                 {12345, "一万二千三百四十五"},
                 {-7, "七"},
                 {1005, "一千零五"},
                 {10100, "一万零一百"}};
    for (const auto &c : cases)
        EXPECT_EQ(TRpMisc::NumberToChinese(c.number), QString::fromUtf8(c.text)) << c.number;
}

// Both ends of the period move back to a first day, the end included: yearly, an end of 2025-12-31
// becomes 2025-01-01, and monthly, 2024-07-31 becomes 2024-07-01. Dates already on a first day
// stay as they are.
TEST(RpCrossEntry, PeriodsStartOnTheFirstDayOfTheirYearOrMonth)
{
    const struct
    {
        bool yearly;
        QDate start, end, normalStart, normalEnd;
    } cases[] = {
        {true, {2024, 5, 17}, {2025, 12, 31}, {2024, 1, 1}, {2025, 1, 1}},
        {false, {2024, 5, 17}, {2024, 7, 31}, {2024, 5, 1}, {2024, 7, 1}},
        {false, {2024, 1, 1}, {2024, 1, 1}, {2024, 1, 1}, {2024, 1, 1}},
    };
    for (const auto &c : cases) {
        // NormalizeCrossPeriod changes its date arguments in place, so it works on copies and the
        // const table keeps its inputs.
        QDate start = c.start, end = c.end;
        NormalizeCrossPeriod(c.yearly, start, end);
        EXPECT_EQ(start, c.normalStart);
        EXPECT_EQ(end, c.normalEnd);
    }
}

// The call has to fail quietly in both passes: it returns false, leaves the text it was given
// untouched and opens no window.
TEST(RpCrossEntry, AMissingEditorLibraryOrExportDoesNothing)
{
    ProgramFolderFixture folder;
    const QString text = QStringLiteral("Flag=2");
    // The order matters: the first pass needs an empty program folder, and the file copied in the
    // second pass stays there.
    for (const bool libraryThere : {false, true}) {
        // A library without the export stands in for an old editor library.
        if (libraryThere) {
            // The row and column library goes in under the editor library's file name. Without the
            // ASSERT, a failed copy would just repeat the first pass and the second case would go
            // untested.
            ASSERT_TRUE(QFile::copy(QStringLiteral(KORP_CROSS_LIBRARY), folder.Path("libRpEntry.so")));
        }
        // A fresh copy for each pass, since the call takes the text by reference and could write
        // to it.
        QString kept = text;
        ModalWatcher watcher;
        EXPECT_FALSE(CallShowRpSelZBDWMulDialog(TRpPublicParam(), kept)) << libraryThere;
        EXPECT_EQ(kept, text);
        EXPECT_EQ(watcher.Seen(), 0);
    }
}

// The main window with the real row and column and editor libraries in its
// program folder; monthly, January 2024.
class RpCrossMainWindowTest : public CrossFixture
{
protected:
    void SetUp() override
    {
        CrossFixture::SetUp();
        // A skip or a fatal failure in the base SetUp leaves that function alone, so without this
        // check the code below would run on a half-built fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The libraries get the file names they have in a program folder. Both are needed, as the
        // row and column windows come from one and the 打开报表 dialog from the other.
        for (const auto &[library, file] :
             {std::pair{KORP_CROSS_LIBRARY, "libRpCross.so"}, std::pair{KORP_ENTRY_LIBRARY, "libRpEntry.so"}})
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(library), TestFolder() + '/' + file));
        // The settings file and the period flag are written before the window is built, so they
        // are in place from its construction on. Start and end share one date, which gives the
        // single month that the result window later shows as 2024年1月.
        IniFile config(TestFolder() + "/KoZncfg.ini");
        config.WriteString("KoRp", "RpEntryMonthDate12", "2024-01-01");
        config.WriteString("KoRp", "RpEntryMonthDate22", "2024-01-01");
        // The two engines write boolean constants differently, so the literal comes from the
        // connection's dialect.
        ASSERT_TRUE(Conn().ExecSQL(
            QStringLiteral("UPDATE Jq_Config SET IsYearType = %1").arg(Conn().Dialect().BoolLiteral(false))));
        window = std::make_unique<TfrmRpSumMgr>(Conn());
    }
    void TearDown() override
    {
        // The window was built on the fixture's connection and has to go before the base TearDown.
        window.reset();
        CrossFixture::TearDown();
    }

    // 打开报表 with several units: table set 月报, the sub-table and the units checked.
    static void Choose(QWidget *dialog, const QString &subTable, const QStringList &units)
    {
        auto *tree = dialog->findChild<QTreeWidget *>();
        ASSERT_NE(tree, nullptr);
        // A system's table sets are read as it opens.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setExpanded(true);
        // Table sets hang below their systems, hence the recursive search, and it has to follow
        // the expansion above because the items do not exist before that.
        const QList<QTreeWidgetItem *> sets =
            tree->findItems(QStringLiteral("月报"), Qt::MatchContains | Qt::MatchRecursive);
        ASSERT_FALSE(sets.isEmpty());
        // The table set is made current before the sub-table and unit lists are searched, since
        // their content belongs to the chosen set.
        tree->setCurrentItem(sets.first());
        // The dialog has more than one QListWidget, so the search goes through the named frame
        // first. A plain findChild on the dialog could return the wrong list.
        auto *zb = dialog->findChild<QWidget *>("famRpZB")->findChild<QListWidget *>();
        const QList<QListWidgetItem *> found = zb->findItems(subTable, Qt::MatchContains);
        ASSERT_FALSE(found.isEmpty()) << subTable.toStdString();
        zb->setCurrentItem(found.first());
        auto *dw = dialog->findChild<QWidget *>("famRpDW")->findChild<QListWidget *>();
        for (int row = 0; row < dw->count(); ++row) {
            // Texts are matched by containment, so an item may show more than the unit's name.
            // Items that are not wanted are unticked explicitly, so ticks left from an earlier
            // choice do not slip into this one.
            const bool wanted = std::any_of(units.begin(), units.end(),
                                            [&](const QString &unit) { return dw->item(row)->text().contains(unit); });
            dw->item(row)->setCheckState(wanted ? Qt::Checked : Qt::Unchecked);
        }
        // accept is called by name through the meta-object because the dialog is known here as a
        // plain QWidget.
        QMetaObject::invokeMethod(dialog, "accept");
    }
    static QStringList Checked(QWidget *dialog)
    {
        QStringList checked;
        auto *dw = dialog->findChild<QWidget *>("famRpDW")->findChild<QListWidget *>();
        for (int row = 0; row < dw->count(); ++row)
            if (dw->item(row)->checkState() == Qt::Checked)
                checked << dw->item(row)->text();
        return checked;
    }
    // A missing label yields a text that no expectation uses, so the comparison fails with a
    // readable message instead of a null pointer stopping the run.
    static QString Label(QWidget *window, const char *name)
    {
        auto *label = window->findChild<QLabel *>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    std::unique_ptr<TfrmRpSumMgr> window;
};

// One trigger runs a chain of nested windows: the selection dialog is filled in and accepted, the
// result window is checked and asks for a new query, the second selection dialog is read and
// rejected, and then the result window is closed.
TEST_P(RpCrossMainWindowTest, RowAndColumnQueriesRunFromTheMainWindowThroughTheEditorsDialog)
{
    // Three units are chosen in both cases, so the count of 2 in the column case shows that
    // lblCount does not count units.
    const struct
    {
        const char *action;
        const char *mode;
        const char *count;
        const char *title;
    } cases[] = {{"actRpRowAnalyze", "row", "共 3 行", "工资"}, {"actRpColAnalyze", "column", "共 2 列", "本月"}};
    for (const auto &c : cases) {
        // These are filled by the handler through references while the action runs, and are fresh
        // for each case.
        QStringList seen, checkedAgain;
        QString askedFirstTree, askedAgainTree;
        // The record's system and table set are not read: each call starts with no choice.
        LoginGlobals().CurClassID = 1;
        LoginGlobals().CurTBID = 2;
        ModalWatcher watcher([&](QWidget *modal) {
            const QString kind = QString::fromLatin1(modal->metaObject()->className());
            seen << kind;
            // The kind was appended just before, so a size of 1 means the first opening. The later
            // opening has the same class and falls through to its own branch below.
            if (kind == QLatin1String("TfrmRpSelZBDWMul") && seen.size() == 1) {
                if (auto *tree = modal->findChild<QTreeWidget *>(); tree && tree->currentItem())
                    askedFirstTree = tree->currentItem()->text(0);
                Choose(modal, QStringLiteral("收入情况表"), {"第一分厂", "第二分厂", "第三分厂"});
            } else if (kind == QLatin1String("RpCross::TfrmRpRowColData")) {
                // The property marks the window as handled, so the checks and the repeated query
                // run once per window even if the handler meets it again.
                if (modal->property("tested").toBool())
                    return;
                modal->setProperty("tested", true);
                EXPECT_EQ(Label(modal, "lblCount"), QString::fromUtf8(c.count));
                EXPECT_EQ(Label(modal, "lblZBName"), QStringLiteral("收入情况表"));
                EXPECT_EQ(Label(modal, "lblLineTitle"), QString::fromUtf8(c.title));
                EXPECT_EQ(Label(modal, "lblPeriod"), QStringLiteral("2024年1月"));
                SaveGrab(modal, QStringLiteral("cross-main-%1-%2").arg(c.mode, IsPostgreSQL() ? "pg" : "sqlite"));
                // 行查询 again: the dialog starts from the first choice.
                QTimer::singleShot(0, modal, [modal] {
                    modal->findChild<QAction *>("actRowQuery")->trigger();
                    QTimer::singleShot(0, modal, [modal] { static_cast<QDialog *>(modal)->reject(); });
                });
            } else if (kind == QLatin1String("TfrmRpSelZBDWMul")) {
                // The ticks and the current table set are read before the dialog is rejected,
                // while its widgets still exist.
                checkedAgain = Checked(modal);
                if (auto *tree = modal->findChild<QTreeWidget *>(); tree && tree->currentItem())
                    askedAgainTree = tree->currentItem()->text(0);
                static_cast<QDialog *>(modal)->reject();
            } else {
                ADD_FAILURE() << "unexpected window " << kind.toStdString();
                // An unexpected window is closed as well as reported, otherwise its modal loop
                // would keep the test waiting.
                modal->close();
            }
        });
        // The trigger returns after the modal windows have closed, so the lists below are complete
        // when they are compared.
        window->findChild<QAction *>(c.action)->trigger();
        EXPECT_EQ(seen, (QStringList{"TfrmRpSelZBDWMul", "RpCross::TfrmRpRowColData", "TfrmRpSelZBDWMul"})) << c.mode;
        // The record's 1 and 2 would have opened the dialog on table set 月报.
        EXPECT_FALSE(askedFirstTree.contains(QStringLiteral("月报"))) << askedFirstTree.toStdString();
        EXPECT_EQ(checkedAgain.size(), 3) << checkedAgain.join(',').toStdString();
        EXPECT_TRUE(askedAgainTree.contains(QStringLiteral("月报"))) << askedAgainTree.toStdString();
    }
}

} // namespace

// TEST_P only defines the tests; they run once the suite is instantiated, here for the database
// engines.
KORP_DB_TEST_ENGINES(RpCrossMainWindowTest);
