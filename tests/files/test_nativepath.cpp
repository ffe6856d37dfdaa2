// SPDX-License-Identifier: GPL-3.0-or-later
// File names whose bytes are not UTF-8 survive the trip into text and back, and
// a name that a file dialog decoded lossily is found again by its folder.
#include "files/nativepath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace panelry;

TEST(NativePath, EveryNameComesBackByteForByte)
{
    const QByteArray names[] = {
        "plain.pnl", "Caf\xc3\xa9 \xf0\x9f\x93\x9a.pnl", "bad\xff\xfename.pnl", "\x80", "half\xc3", "\xc3\x28",
        "overlong\xc0\xaf", "surrogate\xed\xa0\x80", "too big\xf4\x90\x80\x80", "mixed \xe2\x82\xac\xff\xe2\x82\xac",
    };
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QString text = pathFromNative(name);
        EXPECT_EQ(nativePath(text), name);
        // Valid names are what Qt makes of them, so nothing else changes.
        if (QString::fromUtf8(name).toUtf8() == name) {
            EXPECT_EQ(text, QString::fromUtf8(name));
        }
    }
    // A real pair of surrogates stays a character, not two bytes.
    const QString pair = QString::fromUtf8("\xf0\x9f\x93\x9a");
    EXPECT_EQ(nativePath(pair), QByteArray("\xf0\x9f\x93\x9a"));
}

TEST(NativePath, ALossyDialogNameIsFoundAgainInItsFolder)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkdir((folder + "/sub\xfe").constData(), 0755), 0);
    const QByteArray file = folder + "/sub\xfe/bad\xff\xfename.pnl";
    const int fd = ::open(file.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    const QString lossy = QString::fromUtf8(file); // as Qt's dialog reports it
    ASSERT_NE(QFile::encodeName(lossy), file);
    EXPECT_EQ(nativePath(recoveredPath(lossy)), file);
    // A file to be made in that folder: the folder is found, the new name kept.
    const QString toMake = QString::fromUtf8(folder + "/sub\xfe/new.pnl");
    EXPECT_EQ(nativePath(recoveredPath(toMake)), folder + "/sub\xfe/new.pnl");
    // Names that need nothing, or that nothing matches, are left alone.
    EXPECT_EQ(recoveredPath(dir.path() + "/fine.pnl"), dir.path() + "/fine.pnl");
    const QString unknown = dir.path() + QStringLiteral("/no\uFFFDsuch.pnl");
    EXPECT_EQ(recoveredPath(unknown), unknown);
}
