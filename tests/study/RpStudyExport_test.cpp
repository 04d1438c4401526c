#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpExportFrame.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"

#include <QDialog>
#include <QLibrary>

namespace {

using TShowRpStudyMgr = void (*)(const TRpStudyParam *, TRpSelectionPair *);

// libRpStudy.so loaded by its path, as the main program's 综合查询 loads it.
class RpStudyExportTest : public KorpSchemaTest
{
protected:
    void LogIn() override { LoginGlobals().CurrentUser = RpAdministratorUser; }
    TShowRpStudyMgr Resolve()
    {
        FLibrary.setFileName(QStringLiteral(KORP_STUDY_LIBRARY));
        EXPECT_TRUE(FLibrary.load()) << FLibrary.errorString().toStdString();
        return reinterpret_cast<TShowRpStudyMgr>(FLibrary.resolve("ShowRpStudyMgr"));
    }
    // The caller's record on system 1 and table set 2, yearly.
    TRpStudyParam Caller()
    {
        TRpStudyParam record;
        FillPublicParam(record);
        record.IsYearType = true;
        record.CurClassID = 1;
        record.CurTBID = 2;
        return record;
    }

    QLibrary FLibrary;
};

TEST_P(RpStudyExportTest, TheMainWindowOpensOnTheCallersDatabaseAndThePairComesBackUnchanged)
{
    TShowRpStudyMgr show = Resolve();
    ASSERT_TRUE(show);
    // The library has its own copy of its classes: its window is reached
    // through Qt's classes.
    QString title;
    OnNextModal([&title](QWidget *window) {
        title = window->windowTitle();
        static_cast<QDialog *>(window)->reject();
    });
    const TRpStudyParam record = Caller();
    TRpSelectionPair pair{7, 8};
    show(&record, &pair);
    EXPECT_EQ(title, "报表分析");
    EXPECT_EQ(pair.ClassID, 1);
    EXPECT_EQ(pair.TBID, 2);
    EXPECT_TRUE(ConnectErrors().isEmpty());
}

TEST_P(RpStudyExportTest, ADatabaseThatCannotBeOpenedShowsNoWindow)
{
    TShowRpStudyMgr show = Resolve();
    ASSERT_TRUE(show);
    TRpStudyParam record = Caller();
    record.DataBase = TestFolder() + "/missing/KoRp2003.mdb";
    record.DBCatalog = IsPostgreSQL() ? "korp_no_such_database" : "";
    ModalWatcher watcher;
    TRpSelectionPair pair{7, 8};
    show(&record, &pair);
    // No window (off screen the connect error goes to the log, not a box).
    EXPECT_EQ(watcher.Seen(), 0);
    EXPECT_EQ(pair.ClassID, 1);
    EXPECT_EQ(pair.TBID, 2);
}

} // namespace

KORP_DB_TEST_ENGINES(RpStudyExportTest);
