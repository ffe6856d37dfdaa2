// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/profile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

using namespace panelry;

namespace {

// Checks Profile, which holds a file of sections and key=value lines in memory, and the functions
// that read and write such files on disk. The in-memory tests parse with fromBytes, change with
// setValue and compare toBytes exactly, so a line that was not set must survive byte for byte. The
// disk tests use a temporary folder and also check that failures are reported without harming
// existing files. readAll and writeAll go round Profile, so the disk is judged independently of
// the code under test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The file is flushed and closed when f goes out of scope, so the bytes are on disk once this
// returns.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The \xff byte is never valid UTF-8, so a round trip that decoded whole lines into text would
// lose it. The blanks round "Title" and the empty line between the sections matter to the tests
// below as well.
const QByteArray Odd = "; written by hand\n"
                       "stray line before any section\n"
                       "[Field1]\n"
                       "F1 = Title  \n"
                       "other=kept\n"
                       "\n"
                       "[Other Program]\n"
                       "garbage \x01\x02\xff line\n"
                       "x=1\n";

TEST(Profile, NamesMatchWithoutRegardToCase)
{
    const Profile p = Profile::fromBytes(Odd);
    EXPECT_EQ(p.value("field1", "f1"), QStringLiteral("Title")); // blanks round the value trimmed
    EXPECT_EQ(p.value("FIELD1", "OTHER"), QStringLiteral("kept"));
    EXPECT_EQ(p.value("other program", "X"), QStringLiteral("1"));
    // A missing section and a missing key look the same to the caller: nullopt, or the fallback
    // when one is passed.
    EXPECT_EQ(p.value("field2", "f2"), std::nullopt);
    EXPECT_EQ(p.value("field1", "f2"), std::nullopt);
    EXPECT_EQ(p.value("field1", "f2", QStringLiteral("none")), QStringLiteral("none"));
    // Keys of one section are not found in another.
    EXPECT_EQ(p.value("other program", "f1"), std::nullopt);
}

TEST(Profile, RoundTripKeepsEveryOtherLine)
{
    EXPECT_EQ(Profile::fromBytes(Odd).toBytes(), Odd);

    Profile p = Profile::fromBytes(Odd);
    // Setting an existing key keeps the file's spelling but drops the blanks: "F1 = Title  "
    // becomes "F1=Comic", not "f1=Comic".
    ASSERT_TRUE(p.setValue("FIELD1", "f1", "Comic").ok());
    // A new key goes after the section's last filled line, so f9 lands before the empty line that
    // separates it from the next section.
    ASSERT_TRUE(p.setValue("field1", "f9", "Artist").ok());
    // An unknown section is added at the end, after an empty line, spelled as the caller gave it.
    ASSERT_TRUE(p.setValue("CurrentFile", "ReelkeepFile", "/home/me/comics.pnl").ok());
    const QByteArray expected = "; written by hand\n"
                                "stray line before any section\n"
                                "[Field1]\n"
                                "F1=Comic\n"
                                "other=kept\n"
                                "f9=Artist\n"
                                "\n"
                                "[Other Program]\n"
                                "garbage \x01\x02\xff line\n"
                                "x=1\n"
                                "\n"
                                "[CurrentFile]\n"
                                "ReelkeepFile=/home/me/comics.pnl\n";
    EXPECT_EQ(p.toBytes(), expected);
    EXPECT_EQ(
        Profile::fromBytes(p.toBytes()).value("currentfile", "reelkeepfile"), QStringLiteral("/home/me/comics.pnl"));
}

TEST(Profile, LineEndsAndDuplicates)
{
    // Windows line ends stay; a last line without an end gets one before an addition.
    Profile crlf = Profile::fromBytes("[a]\r\nk=1\r\n[b]\r\nk=2");
    ASSERT_TRUE(crlf.setValue("b", "j", "3").ok());
    // The added line takes over the file's CRLF ends. "k=2" is first closed with one, otherwise
    // the result would run together as "k=2j=3".
    EXPECT_EQ(crlf.toBytes(), QByteArray("[a]\r\nk=1\r\n[b]\r\nk=2\r\nj=3\r\n"));
    // The first of two equal names wins, on reading and on writing.
    Profile twice = Profile::fromBytes("[s]\nk=first\nK=second\n[S]\nk=third\n");
    EXPECT_EQ(twice.value("s", "k"), QStringLiteral("first"));
    // Only the first match is rewritten; the later "K" and the second "[S]" stay as they were.
    ASSERT_TRUE(twice.setValue("s", "k", "new").ok());
    EXPECT_EQ(twice.toBytes(), QByteArray("[s]\nk=new\nK=second\n[S]\nk=third\n"));
    // Values are UTF-8 and may hold "=".
    Profile p;
    ASSERT_TRUE(p.setValue("field4", "f4", QStringLiteral("Série=1")).ok());
    EXPECT_EQ(Profile::fromBytes(p.toBytes()).value("field4", "f4"), QStringLiteral("Série=1"));
}

TEST(Profile, HugeLinesAndGarbageDoNotDisturbTheRest)
{
    QByteArray bytes = "[big]\nhuge=" + QByteArray(4 * 1024 * 1024, 'x') + "\n";
    // The length is given because the literal starts with NUL bytes, where a plain C string would
    // end at once. It counts 3 + 8 + 9 + 2 = 22.
    bytes += QByteArray("\0\0\0[broken\n=novalue\n]\n", 22);
    bytes += "[field7]\nf7=Issue #\n";
    Profile p = Profile::fromBytes(bytes);
    EXPECT_EQ(p.value("big", "huge")->size(), 4 * 1024 * 1024);
    EXPECT_EQ(p.value("field7", "f7"), QStringLiteral("Issue #"));
    ASSERT_TRUE(p.setValue("field7", "f7", "No.").ok());
    const QByteArray out = p.toBytes();
    // Only the value changes: the 7 bytes of "Issue #" give way to the 3 of "No.", so the output
    // is 4 bytes shorter.
    EXPECT_EQ(out.size(), bytes.size() - 7 + 3);
    EXPECT_TRUE(out.contains(QByteArray("\0\0\0[broken\n=novalue\n]\n", 22)));
}

TEST(Profile, ValuesThatWouldBreakTheFileAreRefused)
{
    Profile p = Profile::fromBytes("[s]\nk=v\n");
    // Each refused text would read back as something else: a line break starts a new line, "]"
    // closes the section name early, "a=b" would be split at its first "=", and a blank key trims
    // to nothing.
    EXPECT_FALSE(p.setValue("s", "k", "two\nlines").ok());
    EXPECT_FALSE(p.setValue("s", "k", "carriage\rreturn").ok());
    EXPECT_FALSE(p.setValue("s]", "k", "v").ok());
    EXPECT_FALSE(p.setValue("s", "a=b", "v").ok());
    EXPECT_FALSE(p.setValue("s", " ", "v").ok());
    EXPECT_EQ(p.toBytes(), QByteArray("[s]\nk=v\n"));
}

TEST(Profile, FilesOnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Panelry.ini");
    EXPECT_EQ(readProfileString(path, "field1", "f1", "none"), QStringLiteral("none")); // no file yet
    // Starting from an error proves that load itself sets the status to ok: a file that does not
    // exist counts as an empty profile, not as a failure.
    Status status = Status::error(err::FileSystemError);
    EXPECT_EQ(Profile::load(path, &status).toBytes(), QByteArray());
    EXPECT_TRUE(status.ok());

    ASSERT_TRUE(writeProfileStrings(path, { { "field1", "f1", "Comic" }, { "field2", "f2", "Kind" } }).ok());
    EXPECT_EQ(readAll(path), QByteArray("[field1]\nf1=Comic\n\n[field2]\nf2=Kind\n"));
    ASSERT_TRUE(writeProfileStrings(path, { { "FIELD2", "F2", "Category" } }).ok());
    EXPECT_EQ(readProfileString(path, "field2", "f2"), QStringLiteral("Category"));
    EXPECT_EQ(readProfileString(path, "field1", "f1"), QStringLiteral("Comic"));
}

TEST(Profile, WriteFailuresAreReturned)
{
    QTemporaryDir dir;
    // A "folder" that is a file fails for every user, the superuser too.
    const QString file = dir.filePath("plain-file");
    writeAll(file, "not a folder");
    const Status s = writeProfileStrings(file + "/Panelry.ini", { { "field1", "f1", "Comic" } });
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.describe().isEmpty());
    EXPECT_EQ(readAll(file), QByteArray("not a folder"));
    // Missing parent folders are not created on the way; the write fails instead.
    EXPECT_FALSE(writeProfileStrings(dir.filePath("no/such/folder/Panelry.ini"), { { "a", "b", "c" } }).ok());
}

TEST(Profile, PermissionFailuresAreReturned)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Without write permission on the folder, names in it can still be looked up but no file can
    // be created, so the failure comes from the write.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const Status s = writeProfileStrings(locked + "/Panelry.ini", { { "field1", "f1", "Comic" } });
    EXPECT_EQ(s.code, err::AccessDenied);
    EXPECT_FALSE(QFile::exists(locked + "/Panelry.ini"));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // An unreadable file is reported and left as it is.
    const QString unreadable = dir.filePath("unreadable.ini");
    writeAll(unreadable, "[keep]\nme=1\n");
    // Write-only is the risky case: the old content cannot be read, yet the file could be
    // overwritten. Treating the failed read as an empty file would lose the "[keep]" section.
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFile::WriteOwner));
    EXPECT_FALSE(writeProfileStrings(unreadable, { { "field1", "f1", "Comic" } }).ok());
    // Read permission has to come back first, or readAll would return its "<unreadable>" marker.
    QFile::setPermissions(unreadable, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readAll(unreadable), QByteArray("[keep]\nme=1\n"));
}

} // namespace
