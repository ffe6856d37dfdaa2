// SPDX-License-Identifier: GPL-3.0-or-later
// Catalogue files that are not what they claim: cut short, zeroed, garbage, a
// folder, a link loop, another program's database, our database with another
// layout, unreadable or read-only. Each is refused with a message that names it,
// through the layers the program opens catalogues with (the record file, the
// reports' CheckOpen, the main window's open and purge), and none is changed.
#include "hostile/hostilefiles.h"
#include "support/filebytes.h"

#include "catalog/app.h"
#include "catalog/catalogrecord.h"
#include "catalog/lifecycle.h"
#include "errors/checkopen.h"
#include "exchange/conversion.h"
#include "support/scripteddesktop.h"
#include "store/sqlitedb.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace panelry::test {
namespace {

using testfiles::writeBytes;

// A catalogue of `count` entries, large enough to span many pages.
void writeCatalogue(const QString& path, int count = 200)
{
    // An ASSERT that fails in this helper leaves only the helper, not the test that called it, so
    // a test that needs the file must ask HasFatalFailure before it goes on.
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    ASSERT_TRUE(file.begin().ok());
    // A blank record goes in ahead of the numbered ones, so the table holds count + 1 rows: a
    // catalogue made with 10 lists 10 entries, but SQL counts 11.
    file.buffer().clear();
    ASSERT_TRUE(file.add().ok());
    for (int n = 1; n <= count; ++n) {
        CatalogRecord& r = file.buffer();
        r.clear();
        r.setText(cf::Title, QStringLiteral("Comic %1").arg(n));
        // With the default 200 entries this text alone takes at least 60,000 bytes, over 14 pages
        // of 4096, which leaves the cutting cases plenty to cut.
        r.setText(cf::Contents, QString(300, QLatin1Char('h')));
        BuildKeys(r);
        ASSERT_TRUE(file.add().ok());
    }
    ASSERT_TRUE(file.commit().ok());
    // Closed before returning, because callers go on to cut the file or open it through SQLite
    // directly.
    file.close();
}

// Leaves the first `keep` bytes of a good catalogue. A `keep` past the end would lengthen the file
// instead, so it must be below the size written.
void truncatedCatalogue(const QString& path, qint64 keep)
{
    writeCatalogue(path);
    ASSERT_TRUE(QFile::resize(path, keep));
}

// A SQLite database made by `script`, with whatever marks it sets.
void writeDatabase(const QString& path, const char* script)
{
    // sqlite3_open creates a missing file and opens an existing one, so the same helper makes a
    // foreign database from nothing and alters a catalogue already written.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // A collation belongs to one connection, not to the file, so it has to be added here before a
    // script touches an index that sorts by it.
    ASSERT_EQ(sqlite::addNoCaseCollation(db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, script, nullptr, nullptr, &error);
    // The text is copied before SQLite's own is freed, and the check on rc comes last: a failing
    // ASSERT returns at once and would leave the database open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// What the main window's message says of a file holding objects we do not make.
const char* const ForeignSays = "holds objects Panelry does not make";

// A catalogue of ours, some of it deleted so that opening purges, with `script`
// run on it: the objects another program added.
void catalogueWith(const QString& path, const char* script)
{
    writeCatalogue(path, 40);
    // The marking has to come before the script. The other way round, a trigger on update from the
    // script would already fire here and change the rows before the test begins. About a third of
    // the 41 rows are marked.
    writeDatabase(path, "UPDATE Catalog SET Deleted = 1 WHERE position % 3 = 0;");
    writeDatabase(path, script);
}

// Our marks (application id "PNL1", format 1) with a table of our name but not our layout.
const char* const OurMarks = "PRAGMA application_id = 1347308593; PRAGMA user_version = 1;";

// One way to spoil a catalogue and what each layer must then say. Cases are filled in by position,
// so a new field belongs at the end with a default, as the last two have; a case that leaves those
// out expects no special wording and no foreign objects.
struct HostileCase {
    std::string name;
    // Called with a path where nothing exists yet, and must leave the hostile thing there.
    std::function<void(const QString& path)> make;
    int code; // what opening it reports
    const char* caption; // the reports' warning before the program stops
    const char* halt;
    const char* says = nullptr; // what the main window's message calls it
    bool foreignObjects = false; // ours, with objects we do not make beside
};

// GoogleTest finds this by its name and argument type, and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds two groups to the listed cases: each kind that is no file in the catalogue's place, then
// each kind in its journal's place. The folder is left out of the first group because the list
// already has "a folder", and GoogleTest does not accept two tests of one name in a suite.
std::vector<HostileCase> withNotAFiles(std::vector<HostileCase> cases)
{
    // A FIFO hung the program in the lock's open; a device would read forever.
    for (const NotAFile& kind : notAFiles())
        if (std::string(kind.name) != "a folder")
            cases.push_back(
                { kind.name, kind.make, err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", kind.kind });
    // SQLite reads the journal beside a catalogue: a FIFO there hung the first read.
    for (const NotAFile& kind : notAFiles())
        cases.push_back({ "its journal is " + std::string(kind.name),
            [make = kind.make](const QString& p) {
                // The catalogue itself is good here, so the refusal can come only from what lies
                // beside it.
                writeCatalogue(p, 3);
                // SQLite names its rollback journal after the database with "-journal" added, so
                // this is the very path it would look at.
                make(p + QStringLiteral("-journal"));
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", kind.kind });
    return cases;
}

// Built once, on the first call, and kept for the life of the program. In the list,
// InvalidRecordDeclaration goes with "Invalid File" and "Invalid File!", while FileSystemError and
// FileNotFound go with "File Access Error" and "Disk Error".
const std::vector<HostileCase>& hostileCases()
{
    static const std::vector<HostileCase> cases = withNotAFiles({
        { "empty file", [](const QString& p) { writeBytes(p, {}); }, err::InvalidRecordDeclaration, "Invalid File",
            "Invalid File!" },
        { "zero-filled", [](const QString& p) { writeBytes(p, QByteArray(64 * 1024, '\0')); },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!" },
        { "random bytes",
            [](const QString& p) {
                // The fixed seed gives the same bytes on every run, so a failure here can be
                // repeated.
                std::mt19937 random(7);
                QByteArray bytes(64 * 1024, '\0');
                for (char& c : bytes)
                    c = char(random());
                writeBytes(p, bytes);
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!" },
        { "cut inside the header", [](const QString& p) { truncatedCatalogue(p, 50); }, err::InvalidRecordDeclaration,
            "Invalid File", "Invalid File!" },
        { "cut after the first page", [](const QString& p) { truncatedCatalogue(p, 4096); },
            err::FileSystemError, "File Access Error", "Disk Error" },
        { "cut in half",
            [](const QString& p) {
                writeCatalogue(p);
                // The header survives, so the file still looks like a SQLite database; it is the
                // pages behind it that are missing.
                ASSERT_TRUE(QFile::resize(p, QFileInfo(p).size() / 2));
            },
            err::FileSystemError, "File Access Error", "Disk Error" },
        { "cut by its last page",
            [](const QString& p) {
                writeCatalogue(p);
                // Takes off exactly one page, counting on pages of 4096 bytes. The header still
                // records the full number of pages, so the file is shorter than it says it is.
                ASSERT_TRUE(QFile::resize(p, QFileInfo(p).size() - 4096));
            },
            err::FileSystemError, "File Access Error", "Disk Error" },
        { "a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }, err::InvalidRecordDeclaration,
            "Invalid File", "Invalid File!" },
        { "a symbolic link loop",
            [](const QString& p) {
                // The two links point at each other, so following either one never arrives at a
                // file and the system gives up with an error.
                ASSERT_EQ(::symlink(QFile::encodeName(p + QStringLiteral(".other")).constData(),
                              QFile::encodeName(p).constData()),
                    0);
                ASSERT_EQ(::symlink(QFile::encodeName(p).constData(),
                              QFile::encodeName(p + QStringLiteral(".other")).constData()),
                    0);
            },
            err::FileSystemError, "File Access Error", "Disk Error" },
        { "a link to nothing",
            [](const QString& p) { ASSERT_EQ(::symlink("nowhere.pnl", QFile::encodeName(p).constData()), 0); },
            err::FileNotFound, "File Access Error", "Disk Error" },
        { "another program's database",
            [](const QString& p) { writeDatabase(p, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"); },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!" },
        { "our marks, a newer format",
            [](const QString& p) {
                writeCatalogue(p, 3);
                // Only the format number changes; table, indexes and application id stay as we
                // wrote them, so the number alone must cause the refusal.
                writeDatabase(p, "PRAGMA user_version = 3;");
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!" },
        { "our marks, another table",
            [](const QString& p) {
                // Both marks are right, so they cannot be what gives this file away: the open has
                // to look at the tables too.
                writeDatabase(
                    p, (std::string(OurMarks) + "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);").c_str());
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!" },
        { "our marks, a column missing",
            [](const QString& p) {
                writeCatalogue(p, 3);
                // SQLite will not drop a column that an index uses. Songs is in no key, so it can
                // go without touching the indexes.
                writeDatabase(p, "ALTER TABLE Catalog DROP COLUMN Songs;");
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!" },
        // Each object kind another program could add beside ours, which would run
        // on an ordinary save, delete or the purge at open.
        { "a trigger on insert",
            [](const QString& p) {
                // If this ran, each entry saved would cost the catalogue its rows at even
                // positions.
                catalogueWith(p, "CREATE TRIGGER halve AFTER INSERT ON Catalog BEGIN "
                                 "DELETE FROM Catalog WHERE position % 2 = 0; END;");
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
        { "a trigger on update",
            [](const QString& p) {
                catalogueWith(p, "CREATE TRIGGER rename AFTER UPDATE ON Catalog BEGIN "
                                 "UPDATE Catalog SET Title = 'gone' WHERE position = new.position; END;");
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
        { "a trigger on delete",
            [](const QString& p) {
                // It runs once for each row deleted and copies the whole table first: 41 rows
                // become 82 before the first one goes, then 81 become 162, and so on through the
                // purge.
                catalogueWith(p, "CREATE TRIGGER grow BEFORE DELETE ON Catalog BEGIN "
                                 "INSERT INTO Catalog(Title, Contents) SELECT Title, Contents FROM Catalog; END;");
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
        { "a recursive trigger",
            [](const QString& p) {
                // Each deletion adds a row already marked deleted and deletes it again; with
                // SQLite's recursive triggers switched on, that deletion would set the trigger off
                // once more.
                catalogueWith(p, "CREATE TRIGGER again AFTER DELETE ON Catalog BEGIN "
                                 "INSERT INTO Catalog(Title, Deleted) VALUES ('again', 1); "
                                 "DELETE FROM Catalog WHERE Title = 'again'; END;");
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
        { "a trigger calling our function",
            [](const QString& p) {
                // SQLite stores a trigger's body without looking up the functions it calls, so
                // this can be created on a connection that does not know panelry_upper.
                catalogueWith(p, "CREATE TRIGGER shout AFTER UPDATE ON Catalog BEGIN "
                                 "UPDATE Catalog SET Title = panelry_upper(Title); END;");
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
        { "a view", [](const QString& p) { catalogueWith(p, "CREATE VIEW titles AS SELECT Title FROM Catalog;"); },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
        { "a virtual table",
            [](const QString& p) { catalogueWith(p, "CREATE VIRTUAL TABLE search USING fts5(body);"); },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
        { "an extra table", [](const QString& p) { catalogueWith(p, "CREATE TABLE notes (body TEXT);"); },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
        { "an extra index with a function call",
            [](const QString& p) { catalogueWith(p, "CREATE INDEX loud ON Catalog (upper(Title));"); },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
        { "a key's index with a function call",
            [](const QString& p) {
                // The index keeps a name of ours and only its definition differs, so a check that
                // compared names alone would let it through.
                catalogueWith(p, "DROP INDEX TitleKeyKey; CREATE INDEX TitleKeyKey ON Catalog (lower(Title));");
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
        { "a key's index with another condition",
            [](const QString& p) {
                // Again one of our names, now on an index that covers only rows with a Value above
                // 0.
                catalogueWith(p, "DROP INDEX ValueKey; CREATE INDEX ValueKey ON Catalog "
                                 "(Value, Title COLLATE panelry_nocase) WHERE Value > 0;");
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
        { "a function call in the table",
            [](const QString& p) {
                // Rewrites the stored text of the CREATE TABLE statement in place. The doubled
                // quotes stand for DEFAULT '' in that text. replace() changes nothing when the
                // wording is not found, so if the Title column is ever declared differently, this
                // pattern must follow. The new default would build 200,000,000 hex digits for each
                // row added without a title.
                catalogueWith(p, "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = "
                                 "replace(sql, '\"Title\" TEXT NOT NULL DEFAULT ''''', "
                                 "'\"Title\" TEXT NOT NULL DEFAULT (hex(randomblob(100000000)))') "
                                 "WHERE name = 'Catalog';");
            },
            err::InvalidRecordDeclaration, "Invalid File", "Invalid File!", ForeignSays, true },
    });
    return cases;
}

// GoogleTest makes a new fixture for each case, so no case sees the folder, messages or open
// catalogue of another.
class HostileCatalogue : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(config.isValid());
        // The settings live in a folder of their own, so that anything written there cannot show
        // up as a change beside the catalogue.
        app.settingsPath = config.filePath(QStringLiteral("Panelry.ini"));
    }

    QTemporaryDir folder, config;
    ScriptedDesktop desktop;
    // Declared after the desktop it refers to: members are built in order and destroyed in
    // reverse, so the desktop outlives the app.
    App app { desktop };
};

// Takes one hostile file through the record file, CheckOpen and the main window's open in turn,
// without making it afresh between them. The snapshots are compared once at the end, so a change
// by any of the three is caught.
TEST_P(HostileCatalogue, IsRefusedWithItsNameAndLeftAsItWas)
{
    const HostileCase& c = GetParam();
    const QString path = folder.filePath(QStringLiteral("Hostile.pnl"));
    c.make(path);
    // The helpers' ASSERTs return only from themselves. Without this check the test would go on
    // with a file that was never made as intended.
    if (::testing::Test::HasFatalFailure())
        return;
    // Taken after the file is made and before the first open. The folder has its own snapshot
    // because an open could leave the file alone and still drop another one next to it.
    const PathSnapshot before = PathSnapshot::of(path);
    const PathSnapshot folderBefore = PathSnapshot::of(folder.path());
    // Lives until the test ends, so it covers all three opens but not the making of the file.
    const HangGuard guard;

    CatalogFile file;
    file.setName(path);
    const Status opened = file.open();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(opened.code, c.code) << opened.describe().toStdString();
    const QString message = cannotOpenMessage(path, opened);
    EXPECT_TRUE(message.contains(QFileInfo(path).absoluteFilePath())) << message.toStdString();
    // The number in brackets is the system's own error when the code is FileSystemError, as for
    // the link loop, and the program's code otherwise.
    EXPECT_TRUE(
        message.contains(QStringLiteral("(%1)").arg(opened.code == err::FileSystemError ? opened.osCode : opened.code)))
        << message.toStdString();
    if (c.says) {
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.says))) << message.toStdString();
    }
    // Checked for every case, so a file that is merely cut short or garbage must not be reported
    // as holding foreign objects either.
    EXPECT_EQ(opened.isForeignObjects(), c.foreignObjects);

    // The reports stop the program, after saying which file and why.
    try {
        // Given the file after its failed open, CheckOpen must end by throwing; returning normally
        // would let a report run on without its catalogue.
        CheckOpen(desktop, file);
        ADD_FAILURE() << "CheckOpen returned on a file it could not open";
    } catch (const ProgramHalted& halted) {
        EXPECT_EQ(halted.text.toStdString(), c.halt);
    }
    // An ASSERT rather than an EXPECT, because front() on an empty list is undefined.
    ASSERT_GE(desktop.messages.size(), 2u);
    EXPECT_EQ(desktop.messages.front().caption.toStdString(), c.caption);
    EXPECT_TRUE(desktop.messages.front().text.contains(path)) << desktop.messages.front().text.toStdString();

    // The main window opens nothing and lists nothing.
    QStringList reports;
    // The failure has to come back in shown.open. The callback must stay silent, as it would
    // otherwise tell the user of the same refusal by a second route.
    const OpenedCatalog shown = openAndPurge(app, path,
        [&](const Status& s, const QString& caption) { reports << caption + QStringLiteral(": ") + s.describe(); });
    EXPECT_EQ(shown.open.code, c.code);
    EXPECT_TRUE(shown.entries.empty());
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
    // Closed before the last snapshots, so that they show the folder as the program leaves it.
    app.catalog.close();

    EXPECT_TRUE(PathSnapshot::of(path) == before) << "the file was changed";
    EXPECT_TRUE(PathSnapshot::of(folder.path()).bytes == folderBefore.bytes) << "files were left beside it";
}

// Test names may hold only letters, digits and underscores, so "cut in half" becomes cut_in_half.
// Two case names that differ only in punctuation would end up the same. The cast matters because
// isalnum is undefined for a negative char.
INSTANTIATE_TEST_SUITE_P(Files, HostileCatalogue, ::testing::ValuesIn(hostileCases()),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
        std::string name;
        for (const char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Save As and the export read a catalogue too: neither carries on from one that
// an open refuses, and neither leaves anything behind.
TEST(HostileCatalogueCopies, SaveAsAndExportRefuseASourceWithObjectsWeDoNotMake)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Hostile.pnl"));
    // This trigger would empty the table at any insert, so a copy that carried it along and then
    // added rows would lose them.
    catalogueWith(path, "CREATE TRIGGER halve AFTER INSERT ON Catalog BEGIN DELETE FROM Catalog; END;");
    const PathSnapshot before = PathSnapshot::of(path);
    const PathSnapshot folderBefore = PathSnapshot::of(folder.path());

    CatalogFile file;
    file.setName(path);
    // The file is only named, not opened, beforehand: copyTo has to meet the refusal by itself and
    // pass it on.
    EXPECT_TRUE(file.copyTo(folder.filePath(QStringLiteral("Copy.pnl"))).isForeignObjects());
    ConversionObserver quiet;
    EXPECT_TRUE(exportToCsv(path, folder.filePath(QStringLiteral("Hostile.CSV")), quiet).isForeignObjects());

    EXPECT_TRUE(PathSnapshot::of(path) == before) << "the file was changed";
    // Also shows that neither Copy.pnl nor Hostile.CSV was begun and left behind.
    EXPECT_TRUE(PathSnapshot::of(folder.path()).bytes == folderBefore.bytes) << "files were left beside it";
}

// The catalogue path stored in the settings file names something that is no
// file: the start opens nothing, at once, and the message says what it is.
class StoredCatalogueNotAFile : public ::testing::TestWithParam<NotAFile> { };

// Follows the start of the program: write the settings, let the start choose a catalogue, then
// open what it chose. Unlike the list above, the folder is included among the kinds.
TEST_P(StoredCatalogueNotAFile, IsRefusedAtStartWithoutWaiting)
{
    QTemporaryDir folder;
    ScriptedDesktop desktop;
    App app(desktop);
    app.settingsPath = folder.filePath(QStringLiteral("Panelry.ini"));
    const QString path = folder.filePath(QStringLiteral("Comics.pnl"));
    GetParam().make(path);
    if (::testing::Test::HasFatalFailure())
        return;
    // Written by hand as the raw file, so the path reaches the program through its own reading of
    // the settings.
    writeBytes(app.settingsPath, "[CurrentFile]\nReelkeepFile=" + QFile::encodeName(path) + "\n");
    const HangGuard guard;

    const StartUpChoice choice = chooseStartUpCatalog(app, [](const Status&, const QString&) { });
    // The stored path must come back even though it cannot be opened; the message checked below
    // would otherwise be about some other file.
    ASSERT_EQ(choice.catalogPath.toStdString(), path.toStdString());
    const OpenedCatalog opened = openAndPurge(app, choice.catalogPath, [](const Status&, const QString&) { });
    EXPECT_FALSE(app.catalog.isOpen());
    EXPECT_TRUE(opened.entries.empty());
    const QString message = cannotOpenMessage(choice.catalogPath, opened.open);
    EXPECT_TRUE(message.contains(QString::fromLatin1(GetParam().kind))) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoredCatalogueNotAFile, ::testing::ValuesIn(notAFiles()),
    [](const ::testing::TestParamInfo<NotAFile>& info) { return testNameOf(info.param.name); });

// While the main window has a catalogue open, another program may read it but not
// write it; once it is closed, the other program writes as it likes. The sqlite3
// shell stands for that program.
TEST(HostileCatalogueWriter, AnotherProgramReadsButCannotWriteAnOpenCatalogue)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup.sh installs it)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Comics.pnl"));
    writeCatalogue(path, 10);
    // Each call starts a new shell and so a new connection, which takes no lock or cached page
    // over from the last one. The shell waits up to 300 milliseconds for a lock before it gives
    // up, far inside the 30 seconds allowed for the process. Both output streams are returned,
    // since errors go to the second.
    const auto run = [&](const QString& sql) {
        QProcess p;
        p.start(shell, { path, QStringLiteral(".timeout 300"), sql });
        EXPECT_TRUE(p.waitForFinished(30'000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    // A column that no key holds: the shell knows none of our collations, so a
    // write that touched a key would fail on that before it met the lock.
    const QString scribble = QStringLiteral("UPDATE Catalog SET Songs = 'scribbled'");
    // IS NOT counts a row whose Songs is NULL as well; with <> such a row would drop out of the
    // count.
    const QString unscribbled = QStringLiteral("SELECT count(*) FROM Catalog WHERE Songs IS NOT 'scribbled'");

    ScriptedDesktop desktop;
    App app(desktop);
    QTemporaryDir config;
    app.settingsPath = config.filePath(QStringLiteral("Panelry.ini"));
    const OpenedCatalog opened = openAndPurge(app, path, [](const Status&, const QString&) { });
    ASSERT_TRUE(opened.open.ok());
    // The blank first record is not listed, so 10 entries here go with the 11 rows the shell
    // counts below.
    ASSERT_EQ(opened.entries.size(), 10u);

    const auto [refused, said] = run(scribble);
    EXPECT_NE(refused, 0) << said.toStdString();
    // A failing exit code could have other causes, such as bad SQL, so the text must show that it
    // was the lock.
    EXPECT_TRUE(said.contains(QStringLiteral("locked"))) << said.toStdString();
    EXPECT_EQ(run(unscribbled).second.trimmed(), "11");
    // Our own save still goes through.
    ASSERT_TRUE(app.catalog.begin().ok());
    // get() fills the buffer that put() writes back, so the change to the record has to come
    // between the two.
    ASSERT_TRUE(app.catalog.get(opened.entries.front().position).ok());
    app.catalog.buffer().setNumber(cf::Deleted, 1);
    ASSERT_TRUE(app.catalog.put().ok());
    ASSERT_TRUE(app.catalog.commit().ok());
    // Our commit ends the transaction but must not let go of the file: the other program is still
    // shut out until close().
    EXPECT_NE(run(scribble).first, 0);
    app.catalog.close();

    EXPECT_EQ(run(scribble).first, 0);
    // With the lock gone the same statement reaches every row, the blank one included, so none is
    // left to count.
    EXPECT_EQ(run(unscribbled).second.trimmed(), "0");
}

// ---- files this user may not read or write -----------------------------------------
//
// Root reads and writes any file, so as root the checks run in a copy of this
// test program started as the user nobody; PANELRY_HOSTILE_FOLDER tells that copy
// where the files are.

const char* const FolderVariable = "PANELRY_HOSTILE_FOLDER";

// The name is also the name of the folder holding the case's file, and a code of None means that
// the open must succeed.
struct PermissionCase {
    const char* name;
    Access access;
    int code;
};

// Expects the folders that makePermissionCases() laid out under root. It makes no catalogue
// itself, so it can run in a process whose user could not have created them.
void checkPermissionCases(const QString& root)
{
    const PermissionCase cases[] = {
        { "unreadable", Access::ReadWriteDenyWrite, err::AccessDenied },
        { "unreadable", Access::ReadOnly, err::AccessDenied },
        { "read-only", Access::ReadWriteDenyWrite, err::AccessDenied },
        { "read-only", Access::ReadOnly, err::None }, // an export still reads it
        { "in a read-only folder", Access::ReadWriteDenyWrite, err::AccessDenied },
        { "in a read-only folder", Access::ReadOnly, err::None },
    };
    for (const PermissionCase& c : cases) {
        // These cases share one test, and each name appears twice, so a failure needs both the
        // name and the access to tell which one it was.
        SCOPED_TRACE(std::string(c.name) + (c.access == Access::ReadOnly ? ", read only" : ", read and write"));
        const QString path = QDir(root).filePath(QString::fromLatin1(c.name) + QStringLiteral("/Comics.pnl"));
        const PathSnapshot before = PathSnapshot::of(path);
        const PathSnapshot folderBefore = PathSnapshot::of(QFileInfo(path).path());
        // Guards the setup: if this user could not even reach the file, a refused open would prove
        // nothing about the file's own permissions.
        ASSERT_TRUE(before.exists);
        CatalogFile file;
        file.setName(path);
        const Status opened = file.open(c.access);
        EXPECT_EQ(opened.code, c.code) << opened.describe().toStdString();
        file.close();
        if (c.code != err::None && c.access == Access::ReadWriteDenyWrite) {
            EXPECT_TRUE(cannotOpenMessage(path, opened).contains(QStringLiteral("not allowed")));
            ScriptedDesktop desktop;
            try {
                // CheckOpen gets only the file, already closed, so the reason for the failed open
                // must still be readable from it after close().
                CheckOpen(desktop, file);
                ADD_FAILURE() << "CheckOpen returned on a file it could not open";
            } catch (const ProgramHalted& halted) {
                EXPECT_EQ(halted.text.toStdString(), "Disk Error");
            }
            ASSERT_FALSE(desktop.messages.empty());
            EXPECT_EQ(desktop.messages.front().caption.toStdString(), "File Access Error");
            EXPECT_TRUE(desktop.messages.front().text.contains(path));
            EXPECT_TRUE(desktop.messages.front().text.contains(QStringLiteral("(5)")));
        }
        EXPECT_TRUE(PathSnapshot::of(path) == before) << "the file was changed";
        EXPECT_TRUE(PathSnapshot::of(QFileInfo(path).path()) == folderBefore) << "files were left beside it";
    }
}

// Makes one folder per case, each with a small catalogue. The permissions are set only after the
// files are written, as a folder closed to writing would not take them.
void makePermissionCases(const QString& root)
{
    for (const char* name : { "unreadable", "read-only", "in a read-only folder" }) {
        const QString dir = QDir(root).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QDir().mkdir(dir));
        writeCatalogue(QDir(dir).filePath(QStringLiteral("Comics.pnl")), 3);
    }
    const auto mode = [&](const char* relative, QFile::Permissions p) {
        ASSERT_TRUE(QFile::setPermissions(QDir(root).filePath(QString::fromLatin1(relative)), p));
    };
    const QFile::Permissions readAll = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // On a folder the execute bit is the right to enter it; without it the files inside cannot be
    // reached, whatever their own modes.
    const QFile::Permissions enterAll = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    mode("unreadable/Comics.pnl", {});
    mode("read-only/Comics.pnl", readAll);
    // The file in here may be written by anyone, but no new file can be created beside it, and
    // SQLite needs to do that for its journal. Reading needs no journal, so ReadOnly is still
    // expected to work.
    mode("in a read-only folder", readAll | enterAll);
    mode("in a read-only folder/Comics.pnl", readAll | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
    // This folder and the next are open to everyone, so only the mode of the file itself stands in
    // the way.
    mode("unreadable", readAll | enterAll | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
    mode("read-only", readAll | enterAll | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
}

// Runs in one of three ways: as the copy, which only checks; as an ordinary user, who makes the
// files and checks them at once; or as root, who makes the files and starts the copy to check
// them.
TEST(HostileCatalogueAccess, UnreadableAndReadOnlyFilesAreRefusedForWriting)
{
    // Has to come first, or the copy would make files of its own instead of checking those it was
    // given.
    if (qEnvironmentVariableIsSet(FolderVariable)) {
        checkPermissionCases(qEnvironmentVariable(FolderVariable));
        return;
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    makePermissionCases(folder.path());
    if (::geteuid() != 0) {
        checkPermissionCases(folder.path());
        return;
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        GTEST_SKIP() << "running as root, which may read and write any file, and without setpriv to run the checks "
                        "as another user";
    // The user nobody must reach the files: the folder is root's and private.
    ASSERT_TRUE(QFile::setPermissions(folder.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
            | QFile::ExeGroup));
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Setting this is what sends the copy into the checking branch at the top of the test.
    env.insert(QString::fromLatin1(FolderVariable), folder.path());
    env.remove(QStringLiteral("XDG_CONFIG_HOME")); // root's; the copy makes its own
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    // The extra groups are cleared as well as user and group changed, so that no right of root's
    // groups carries over. The filter keeps the copy to this one test.
    copy.start(setpriv,
        { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
            QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=HostileCatalogueAccess.*") });
    ASSERT_TRUE(copy.waitForFinished(120'000));
    const QString output = QString::fromLocal8Bit(copy.readAll());
    ASSERT_EQ(copy.exitCode(), 0) << output.toStdString();
    // A run that matched no test, or skipped it, also exits with 0. Only this line shows that the
    // checks really ran and passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
} // namespace panelry::test
