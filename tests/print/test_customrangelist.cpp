// SPDX-License-Identifier: GPL-3.0-or-later
// The range lists of the custom report over rows another program wrote: a value
// counts as the entry holds it, so trailing blanks and overlong text fold into
// the entry's own value, while letter case keeps values apart.
#include "print/customreport.h"

#include "test_reportrun_support.h"
#include "store/sqlitedb.h"

#include <sqlite3.h>

namespace panelry::test {
namespace {

class CustomRangeListTest : public ReportTest {
protected:
    // Runs one statement with text parameters on the closed catalogue file.
    void writeRaw(const char* sql, const QStringList& texts)
    {
        app.catalog.close(); // no second descriptor while the file is open
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(catalogPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite::addNoCaseCollation(db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray utf8 = texts[i].toUtf8();
            sqlite3_bind_text(stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        ASSERT_TRUE(app.catalog.open().ok());
    }

    void addForeign(const QString& title, const QString& category)
    {
        writeRaw("INSERT INTO Catalog(Title, Category) VALUES(?1, ?2)", { title, category });
    }

    QStringList rangeList(const char* caption)
    {
        return buildCustomQueue(app.catalog, findCustomSortField(app.captions, QString::fromLatin1(caption)));
    }
};

TEST_F(CustomRangeListTest, ForeignValuesFoldAsTheEntryHoldsThemAndCaseKeepsThemApart)
{
    const int width = catalogSchema().fields[cf::Category].width;
    const QString longest(width, QLatin1Char('W'));
    add({ QStringLiteral("One"), QStringLiteral("Horror") });
    add({ QStringLiteral("Two"), QStringLiteral("HORROR") });
    add({ QStringLiteral("Three"), QStringLiteral("horror") });
    add({ QStringLiteral("Four"), longest });
    addForeign(QStringLiteral("Five"), QStringLiteral("Horror   "));
    addForeign(QStringLiteral("Six"), longest + QStringLiteral("WW and more"));
    addForeign(QStringLiteral("Seven"), QStringLiteral("    "));
    // The placeholder is left out whatever it holds.
    writeRaw("UPDATE Catalog SET Category = ?1 WHERE position = (SELECT min(position) FROM Catalog)",
        { QStringLiteral("Placeholder") });

    // In the key's order, which folds case; values apart only by case keep apart.
    EXPECT_EQ(rangeList("Category"), (QStringList { "HORROR", "Horror", "horror", longest }));
    EXPECT_EQ(rangeList("Comic"), (QStringList { "Five", "Four", "One", "Seven", "Six", "Three", "Two" }));
}

} // namespace
} // namespace panelry::test
