// SPDX-License-Identifier: GPL-3.0-or-later
// A small record layout for the record-layer tests: every field type, a no-case
// optional text key, an optional number key and a plain key.
#pragma once

#include "store/recordfile.h"
#include "store/sqlitedb.h"
#include "support/sqlitecheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testing_records {

using namespace panelry;
using panelry::test::integrityOf;

enum Field { Name, Group, Amount, Flag, Day };
enum Key { NameKey, AmountKey, FlagKey, DayKey };
inline constexpr qint32 TestAppId = 0x54535431;

inline const Schema& itemSchema()
{
    static const Schema s {QStringLiteral("Items"),
                           {{QStringLiteral("Name"), FieldType::Text, 20},
                            {QStringLiteral("Group"), FieldType::Text, 10},
                            {QStringLiteral("Amount"), FieldType::Decimal, 0},
                            {QStringLiteral("Flag"), FieldType::Byte, 0},
                            {QStringLiteral("Day"), FieldType::Long, 0}},
                           {{QStringLiteral("NameKey"), {Name, Group}, true, true},
                            {QStringLiteral("AmountKey"), {Amount, Name}, true, true},
                            {QStringLiteral("FlagKey"), {Flag}, false, true},
                            {QStringLiteral("DayKey"), {Day, Flag}, false, false}}};
    return s;
}

class ItemFile : public RecordFile {
public:
    explicit ItemFile(const QString& path) : RecordFile(itemSchema(), TestAppId, 1) { setName(path); }

    Status addItem(const QString& name, const QString& group = {}, qint64 amount = 0, int flag = 0, int day = 0)
    {
        buffer().clear();
        buffer().setText(Name, name);
        buffer().setText(Group, group);
        buffer().setNumber(Amount, amount);
        buffer().setNumber(Flag, flag);
        buffer().setNumber(Day, day);
        return add();
    }
};

inline QString testPath(const QString& name)
{
    return QDir::current().absoluteFilePath(name);
}

// A test with an empty item file of its own, named after the test.
class FreshItemFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testPath(QStringLiteral("%1.pnl").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        QFile::remove(path);
        ASSERT_TRUE(ItemFile(path).create().ok());
    }
    QString path;
};

// Runs the sqlite3 shell on `path`; returns its standard output, trimmed.
inline QString sqliteShell(const QString& path, const QString& sql, int* exitCode = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path, sql});
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Runs `sql` on `path` as another program that knows our collation would (the
// sqlite3 shell does not, so it cannot write a no-case key); SQLite's error
// message, or empty when it ran.
inline QString foreignExec(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || panelry::sqlite::addNoCaseCollation(db) != SQLITE_OK
        || sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return error;
}

// Rows as another program may write them; each value is bound with its own type
// (QByteArray as a blob).
inline void writeForeignRows(const QString& path, const std::vector<std::vector<QVariant>>& rows)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(panelry::sqlite::addNoCaseCollation(db), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO Items(Name, \"Group\", Amount, Flag, Day) VALUES(?1, ?2, ?3, ?4, ?5)",
                  -1, &insert, nullptr),
        SQLITE_OK);
    for (const std::vector<QVariant>& row : rows) {
        for (int i = 0; i < int(row.size()); ++i) {
            const QVariant& v = row[size_t(i)];
            if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = v.toByteArray();
                sqlite3_bind_blob(insert, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::QString) {
                const QByteArray utf8 = v.toString().toUtf8();
                sqlite3_bind_text(insert, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(insert, i + 1, v.toDouble());
            } else {
                sqlite3_bind_int64(insert, i + 1, v.toLongLong());
            }
        }
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

} // namespace testing_records
