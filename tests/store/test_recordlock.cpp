// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of an open record file: a second writer, here or in another process,
// is refused with 32; another program's SQLite writer is refused for as long as
// the file is open, between our transactions as well as inside them; readers
// still read; and no refused opener ever costs the holder its SQLite locks
// (closing any descriptor of the file would).
#include "test_recordfixture.h"
#include "support/outsidewriter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <unistd.h>
#include <utility>

using namespace testing_records;
using panelry::test::OutsideWriter;
using panelry::test::outsideBeginImmediate;
using panelry::test::outsideRead;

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

// The sqlite3 shell changing every row, waiting up to `timeoutMs` for the lock;
// its exit code (0 when it wrote) and what it said. The shell does not know our
// collation, so it changes a column that no no-case key holds.
std::pair<int, QString> shellWrites(const QString& path, int timeoutMs)
{
    QProcess p;
    p.start("sqlite3", {path, QStringLiteral(".timeout %1").arg(timeoutMs), "UPDATE Items SET Flag = 7"});
    if (!p.waitForFinished(timeoutMs + 30000))
        return {-1, QStringLiteral("the shell did not finish")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

int flagsOf(const QString& path, int flag)
{
    return sqliteShell(path, QStringLiteral("SELECT count(*) FROM Items WHERE Flag = %1").arg(flag)).toInt();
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
    if (qEnvironmentVariableIsSet("PANELRY_LOCK_CHILD_HOLD")) // until it is killed
        for (;;)
            ::pause();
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

    // A writer from outside is refused inside our transaction ...
    EXPECT_NE(shellWrites(path, 300).first, 0) << "the shell wrote while a transaction was open";
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(holder.addItem(QStringLiteral("row %1").arg(i)).ok());
    ASSERT_TRUE(holder.commit().ok());
    // ... and between our transactions, while readers still read.
    const auto [code, said] = shellWrites(path, 300);
    EXPECT_NE(code, 0) << "the shell wrote to an open file";
    EXPECT_TRUE(said.contains("locked")) << said.toStdString();
    EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM Items"), "21");

    // Our own writes go on as before, in and out of transactions.
    ASSERT_TRUE(holder.addItem("after the shell").ok());
    ASSERT_TRUE(holder.begin().ok());
    ASSERT_TRUE(holder.erase().ok());
    ASSERT_TRUE(holder.rollback().ok());
    EXPECT_EQ(holder.records(), 22);
    EXPECT_EQ(flagsOf(path, 7), 0);
    holder.close();
    EXPECT_EQ(integrityOf(path), "ok");

    // Closed, the file is anyone's to write.
    EXPECT_EQ(shellWrites(path, 300).first, 0);
    EXPECT_EQ(flagsOf(path, 7), 22);
}

// A writer that dies leaves no lock behind, neither ours nor SQLite's.
TEST_F(RecordLockTest, AKilledHolderReleasesEveryLock)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildEnv), path);
    env.insert(QStringLiteral("PANELRY_LOCK_CHILD_HOLD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RecordLockChild.*"});
    QString said;
    while (!said.contains("open code=") && child.waitForReadyRead(30000))
        said += QString::fromUtf8(child.readAllStandardOutput());
    ASSERT_TRUE(said.contains("open code=0")) << said.toStdString();
    EXPECT_NE(shellWrites(path, 100).first, 0) << "the shell wrote while the child held the file";
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(shellWrites(path, 2000).first, 0);
    ItemFile f(path);
    EXPECT_TRUE(f.open().ok());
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

// The reservation SQLite's writers must take first is ours for as long as the
// file is open: another program's BEGIN IMMEDIATE is refused at once, before,
// between and after our transactions, and no sleep of ours ever lets it in.
TEST_F(RecordLockTest, AnOutsideBeginImmediateIsRefusedAtOnceWhileTheFileIsOpen)
{
    ItemFile holder(path);
    ASSERT_TRUE(holder.open().ok());
    const auto refusedAtOnce = [&](const char* when) {
        const auto begun = outsideBeginImmediate(path);
        EXPECT_EQ(begun.rc, SQLITE_BUSY) << when;
        EXPECT_LT(begun.ms, 500) << when; // no waiting on a lock that is held for good
    };
    refusedAtOnce("just opened");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(holder.addItem(QStringLiteral("row %1").arg(i)).ok());
        refusedAtOnce("between writes");
    }
    ASSERT_TRUE(holder.begin().ok());
    ASSERT_TRUE(holder.addItem("inside").ok());
    refusedAtOnce("inside a transaction");
    ASSERT_TRUE(holder.commit().ok());
    ASSERT_TRUE(holder.begin().ok());
    ASSERT_TRUE(holder.rollback().ok());
    refusedAtOnce("after a rollback");
    EXPECT_EQ(outsideRead(path, "SELECT count(*) FROM Items"), "4");
    holder.close();
    EXPECT_EQ(outsideBeginImmediate(path).rc, SQLITE_OK);
}

// A writer retrying as fast as it can never commits, our every write goes
// through without waiting on it for long, and readers still read meanwhile.
TEST_F(RecordLockTest, AWriterRetryingInATightLoopNeverCommitsAndNeverFailsOurs)
{
    ItemFile holder(path);
    ASSERT_TRUE(holder.open().ok());
    { const Status s = holder.addItem("first"); ASSERT_TRUE(s.ok()) << s.describe().toStdString(); }
    OutsideWriter writer(path, QStringLiteral("UPDATE Items SET Flag = Flag + 1"));
    ASSERT_TRUE(writer.running()) << writer.said().toStdString();

    constexpr int Transactions = 1000;
    int failed = 0;
    for (int i = 0; i < Transactions; ++i) {
        Status s = holder.begin();
        if (s)
            s = holder.addItem(QStringLiteral("saved %1").arg(i));
        if (s)
            s = holder.commit();
        if (!s) {
            ++failed;
            (void)holder.rollback();
            ADD_FAILURE() << "transaction " << i << ": " << s.describe().toStdString();
        }
        if (i % 200 == 0) {
            EXPECT_EQ(outsideRead(path, "SELECT count(*) >= 1 FROM Items"), "1") << "a reader was shut out";
        }
    }
    const OutsideWriter::Counts counts = writer.stop();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(counts.commits, 0) << writer.said().toStdString();
    EXPECT_GT(counts.attempts, 100) << "the outside writer hardly ran: " << writer.said().toStdString();
    EXPECT_EQ(counts.other, 0) << writer.said().toStdString();
    EXPECT_EQ(holder.records(), Transactions + 1);
    holder.close();
    EXPECT_EQ(flagsOf(path, 0), Transactions + 1);
    EXPECT_EQ(integrityOf(path), "ok");
}
