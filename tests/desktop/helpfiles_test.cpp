// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/helpfiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace panelry;

namespace {

// Checks the lookup of the manual's folder and pages first on folders built in temporary
// directories, then on the manual that the running program finds. The folder tests write small
// placeholder pages, pass an ordered candidate list to findManualFolder and compare the path it
// returns. The last test reads the real pages in two passes, gathering ids before it follows
// links, because a link may point to a page that comes later in the list.
void writeFile(const QString& path, const QByteArray& content = "<html></html>")
{
    // QFile creates a missing file but not its missing parent folders, so the path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QString readText(const QString& path)
{
    QFile file(path);
    // An unreadable page yields an empty string, so it contributes no ids and no links.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(HelpFiles, FindsTheFirstFolderHoldingBothPages)
{
    QTemporaryDir root;
    const QString empty = root.filePath("empty");
    const QString half = root.filePath("half");      // contents only: an interrupted install
    const QString whole = root.filePath("whole");
    const QString later = root.filePath("later");
    QDir().mkpath(empty);
    writeFile(half + "/" + HelpContentsPage);
    // Both folders are complete, so in the last case below only the order of the candidates can
    // decide between them.
    for (const QString& folder : {whole, later}) {
        writeFile(folder + "/" + HelpContentsPage);
        writeFile(folder + "/" + HelpSearchPage);
    }

    struct Case {
        const char* name;
        QStringList candidates;
        QString expected;
    };
    const Case cases[] = {
        {"no candidates", {}, {}},
        {"missing folder", {root.filePath("nowhere")}, {}},
        {"empty folder", {empty}, {}},
        {"one page only", {half}, {}},
        {"skips incomplete ones", {empty, half, whole}, whole},
        {"first complete wins", {whole, later}, whole},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findManualFolder(c.candidates), c.expected) << c.name;
}

TEST(HelpFiles, InstalledFolderComesBeforeTheSourceTree)
{
    QTemporaryDir prefix;
    const QStringList candidates = manualFolderCandidates(prefix.filePath("bin"));
    // Stops the test here, because calling first() on an empty list is undefined.
    ASSERT_FALSE(candidates.isEmpty());
    EXPECT_EQ(candidates.first(), QDir::cleanPath(prefix.filePath("share/panelry/manual")));

    // With an installed manual present, it is the one that answers.
    writeFile(candidates.first() + "/" + HelpContentsPage);
    writeFile(candidates.first() + "/" + HelpSearchPage);
    EXPECT_EQ(findManualFolder(candidates), candidates.first());
}

TEST(HelpFiles, PagesOfTheRunningProgramAreFoundAndDistinct)
{
    const QString contents = helpPagePath(HelpTopic::Contents);
    const QString search = helpPagePath(HelpTopic::Search);
    ASSERT_FALSE(contents.isEmpty()) << "no manual found from " << QCoreApplication::applicationDirPath().toStdString();
    EXPECT_TRUE(contents.endsWith(HelpContentsPage));
    EXPECT_TRUE(search.endsWith(HelpSearchPage));
    // absolutePath() drops the file name, so this compares folders: both pages must come from the
    // same manual.
    EXPECT_EQ(QFileInfo(contents).absolutePath(), QFileInfo(search).absolutePath());
    EXPECT_TRUE(helpPageUrl(HelpTopic::Search).isLocalFile());
    EXPECT_EQ(helpPageUrl(HelpTopic::Contents).toLocalFile(), contents);
}

// Every link of the manual must lead somewhere: to a page of the manual and, for
// "page#anchor", to an element with that id.
TEST(HelpFiles, EveryLinkOfTheManualResolves)
{
    const QString folder = findManualFolder(manualFolderCandidates({}));
    ASSERT_FALSE(folder.isEmpty());
    const QDir dir(folder);
    const QStringList pages = dir.entryList({"*.html"}, QDir::Files);
    // With no pages the loops below would check nothing and the test would still pass.
    ASSERT_GE(pages.size(), 2);

    QHash<QString, QSet<QString>> idsOf;
    // The backslash before the last quote keeps the bracket and quote from ending the raw string
    // early; the pattern itself still matches a plain quote.
    const QRegularExpression idPattern(R"(\bid="([^"]+)\")");
    for (const QString& page : pages) {
        const QString text = readText(dir.filePath(page));
        for (const auto& match : idPattern.globalMatch(text))
            idsOf[page].insert(match.captured(1));
    }

    const QRegularExpression linkPattern(R"(\b(?:href|src)="([^"]+)\")");
    for (const QString& page : pages) {
        const QString text = readText(dir.filePath(page));
        for (const auto& match : linkPattern.globalMatch(text)) {
            const QString link = match.captured(1);
            if (link.startsWith("http:") || link.startsWith("https:"))
                continue;
            // A bare "#top" has nothing before the '#', so it refers to the page it stands on.
            // "other.html#top" splits into "other.html" and "top", and a link without '#' leaves
            // the anchor empty.
            const QString target = link.section('#', 0, 0).isEmpty() ? page : link.section('#', 0, 0);
            const QString anchor = link.section('#', 1);
            EXPECT_TRUE(QFileInfo(dir.filePath(target)).isFile()) << page.toStdString() << ": " << link.toStdString();
            if (!anchor.isEmpty()) {
                // value() gives an empty set for a page without ids, so an anchor into it fails
                // here.
                EXPECT_TRUE(idsOf.value(target).contains(anchor)) << page.toStdString() << ": " << link.toStdString();
            }
        }
    }
}
