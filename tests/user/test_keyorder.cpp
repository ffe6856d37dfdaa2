// SPDX-License-Identifier: GPL-3.0-or-later
// The list folds the case of every letter, accented ones too, as the keys the
// reports print by do: what the user opens is listed in that order, whether the
// file was written now or before our own collation, and a letter button finds
// the entries filed under it.
#include "userdriver.h"

#include "catalog/catalogrecord.h"
#include "store/sqlitedb.h"
#include "store/sqliteschema.h"

#include <sqlite3.h>

using namespace panelry;
using namespace panelry::test;

namespace {

const std::vector<EntrySpec> AccentedTitles = { { "Edge" }, { "Éclair" }, { "Ézra" }, { "éa" }, { "edge" } };

// Base letters first, then accents; case alone never decides, so the two
// spellings of "edge" keep the order they were written in.
const QStringList AccentedOrder = { "éa ()", "Éclair ()", "Edge ()", "edge ()", "Ézra ()" };

// Puts every no-case key of the file back in the form files had before our
// collation: SQLite's NOCASE, which folds A to Z only; such files had no list
// index either.
void writeKeysOfTheFormerForm(const QString& path)
{
    const Schema& schema = catalogSchema();
    QStringList script;
    for (int k = 0; k < int(schema.keys.size()); ++k) {
        if (!schema.keys[size_t(k)].noCase)
            continue;
        script << recordsql::dropIndex(schema, k) << recordsql::createIndex(schema, k, recordsql::NoCaseForm::Ascii);
    }
    for (int i = 0; i < int(schema.listIndexes.size()); ++i)
        script << recordsql::dropListIndex(schema, i);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite::addNoCaseCollation(db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, script.join(u';').toUtf8().constData(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

int indexesNaming(const QString& path, const char* collation)
{
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(
                db, "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND sql LIKE ?1", -1, &q, nullptr)
            == SQLITE_OK) {
            const std::string pattern = std::string("%COLLATE ") + collation + "%";
            sqlite3_bind_text(q, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW)
                count = sqlite3_column_int(q, 0);
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return count;
}

} // namespace

TEST_F(UserTest, AccentedAndLowerCaseTitlesListAmongTheirLetters)
{
    user.writeCatalog(AccentedTitles);
    user.start();
    EXPECT_EQ(user.rows(), AccentedOrder);
    EXPECT_EQ(user.total(), "5");

    user.click(QStringLiteral("F"));
    EXPECT_EQ(user.highlightedLine(), "Ézra ()") << "the last line at or after F";
    user.click(QStringLiteral("E"));
    EXPECT_EQ(user.highlightedLine(), "éa ()");
    EXPECT_EQ(user.field(QStringLiteral("Title")), "éa");
}

TEST_F(UserTest, ACatalogueWrittenBeforeTheFoldedOrderListsTheSameAndIsMended)
{
    user.writeCatalog(AccentedTitles);
    writeKeysOfTheFormerForm(user.catalogPath());
    ASSERT_EQ(indexesNaming(user.catalogPath(), "panelry_nocase"), 0);
    ASSERT_GT(indexesNaming(user.catalogPath(), "NOCASE"), 0);

    user.start();
    EXPECT_EQ(user.rows(), AccentedOrder);
    EXPECT_EQ(user.lastMessage(), nullptr) << "opening it said something";
    EXPECT_EQ(indexesNaming(user.catalogPath(), "NOCASE"), 0) << "its keys were not rebuilt";
    EXPECT_EQ(user.liveRecords().size(), AccentedTitles.size());
}
