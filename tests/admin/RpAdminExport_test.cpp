/*
 * Loads the administration library at run time and calls its exported functions through resolved
 * pointers, with a caller record filled for the test database. A table of exports is run against
 * the different kinds of user to see which calls are refused, and separate tests cover the unit
 * manager's written-back pair, the manager's opening position, an unreadable catalogue and a null
 * record. The exports open modal windows, so a ModalWatcher has to be in place before a call is
 * made; it collects the message texts the tests then judge.
 */
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "RpExportFrame.h"
#include "RpUserKind.h"

#include <QDialog>
#include <QLibrary>
#include <QTreeWidget>
#include <functional>

namespace {

// Compared as a whole list entry, not as a part of one, so the message has to match this text
// exactly.
const QString AdministratorOnly = QStringLiteral("只有管理员才能使用此功能。");

// libRpAdmin.so loaded by its path, as the launchers load it.
class RpAdminExport : public KorpSchemaTest
{
public:
    void SetUp() override
    {
        KorpSchemaTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's own SetUp, so it has to be
        // asked for here before the library is loaded.
        if (IsSkipped() || HasFatalFailure())
            return;
        FLibrary.setFileName(QStringLiteral(KORP_ADMIN_LIBRARY));
        ASSERT_TRUE(FLibrary.load()) << FLibrary.errorString().toStdString();
    }
    // GoogleTest runs this even after a failed SetUp. Unloading a library that was never loaded
    // just returns false, so no check is needed.
    void TearDown() override
    {
        FLibrary.unload();
        KorpSchemaTest::TearDown();
    }

    // Gives null for a name the library does not export. The cast is unchecked: Fn must match the
    // exported function's real signature, or the call is undefined.
    template <class Fn>
    Fn *Export(const char *name)
    {
        return reinterpret_cast<Fn *>(FLibrary.resolve(name));
    }

    // The public part of a caller logged in as user on the test database.
    template <class Record>
    Record RecordOf(const QString &user)
    {
        Record record;
        FillPublicParam(record);
        record.CurrentUser = user;
        // The ids 3 and 4 differ from the pair {1, 2} the tests start with, so a pair written back
        // from the record can be told from one left alone.
        record.CurClassID = 3;
        record.CurTBID = 4;
        return record;
    }

private:
    QLibrary FLibrary;
};

// Every export but the pair one: its name, whether operators are refused,
// and a call of it with the caller's record.
struct ExportCase
{
    const char *name;
    bool administratorOnly;
    // Takes the fixture as an argument because the table of cases is built before a fixture
    // exists.
    std::function<void(RpAdminExport &, const QString &user)> call;
};

template <class Record>
void CallWithRecord(RpAdminExport &test, const char *name, const QString &user)
{
    const auto record = test.RecordOf<Record>(user);
    auto *show = test.Export<void(const Record *)>(name);
    // A fatal assertion returns from the function it stands in, which must return void. Here it
    // ends this call and the caller's loop goes on.
    ASSERT_NE(show, nullptr);
    show(&record);
}

// The lambda keeps the bare pointer, so name must outlive the table; the string literals used
// below do.
template <class Record>
ExportCase RecordExport(const char *name, bool administratorOnly)
{
    return {name, administratorOnly,
            [name](RpAdminExport &test, const QString &user) { CallWithRecord<Record>(test, name, user); }};
}

const ExportCase kExports[] = {
    RecordExport<TRpAdminMgrParam>("ShowRpAdminMgr", true),
    RecordExport<TRpDefFormulaParam>("ShowRpDefFormulaMgr", true),
    RecordExport<TRpPublicParam>("ShowRpDWPrivSetup", true),
    RecordExport<TRpPublicParam>("ShowRpTempletPrivSetup", true),
    {"ShowRpDWInfoEdit", false,
     [](RpAdminExport &test, const QString &user) {
         const auto record = test.RecordOf<TRpPublicParam>(user);
         const QString caption = QStringLiteral("单位一");
         // This export takes two more numbers and a caption by pointer, so it can't go through
         // RecordExport. The caption must stay alive until the call returns.
         auto *show = test.Export<void(const TRpPublicParam *, int32_t, int32_t, const QString *)>("ShowRpDWInfoEdit");
         ASSERT_NE(show, nullptr);
         show(&record, 1, 2, &caption);
     }},
};

TEST_P(RpAdminExport, EachExportChecksTheUserItself)
{
    for (const ExportCase &c : kExports) {
        for (const QString &user : RpUserKinds()) {
            SCOPED_TRACE(std::string(c.name) + " " + user.toStdString());
            // A new watcher for each call keeps one user's messages from being counted for the
            // next.
            ModalWatcher watcher;
            c.call(*this, user);
            const bool refused = watcher.MessageTexts().contains(AdministratorOnly);
            // Checked in both directions: an operator must be refused by ShowRpDWPrivSetup but not
            // by ShowRpDWInfoEdit, and the other users must not see the refusal at all. Other
            // messages are not judged here.
            EXPECT_EQ(refused, c.administratorOnly && user == RpOperatorUser);
        }
    }
}

TEST_P(RpAdminExport, TheUnitManagerWritesThePairBackForEveryUser)
{
    auto *show = Export<void(const TRpDWMgrParam *, TRpSelectionPair *)>("ShowRpDWMgr");
    ASSERT_NE(show, nullptr);
    for (const QString &user : RpUserKinds()) {
        auto record = RecordOf<TRpDWMgrParam>(user);
        record.DWFlag = 2;
        // Starts as {1, 2} and must come back as {3, 4}, the record's CurClassID and CurTBID,
        // whichever user calls.
        TRpSelectionPair pair{1, 2};
        ModalWatcher watcher;
        show(&record, &pair);
        EXPECT_EQ(pair.ClassID, 3);
        EXPECT_EQ(pair.TBID, 4);
        EXPECT_TRUE(watcher.MessageTexts().isEmpty()) << watcher.MessageTexts().join('\n').toStdString();
    }
}

// The manager is the library's own: it is known by its caption and its tree.
TEST_P(RpAdminExport, TheManagerOpensOnTheRecordsTableSetEachTime)
{
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (1, 1, '工资统计'), "
                               "(2, 2, '人员统计')"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (1, 1, 1, '月报'), "
                               "(1, 2, 2, '年报'), (2, 1, 1, '季报')"));
    auto *show = Export<void(const TRpAdminMgrParam *)>("ShowRpAdminMgr");
    ASSERT_NE(show, nullptr);
    const struct
    {
        int32_t classId, tbId;
        // Table set id 1 occurs in both classes, so class and id are needed together: (2, 1) is 季报
        // and (1, 1) is 月报. The last case returns to a class opened earlier, which a position kept
        // from the call before would fail.
        const char *opened;
    } cases[] = {{1, 2, "年报"}, {2, 1, "季报"}, {1, 1, "月报"}};
    for (const auto &c : cases) {
        auto record = RecordOf<TRpAdminMgrParam>(RpAdministratorUser);
        record.CurClassID = c.classId;
        record.CurTBID = c.tbId;
        QString caption, opened;
        // Runs while show is still waiting in its modal window. The window is read first and then
        // rejected, which lets show return; caption and opened are declared earlier because the
        // lambda writes to them.
        ModalWatcher watcher([&](QWidget *modal) {
            caption = modal->windowTitle();
            if (auto *tree = modal->findChild<QTreeWidget *>(); tree && tree->currentItem())
                opened = tree->currentItem()->text(0);
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
        show(&record);
        EXPECT_EQ(caption, "报表管理器");
        EXPECT_EQ(opened.toStdString(), c.opened);
        EXPECT_TRUE(watcher.MessageTexts().isEmpty()) << watcher.MessageTexts().join('\n').toStdString();
    }
}

TEST_P(RpAdminExport, AManagerThatCannotReadTheCatalogueIsToldAndReturns)
{
    // Renaming the table makes the manager's read fail. The failure must surface as one message,
    // and the call must come back instead of throwing across the library boundary.
    ASSERT_TRUE(Conn().ExecSQL("ALTER TABLE Rp_TBClass RENAME TO Rp_TBClassGone"));
    auto record = RecordOf<TRpAdminMgrParam>(RpAdministratorUser);
    ModalWatcher watcher;
    Export<void(const TRpAdminMgrParam *)>("ShowRpAdminMgr")(&record);
    EXPECT_EQ(watcher.MessageTexts().size(), 1);
}

// A null record must be noticed before anything is read from it: no message appears and the pair
// keeps its 1.
TEST_P(RpAdminExport, NoRecordDoesNothing)
{
    auto *show = Export<void(const TRpDWMgrParam *, TRpSelectionPair *)>("ShowRpDWMgr");
    TRpSelectionPair pair{1, 2};
    ModalWatcher watcher;
    show(nullptr, &pair);
    Export<void(const TRpAdminMgrParam *)>("ShowRpAdminMgr")(nullptr);
    EXPECT_EQ(pair.ClassID, 1);
    EXPECT_TRUE(watcher.MessageTexts().isEmpty());
}

KORP_DB_TEST_ENGINES(RpAdminExport);

} // namespace
