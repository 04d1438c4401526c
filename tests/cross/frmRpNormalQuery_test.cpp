// 查询条件 on both engines: the table sets and their tick rules, the
// aggregate trees, the units and their order, the condition, and 确定; then
// 行分析 and 列分析 from the library's exports as a host calls them.

#include "ModalWatcher.h"
#include "QueryFixture.h"
#include "SearchCondForm_Lib.h"
#include "WidgetHelpers.h"
#include "frmRpNormalQueryUnt.h"
#include "frmRpRowColDataUnt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace RpCross;

namespace {

// Matches the exact text at any depth and returns the first hit, or null when the name is absent.
// A name that occurs twice in a tree would yield just one of its entries.
QTreeWidgetItem *Find(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The ticked entries of a tree, in tree order.
QString Ticked(QTreeWidget *tree)
{
    // Compares with Qt::Checked alone, so a partially checked parent would not be listed.
    QStringList names;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            names << (*it)->text(0);
    return names.join(',');
}

// A tree as text: name[children].
QString Shape(QTreeWidgetItem *parent, QTreeWidget *tree)
{
    // A null parent stands for the top level, which is how the tests start; the recursion then
    // passes each item that has children. A root 总公司 holding 东区 and 西区 gives "总公司[东区,西区]", and an
    // empty tree gives an empty string.
    QStringList parts;
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = parent ? parent->child(i) : tree->topLevelItem(i);
        parts << item->text(0) + (item->childCount() ? '[' + Shape(item, tree) + ']' : QString());
    }
    return parts.join(',');
}

// Lists the units in list order with "*" after each ticked one, so one string compares order and
// ticks together: "甲厂*,乙厂" has the first ticked and the second not.
QString Units(QListWidget *list)
{
    QStringList units;
    for (int row = 0; row < list->count(); ++row)
        units << list->item(row)->text() + (list->item(row)->checkState() == Qt::Checked ? "*" : "");
    return units.join(',');
}

void SetTick(QTreeWidget *tree, const QString &name, bool ticked)
{
    QTreeWidgetItem *item = Find(tree, name);
    // A fatal assertion leaves only this helper. The calling test carries on with the name
    // unticked, so later failures there may merely follow from this one.
    ASSERT_NE(item, nullptr) << name.toStdString();
    // The tests read the other widgets as soon as this returns, so they count on the dialog
    // reacting within setCheckState.
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

class NormalQueryTest : public QueryFixture
{
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        // A skip or fatal failure in the base SetUp does not end this override by itself.
        // Returning here leaves FDialog null, which TearDown copes with.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ConnectAsRecorded(FModule));
        FDialog = std::make_unique<TfrmRpNormalQuery>(FModule);
        FDialog->LoadTableSets();
        ShowActive(FDialog.get());
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture takes down its own state.
        FDialog.reset();
        QueryFixture::TearDown();
    }
    // Table set 基本情况 with both sub-tables and the units of 东区 and 西区.
    void ChooseBasic()
    {
        // The table set has to come first: the aggregate tree is filled from it, so 东区 and 西区
        // cannot be found in tvDW before this tick.
        SetTick(FDialog->tvTB, QStringLiteral("基本情况"), true);
        SetTick(FDialog->tvDW, QStringLiteral("东区"), true);
        SetTick(FDialog->tvDW, QStringLiteral("西区"), true);
    }

    RpCross::TDMConn FModule;
    std::unique_ptr<TfrmRpNormalQuery> FDialog;
};

TEST_P(NormalQueryTest, TableSetsAndTheirTickRules)
{
    TfrmRpNormalQuery &d = *FDialog;
    // Covers and the site's sub-tables are not offered.
    EXPECT_EQ(Shape(nullptr, d.tvTB),
              QStringLiteral("月报[收入情况表,支出情况表],另一月报[戊表],"
                             "基本情况[人员情况,工资情况],其他[其他表],附加"));
    // The steps are one sequence, each starting from the ticks the step before left, so their
    // order matters. For instance 人员情况 is unticked when 工资情况 is already off; with no sub-table
    // left, 基本情况 loses its tick too and the aggregates empty.
    const struct
    {
        const char *item;
        bool tick;
        const char *ticked, *aggregates;
        bool condition;
        const char *message;
    } steps[] = {
        {"基本情况", true, "基本情况,人员情况,工资情况", "总公司[东区,西区]", true, ""},
        // Another table set's sub-table: one table set at a time.
        {"收入情况表", true, "月报,收入情况表", "", false, "所选套表没有相关单位，请重新选择。"},
        {"收入情况表", false, "", "", false, ""},
        {"其他表", true, "其他,其他表", "总公司[西区]", true, ""},
        {"基本情况", true, "基本情况,人员情况,工资情况", "总公司[东区,西区]", true, ""},
        {"工资情况", false, "基本情况,人员情况", "总公司[东区,西区]", true, ""},
        {"人员情况", false, "", "", false, ""},
        // Outside the condition system: every aggregate with members.
        {"另一月报", true, "另一月报,戊表", "另一系统总部", false, ""},
    };
    for (const auto &s : steps) {
        // A new watcher for each step keeps the messages apart, so a message from an earlier step
        // cannot satisfy or spoil this one.
        ModalWatcher watcher;
        SetTick(d.tvTB, QString::fromUtf8(s.item), s.tick);
        EXPECT_EQ(Ticked(d.tvTB), QString::fromUtf8(s.ticked)) << s.item;
        EXPECT_EQ(Shape(nullptr, d.tvDW), QString::fromUtf8(s.aggregates)) << s.item;
        // With nothing ticked the state of btnQuery is not compared, so the false in those rows of
        // the table is only a filler.
        if (s.ticked[0])
            EXPECT_EQ(d.btnQuery->isEnabled(), s.condition) << s.item;
        EXPECT_EQ(watcher.MessageTexts().join('|'), QString::fromUtf8(s.message)) << s.item;
    }
}

TEST_P(NormalQueryTest, OKTellsWhatIsMissingAndReturnsTheUnitsInTheListOrder)
{
    TfrmRpNormalQuery &d = *FDialog;
    TRpQueryChoice choice;
    // Expects a refusal and returns the message shown for it. It uses EXPECT because a fatal
    // assertion cannot be used in a lambda that returns a value.
    const auto refusal = [&] {
        ModalWatcher watcher;
        EXPECT_FALSE(d.CollectChoice(choice));
        return watcher.MessageTexts().join('|');
    };
    // The three refusals come in the order table set, sub-table, unit, and the ticks in between
    // remove one cause at a time.
    EXPECT_EQ(refusal(), QStringLiteral("请选择套表。"));
    {
        ModalWatcher watcher; // the table set has no units either
        SetTick(d.tvTB, QStringLiteral("附加"), true);
    }
    EXPECT_EQ(refusal(), QStringLiteral("请选择子表。"));
    ChooseBasic();
    // The title counts the units listed, not those ticked: none is ticked yet, which is why the
    // next call is still refused.
    EXPECT_EQ(d.gbDW->title(), QStringLiteral("选择基层单位(共有 3 个)"));
    EXPECT_EQ(refusal(), QStringLiteral("请选择基层单位。"));

    // Ticking all and then clearing row 1 gives the start of the moves below: 甲厂*,乙厂,丙厂*.
    QTest::mouseClick(d.btnAll, Qt::LeftButton);
    d.lvDW->item(1)->setCheckState(Qt::Unchecked);
    // Each move works on the order left by the one before, and a tick travels with its unit. Row 0
    // down swaps 甲厂 and 乙厂, then row 2 up swaps 丙厂 and 甲厂. The first and last moves hit an end of
    // the list, so they change nothing and give a message.
    const struct
    {
        int row;
        QPushButton *button;
        const char *order, *message;
    } moves[] = {
        {0, d.btnUp, "甲厂*,乙厂,丙厂*", "已经到了最上层，不能再向上移动。"},
        {0, d.btnDown, "乙厂,甲厂*,丙厂*", ""},
        {2, d.btnUp, "乙厂,丙厂*,甲厂*", ""},
        {2, d.btnDown, "乙厂,丙厂*,甲厂*", "已经到了最底层，不能再向下移动。"},
    };
    for (const auto &m : moves) {
        ModalWatcher watcher;
        // The buttons act on the current row, so it is set anew before each click rather than
        // relying on where the last move left it.
        d.lvDW->setCurrentRow(m.row);
        QTest::mouseClick(m.button, Qt::LeftButton);
        EXPECT_EQ(Units(d.lvDW), QString::fromUtf8(m.order));
        EXPECT_EQ(watcher.MessageTexts().join('|'), QString::fromUtf8(m.message));
    }
    ASSERT_TRUE(d.CollectChoice(choice));
    EXPECT_EQ(choice.ClassID, 22);
    EXPECT_EQ(choice.TBID, 100);
    EXPECT_EQ(choice.ZBIDs, (QStringList{"3", "12"}));
    // The ids follow the moved order and leave out the unticked 乙厂, so 丙厂 (9003) precedes 甲厂
    // (9001). DWNames runs parallel to DWIDs.
    EXPECT_EQ(choice.DWIDs, (QStringList{"9003", "9001"}));
    EXPECT_EQ(choice.DWNames, (QStringList{"丙厂", "甲厂"}));
}

TEST_P(NormalQueryTest, TheConditionNarrowsTheUnitsAndLowerNodesFollowWhenAsked)
{
    TfrmRpNormalQuery &d = *FDialog;
    SetTick(d.tvTB, QStringLiteral("基本情况"), true);
    EXPECT_FALSE(d.cbIncludeLower->isHidden());
    // Must be set before 总公司 is ticked, as it decides whether that tick carries down to 东区 and 西区.
    d.cbIncludeLower->setChecked(true);
    SetTick(d.tvDW, QStringLiteral("总公司"), true);
    EXPECT_EQ(Ticked(d.tvDW), QStringLiteral("总公司,东区,西区"));
    EXPECT_EQ(Units(d.lvDW), QStringLiteral("甲厂,乙厂,丙厂"));
    SaveGrab(&d, QStringLiteral("cross-query-%1").arg(IsPostgreSQL() ? "pg" : "sqlite"));

    // The handler is registered before the click on btnQuery because the editor is modal: the
    // click returns only once the editor has closed.
    OnNextModal([](QWidget *modal) {
        auto *editor = qobject_cast<TfrmSearchCondCustom *>(modal);
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        // Row 0 exists once btnAdd has been clicked. Its cells 1, 2 and 3 take the field, the
        // comparison and the value, together 人数 大于 50.
        static_cast<QComboBox *>(editor->Lines->cellWidget(0, 1))->setCurrentText(QStringLiteral("人数"));
        static_cast<QComboBox *>(editor->Lines->cellWidget(0, 2))->setCurrentText(QStringLiteral("大于"));
        QTest::keyClicks(static_cast<QLineEdit *>(editor->Lines->cellWidget(0, 3)), QStringLiteral("50"));
        SaveGrab(editor, QStringLiteral("cross-query-condition"));
        QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(d.btnQuery, Qt::LeftButton);
    EXPECT_EQ(Units(d.lvDW), QStringLiteral("甲厂,丙厂"));
    // The condition stays with the next tick.
    SetTick(d.tvDW, QStringLiteral("西区"), false);
    // 丙厂 leaves with 西区, while the condition set earlier is applied again without the editor
    // opening.
    EXPECT_EQ(Units(d.lvDW), QStringLiteral("甲厂"));
    // The condition text names the database field, not the caption 人数 chosen in the editor.
    EXPECT_TRUE(d.ConditionText().contains(QStringLiteral("DW02")));
}

// The exports resolved in the library file, as a host calls them.
using TQueryExport = void (*)(const TSQLSRParam *, int32_t);

// Reaches the library by export name at run time instead of linking to it, so an export that is
// absent shows up as a null pointer, which each test asserts before calling.
class QueryExportTest : public QueryFixture
{
protected:
    TQueryExport Export(const char *name)
    {
        FLibrary.setFileName(QStringLiteral(KORP_CROSS_LIBRARY));
        EXPECT_TRUE(FLibrary.load()) << FLibrary.errorString().toStdString();
        // The cast is unchecked: TQueryExport has to agree with the parameters the library
        // declares, or the call itself is undefined.
        return reinterpret_cast<TQueryExport>(FLibrary.resolve(name));
    }
    TSQLSRParam Record() const
    {
        // Starts from the login that works for the fixture; a test that needs a failing connection
        // alters its own copy of the record.
        const TLoginGlobals &login = LoginGlobals();
        TSQLSRParam param;
        param.DataBase = login.DataBase;
        param.DBCatalog = login.DBCatalog;
        param.DBUser = login.DBUser;
        param.DBPassWord = login.DBPassWord;
        param.CurrentUser = login.CurrentUser;
        return param;
    }
    // 256 names the embedded file: only the low byte counts.
    int32_t Flag() const { return IsPostgreSQL() ? 1 : 256; }

    QLibrary FLibrary;
};

TEST_P(QueryExportTest, RowAndColumnAnalysesOpenOnTheQuerysChoice)
{
    const struct
    {
        const char *exportName;
        const char *count;
        const char *button;
    } cases[] = {{"RpShowRowAnalyzeForm", "共 3 行", "下一行"}, {"RpShowColAnalyzeForm", "共 2 列", "下一列"}};
    for (const auto &c : cases) {
        // Resolved anew for each case because the unload at the end of the loop invalidates the
        // pointer.
        const TQueryExport run = Export(c.exportName);
        ASSERT_NE(run, nullptr) << c.exportName;
        QStringList seen;
        // A single call of the export brings up two modal windows in turn, and this handler serves
        // both. It tells them apart by class name and finds their widgets by object name, so no
        // dialog type has to be cast across the library boundary.
        ModalWatcher watcher([&](QWidget *modal) {
            const QString kind = QString::fromLatin1(modal->metaObject()->className());
            seen << kind;
            if (kind == QLatin1String("RpCross::TfrmRpNormalQuery")) {
                auto *tb = modal->findChild<QTreeWidget *>("tvTB");
                auto *dw = modal->findChild<QTreeWidget *>("tvDW");
                SetTick(tb, QStringLiteral("基本情况"), true);
                SetTick(dw, QStringLiteral("东区"), true);
                auto *units = modal->findChild<QListWidget *>("lvDW");
                for (int row = 0; row < units->count(); ++row)
                    units->item(row)->setCheckState(Qt::Checked);
                // Clicking 确定 accepts the query and lets the export go on to the analysis window.
                // The button is found by its caption.
                for (QPushButton *button : modal->findChildren<QPushButton *>())
                    if (button->text() == QStringLiteral("确定"))
                        QTest::mouseClick(button, Qt::LeftButton);
            } else if (kind == QLatin1String("RpCross::TfrmRpRowColData")) {
                EXPECT_EQ(modal->findChild<QLabel *>("lblCount")->text(), QString::fromUtf8(c.count));
                EXPECT_EQ(modal->findChild<QLabel *>("lblZBName")->text(), QStringLiteral("人员情况"));
                // Yearly: no period controls.
                EXPECT_TRUE(modal->findChild<QLabel *>("lblPeriod")->isHidden());
                SaveGrab(modal,
                         QStringLiteral("cross-query-%1-%2").arg(c.exportName, IsPostgreSQL() ? "pg" : "sqlite"));
                modal->close();
            } else {
                // Closing an unexpected window as well as failing keeps the modal call from
                // waiting for ever.
                ADD_FAILURE() << "unexpected window " << kind.toStdString();
                modal->close();
            }
        });
        const TSQLSRParam param = Record();
        run(&param, Flag());
        // Checks the order as well as the names: the query first, then the analysis, each once.
        EXPECT_EQ(seen, (QStringList{"RpCross::TfrmRpNormalQuery", "RpCross::TfrmRpRowColData"})) << c.exportName;
        FLibrary.unload();
    }
}

TEST_P(QueryExportTest, AFailedConnectionIsToldOnceWithTheDriversText)
{
    const TQueryExport run = Export("RpShowRowAnalyzeForm");
    ASSERT_NE(run, nullptr);
    TSQLSRParam param = Record();
    // Each engine needs its own way to fail: a catalog that does not exist on the server, or a
    // path to a file that is not there.
    if (IsPostgreSQL())
        param.DBCatalog = QStringLiteral("korp_no_such_database");
    else
        param.DataBase = TestFolder() + QStringLiteral("/无此文件.db");
    ModalWatcher watcher;
    run(&param, Flag());
    // Fatal, because the lines below index the first message.
    ASSERT_EQ(watcher.MessageTexts().size(), 1) << watcher.MessageTexts().join('|').toStdString();
    EXPECT_TRUE(watcher.MessageTexts()[0].startsWith(QStringLiteral("连接数据失败：")));
    // The driver's wording differs by engine, so only its presence after the prefix is checked.
    EXPECT_GT(watcher.MessageTexts()[0].size(), QStringLiteral("连接数据失败：").size());
    // One window in all: the query dialog must not open after the failed connection.
    EXPECT_EQ(watcher.Seen(), 1);
}

} // namespace

// A TEST_P suite runs only when instantiated, so a new fixture class here needs its own line.
KORP_DB_TEST_ENGINES(NormalQueryTest);
KORP_DB_TEST_ENGINES(QueryExportTest);
