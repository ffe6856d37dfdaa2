// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of an open record file: a second writer, here or in another process,
// is refused with 32; readers still read; and no refused opener ever costs the
// holder its SQLite locks (closing any descriptor of the file would).
#include "test_recordfixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>

using namespace testing_records;

namespace {

const char* const ChildEnv = "PANELRY_LOCK_CHILD_FILE";

// Opens `path` in a second process (this test program, running the child test
// below) and returns the code its open gave.
int openInAnotherProcess(const QString& path)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildEnv), path);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RecordLockChild.*"});
    if (!p.waitForFinished(30000))
        return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype at = out.indexOf("open code=");
    return at < 0 ? -2 : out.mid(at + 10).section('\n', 0, 0).toInt();
}

// Starts the sqlite3 shell inserting one row; it waits up to 20 s for the lock.
void startShellWriter(QProcess& p, const QString& path)
{
    p.start("sqlite3", {path, ".timeout 20000", "INSERT INTO Items(Name) VALUES('from the shell')"});
    ASSERT_TRUE(p.waitForStarted());
}

class RecordLockTest : public FreshItemFileTest { };

} // namespace

// The second process of the lock tests; does nothing in an ordinary run.
TEST(RecordLockChild, OpensTheFileItIsGiven)
{
    const QString path = qEnvironmentVariable(ChildEnv);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the second process of RecordLockTest";
    ItemFile f(path);
    std::printf("open code=%d\n", f.open().code);
    std::fflush(stdout);
}

TEST_F(RecordLockTest, SecondOpenerHereIsRefusedAndTheHolderKeepsItsLocks)
{
    ItemFile holder(path);
    ASSERT_TRUE(holder.open().ok());
    ASSERT_TRUE(holder.begin().ok());
    ASSERT_TRUE(holder.addItem("inside the transaction").ok());

    for (int i = 0; i < 3; ++i) {
        ItemFile second(path);
        EXPECT_EQ(second.open().code, err::FileLocked);
        EXPECT_EQ(second.create().code, err::FileLocked);   // nor may it replace the file
        EXPECT_EQ(second.buildKeys().code, err::FileLocked);
    }
    // Readers in this process come and go; their closing must not drop our locks.
    {
        ItemFile reader(path);
        ASSERT_TRUE(reader.open(Access::ReadOnly).ok());
        reader.close();
    }

    // A writer from outside must still have to wait for our transaction.
    QProcess shell;
    startShellWriter(shell, path);
    EXPECT_FALSE(shell.waitForFinished(700)) << "the shell wrote while a transaction was open";
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(holder.addItem(QStringLiteral("row %1").arg(i)).ok());
    ASSERT_TRUE(holder.commit().ok());
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

    EXPECT_EQ(holder.records(), 22);  // nothing lost on either side
    holder.close();
    EXPECT_EQ(sqliteShell(path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM Items WHERE Name = 'from the shell'"), "1");
}

TEST_F(RecordLockTest, SecondOpenerInAnotherProcessIsRefusedWhileReadersRead)
{
    ItemFile holder(path);
    ASSERT_TRUE(holder.open().ok());
    ASSERT_TRUE(holder.addItem("held").ok());
    EXPECT_EQ(openInAnotherProcess(path), err::FileLocked);
    EXPECT_EQ(sqliteShell(path, "SELECT Name FROM Items"), "held");

    // A read-only open, as an export does, takes no lock.
    ItemFile reader(path);
    ASSERT_TRUE(reader.open(Access::ReadOnly).ok());
    ASSERT_TRUE(reader.get(holder.position()).ok());
    EXPECT_EQ(reader.buffer().text(Name), "held");
    reader.close();

    holder.close();
    EXPECT_EQ(openInAnotherProcess(path), err::None);  // released on close
    ASSERT_TRUE(holder.open().ok());
}

TEST_F(RecordLockTest, ReaderOpenBeforeTheWriterKeepsReadingAfterTheWriterCloses)
{
    ItemFile reader(path);
    ASSERT_TRUE(reader.open(Access::ReadOnly).ok());
    {
        ItemFile writer(path);
        ASSERT_TRUE(writer.open().ok());
        ASSERT_TRUE(writer.addItem("written").ok());
        EXPECT_EQ(openInAnotherProcess(path), err::FileLocked);
    }
    EXPECT_EQ(openInAnotherProcess(path), err::None);
    ASSERT_TRUE(reader.setToStart().ok());
    ASSERT_TRUE(reader.next().ok());
    EXPECT_EQ(reader.buffer().text(Name), "written");
}
