// SPDX-License-Identifier: GPL-3.0-or-later
// Our no-case collation beside SQLite's NOCASE, which files were written with
// before: on ASCII text both fold letters to lower case, so every text sorts
// where such a file has it; beyond ASCII ours adds the accents and the case of
// every letter, and neither order counts the blanks another program left at
// the end of a text.
#include "store/sqlitedb.h"
#include "values/textorder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <sqlite3.h>

using namespace panelry;

namespace {

class Texts {
public:
    Texts()
    {
        EXPECT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        EXPECT_EQ(sqlite::addNoCaseCollation(m_db), SQLITE_OK);
        exec("CREATE TABLE t (position INTEGER PRIMARY KEY, text TEXT NOT NULL)");
    }
    ~Texts() { sqlite3_close(m_db); }

    void add(const QStringList& texts)
    {
        exec("BEGIN");
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT INTO t (text) VALUES (?1)", -1, &q, nullptr);
        for (const QString& text : texts) {
            const QByteArray bytes = text.toUtf8();
            sqlite3_bind_text(q, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(q), SQLITE_DONE);
            sqlite3_reset(q);
        }
        sqlite3_finalize(q);
        exec("COMMIT");
    }

    // The texts in `collation`'s order, equal ones in the order they were added.
    QStringList ordered(const char* collation) const
    {
        QStringList out;
        const QByteArray sql = QByteArray("SELECT text FROM t ORDER BY text COLLATE ") + collation + ", position";
        sqlite3_stmt* q = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.constData(), -1, &q, nullptr), SQLITE_OK);
        while (sqlite3_step(q) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        sqlite3_finalize(q);
        return out;
    }

private:
    void exec(const char* sql) { EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    sqlite3* m_db = nullptr;
};

} // namespace

// Every printable ASCII character but the blank, alone and before each of a few
// others (and after a letter, where the long ASCII skip is left at once): the
// same order as NOCASE, ties included.
TEST(NoCaseOrder, AsciiTextSortsAsSqliteNoCaseSortsIt)
{
    QStringList texts;
    for (char16_t c = u'!'; c <= u'~'; ++c) {
        texts << QString(QChar(c));
        for (const char16_t next : { u'0', u'A', u'a', u'[', u'_', u'z', u'{', u'~' })
            texts << QString(QChar(c)) + QChar(next);
        texts << QStringLiteral("Delta") + QChar(c) << QStringLiteral("delta") + QChar(c);
    }
    Texts table;
    table.add(texts);
    EXPECT_EQ(table.ordered(NoCaseCollation), table.ordered("NOCASE"));
}

// Titles that begin with the characters between Z and a sort before A, as the
// files written with NOCASE hold them; accented letters keep to their base
// letters, and the filing letter stays the capital.
TEST(NoCaseOrder, PunctuationBetweenTheCapitalsAndTheSmallLettersSortsBeforeA)
{
    Texts table;
    table.add({ "zebra", "Édith", "{Brace}", "Alpha", "_Under", "`Tick", "^Caret", "\\Slash", "[Bracket]", "]Close",
        "~Tilde", "9 Lives", "ebony" });
    EXPECT_EQ(table.ordered(NoCaseCollation),
        (QStringList { "9 Lives", "[Bracket]", "\\Slash", "]Close", "^Caret", "_Under", "`Tick", "Alpha", "ebony",
            "Édith", "zebra", "{Brace}", "~Tilde" }));
    EXPECT_LT(compareNoCase(u"_é", u"a"), 0) << "the long way folds as the short one";
    EXPECT_GT(compareNoCase(u"é", u"_"), 0);
    EXPECT_EQ(filingLetter(u"édith"), U'E');
    EXPECT_EQ(filingLetter(u"_under"), U'_');
}

// Blanks at the end never decide, on the short way and the long one, in UTF-8 as
// SQLite hands it over and in UTF-16 as the list compares.
TEST(NoCaseOrder, TrailingBlanksAreNotCounted)
{
    struct Case {
        QString a, b;
    } cases[] = {
        { "delta   ", "delta" },
        { "Delta ", "delta" },
        { "Éclair  ", "éclair" },
        { "delta \u0301  ", "delta \u0301" }, // a mark after a blank is no trailing blank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareNoCase(c.a, c.b), 0) << c.a.toStdString();
        const QByteArray a = c.a.toUtf8(), b = c.b.toUtf8();
        EXPECT_EQ(compareNoCaseUtf8(a.constData(), int(a.size()), b.constData(), int(b.size())), 0)
            << c.a.toStdString();
    }
    // Inner blanks still count: "delta x" sorts after "delta" and before "deltax".
    EXPECT_GT(compareNoCase(u"delta x", u"delta   "), 0);
    EXPECT_LT(compareNoCase(u"delta x", u"deltax"), 0);

    Texts table;
    table.add({ "deltax", "delta   ", "Delta", "delta x", "delt" });
    EXPECT_EQ(table.ordered(NoCaseCollation), (QStringList { "delt", "delta   ", "Delta", "delta x", "deltax" }));
}
