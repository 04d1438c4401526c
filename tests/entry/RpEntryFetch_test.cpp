/*
 * Presses Ctrl+F9 and Ctrl+F6 in the editor window and checks the figures fetched again or the
 * persons listed behind a cell. FillDatabase stores persons, units and conditions and fills
 * Request; Fetch carries it out, and a test then opens a report and sends the key. The key press
 * blocks while a modal window is up, so a ModalWatcher created before it answers the windows and
 * gathers their messages. Figures stored with StoreRow and no Fetch count as keyed by hand and are
 * turned down.
 */
#include "DMConnUnt.h"
#include "ModalWatcher.h"
#include "RpEntryCommands.h"
#include "RpEntryFixture.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "frmRpEntryMgrUnt.h"
#include "frmRpFetchReLookUnt.h"
#include "veCondition_Lib.h"
#include "veFetchData_Lib.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// The text form is what Rp_Condition stores. Code 1 selects the men and 2 the women, as the
// conditions below use them.
QString SexCondition(const char *sex)
{
    TveCondition condition;
    TveCondItem *line = condition.Add();
    line->Field = QStringLiteral("A0107");
    line->Compare = QStringLiteral("=");
    line->Value = QString::fromLatin1(sex);
    return condition.GetText();
}

// 重新取数 (Ctrl+F9) in the editor: men and women of the personnel data
// counted into the first data column of sub-table 5, their sum calculated
// into its third row. Unit 9 (第一分厂) is fetched from department 0101,
// unit 10 (第二分厂) from 0102, in January.
class RpEntryFetchTest : public RpEntryFixture
{
protected:
    void FillDatabase() override
    {
        ASSERT_TRUE(LoadPersonnel());
        AddCatalogue();
        AddZB(5, true);
        // The range counts in grid cells, the formula in data cells: 3:2 and 4:2 are data rows 1
        // and 2 of column 1, so two counts of 7 give 14 in data row 3, which is grid row 5.
        InsertRows("UPDATE Rp_ZB SET sTotalRange=?, sCellCalc=? WHERE sZBID=5", {{"3:2,4:2", "[3,1]=[1,1]+[2,1]"}});
        // Column -1 binds the condition to a grid row without naming a column.
        InsertRows(
            "INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition) VALUES (1, 2, 5, ?, -1, ?)",
            {{3, SexCondition("1")}, {4, SexCondition("2")}});
        Request.ZBs.AddZB(1, 2, 5)->ZBName = QStringLiteral("表5");
        Request.PClassDB.IDs = QStringList{"1"};
        // IDs and names go together by position. The names are those of the report units, and
        // nothing else in the request ties a department to its unit.
        Request.DWIDs = QStringList{"0101", "0102"};
        Request.DWNames = QStringList{"第一分厂", "第二分厂"};
        Request.IsHighMode = true;
        Request.DataStartDate = Request.DataEndDate = Jan;
    }
    void Fetch()
    {
        TveFetchData fetch(Conn(), Rp());
        ASSERT_TRUE(fetch.Execute(Request)) << fetch.ErrorText().join('\n').toStdString();
    }
    // Column 1 of data rows 1 to 3 of a unit, "-" for none.
    QString Figures(int dwId)
    {
        // A dash stands for a row that was not stored at all; a stored row with an empty figure
        // reads as 0.
        QStringList figures;
        for (int row = 1; row <= 3; ++row) {
            QSqlQuery query = Conn().OpenQuery("SELECT C1 FROM " + Table + " WHERE sDWID=? AND sRow=?", {dwId, row});
            figures << (query.next() ? QString::number(query.value(0).toDouble()) : QStringLiteral("-"));
        }
        return figures.join(u',');
    }
    // The report of a unit open in the window, Ctrl+F9 pressed: the messages shown.
    QStringList PressCtrlF9(TfrmRpEntryMgr &window, int dwId)
    {
        window.EntryInfo().DWName = dwId == 9 ? QStringLiteral("第一分厂") : QStringLiteral("第二分厂");
        window.EntryInfo().ZBName = QStringLiteral("表5");
        window.EntryInfo().OpenReport(1, 2, 5, dwId, Jan, Jan);
        // Shortcuts reach an active window, and the report has to be open before the key is
        // pressed.
        ShowActive(&window);
        ModalWatcher watcher([](QWidget *modal) {
            // Message boxes are the only windows accepted here; any other modal window is left to
            // close by itself.
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                box->accept();
        });
        QTest::keyClick(&window, Qt::Key_F9, Qt::ControlModifier);
        return watcher.MessageTexts();
    }

    TFetchDataInfo Request;
};

// What 反查 (Ctrl+F6) on a grid cell of a unit's report showed: the messages,
// and of a listing window its caption, visible column titles and the sorted
// texts of its 姓名 column.
struct ReLookSeen
{
    QStringList Messages;
    QString Caption;
    QStringList Titles;
    QStringList Names;
    QStringList Departments; // each once
};

ReLookSeen PressCtrlF6(TfrmRpEntryMgr &window, int row, int col)
{
    window.GridWidget()->Book()->SetActiveCell(row, col);
    ReLookSeen seen;
    ModalWatcher watcher([&seen](QWidget *modal) {
        if (auto *listing = qobject_cast<TfrmRpFetchReLook *>(modal)) {
            seen.Caption = listing->windowTitle();
            const QAbstractItemModel *model = listing->Grid()->model();
            for (int c = 0; c < model->columnCount(); ++c) {
                // Hidden columns are left out of Titles, so PersonID, which the Excel export
                // writes as column A, does not show up there.
                if (listing->Grid()->isColumnHidden(c))
                    continue;
                const QString title = model->headerData(c, Qt::Horizontal).toString();
                seen.Titles << title;
                for (int r = 0; r < model->rowCount(); ++r) {
                    const QString text = model->index(r, c).data().toString();
                    if (title == QStringLiteral("姓名"))
                        seen.Names << text;
                    else if (title == QStringLiteral("部门") && !seen.Departments.contains(text))
                        seen.Departments << text;
                }
            }
            // The order of the rows is not part of the test; the expected names are sorted the
            // same way before comparing.
            seen.Names.sort();
            listing->grab().save(QDir::temp().filePath(QStringLiteral("korp-relook.png")));
        }
        // Handles the listing as well as message boxes, since both are dialogs; left open, either
        // would keep the key press from returning.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->accept();
    });
    QTest::keyClick(&window, Qt::Key_F6, Qt::ControlModifier);
    seen.Messages = watcher.MessageTexts();
    return seen;
}

TEST_P(RpEntryFetchTest, ReLookListsThePersonsOfAFetchedCell)
{
    Fetch();
    const QStringList men9 = {"张敏", "徐强", "王伟", "赵磊", "陈静", "马超", "周涛"};
    // An empty caption means that no listing may open. Row 5 is calculated and lies outside the
    // fetched cells 3:2 and 4:2, so it gives a message, while a title cell gives nothing at all.
    struct Case
    {
        int Unit, Row, Col;
        QStringList Messages;
        QString Caption;
        QStringList Names;
        QStringList Departments;
        const char *What;
    } cases[] = {
        {9, 3, 2, {}, "3 行,2 列   查寻到 7 个人", men9, {"办公室"}, "the men of the first unit"},
        {10,
         4,
         2,
         {},
         "4 行,2 列   查寻到 7 个人",
         {"宋佳", "梁雪", "郭芳", "邓颖", "韩梅", "罗红", "高洁"},
         {"统计科"},
         "the women of the second unit"},
        {9, 5, 2, {"不是统计区，无法反查"}, {}, {}, {}, "a calculated row"},
        {9, 1, 1, {}, {}, {}, {}, "a title cell does nothing"},
    };
    for (Case &c : cases) {
        std::sort(c.Names.begin(), c.Names.end());
        TfrmRpEntryMgr window(Rp());
        window.EntryInfo().DWName = c.Unit == 9 ? QStringLiteral("第一分厂") : QStringLiteral("第二分厂");
        window.EntryInfo().ZBName = QStringLiteral("表5");
        window.EntryInfo().OpenReport(1, 2, 5, c.Unit, Jan, Jan);
        ShowActive(&window);
        const ReLookSeen seen = PressCtrlF6(window, c.Row, c.Col);
        EXPECT_EQ(seen.Messages, c.Messages) << c.What;
        EXPECT_EQ(seen.Caption, c.Caption) << c.What;
        EXPECT_EQ(seen.Names, c.Names) << c.What;
        EXPECT_EQ(seen.Departments, c.Departments) << c.What << ": codes shown by their names";
        if (!c.Caption.isEmpty()) {
            EXPECT_EQ(seen.Titles.mid(0, 3), QStringList({"单位", "部门", "姓名"})) << c.What;
        }
    }
}

// The listing's 导出Excel writes every column with its title into a
// workbook another program reads; " 编辑 " names the adjusting program this
// installation lacks.
TEST_P(RpEntryFetchTest, ReLookListingGoesToExcelAndNamesTheMissingEditor)
{
    Fetch();
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("反查结果.xlsx"));
    TfrmRpEntryMgr window(Rp());
    window.EntryInfo().DWName = QStringLiteral("第一分厂");
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    ShowActive(&window);
    window.GridWidget()->Book()->SetActiveCell(3, 2);
    QStringList editTexts;
    ModalWatcher watcher([&](QWidget *modal) {
        auto *listing = qobject_cast<TfrmRpFetchReLook *>(modal);
        // If a message box comes up in place of the listing, it is closed here and the checks
        // after the key press fail.
        if (!listing) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        {
            // The listing itself is still the active modal window until the file dialog shows.
            ModalWatcher chooser([listing, choose = ChooseFile(xlsx)](QWidget *dialog) {
                if (dialog != listing)
                    choose(dialog);
            });
            // Returns when the export is done, so the chooser is still alive while the file dialog
            // is up and is gone before the next watcher starts.
            listing->findChild<QAction *>(QStringLiteral("ActToExcel"))->trigger();
        }
        {
            ModalWatcher notice([listing](QWidget *box) {
                if (box != listing)
                    qobject_cast<QDialog *>(box)->accept();
            });
            listing->findChild<QAction *>(QStringLiteral("ActEdit"))->trigger();
            editTexts = notice.MessageTexts();
        }
        listing->accept();
    });
    QTest::keyClick(&window, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_TRUE(watcher.MessageTexts().isEmpty()) << watcher.MessageTexts().join('|').toStdString();
    ASSERT_EQ(editTexts.size(), 1);
    EXPECT_TRUE(editTexts[0].contains(QStringLiteral("PmNAdjust"))) << editTexts[0].toStdString();

    QProcess python;
    python.start(QStringLiteral(KORP_PYTHON3), {QStringLiteral(KORP_XLSX_FIXTURES), QStringLiteral("dump"), xlsx});
    ASSERT_TRUE(python.waitForFinished(60'000) && python.exitCode() == 0)
        << "openpyxl did not read the workbook: " << python.readAllStandardError().toStdString();
    // The dump is JSON: a list of sheets, each with its cells keyed by a reference such as D1.
    const QJsonObject cells = QJsonDocument::fromJson(python.readAllStandardOutput())
                                  .object()["sheets"]
                                  .toArray()[0]
                                  .toObject()["cells"]
                                  .toObject();
    struct Cell
    {
        const char *Ref;
        QString Value;
    } expected[] = {{"A1", "PersonID"}, {"B1", "单位"}, {"D1", "姓名"}, {"B2", "示范单位"}, {"C2", "办公室"}};
    for (const Cell &cell : expected)
        EXPECT_EQ(cells[cell.Ref].toObject()["value"].toVariant().toString(), cell.Value) << cell.Ref;
    // Titles are in row 1 and the seven men in rows 2 to 8, so D8 holds the last name and D9 has
    // no value.
    EXPECT_FALSE(cells["D8"].toObject()["value"].toString().isEmpty());
    EXPECT_FALSE(cells["D9"].toObject().contains("value")) << "seven persons below the titles";
}

TEST_P(RpEntryFetchTest, ReLookOfHandKeyedFiguresSaysSo)
{
    TF1Book grid;
    // Opening the report makes the data table that StoreRow writes to.
    OpenOn(grid, 5);
    StoreRow(1, {5, 0, 0});
    TfrmRpEntryMgr window(Rp());
    window.EntryInfo().DWName = QStringLiteral("第一分厂");
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    ShowActive(&window);
    EXPECT_EQ(PressCtrlF6(window, 3, 2).Messages, QStringList({"手工录入的数据，无法反查"}));
}

TEST_P(RpEntryFetchTest, FetchedFiguresAreFetchedAgain)
{
    Fetch();
    ASSERT_EQ(Figures(9), "7,7,14") << "calculated after the fetch";
    ASSERT_EQ(Figures(10), "7,7,14");
    struct Case
    {
        bool SumMode;
        int Unit;
        QString Unit9, Unit10, Grid;
        const char *What;
    } cases[] = {
        {false, 9, "7,7,14", "0,0,0", "14", "only the open unit"},
        {false, 10, "0,0,0", "7,7,14", "14", "the other unit by its name"},
        {true, 9, "14,14,28", "0,0,0", "28", "summed units all again"},
    };
    for (const Case &c : cases) {
        Request.IsSumMode = c.SumMode;
        Request.SumNameStr = QStringLiteral("第一分厂");
        // Run anew with the changed mode, because the window is not given Request: it repeats what
        // the last fetch left in the database.
        Fetch();
        // Zeroing shows which unit the key fetched again. In sum mode the 7 men of each department
        // go together into 第一分厂, which gives 14 men, 14 women and 28 in the calculated row, while
        // unit 10 keeps its zeros.
        ASSERT_TRUE(Conn().ExecSQL("UPDATE " + Table + " SET C1=0"));
        TfrmRpEntryMgr window(Rp());
        EXPECT_TRUE(PressCtrlF9(window, c.Unit).isEmpty()) << c.What;
        EXPECT_EQ(Figures(9), c.Unit9) << c.What;
        EXPECT_EQ(Figures(10), c.Unit10) << c.What;
        EXPECT_EQ(window.GridWidget()->Book()->Text(5, 2), c.Grid) << c.What << ": reloaded and calculated";
        EXPECT_FALSE(window.EntryInfo().Modified) << c.What << ": saved";
        EXPECT_TRUE(window.findChild<QAction *>("actOFetchData")->isEnabled());
    }
}

TEST_P(RpEntryFetchTest, HandKeyedFiguresAndAFailedFetchChangeNothing)
{
    TF1Book grid;
    OpenOn(grid, 5); // the data table made
    StoreRow(1, {5, 0, 0});
    {
        TfrmRpEntryMgr window(Rp());
        EXPECT_EQ(PressCtrlF9(window, 9), QStringList({"手工录入的数据，无法刷新"}));
        // Row 1 alone was stored, so rows 2 and 3 show as missing, and the refused fetch has not
        // made them.
        EXPECT_EQ(Figures(9), "5,-,-");
    }
    Fetch();
    // Every stored row gets 3, the calculated one too. A calculation would turn row 3 into 6, so
    // the 3 found at the end shows that none ran.
    ASSERT_TRUE(Conn().ExecSQL("UPDATE " + Table + " SET C1=3"));
    // A sum over a date: the cell's statement fails.
    TveFetchNumberWay way;
    // Added after Fetch, so that the first fetch succeeds and the one behind the key fails. The
    // failing cells are in grid column 3, yet the figures of column 2 have to stay as they were
    // too: one failed cell drops the whole re-fetch.
    way.Way = 1;
    way.Table = QStringLiteral("A01");
    way.Expr = QStringLiteral("[任职时间]");
    InsertRows("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sFetchSetup) VALUES (1, 2, 5, -1, 3, ?)",
               {{way.GetText()}});
    TfrmRpEntryMgr window(Rp());
    const QStringList messages = PressCtrlF9(window, 9);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("重新取数失败，数据没有改动。"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("[第一分厂],[表5]取数失败"))) << messages[0].toStdString();
    EXPECT_EQ(Figures(9), "3,3,3") << "nothing saved";
    EXPECT_EQ(window.GridWidget()->Book()->Text(5, 2), QStringLiteral("3")) << "not calculated";
}

KORP_DB_TEST_ENGINES(RpEntryFetchTest);

} // namespace
