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

namespace {

// Rewrites the list line of the entry at `position` as another program might,
// with SQL of its own and blanks left at the end.
void writeTitleKey(const QString& path, qint64 position, const QString& line)
{
    const Schema& schema = catalogSchema();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite::addNoCaseCollation(db), SQLITE_OK);
    const QByteArray sql = QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE position = ?2")
                               .arg(recordsql::quoted(schema.table), recordsql::quoted(schema.fields[cf::TitleKey].name))
                               .toUtf8();
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &q, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const QByteArray bytes = line.toUtf8();
    sqlite3_bind_text(q, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(q, 2, position);
    EXPECT_EQ(sqlite3_step(q), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

QStringList trimmed(QStringList lines)
{
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

// Titles that begin with the characters between Z and a list before A, as in
// files written before; the A button still finds the first title under A.
TEST_F(UserTest, PunctuatedTitlesListBeforeAAndTheLetterButtonSkipsThem)
{
    user.writeCatalog({ { "Alpha" }, { "_Under" }, { "zebra" }, { "[Bracket]" }, { "`Tick" }, { "{Brace}" } });
    user.start();
    EXPECT_EQ(user.rows(), (QStringList { "[Bracket] ()", "_Under ()", "`Tick ()", "Alpha ()", "zebra ()", "{Brace} ()" }));
    user.click(QStringLiteral("A"));
    EXPECT_EQ(user.highlightedLine(), "Alpha ()");
}

// A line another program wrote with blanks at its end lists as its trimmed twin
// does: the two are equal (case alone never decides), so they keep the order
// they were written in.
TEST_F(UserTest, ALineWithTrailingBlanksFromAnotherProgramListsBesideItsTwin)
{
    user.writeCatalog({ { "Charlie" }, { "delta", "Acme" }, { "DELTA", "Acme" }, { "Echo" } });
    const std::vector<StoredEntry> stored = readCatalog(user.catalogPath());
    ASSERT_GE(stored.size(), 3u);
    const qint64 first = stored[stored.size() - 3].position;
    ASSERT_EQ(stored[stored.size() - 3].title, "delta");
    writeTitleKey(user.catalogPath(), first, QStringLiteral("delta (Acme)   "));

    user.start();
    EXPECT_EQ(trimmed(user.rows()), (QStringList { "Charlie ()", "delta (Acme)", "DELTA (Acme)", "Echo ()" }));
    user.click(QStringLiteral("D"));
    EXPECT_EQ(user.highlightedLine().trimmed(), "delta (Acme)");
    EXPECT_EQ(user.field(QStringLiteral("Title")), "delta");
}
