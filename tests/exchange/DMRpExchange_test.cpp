/*
 * Checks the look-ups that translate system and table set ids through a mapping file, the creation
 * of a sub-table's person table, and some probes of the main database. The look-up tests need only
 * a program folder, with or without the file, and run one shared table of cases. The others run on
 * a database with one standard and one free-form sub-table, and compare what the exchange object
 * creates or reports with the real columns.
 */
#include "DMRpExchangeUnt.h"
#include "KorpDbTest.h"
#include "ProgramFolderFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Warnings logged while the object lives.
class WarningLog
{
public:
    // The Qt message handler is one for the whole process, so two of these objects must not
    // overlap: the second would take over Current() and clear it when it ends.
    WarningLog() : FPrevious(qInstallMessageHandler(&WarningLog::Handle)) { Current() = this; }
    ~WarningLog()
    {
        qInstallMessageHandler(FPrevious);
        Current() = nullptr;
    }
    QStringList Lines;

private:
    // qInstallMessageHandler takes a plain function without a context argument, so Handle finds
    // its object through this static pointer.
    static WarningLog *&Current()
    {
        static WarningLog *log = nullptr;
        return log;
    }
    static void Handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // While a log lives, messages of other types are dropped, and warnings are not passed on
        // to the previous handler.
        if (type == QtWarningMsg && Current())
            Current()->Lines << text;
    }
    QtMessageHandler FPrevious;
};

// [Cls] maps a system to a class, and a section named by a class maps table sets to table numbers.
// The odd lines serve the cases below: 3 and 5 share class 12, "5 = 12" has spaces, and "x9", "x"
// and the empty values are not numbers.
const char *const WykIni = "[Cls]\r\n"
                           "3=12\r\n"
                           "5 = 12\r\n"
                           "6=x9\r\n"
                           "7=\r\n"
                           "[12]\r\n"
                           "7=05\r\n"
                           "8=\r\n"
                           "9=06\r\n"
                           "[14]\r\n"
                           "x=07\r\n";

// Value is what gets looked up: a system or table set when Forward, otherwise a class or table
// number.
struct WykCase
{
    const char *Name;
    int WykClass; // -1: the class look-up
    int Value;
    bool Forward;
    int Expected;
    bool Told; // a line that is no number was logged
};

// The result for "not found" depends on the look-up: a system gives back its own id (4 gives 4), a
// table set gives -1, and both backward look-ups give 0. Backward, table number 6 is matched as
// "06" and so finds table set 9. An empty value counts as missing and is not logged, while text
// that is no number is.
const WykCase WykCases[] = {
    {"system to class", -1, 3, true, 12, false},
    {"system not in the file", -1, 4, true, 4, false},
    {"class that is no number", -1, 6, true, 6, true},
    {"system with no class", -1, 7, true, 7, false},
    {"class to its first system in file order", -1, 12, false, 3, false},
    {"class no system maps to", -1, 13, false, 0, false},
    {"table set to table number", 12, 7, true, 5, false},
    {"table set with no number", 12, 8, true, -1, false},
    {"table set not in the class", 12, 10, true, -1, false},
    {"table number to table set", 12, 5, false, 7, false},
    {"table number padded to two digits", 12, 6, false, 9, false},
    {"table number nothing maps to", 12, 4, false, 0, false},
    {"table set that is no number", 14, 7, false, 0, true},
    {"class without a section", 20, 7, true, -1, false},
};

int MapWyk(const WykCase &c)
{
    return c.WykClass < 0 ? TDMRpExchange::MapWykClass(c.Value, c.Forward)
                          : TDMRpExchange::MapWykTable(c.WykClass, c.Value, c.Forward);
}

} // namespace

TEST(DMRpExchangeWyk, LookUpsInTheMappingFile)
{
    ProgramFolderFixture folder;
    // Written before the first look-up; the folder object has to outlive the loop that reads the
    // file.
    folder.WriteFile(QStringLiteral("KoZn2Wyk4.ini"), WykIni);
    for (const WykCase &c : WykCases) {
        // A fresh log for each case, so a warning cannot be counted towards the next one.
        WarningLog log;
        EXPECT_EQ(MapWyk(c), c.Expected) << c.Name;
        EXPECT_EQ(!log.Lines.isEmpty(), c.Told) << c.Name << ": " << log.Lines.join('|').toStdString();
    }
}

// Without the file a system keeps its id and no table set maps.
TEST(DMRpExchangeWyk, WithoutTheMappingFile)
{
    ProgramFolderFixture folder;
    // The direction makes no difference here: class 12 looked up backward gives 12, and a backward
    // table look-up gives -1 where an existing file without a match gives 0.
    for (const WykCase &c : WykCases)
        EXPECT_EQ(MapWyk(c), c.WykClass < 0 ? c.Value : -1) << c.Name;
}

namespace {

class DMRpExchangeTest : public KorpSchemaTest
{
protected:
    void FillDatabase() override
    {
        // The third value of each row is sDataCols, 4 and 2, which the probes test reads back.
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sIsStandardTable) "
                   "VALUES (1, 1, ?, ?, 3, ?, ?)",
                   {{1, "标准表", 4, true}, {2, "自由表", 2, false}});
    }
    QStringList Columns(const QString &table)
    {
        QStringList names;
        // The condition is never true, so no rows are fetched, but the record still describes the
        // columns. Names are put in upper case because engines report them differently.
        const QSqlRecord record = Conn().OpenQuery("SELECT * FROM " + table + " WHERE 1=0").record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toUpper();
        return names;
    }
    TDMRpExchange Exchange() { return TDMRpExchange(Conn(), Rp()); }
};

struct PersonCase
{
    const char *Name;
    QList<QVariantList> Items; // id, type, length
    QStringList ItemColumns;
};

} // namespace

// The person table of a sub-table, on each engine from the one creating
// statement, and the same columns as the package holds it.
TEST_P(DMRpExchangeTest, PersonTableOfItemLists)
{
    const QStringList fixed{"SDWID", "SSTARTDATE", "SENDDATE", "SFLAG", "SROW", "SCOL", "SID", "SDISPORDER"};
    // Item ids and types are given in mixed case on purpose, "a0101" and "c" among them. In the
    // last case the M item comes first in order and still leaves no gap: A0101 follows the fixed
    // columns directly.
    const PersonCase cases[] = {
        {"no items", {}, {}},
        {"text, code, date and number",
         {{"a0101", "S", 20}, {"A0107", "c", 6}, {"A0111", "D", 0}, {"A0131", "N", 0}},
         {"A0101", "A0107", "A0111", "A0131"}},
        {"a long text item gets no column", {{"A0199", "M", 0}, {"A0101", "S", 10}}, {"A0101"}},
    };
    TDMRpExchange exchange = Exchange();
    // Raised before use, so the cases take sub-tables 11, 12 and 13, each with its own items and
    // table.
    int zb = 10;
    for (const PersonCase &c : cases) {
        ++zb;
        int order = 0;
        for (const QVariantList &item : c.Items)
            ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_BiuldItems (sClassID, sTBID, sZBID, sItemID, sItemType, "
                                             "sItemLen, sItemOrder) VALUES (1, 1, ?, ?, ?, ?, ?)",
                                             {zb, item[0], item[1], item[2], ++order}));
        const QString table = GetZBPersonTableName(1, 1, zb);
        ASSERT_TRUE(exchange.CreatePersonTable(1, 1, zb, table)) << c.Name;
        EXPECT_EQ(Columns(table), fixed + c.ItemColumns) << c.Name;
        // The first index covers the fixed columns except SDISPORDER, in this order. Without an
        // index value(0) is empty and the comparison simply fails.
        EXPECT_EQ(Conn().IndexColumns(table).value(0).join(',').toUpper(),
                  "SDWID,SSTARTDATE,SENDDATE,SFLAG,SROW,SCOL,SID")
            << c.Name;
        // The package's column list must agree with the created table in names and order; types
        // are not compared here.
        QStringList packageColumns;
        for (const TRpPackageColumn &column : exchange.PackagePersonTableOf(1, 1, zb).Columns)
            packageColumns << column.Name.toUpper();
        EXPECT_EQ(packageColumns, fixed + c.ItemColumns) << c.Name;
    }
    // A second creation fails, told by the result.
    EXPECT_FALSE(exchange.CreatePersonTable(1, 1, zb, GetZBPersonTableName(1, 1, zb)));
}

// Probes of the main database compare names without case.
TEST_P(DMRpExchangeTest, ProbesOfTheMainDatabase)
{
    TDMRpExchange exchange = Exchange();
    EXPECT_TRUE(exchange.MainFieldExists("rp_dw", "SDESCRIPT"));
    EXPECT_FALSE(exchange.MainFieldExists("Rp_DW", "sNoSuchColumn"));
    // The -1 shows whether cols was written. False alone does not tell a free-form sub-table from
    // a missing one: sub-table 2 sets cols to 2, while 9, which does not exist, leaves it at -1.
    int cols = -1;
    EXPECT_TRUE(exchange.IsStandardZB(1, 1, 1, cols));
    EXPECT_EQ(cols, 4);
    EXPECT_FALSE(exchange.IsStandardZB(1, 1, 2, cols));
    EXPECT_EQ(cols, 2);
    cols = -1;
    EXPECT_FALSE(exchange.IsStandardZB(1, 1, 9, cols));
    EXPECT_EQ(cols, -1);
    EXPECT_TRUE(TDMRpExchange::ExchangeDBFile().startsWith(TDMRpExchange::ExchangeDir()));
    EXPECT_TRUE(TDMRpExchange::ExchangeDir().endsWith("RpExchange/"));
}

KORP_DB_TEST_ENGINES(DMRpExchangeTest);
