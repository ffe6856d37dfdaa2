// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/targetname.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace panelry;

// Checks how a conversion's target name is derived and when two paths count as one file. The name
// is cut at the first dot of its last path part, so my.list.pnl becomes my.CSV, while dots in
// folder names are left alone. A dot that starts the name does not count: .pnl becomes .pnl.CSV.
TEST(TargetName, FirstDotOfTheFileNameOnly)
{
    const struct {
        const char* source;
        const char* extension;
        const char* target;
    } cases[] = {
        { "/home/user/comics/list.pnl", "CSV", "/home/user/comics/list.CSV" },
        { "/home/user/comics/my.list.pnl", "CSV", "/home/user/comics/my.CSV" },
        { "my.list.pnl", "CSV", "my.CSV" },
        { "/home/user/comics.v2/list.pnl", "CSV", "/home/user/comics.v2/list.CSV" },
        { "/home/user/comics.v2/list", "CSV", "/home/user/comics.v2/list.CSV" },
        { "list", "CSV", "list.CSV" },
        { "list.", "CSV", "list.CSV" },
        { "/data/.hidden.pnl", "CSV", "/data/.hidden.CSV" },
        { "/data/.pnl", "CSV", "/data/.pnl.CSV" },
        { "/data/list.csv", "PNL", "/data/list.PNL" },
        { "/data/my.list.csv", "PNL", "/data/my.PNL" },
        { "list", "PNL", "list.PNL" },
        { "../up.one/list.CSV", "PNL", "../up.one/list.PNL" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(targetName(QString::fromUtf8(c.source), QString::fromUtf8(c.extension)), QString::fromUtf8(c.target))
            << c.source;
}

TEST(TargetName, SameFileFollowsLinks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.CSV"));
    // The temporary closes at the end of the statement and leaves an empty file to link and copy.
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(file, dir.filePath(QStringLiteral("link.CSV"))));
    ASSERT_TRUE(QFile::copy(file, dir.filePath(QStringLiteral("copy.CSV"))));
    EXPECT_TRUE(sameFile(file, dir.filePath(QStringLiteral("link.CSV"))));
    EXPECT_FALSE(sameFile(file, dir.filePath(QStringLiteral("copy.CSV"))));
    // Names that differ only in case are different files here.
    EXPECT_FALSE(sameFile(file, dir.filePath(QStringLiteral("a.csv"))));
    // Neither path exists, so the match has to come from the paths themselves, with the ./
    // removed.
    EXPECT_TRUE(sameFile(dir.filePath(QStringLiteral("new.PNL")), dir.filePath(QStringLiteral("./new.PNL"))));
}
