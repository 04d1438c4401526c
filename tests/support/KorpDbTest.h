#pragma once

// A fresh database per test, on each engine.
//
//   class MyTest : public KorpDbTest {};
//   TEST_P(MyTest, Something) { ASSERT_TRUE(CreateSchema()); Conn().ExecSQL(...); }
//   KORP_DB_TEST_ENGINES(MyTest);
//
// SQLite: a new file in a temporary folder. PostgreSQL: a private database
// of this test program on the server of KORP_TEST_PG (a libpq conninfo),
// created on first use and dropped when the program ends; every test starts
// with an empty schema. Without KORP_TEST_PG the PostgreSQL tests are skipped
// with a message. The login globals point at the test database, so a
// TDMConn made by the code under test connects there too.

#include "DMConnUnt.h"
#include "DMRpUnt.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

enum class KorpTestEngine { SQLite, PostgreSQL };

class KorpDbTest : public ::testing::TestWithParam<KorpTestEngine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool IsPostgreSQL() const { return GetParam() == KorpTestEngine::PostgreSQL; }
    // The module's connection and report data module (made on first use).
    TDMConn &Conn();
    TDMRp &Rp();
    // The report schema with its first rows.
    bool CreateSchema();
    // Connect-error messages seen during this test (none pop up).
    const QStringList &ConnectErrors() const { return FConnectErrors; }
    // A folder private to the test (the program folder: KORP_HOME).
    QString TestFolder() const { return FFolder.path(); }

private:
    QTemporaryDir FFolder;
    QByteArray FOldHome;
    QStringList FConnectErrors;
    std::unique_ptr<TDMConn> FConn;
    std::unique_ptr<TDMRp> FRp;
};

// A KorpDbTest that starts with the report schema in place, then the test's
// own rows.
class KorpSchemaTest : public KorpDbTest
{
protected:
    void SetUp() override;
    // The login the test's rows are made under (by default the libraries' own).
    virtual void LogIn() {}
    // The test's rows, after the schema is made.
    virtual void FillDatabase() {}
    // Runs sql once for each row of bound values; byte texts are UTF-8.
    void InsertRows(const char *sql, std::initializer_list<QVariantList> rows);
    // The personnel data set of tests/fixtures/personnel.sql: one unit (01)
    // with the departments 0101 (persons 0001-0014) and 0102 (0015-0029),
    // person 0030 in none; post records (A02) for persons 0001-0020 and
    // education records (A04) for 0001-0025, several per person in DispOrder;
    // code sets AX, AT (ids in mixed case: 01, 0a, 0B), AM, ZW.
    bool LoadPersonnel();
};

// A KorpSchemaTest whose database holds the personnel data set before the
// test's own rows.
class KorpPersonnelTest : public KorpSchemaTest
{
protected:
    void SetUp() override;
};

std::string KorpTestEngineName(const ::testing::TestParamInfo<KorpTestEngine> &info);

#define KORP_DB_TEST_ENGINES(Suite)                                                                                    \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(KorpTestEngine::SQLite, KorpTestEngine::PostgreSQL),    \
                             KorpTestEngineName)
