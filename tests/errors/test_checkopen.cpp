// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/catalogrecord.h"
#include "errors/checkopen.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

using namespace panelry;
using panelry::test::ScriptedDesktop;

namespace {

// Each test gets its own temporary folder and a closed CatalogFile named after a path where
// nothing exists yet. A test prepares that path, calls run() and then reads the boxes recorded by
// the desktop, in the order they were shown.
class CheckOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file.setName(path);
    }

    // Runs CheckOpen; the halt text when it stopped the program.
    std::optional<QString> run(std::optional<int> overrideCreate = std::nullopt)
    {
        // The end of the program reaches the test as an exception, so the boxes shown before it
        // can still be examined. A result of nullopt means CheckOpen returned and the program
        // would go on.
        try {
            CheckOpen(desktop, file, overrideCreate);
        } catch (const ProgramHalted& halted) {
            return halted.text;
        }
        return std::nullopt;
    }

    void createCatalogue() { ASSERT_TRUE(file.create().ok()); }

    // Damages the catalogue behind CatalogFile's back, through a separate SQLite connection. The
    // tests call it after create() and before the file is opened.
    void dropIndex(const char* key)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // A table or index name cannot be bound as a parameter, so the query builds the DROP
        // statement itself from the name as stored in the schema, found without regard to case.
        ASSERT_EQ(sqlite3_prepare_v2(db,
                      "SELECT 'DROP INDEX \"' || name || '\"' FROM sqlite_schema "
                      "WHERE type = 'index' AND name = ?1 COLLATE NOCASE",
                      -1, &stmt, nullptr),
            SQLITE_OK);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        // A key name that matches no index gives SQLITE_DONE here and fails the test, instead of
        // leaving the catalogue undamaged unnoticed.
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        // The text belongs to the statement and is gone after sqlite3_finalize, hence the copy.
        const std::string drop = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The SELECT must be finished first: SQLite refuses to drop an index while a read on the
        // same connection is still pending.
        sqlite3_finalize(stmt);
        ASSERT_EQ(sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    QStringList captions() const
    {
        QStringList out;
        for (const MessageRequest& m : desktop.messages)
            out << m.caption;
        return out;
    }

    // The order of these members matters. The initializer of path uses dir, and file, declared
    // last, is destroyed before dir removes the folder.
    QTemporaryDir dir;
    QString path = dir.filePath("Comics.pnl");
    ScriptedDesktop desktop;
    CatalogFile file;
};

} // namespace

TEST_F(CheckOpenTest, MissingFileWithCreationIsCreatedEmptyAndOpened)
{
    // The argument settles what happens to a missing file: 1 creates it, 0 refuses, and without
    // one the failed open is reported as it is.
    EXPECT_EQ(run(1), std::nullopt);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(file.records(), 0);
    ASSERT_TRUE(file.setToStart().ok());
    EXPECT_EQ(file.next().code, err::RecordNotAvailable); // a report over it finds nothing
}

TEST_F(CheckOpenTest, OpenFileOpensSilently)
{
    createCatalogue();
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(file.isOpen());
    // Already open (52): back at once, still open, nothing shown.
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(CheckOpenTest, MissingFileWithoutCreationStopsWithDiskError)
{
    EXPECT_EQ(run(), "Disk Error");
    // Without the argument the failure counts as one of access, not of creation, and the error's
    // code follows its text in brackets.
    EXPECT_EQ(captions(), (QStringList { "File Access Error", "Halt" }));
    EXPECT_EQ(desktop.messages[0].text,
        QStringLiteral("File (%1) could not be opened.  Error: File Not Found (2).").arg(path));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CheckOpenTest, MissingFileWithCreationRefusedStops)
{
    // A refusal still ends on the creation path, and the reason shown is the File Not Found of the
    // open, since no file was made.
    EXPECT_EQ(run(0), "File Creation Error!");
    ASSERT_EQ(captions(), (QStringList { "File Creation Error", "Halt" }));
    EXPECT_EQ(desktop.messages[0].text,
        QStringLiteral("Error: (File Not Found (2)) creating %1.  Press OK to end this application.").arg(path));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CheckOpenTest, CreationFailureStops)
{
    // The folder does not exist, so the file cannot be made there.
    file.setName(dir.filePath("no such folder/Comics.pnl"));
    EXPECT_EQ(run(1), "File Creation Error!");
    EXPECT_EQ(captions().first(), "File Creation Error");
    // Only the frame of the message is checked here, not the reason between the brackets.
    EXPECT_TRUE(desktop.messages[0].text.startsWith("Error: (")) << desktop.messages[0].text.toStdString();
    EXPECT_TRUE(desktop.messages[0].text.contains(") creating "));
}

TEST_F(CheckOpenTest, AFileThatIsNotACatalogueStopsWithInvalidFile)
{
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("Title,Publisher\nnot a catalogue at all\n");
    junk.close();
    // Creation is allowed, but the path is taken by a file of another kind, so the result is
    // Invalid File and not a new catalogue.
    EXPECT_EQ(run(1), "Invalid File!");
    ASSERT_EQ(captions(), (QStringList { "Invalid File", "Halt" }));
    EXPECT_EQ(desktop.messages[0].text,
        QStringLiteral("Error: (Invalid Record Declaration (47)) accessing %1.  Press OK to end this application.")
            .arg(path));
    EXPECT_FALSE(file.isOpen());
}

TEST_F(CheckOpenTest, DamagedKeysRebuiltOnYes)
{
    createCatalogue();
    dropIndex("TitleKeyKey");
    // The answer has to be queued before run(), because the question is asked inside CheckOpen.
    desktop.messageAnswers = { button::Yes };
    EXPECT_EQ(run(), std::nullopt);
    ASSERT_EQ(captions(), QStringList { "Invalid Key" });
    EXPECT_EQ(
        desktop.messages[0].text, QStringLiteral("%1 key file is invalid.  Do you want to rebuild the key?").arg(path));
    EXPECT_EQ(desktop.messages[0].icon, MessageIcon::Question);
    EXPECT_TRUE(file.isOpen());
    // The keys pass their check again: a fresh open needs no rebuild.
    file.close();
    EXPECT_TRUE(file.open().ok());
}

TEST_F(CheckOpenTest, DamagedKeysAnsweredNoStop)
{
    createCatalogue();
    dropIndex("CategoryKey");
    desktop.messageAnswers = { button::No };
    // Declining the rebuild ends the program and leaves the file closed.
    EXPECT_EQ(run(), "Invalid Key!");
    EXPECT_EQ(captions(), (QStringList { "Invalid Key", "Halt" }));
    EXPECT_FALSE(file.isOpen());
}

TEST_F(CheckOpenTest, FileHeldByAnotherOpenerStopsAfterRetrying)
{
    createCatalogue();
    CatalogFile other;
    other.setName(path);
    // The lock has to work between two objects of one process. The other one stays open until the
    // test ends, so no retry can succeed.
    ASSERT_TRUE(other.open().ok());
    EXPECT_EQ(run(), "Disk Error");
    ASSERT_EQ(captions(), (QStringList { "File Access Error", "Halt" }));
    EXPECT_EQ(desktop.messages[0].text,
        QStringLiteral("File (%1) could not be opened.  Error: File Is Already Locked (32).").arg(path));
}

TEST_F(CheckOpenTest, FileSystemErrorShowsTheSystemsTextAndCode)
{
    // A path through a plain file fails with "Not a directory", which has no code
    // of the runtime's own.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    file.setName(dir.filePath("plain/Comics.pnl"));
    EXPECT_EQ(run(), "Disk Error");
    ASSERT_EQ(captions(), (QStringList { "File Access Error", "Halt" }));
    const QString text = desktop.messages[0].text;
    // Text and number are taken from the running system, so the check holds in any locale; on
    // Linux in English the message ends with "Error: Not a directory (20)."
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("Error: %1 (%2).").arg(QString::fromLocal8Bit(strerror(ENOTDIR))).arg(ENOTDIR)))
        << text.toStdString();
    EXPECT_FALSE(text.contains("(90)"));
}

TEST_F(CheckOpenTest, AccessDeniedNamesTheFileThenStops)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    createCatalogue();
    // The owner may still read the file, so it is the missing right to write that makes the open
    // fail. Removing the folder afterwards still works, as deleting a file depends on the folder's
    // permissions.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    EXPECT_EQ(run(), "Disk Error");
    ASSERT_EQ(captions(), (QStringList { "File Access Error", "Halt" }));
    EXPECT_EQ(desktop.messages[0].text,
        QStringLiteral("File (%1) could not be opened.  Error: Access Denied (5).").arg(path));
}
