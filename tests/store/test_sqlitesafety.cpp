// SPDX-License-Identifier: GPL-3.0-or-later
// Every connection of the record layer runs nothing of a file's own SQL: no
// trigger fires, no view opens, our function cannot be called from the schema,
// and a statement that runs on and on is stopped with a message.
#include "test_recordfixture.h"

#include "store/sqlitedb.h"

#include <gtest/gtest.h>

using namespace testing_records;

namespace {

class SqliteSafetyTest : public FreshItemFileTest { };

qint64 countOf(sqlite::Connection& db, const char* sql)
{
    qint64 n = -1;
    EXPECT_TRUE(db.queryInt(QString::fromLatin1(sql), n).ok()) << sql;
    return n;
}

} // namespace

TEST_F(SqliteSafetyTest, TriggersViewsAndOurFunctionInTheSchemaDoNotRun)
{
    ASSERT_EQ(foreignExec(path,
                  "CREATE TABLE log(n); CREATE TRIGGER logged AFTER INSERT ON Items BEGIN "
                  "INSERT INTO log VALUES (1); END; CREATE VIEW names AS SELECT Name FROM Items;"),
        "");
    sqlite::Connection db;
    ASSERT_TRUE(db.open(path, SQLITE_OPEN_READWRITE).ok());
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Items(Name) VALUES ('one')")).ok());
    EXPECT_EQ(countOf(db, "SELECT count(*) FROM log"), 0) << "the trigger ran";
    EXPECT_FALSE(db.exec(QStringLiteral("SELECT * FROM names")).ok()) << "the view opened";

    // Called by our own statement it works; from a table's schema it may not.
    EXPECT_TRUE(db.exec(QStringLiteral("SELECT panelry_upper('x')")).ok());
    EXPECT_FALSE(db.exec(QStringLiteral("CREATE TABLE checked(t TEXT CHECK (panelry_upper(t) <> ''))")).ok());
    // Defensive: the schema cannot be written as a table.
    EXPECT_FALSE(db.exec(QStringLiteral("PRAGMA writable_schema = ON; DELETE FROM sqlite_schema")).ok());
    EXPECT_EQ(countOf(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'logged'"), 1);
}

TEST_F(SqliteSafetyTest, AStatementThatRunsOnIsStoppedWithAMessage)
{
    sqlite::Connection db;
    ASSERT_TRUE(db.open(path, SQLITE_OPEN_READWRITE).ok());
    db.setStatementLimit(5'000'000);
    const QString endless
        = QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n");
    qint64 out = 0;
    const Status stopped = db.queryInt(endless, out);
    EXPECT_EQ(stopped.code, err::FileSystemError);
    EXPECT_EQ(stopped.osText, sqlite::statementTooLongText());
    // The bound is per statement run: the next one starts afresh, many small ones pass.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(db.queryInt(QStringLiteral("SELECT count(*) FROM (SELECT 1 UNION ALL SELECT 2)"), out).ok());
    EXPECT_TRUE(db.queryInt(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                                           "WHERE x < 1000) SELECT count(*) FROM n"),
                      out)
                    .ok());
    EXPECT_EQ(out, 1000);
}
