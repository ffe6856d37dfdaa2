// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/filebytes.h"
#include "test_recordfixture.h"

#include "store/sqliteschema.h"
#include "support/scanbound.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace testing_records;
using panelry::test::ScanBound;

namespace {

// Runs a record file through its life on disk: creating, opening, reading, writing, erasing,
// copying and rebuilding keys. Each test starts from the closed file its fixture made, works
// through the record buffer and the current position, and checks status codes as much as data.
// Several tests close the file and alter it from outside with plain SQL, then look at what the
// next open reports; sqliteShell serves as a second reader of what really lies in the file. Keys
// follow one path: append leaves them out, open refuses a file that lacks them, and buildKeys puts
// them back.
class RecordFileTest : public FreshItemFileTest { };

// Names by position, read with a physical scan. The last status is kept to tell a real end from an
// error: a scan cut short by the bound leaves it ok and fails the check.
std::vector<QString> physicalNames(RecordFile& f)
{
    std::vector<QString> names;
    EXPECT_TRUE(f.setToStart().ok());
    Status s;
    ScanBound bound("physicalNames", f.records());
    while ((s = f.next()).ok() && bound.more())
        names.push_back(f.buffer().text(Name));
    EXPECT_EQ(s.code, err::RecordNotAvailable);
    return names;
}

using testfiles::writeBytes;

} // namespace

TEST_F(RecordFileTest, CreateLeavesOneClosedSqliteFileWithItsMarksAndKeys)
{
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
    EXPECT_EQ(sqliteShell(path, "PRAGMA application_id"), QString::number(TestAppId));
    EXPECT_EQ(sqliteShell(path, "PRAGMA user_version"), "1");
    EXPECT_EQ(sqliteShell(path, "PRAGMA journal_mode"), "delete");
    EXPECT_EQ(sqliteShell(path, "SELECT group_concat(name, ',') FROM pragma_table_info('Items')"),
              "position,Name,Group,Amount,Flag,Day");
    // The partial index leaves out records whose Name and Group are both empty; one with only a
    // Group is still in it.
    EXPECT_EQ(sqliteShell(path, "SELECT sql FROM sqlite_schema WHERE name = 'NameKey'"),
              "CREATE INDEX \"NameKey\" ON \"Items\" "
              "(\"Name\" COLLATE panelry_nocase, \"Group\" COLLATE panelry_nocase) "
              "WHERE (\"Name\" <> '' OR \"Group\" <> '')");
    EXPECT_EQ(sqliteShell(path, "SELECT sql FROM sqlite_schema WHERE name = 'DayKey'"),
              "CREATE INDEX \"DayKey\" ON \"Items\" (\"Day\", \"Flag\")");
    // A number counts as blank when it is 0, so a record with Amount 0 is indexed only if it has a
    // Name.
    EXPECT_EQ(sqliteShell(path, "SELECT sql FROM sqlite_schema WHERE name = 'AmountKey'"),
              "CREATE INDEX \"AmountKey\" ON \"Items\" (\"Amount\", \"Name\" COLLATE panelry_nocase) "
              "WHERE (\"Amount\" <> 0 OR \"Name\" <> '')");
}

TEST_F(RecordFileTest, EveryOperationOnTheBuffer)
{
    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());
    EXPECT_EQ(f.records(), 0);
    EXPECT_EQ(f.position(), 0);
    ASSERT_TRUE(f.addItem("Alpha", "g", 1250, 1, 80000).ok());
    const qint64 first = f.position();
    ASSERT_TRUE(f.addItem("Beta").ok());
    const qint64 second = f.position();
    ASSERT_TRUE(f.addItem("Gamma").ok());
    const qint64 third = f.position();
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_EQ(f.records(), 3);

    ASSERT_TRUE(f.get(first).ok());
    EXPECT_EQ(f.buffer().text(Name), "Alpha");
    EXPECT_EQ(f.buffer().text(Group), "g");
    EXPECT_EQ(f.buffer().number(Amount), 1250);
    EXPECT_EQ(f.buffer().number(Flag), 1);
    EXPECT_EQ(f.buffer().number(Day), 80000);
    EXPECT_EQ(f.position(), first);

    // Rewrite in place: same position, new value.
    f.buffer().setText(Name, "Alpha 2");
    ASSERT_TRUE(f.put().ok());
    EXPECT_EQ(f.position(), first);

    // One field rewritten: only it changes in the file, whatever else the
    // buffer holds by then.
    f.buffer().setNumber(Flag, 0);
    f.buffer().setText(Group, "not written");
    ASSERT_TRUE(f.putField(Flag).ok());
    // Reading the record again replaces the buffer with what the file holds; without it the checks
    // below would see the unsaved Group.
    ASSERT_TRUE(f.get(first).ok());
    EXPECT_EQ(f.buffer().number(Flag), 0);
    EXPECT_EQ(f.buffer().text(Group), "g");
    EXPECT_EQ(f.buffer().text(Name), "Alpha 2");
    EXPECT_EQ(f.putField(-1).code, err::InvalidRecordDeclaration);
    EXPECT_EQ(f.putField(99).code, err::InvalidRecordDeclaration);
    ASSERT_TRUE(f.get(second).ok());
    ASSERT_TRUE(f.erase().ok());
    EXPECT_EQ(f.erase().code, err::RecordNotAvailable);  // already gone
    EXPECT_EQ(f.get(second).code, err::RecordNotAvailable);
    EXPECT_EQ(physicalNames(f), (std::vector<QString> {"Alpha 2", "Gamma"}));

    // Positions only grow: the last one erased is not handed out again.
    ASSERT_TRUE(f.get(third).ok());
    // This was the highest position in use. SQLite by default gives a new row the highest rowid
    // plus one, which would hand out the same number again.
    ASSERT_TRUE(f.erase().ok());
    ASSERT_TRUE(f.addItem("Delta").ok());
    EXPECT_GT(f.position(), third);
    f.close();
    EXPECT_FALSE(f.isOpen());
    ASSERT_TRUE(f.open().ok());
    EXPECT_EQ(physicalNames(f), (std::vector<QString> {"Alpha 2", "Delta"}));
}

TEST_F(RecordFileTest, WritesDuringAPhysicalScanDoNotDisturbIt)
{
    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());
    for (const char* n : {"a", "b", "c", "d"})
        ASSERT_TRUE(f.addItem(n).ok());
    // The purge on open erases while it reads; the added copy comes at the end.
    ASSERT_TRUE(f.begin().ok());
    ASSERT_TRUE(f.setToStart().ok());
    std::vector<QString> seen;
    ScanBound bound("the purge's scan", 5); // four records and the one it adds
    while (f.next().ok() && bound.more()) {
        seen.push_back(f.buffer().text(Name));
        if (f.buffer().text(Name) == "b") {
            ASSERT_TRUE(f.erase().ok());
        }
        // addItem moves position to the new record, yet the scan goes on with "d", so it keeps its
        // place apart from the current position.
        if (f.buffer().text(Name) == "c") {
            ASSERT_TRUE(f.addItem("e").ok());
        }
    }
    ASSERT_TRUE(f.commit().ok());
    // "e" gets a position past the last one and is therefore met by the running scan, which a
    // caller that adds while scanning must allow for.
    EXPECT_EQ(seen, (std::vector<QString> {"a", "b", "c", "d", "e"}));
    EXPECT_EQ(physicalNames(f), (std::vector<QString> {"a", "c", "d", "e"}));
}

TEST_F(RecordFileTest, ErrorsOfTheOperations)
{
    ItemFile f(path);
    EXPECT_EQ(ItemFile(testPath("missing.pnl")).open().code, err::FileNotFound);
    EXPECT_EQ(ItemFile(testPath("nofolder/x.pnl")).create().code, err::PathNotFound);
    EXPECT_EQ(f.next().code, err::FileSystemError);  // not open: says so
    EXPECT_EQ(f.records(), 0);
    ASSERT_TRUE(f.open().ok());
    EXPECT_EQ(f.open().code, err::FileAlreadyOpen);
    EXPECT_EQ(f.copyTo(testPath("copy.pnl")).code, err::FileAlreadyOpen);
    EXPECT_EQ(f.create().code, err::FileAlreadyOpen);
    // An open file with nothing read stands at position 0, so there is no record to rewrite or
    // erase.
    EXPECT_EQ(f.put().code, err::RecordNotAvailable);    // nothing read yet
    EXPECT_EQ(f.putField(Name).code, err::RecordNotAvailable);
    EXPECT_EQ(f.erase().code, err::RecordNotAvailable);
    // The last value is shifted as a 64-bit number; the same shift on a plain int would be
    // undefined.
    for (qint64 p : {qint64(0), qint64(-1), qint64(99), qint64(1) << 40})
        EXPECT_EQ(f.get(p).code, err::RecordNotAvailable) << p;
    EXPECT_EQ(f.commit().code, err::FileSystemError);      // no transaction
    EXPECT_FALSE(f.commit().osText.isEmpty());
    for (const char* command : {"QUICKSCAN=on", "QUICKSCAN=off", "Recover=10"})
        EXPECT_TRUE(f.send(command).ok()) << command;
    EXPECT_FALSE(f.send("Frobnicate=1").ok());
}

TEST_F(RecordFileTest, ReadOnlyOpenReadsAndRefusesWrites)
{
    {
        ItemFile w(path);
        ASSERT_TRUE(w.open().ok());
        ASSERT_TRUE(w.addItem("kept").ok());
    }
    ItemFile r(path);
    ASSERT_TRUE(r.open(Access::ReadOnly).ok());
    EXPECT_EQ(physicalNames(r), std::vector<QString> {"kept"});
    // A record is read first, so that put and erase are refused for the access mode and not for
    // want of a current record.
    ASSERT_TRUE(r.get(1).ok());
    for (Status s : {r.add(), r.put(), r.erase(), r.append(), r.buildKeys(), r.begin(), r.stream()})
        EXPECT_EQ(s.code, err::AccessDenied);
    EXPECT_EQ(r.records(), 1);
}

TEST_F(RecordFileTest, UnreadableFileIsAccessDenied)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QFile::setPermissions(path, QFileDevice::Permissions {});
    EXPECT_EQ(ItemFile(path).open().code, err::AccessDenied);
    // Readable but not writable: the default open needs both and is refused, while a read-only
    // open succeeds.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_EQ(ItemFile(path).open().code, err::AccessDenied);  // cannot be written
    EXPECT_TRUE(ItemFile(path).open(Access::ReadOnly).ok());
}

TEST_F(RecordFileTest, FilesThatAreNotOurCatalogueAreInvalidDeclarations)
{
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"text renamed", [](const QString& p) { writeBytes(p, "Title,Publisher\nSpider Tales,Acme\n"); }},
        {"empty file", [](const QString& p) { writeBytes(p, {}); }},
        {"another program's database",
         [](const QString& p) { sqliteShell(p, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('x');"); }},
        {"our table without our id",
         [this](const QString& p) {
             ASSERT_TRUE(QFile::copy(path, p));
             sqliteShell(p, "PRAGMA application_id = 0");
         }},
        {"a later format version",
         [this](const QString& p) {
             ASSERT_TRUE(QFile::copy(path, p));
             sqliteShell(p, "PRAGMA user_version = 2");
         }},
        {"our id on a different table",
         [](const QString& p) {
             sqliteShell(p, QStringLiteral("PRAGMA application_id = %1; CREATE TABLE Items(position INTEGER PRIMARY "
                                           "KEY, Name TEXT);")
                                .arg(TestAppId));
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString p = testPath(QStringLiteral("foreign%1.pnl").arg(n++));
        QFile::remove(p);
        c.make(p);
        // Both modes must refuse with the same code and leave the object closed; a reader gets no
        // milder check.
        for (Access a : {Access::ReadWriteDenyWrite, Access::ReadOnly}) {
            ItemFile f(p);
            EXPECT_EQ(f.open(a).code, err::InvalidRecordDeclaration) << c.name;
            EXPECT_FALSE(f.isOpen()) << c.name;
        }
        // A refused open must leave nothing behind that blocks the next one.
        EXPECT_EQ(ItemFile(p).open().code, err::InvalidRecordDeclaration) << c.name;
    }
}

namespace {

QStringList namesInKeyOrder(ItemFile& f)
{
    RecordView v(f, NameKey);
    EXPECT_TRUE(v.open().ok());
    QStringList order;
    ScanBound bound("namesInKeyOrder", f.records());
    while (v.next().ok() && bound.more())
        order << f.buffer().text(Name);
    return order;
}

// SQLite keeps the CREATE statement of each such index, so comparing this string tells whether an
// index was replaced by one of another form.
QString indexSql(const QString& path, const char* name)
{
    return sqliteShell(path, QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = '%1'").arg(name));
}

} // namespace

TEST_F(RecordFileTest, DamagedKeysAreReportedAndBuildKeysMendsThem)
{
    {
        ItemFile f(path);
        ASSERT_TRUE(f.open().ok());
        for (const char* n : {"b", "A", "c"})
            ASSERT_TRUE(f.addItem(n).ok());
    }
    // The outside row gets position 4 and goes into no NameKey, as that index is dropped first.
    ASSERT_EQ(foreignExec(path, "DROP INDEX NameKey; INSERT INTO Items(Name) VALUES('B');"), "");
    ItemFile f(path);
    EXPECT_EQ(f.open().code, err::KeysInvalid);
    EXPECT_FALSE(f.isOpen());
    ASSERT_TRUE(f.buildKeys().ok());  // on the closed file, as the file-open check does
    EXPECT_FALSE(f.isOpen());
    ASSERT_TRUE(f.open().ok());
    EXPECT_EQ(namesInKeyOrder(f).join(","), "A,b,B,c");  // no case; ties by position
    f.close();
    EXPECT_EQ(integrityOf(path), "ok");
}

// Files written before our collation carry SQLite's NOCASE, which folds A-Z only:
// they open, read in the right order even read-only, and get their keys rebuilt
// by the first open that may write.
TEST_F(RecordFileTest, KeysOfTheFormerNoCaseFormAreRebuiltOnOpen)
{
    {
        ItemFile f(path);
        ASSERT_TRUE(f.open().ok());
        for (const char* n : {"Ézra", "edge", "Éclair", "éa", "Edge"})
            ASSERT_TRUE(f.addItem(QString::fromUtf8(n)).ok());
    }
    // Kept before the swap, as the form the rebuild must bring back.
    const QString current = indexSql(path, "NameKey");
    const QString former = recordsql::createIndex(itemSchema(), NameKey, recordsql::NoCaseForm::Ascii);
    ASSERT_TRUE(former.contains("COLLATE NOCASE"));
    ASSERT_EQ(foreignExec(path, "DROP INDEX NameKey; " + former), "");
    // Makes sure the old form really is in the file; otherwise the last index check would pass
    // without a rebuild.
    ASSERT_EQ(indexSql(path, "NameKey"), former);
    // By letters this is ea, ec, ed, ed, ez, with "edge" before "Edge" because it was added first.
    // NOCASE compares the bytes of É and é, which lie above the ASCII letters, and would put both
    // edges in front.
    const QString expected = QString::fromUtf8("éa,Éclair,edge,Edge,Ézra");

    ItemFile reader(path);
    ASSERT_TRUE(reader.open(Access::ReadOnly).ok());
    EXPECT_EQ(namesInKeyOrder(reader).join(","), expected);
    reader.close();
    EXPECT_EQ(indexSql(path, "NameKey"), former) << "a read-only open wrote";

    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());
    EXPECT_EQ(namesInKeyOrder(f).join(","), expected);
    f.close();
    EXPECT_EQ(indexSql(path, "NameKey"), current);
    EXPECT_EQ(integrityOf(path), "ok");
}

// An index of a key's name with SQL we do not write is not damage to mend but
// something else's: refused, even by a key rebuild, and left as it is.
TEST_F(RecordFileTest, AKeyWithOtherSqlIsRefusedNotRebuilt)
{
    // Same name and table as our key, but one column and no collation, so it matches neither the
    // current nor the former form.
    ASSERT_EQ(foreignExec(path, "DROP INDEX NameKey; CREATE INDEX NameKey ON Items (Name)"), "");
    const QByteArray before = [&] { QFile file(path); file.open(QIODevice::ReadOnly); return file.readAll(); }();
    ItemFile f(path);
    const Status opened = f.open();
    // Unlike KeysInvalid, which a rebuild mends, this result tells the caller that rebuilding is
    // no way out.
    EXPECT_TRUE(opened.isForeignObjects()) << opened.describe().toStdString();
    EXPECT_TRUE(f.buildKeys().isForeignObjects());
    EXPECT_FALSE(f.isOpen());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte for byte, so neither refused call may have touched so much as the file's header.
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(RecordFileTest, AppendSkipsKeysUntilBuildKeys)
{
    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());
    ASSERT_TRUE(f.stream().ok());
    // The comma expression clears the buffer, sets the name and appends, and the check sees the
    // status of the append alone.
    for (const char* n : {"z", "y", "x"})
        ASSERT_TRUE((f.buffer().clear(), f.buffer().setText(Name, n), f.append()).ok());
    // The shell reads the file from outside, so the stream's writes go out first.
    ASSERT_TRUE(f.flush().ok());
    EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM sqlite_schema WHERE type = 'index'"), "0");
    ASSERT_TRUE(f.buildKeys().ok());
    EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name LIKE '%Key'"), "4");
    f.close();

    // Closed before its keys were built: the next open asks for a rebuild.
    ASSERT_TRUE(f.open().ok());
    // This appends whatever the buffer holds; the content does not matter, only that the keys are
    // gone again.
    ASSERT_TRUE(f.append().ok());
    f.close();
    EXPECT_EQ(f.open().code, err::KeysInvalid);
    ASSERT_TRUE(f.buildKeys().ok());
    ASSERT_TRUE(f.open().ok());
    // Three streamed records and the one appended later: missing keys cost no data.
    EXPECT_EQ(f.records(), 4);
}

TEST_F(RecordFileTest, TransactionsCommitRollBackAndCloseUndoesAnOpenOne)
{
    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());
    ASSERT_TRUE(f.begin().ok());
    ASSERT_TRUE(f.addItem("undone").ok());
    ASSERT_TRUE(f.rollback().ok());
    ASSERT_TRUE(f.begin().ok());
    ASSERT_TRUE(f.addItem("kept").ok());
    ASSERT_TRUE(f.commit().ok());
    ASSERT_TRUE(f.begin().ok());
    ASSERT_TRUE(f.addItem("left open").ok());
    // After a begin without a commit, close rolls back: of the three names added so far only
    // "kept" survives, being the one committed.
    f.close();
    ASSERT_TRUE(f.open().ok());
    EXPECT_EQ(physicalNames(f), std::vector<QString> {"kept"});

    // A stream left open is finished on close: its writes are kept.
    ASSERT_TRUE(f.stream().ok());
    ASSERT_TRUE(f.addItem("streamed").ok());
    f.close();
    ASSERT_TRUE(f.open().ok());
    EXPECT_EQ(f.records(), 2);
}

TEST_F(RecordFileTest, TextRoundTripsAndForeignRowsAreCutToTheirWidths)
{
    const QString samples[] = {
        QString::fromUtf8("Ça va — naïve"),
        QString::fromUcs4(U"\U0001F600 smile"),
        QStringLiteral("line\nbreak\ttab"),
        QStringLiteral("quote ' \" ; DROP TABLE Items; --"),
    };
    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());
    for (const QString& s : samples) {
        ASSERT_TRUE(f.addItem(s).ok());
        const qint64 p = f.position();
        ASSERT_TRUE(f.get(p).ok());
        // fitText gives the expected cut for samples wider than 20. The SQL sample comes back as
        // its first 20 characters, ending in "DROP TAB", stored as text and not run.
        EXPECT_EQ(f.buffer().text(Name), fitText(s, 20));
    }
    EXPECT_EQ(f.records(), 4);
    f.close();

    // A row written past the buffer's rules: nothing was cut or clamped on the way in, so get has
    // to do it on the way out, 123456789 becoming 9999999 and 999 becoming 255.
    ASSERT_EQ(foreignExec(path, "INSERT INTO Items(Name, Amount, Flag) VALUES('" + QString(30, 'x')
                                    + "   ', 123456789, 999)"),
              "");
    ASSERT_TRUE(f.open().ok());
    ASSERT_TRUE(f.get(5).ok());
    EXPECT_EQ(f.buffer().text(Name), QString(20, 'x'));
    EXPECT_EQ(f.buffer().number(Amount), 9999999);
    EXPECT_EQ(f.buffer().number(Flag), 255);
}

TEST_F(RecordFileTest, CopyToMakesAnIndependentCatalogueAndReplacesTheTarget)
{
    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());
    ASSERT_TRUE(f.addItem("one").ok());
    f.close();
    const QString target = testPath("copied.pnl");
    // The target need not be a catalogue, or even a database, to be replaced.
    writeBytes(target, "old contents");
    ASSERT_TRUE(f.copyTo(target).ok());
    ItemFile c(target);
    ASSERT_TRUE(c.open().ok());
    EXPECT_EQ(physicalNames(c), std::vector<QString> {"one"});
    ASSERT_TRUE(c.addItem("two").ok());
    c.close();
    ASSERT_TRUE(f.open().ok());
    EXPECT_EQ(f.records(), 1);
    EXPECT_FALSE(QFileInfo::exists(temporaryNameFor(target)));
    EXPECT_EQ(ItemFile(testPath("absent.pnl")).copyTo(target).code, err::FileNotFound);
}

TEST_F(RecordFileTest, CreateReplacesAClosedFile)
{
    {
        ItemFile f(path);
        ASSERT_TRUE(f.open().ok());
        ASSERT_TRUE(f.addItem("old").ok());
    }
    // SQLite looks for a rollback journal under this name when it opens the database, so one that
    // belonged to the old file must not lie beside the new one.
    writeBytes(path + "-journal", "stale journal");
    ItemFile f(path);
    ASSERT_TRUE(f.create().ok());
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
    ASSERT_TRUE(f.open().ok());
    EXPECT_EQ(f.records(), 0);
}

TEST_F(RecordFileTest, CreateWithTheBufferWritesItAsTheFirstRecordOfTheNewFile)
{
    {
        ItemFile f(path);
        ASSERT_TRUE(f.open().ok());
        ASSERT_TRUE(f.addItem("old").ok());
        ASSERT_TRUE(f.addItem("older").ok());
    }
    ItemFile f(path);
    // The buffer can be filled while the file is closed; create then takes its contents instead of
    // leaving the new file empty.
    f.buffer().clear();
    f.buffer().setText(Name, QStringLiteral("Éclair"));
    f.buffer().setText(Group, QStringLiteral("first"));
    f.buffer().setNumber(Amount, 12345);
    f.buffer().setNumber(Day, 82549);
    ASSERT_TRUE(f.create(RecordFile::FirstRecord::Buffer).ok());
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
    EXPECT_EQ(sqliteShell(path, "PRAGMA application_id"), QString::number(TestAppId));
    EXPECT_EQ(sqliteShell(path, "PRAGMA user_version"), "1");
    EXPECT_EQ(sqliteShell(path, "PRAGMA journal_mode"), "delete");

    // Emptied so that the values checked below can only come from the file.
    f.buffer().clear();
    ASSERT_TRUE(f.open().ok());
    EXPECT_EQ(f.records(), 1) << "the file replaced is gone, the buffer is its only record";
    ASSERT_TRUE(f.setToStart().ok());
    ASSERT_TRUE(f.next().ok());
    // Numbering starts afresh: the old file had used 1 and 2, the new record is 1 again.
    EXPECT_EQ(f.position(), 1);
    EXPECT_EQ(f.buffer().text(Name), QStringLiteral("Éclair"));
    EXPECT_EQ(f.buffer().text(Group), QStringLiteral("first"));
    EXPECT_EQ(f.buffer().number(Amount), 12345);
    EXPECT_EQ(f.buffer().number(Day), 82549);
    EXPECT_EQ(f.next().code, err::RecordNotAvailable);
    // Its keys hold it: the file passes SQLite's own check, indexes included.
    f.close();
    EXPECT_EQ(integrityOf(path), "ok");
    // Later records follow it.
    ASSERT_TRUE(f.open().ok());
    ASSERT_TRUE(f.addItem("second").ok());
    EXPECT_EQ(f.position(), 2);
}

TEST_F(RecordFileTest, CreateAndCopyClearHalfMadeFilesOfEndedProcesses)
{
    // Half-made files that no process marks as in use, under names of ours; a
    // name that only looks like one stays.
    const QString ended = QStringLiteral(".panelry-tmp-%1").arg(::getpid() + 1);
    // Of the names written below, those with the prefix and digits alone have the form we make.
    // ".tmp12ab" lacks the prefix and ".panelry-tmp-12ab" ends in letters, so both must survive.
    const QString target = testPath(QStringLiteral("halfmade-copy.pnl"));
    for (const QString& name : { path + ended, path + ended + "-journal", path + ".tmp12ab", path + ".panelry-tmp-12ab",
             target + ended })
        writeBytes(name, "half-made");

    ItemFile f(path);
    ASSERT_TRUE(f.create().ok());
    EXPECT_FALSE(QFileInfo::exists(path + ended));
    EXPECT_FALSE(QFileInfo::exists(path + ended + "-journal"));
    EXPECT_TRUE(QFileInfo::exists(path + ".tmp12ab")) << "a name that is not ours stays";
    EXPECT_TRUE(QFileInfo::exists(path + ".panelry-tmp-12ab")) << "a name that is not ours stays";
    // Half-made files are looked for beside the file being written, so copyTo clears the name
    // built on its target.
    ASSERT_TRUE(f.copyTo(target).ok());
    EXPECT_FALSE(QFileInfo::exists(target + ended));
    for (const QString& name : { path + ".tmp12ab", path + ".panelry-tmp-12ab", target })
        QFile::remove(name);
}
