// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue of the earlier format: its no-case keys were built with letters
// folded to upper case, so "[" and "_" sorted after "Z". Its first open for
// writing builds them again in today's order and marks the file so.
#include "catalog/catalogrecord.h"
#include "store/sqlitedb.h"
#include "values/textorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cctype>
#include <sqlite3.h>
#include <string>

using namespace panelry;

namespace {

// The earlier no-case order, for ASCII: upper-case folding.
int upperFolded(void*, int an, const void* a, int bn, const void* b)
{
    // Unsigned bytes, because toupper is undefined for negative values and bytes above 127 would
    // be negative in a signed char.
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    // Trailing spaces do not count, so "Mouse" and "Mouse  " compare equal.
    while (an > 0 && x[an - 1] == ' ')
        --an;
    while (bn > 0 && y[bn - 1] == ' ')
        --bn;
    for (int i = 0; i < an && i < bn; ++i) {
        // Folding upwards turns the "a" of "apple" into 65, below the 95 of "_", so "_Under" sorts
        // after "apple". Unfolded, "a" is 97 and the order is the other way round.
        const int d = std::toupper(x[i]) - std::toupper(y[i]);
        if (d != 0)
            return d;
    }
    return an - bn;
}

std::string query(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    std::string out;
    // Only the first column is read, and rows are joined by commas. A statement that cannot be
    // prepared gives an empty string, which fails the comparisons in the tests.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out += (out.empty() ? "" : ",") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// A connection that orders as the program does now.
struct Current {
    explicit Current(const QString& path)
    {
        // Read-only and without CatalogFile, so that looking at the file cannot upgrade it.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite::addNoCaseCollation(db);
    }
    ~Current() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

TEST(FormatUpgrade, AnEarlierFilesNoCaseKeysAreBuiltAgainInTodaysOrder)
{
    const QString path = QDir::current().absoluteFilePath("earlier.pnl");
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    // The titles begin with bytes on both sides of the change: "[" is 91 and "_" is 95, above "Z"
    // at 90 but below "a" at 97.
    for (const char* title : { "Zorro", "[Bracket]", "apple", "_Under", "Mouse" }) {
        file.buffer().clear();
        file.buffer().setText(cf::Title, QString::fromLatin1(title));
        file.buffer().setText(cf::TitleKey, QString::fromLatin1(title));
        ASSERT_TRUE(file.add().ok());
    }
    file.close();

    // Make it a file of the earlier format: keys in the earlier order.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // Registering the old comparison under the current collation's name makes REINDEX write
        // the keys in the old order.
        sqlite3_create_collation(db, NoCaseCollation, SQLITE_UTF8, nullptr, upperFolded);
        ASSERT_EQ(sqlite3_exec(db, "REINDEX panelry_nocase; PRAGMA user_version = 1;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    {
        // Proves that the keys really are out of order by today's rules. Otherwise the check after
        // the upgrade would pass even if nothing had been rebuilt.
        Current now(path);
        EXPECT_NE(query(now.db, "PRAGMA integrity_check"), "ok") << "the planted order went unnoticed";
    }

    // This open does the upgrade; the connection below only looks at what it left.
    ASSERT_TRUE(file.open().ok());
    file.close();
    Current now(path);
    EXPECT_EQ(query(now.db, "PRAGMA user_version"), std::to_string(CatalogFormatVersion));
    EXPECT_EQ(query(now.db, "PRAGMA integrity_check"), "ok");
    // Leaves out records with an empty title, so just the five added above are compared.
    EXPECT_EQ(query(now.db, "SELECT Title FROM Catalog WHERE Title <> '' "
                            "ORDER BY Title COLLATE panelry_nocase, Category COLLATE panelry_nocase, "
                            "Artist COLLATE panelry_nocase"),
              "[Bracket],_Under,apple,Mouse,Zorro");
}

TEST(FormatUpgrade, ANewerFormatIsStillRefused)
{
    const QString path = QDir::current().absoluteFilePath("newer.pnl");
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.create().ok());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // One above the current version, so the test keeps its meaning when the format number goes
        // up.
        const std::string later = "PRAGMA user_version = " + std::to_string(CatalogFormatVersion + 1);
        ASSERT_EQ(sqlite3_exec(db, later.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_EQ(file.open().code, err::InvalidRecordDeclaration);
}

} // namespace
