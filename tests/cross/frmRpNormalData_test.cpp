// 分析结果 on both engines: one unit's report data of one period in the data
// area, the stepping buttons, the pickers, a new query, output and macros,
// and 常规分析 from the library's export as a host calls it.

#include "ModalWatcher.h"
#include "PdfText.h"
#include "QueryFixture.h"
#include "WidgetHelpers.h"
#include "frmRpNormalDataUnt.h"
#include "frmRpNormalQueryUnt.h"
#include "veHeaderFooter.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLibrary>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace RpCross;

namespace {

class NormalDataTest : public QueryFixture
{
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ConnectAsRecorded(FModule));
        // The window works on FModule, so it is created after the connection is made. FModule is
        // also declared before it and therefore outlives it.
        FWindow = std::make_unique<TfrmRpNormalData>(FModule);
    }
    void TearDown() override
    {
        // The window is released before the base class takes down what it stands on.
        FWindow.reset();
        QueryFixture::TearDown();
    }
    // System and table set are fixed, and the ids are passed on in the order given, so a test can
    // hand them over unsorted. Names are looked up by id; one that is not listed here would get an
    // empty name.
    static TRpQueryChoice Choice(const QStringList &dwIds, const QStringList &zbIds)
    {
        static const QHash<QString, QString> names{{"9001", "甲厂"}, {"9002", "乙厂"}, {"9003", "丙厂"}};
        TRpQueryChoice choice;
        choice.ClassID = 22;
        choice.TBID = 100;
        choice.ZBIDs = zbIds;
        choice.DWIDs = dwIds;
        for (const QString &id : dwIds)
            choice.DWNames << names.value(id);
        return choice;
    }
    QStringList DataCells() const
    {
        const TF1Book &book = *FWindow->F1Rp;
        QStringList lines;
        // The bounds come from the window and the book, so the same helper fits sub-tables whose
        // data starts elsewhere. Each row becomes one text with its cells parted by a bar: "10|"
        // is a 10 followed by an empty cell, "|" two empty cells.
        for (int row = FWindow->FirstDataRow(); row <= book.MaxRow(); ++row) {
            QStringList cells;
            for (int col = FWindow->FirstDataCol(); col <= book.MaxCol(); ++col)
                cells << book.Text(row, col);
            lines << cells.join('|');
        }
        return lines;
    }
    // The digits stand for previous unit, next unit, previous sub-table and next sub-table. "0101"
    // is thus the first of several units on the first of several sub-tables.
    QString Steps() const
    {
        QString enabled;
        for (const QPushButton *button :
             {FWindow->btnPriorDW, FWindow->btnNextDW, FWindow->btnPriorZB, FWindow->btnNextZB})
            enabled += button->isEnabled() ? '1' : '0';
        return enabled;
    }

    RpCross::TDMConn FModule;
    std::unique_ptr<TfrmRpNormalData> FWindow;
};

TEST_P(NormalDataTest, AUnitsLatestPeriodOfReportDataFillsTheDataArea)
{
    // The sub-tables are passed as 12, 3 on purpose. Sorting them as text would keep 12 in front,
    // so the expected 3, 12 shows that they are ordered as numbers.
    FWindow->Fill(Choice({"9001", "9002", "9003"}, {"12", "3"}));
    SaveGrab(FWindow.get(), QStringLiteral("cross-normal-data-%1").arg(IsPostgreSQL() ? "pg" : "sqlite"));
    // Sub-tables in id order; the panel names the id.
    EXPECT_EQ(FWindow->ZBIDs(), (QStringList{"3", "12"}));
    EXPECT_EQ(FWindow->lblZBNo->text(), QStringLiteral("第 3 表"));
    EXPECT_EQ(FWindow->lblZBName->text(), QStringLiteral("人员情况"));
    EXPECT_EQ(FWindow->lblDWName->text(), QStringLiteral("甲厂"));
    // 2024 only (not 2023's 1 and 2), kind 2 only (not 999); a stored 0 shows empty.
    EXPECT_EQ(DataCells(), (QStringList{"10|", "30|", "|"}));
    EXPECT_EQ(FWindow->lblPeriod->text(), QStringLiteral("数据期间：2024年1月1日至2024年12月31日"));
}

TEST_P(NormalDataTest, SteppingButtonsFollowThePosition)
{
    FWindow->Fill(Choice({"9001", "9002", "9003"}, {"3", "12"}));
    // The cases form one walk: each click starts from where the previous case ended, so they
    // cannot be reordered or run alone. Moving to another sub-table keeps the unit, and moving to
    // another unit keeps the sub-table.
    const struct
    {
        QPushButton *TfrmRpNormalData::*button;
        const char *unit, *panel, *steps;
        QStringList cells;
    } cases[] = {
        {nullptr, "甲厂", "第 3 表", "0101", {"10|", "30|", "|"}},
        {&TfrmRpNormalData::btnNextDW, "乙厂", "第 3 表", "1101", {"7|", "|", "|"}},
        {&TfrmRpNormalData::btnNextDW, "丙厂", "第 3 表", "1001", {"|", "|", "|"}},
        // Frozen panes smaller than the rows and columns before the data: the data area's own cells.
        {&TfrmRpNormalData::btnNextZB, "丙厂", "第 12 表", "1010", {"|", "|", "|5"}},
        {&TfrmRpNormalData::btnPriorDW, "乙厂", "第 12 表", "1110", {"|", "|", "|"}},
        {&TfrmRpNormalData::btnPriorZB, "乙厂", "第 3 表", "1101", {"7|", "|", "|"}},
    };
    for (const auto &c : cases) {
        // The first case has no button and checks the state right after Fill.
        if (c.button)
            QTest::mouseClick((*FWindow).*c.button, Qt::LeftButton);
        EXPECT_EQ(FWindow->lblDWName->text(), QString::fromUtf8(c.unit));
        EXPECT_EQ(FWindow->lblZBNo->text(), QString::fromUtf8(c.panel));
        EXPECT_EQ(Steps(), QString::fromLatin1(c.steps)) << c.unit << ' ' << c.panel;
        EXPECT_EQ(DataCells(), c.cells) << c.unit << ' ' << c.panel;
    }
    // With one unit and one sub-table there is nowhere to step, so all four buttons are off.
    // Filling the same window again also shows that the old position is not kept.
    FWindow->Fill(Choice({"9002"}, {"3"}));
    EXPECT_EQ(Steps(), QStringLiteral("0000"));
}

TEST_P(NormalDataTest, PickersAndANewQueryStartAgainAtTheFirstUnitAndSubTable)
{
    FWindow->Fill(Choice({"9001", "9002"}, {"3", "12"}));
    // The handler is set up before the action is triggered, because the trigger does not return
    // until the dialog has been closed.
    OnNextModal([](QWidget *modal) {
        auto *list = modal->findChild<QListWidget *>();
        ASSERT_NE(list, nullptr);
        list->setCurrentRow(1);
        static_cast<QDialog *>(modal)->accept();
    });
    FWindow->actSelectZB->trigger();
    EXPECT_EQ(FWindow->lblZBNo->text(), QStringLiteral("第 12 表"));
    OnNextModal([](QWidget *modal) {
        modal->findChild<QListWidget *>()->setCurrentRow(1);
        static_cast<QDialog *>(modal)->accept();
    });
    FWindow->actSelectDW->trigger();
    EXPECT_EQ(FWindow->lblDWName->text(), QStringLiteral("乙厂"));

    // The clicks follow the dialog's flow: the table set and the node decide which units are
    // listed, so both are ticked before btnAll selects the listed units and btnOK confirms.
    OnNextModal([](QWidget *modal) {
        auto *query = qobject_cast<TfrmRpNormalQuery *>(modal);
        ASSERT_NE(query, nullptr);
        query->tvTB->findItems(QStringLiteral("基本情况"), Qt::MatchExactly)[0]->setCheckState(0, Qt::Checked);
        // MatchExactly has the value zero, so MatchRecursive alone still compares the whole text.
        // The recursion is needed because 西区 is not at the top level.
        query->tvDW->findItems(QStringLiteral("西区"), Qt::MatchRecursive)[0]->setCheckState(0, Qt::Checked);
        QTest::mouseClick(query->btnAll, Qt::LeftButton);
        QTest::mouseClick(query->btnOK, Qt::LeftButton);
    });
    FWindow->actQuery->trigger();
    // 西区 brings 9002 and 9003, replacing the earlier choice of 9001 and 9002. The panel goes back
    // to sub-table 3 although 12 was on show, so the position is reset along with the units.
    EXPECT_EQ(FWindow->DWIDs(), (QStringList{"9002", "9003"}));
    EXPECT_EQ(FWindow->lblDWName->text(), QStringLiteral("乙厂"));
    EXPECT_EQ(FWindow->lblZBNo->text(), QStringLiteral("第 3 表"));
    EXPECT_EQ(DataCells(), (QStringList{"7|", "|", "|"}));
}

TEST_P(NormalDataTest, ExcelOutputIsReadBackAndAFailureIsShown)
{
    FWindow->Fill(Choice({"9001"}, {"3"}));
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("分析结果.xlsx"));
    {
        // The watcher answers the file dialog with the prepared path. The block ends its life
        // before the second watcher below is created, so the two do not both handle one window.
        ModalWatcher watcher(ChooseFile(xlsx));
        FWindow->actExcel->trigger();
    }
    QProcess python;
    // The workbook is read by a separate script, so a mistake shared by the program's own writer
    // and reader could not hide.
    python.start(QStringLiteral(KORP_PYTHON3), {QStringLiteral(KORP_XLSX_FIXTURES), QStringLiteral("dump"), xlsx});
    // The limit is in milliseconds, so the script has one minute.
    ASSERT_TRUE(python.waitForFinished(60'000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QString dump = QString::fromUtf8(python.readAllStandardOutput());
    for (const char *text : {"人员情况", "10", "30"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(text))) << text << " in " << dump.toStdString();
    // 999 belongs to a record of another kind and must not reach the output either.
    EXPECT_FALSE(dump.contains(QStringLiteral("999")));

    QStringList shown;
    {
        // Message texts are collected, and whatever opens is closed so that the failing export can
        // return.
        ModalWatcher watcher([&shown](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                shown << box->text();
            modal->close();
        });
        // The folder in this path does not exist, so the file cannot be created. The export has to
        // return false and show exactly one message.
        EXPECT_FALSE(FWindow->ExportToExcelFile(dir.filePath(QStringLiteral("无此目录/表.xlsx"))));
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("导出Excel失败"))) << shown[0].toStdString();
}

TEST_P(NormalDataTest, PrintedMacrosNameTheUnitAndThePeriodShown)
{
    // The printed page is checked through its extracted text, which needs this tool; without it
    // the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    if (GetReportInfo().PrinterInstalled())
        GTEST_SKIP() << "a printer is installed here: printing would not write a PDF file";
    FWindow->Fill(Choice({"9001", "9002"}, {"3"}));
    // Stepping to the second unit makes the macros prove that they follow the position shown:
    // values taken from the first chosen unit would print 甲厂 and 9001.
    QTest::mouseClick(FWindow->btnNextDW, Qt::LeftButton);
    FWindow->PreparePrint();
    TveF1BookReport &report = FWindow->F1Rep();
    // The title is set between PreparePrint and Print, so this text is the one laid out. The 汉字
    // option turns sub-table number 3 into 三, while the unit number without it stays 9002.
    report.TitleCenter.SetText(
        QStringLiteral("&[单位名称] 单位&[单位编号] &[起始日期]至&[截止日期] 表&[子表编号,汉字]"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("分析结果.pdf"));
    {
        ModalWatcher watcher(ChooseFile(pdf));
        report.Print(false);
    }
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString expected = QStringLiteral("乙厂 单位9002 2024年1月1日至2024年12月31日 表三");
    EXPECT_TRUE(pages[0].contains(Readable(expected))) << pages[0].toStdString();
}

using TQueryExport = void (*)(const TSQLSRParam *, int32_t);

TEST_P(NormalDataTest, NormalAnalysisOpensFromTheExport)
{
    QLibrary library(QStringLiteral(KORP_CROSS_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // resolve returns an untyped pointer, so nothing checks the cast. TQueryExport has to match
    // the parameters of the exported function exactly.
    const auto run = reinterpret_cast<TQueryExport>(library.resolve("RpShowNormalAnalyzeForm"));
    ASSERT_NE(run, nullptr);
    const TLoginGlobals &login = LoginGlobals();
    // The export gets its connection details from the caller, so they are copied from the login of
    // the current test engine.
    TSQLSRParam param;
    param.DataBase = login.DataBase;
    param.DBCatalog = login.DBCatalog;
    param.DBUser = login.DBUser;
    param.DBPassWord = login.DBPassWord;
    QStringList seen;
    ModalWatcher watcher([&](QWidget *modal) {
        // These windows come from the library loaded at run time, so they are told apart by class
        // name and their widgets are found by object name rather than through types compiled into
        // the test.
        const QString kind = QString::fromLatin1(modal->metaObject()->className());
        seen << kind;
        if (kind == QLatin1String("RpCross::TfrmRpNormalQuery")) {
            modal->findChild<QTreeWidget *>("tvTB")
                ->findItems(QStringLiteral("基本情况"), Qt::MatchExactly)[0]
                ->setCheckState(0, Qt::Checked);
            modal->findChild<QTreeWidget *>("tvDW")
                ->findItems(QStringLiteral("东区"), Qt::MatchRecursive)[0]
                ->setCheckState(0, Qt::Checked);
            auto *units = modal->findChild<QListWidget *>("lvDW");
            // Ticking 东区 above has listed 甲厂 and 乙厂, so index 1 is the second unit. It is present
            // only once the node has been ticked.
            units->item(1)->setCheckState(Qt::Checked); // 乙厂 alone
            // The confirming button is found by its caption here, and clicking it lets the export
            // go on to the result window.
            for (QPushButton *button : modal->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("确定"))
                    QTest::mouseClick(button, Qt::LeftButton);
        } else if (kind == QLatin1String("RpCross::TfrmRpNormalData")) {
            EXPECT_EQ(modal->findChild<QLabel *>("lblDWName")->text(), QStringLiteral("乙厂"));
            EXPECT_EQ(modal->findChild<QLabel *>("lblZBNo")->text(), QStringLiteral("第 3 表"));
            SaveGrab(modal, QStringLiteral("cross-normal-export-%1").arg(IsPostgreSQL() ? "pg" : "sqlite"));
            modal->close();
        } else {
            ADD_FAILURE() << "unexpected window " << kind.toStdString();
            modal->close();
        }
    });
    // The second argument selects the engine: 1 for PostgreSQL, 0 for SQLite. The call returns
    // once both windows are closed, so the list of seen windows is complete on the next line.
    run(&param, IsPostgreSQL() ? 1 : 0);
    EXPECT_EQ(seen, (QStringList{"RpCross::TfrmRpNormalQuery", "RpCross::TfrmRpNormalData"}));
}

} // namespace

KORP_DB_TEST_ENGINES(NormalDataTest);
