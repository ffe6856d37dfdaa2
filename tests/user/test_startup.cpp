// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the program without a remembered catalogue: what it opens, what it
// makes, and what it tells the user. Each start is the program's own start.
#include "startupfixture.h"

#include "support/filebytes.h"

#include <QDir>
#include <QRegularExpression>

using namespace panelry;
using namespace panelry::test;

namespace {

// How a start can come to have no remembered catalogue.
struct NoStoredPath {
    const char* what;
    std::function<void(App&, const QString& folder)> prepare;
};

const NoStoredPath NoStoredPathCases[] = {
    { "no settings file", [](App&, const QString&) {} },
    { "a settings file without the path",
        [](App& app, const QString&) {
            ASSERT_TRUE(writeSetting(app.settingsPath, QStringLiteral("field1"), QStringLiteral("f1"),
                QStringLiteral("Album"))
                            .ok());
        } },
    // A file where the settings folder should be: nothing can be written there
    // (also for root, whom permissions would not stop).
    { "a settings folder that cannot be written",
        [](App& app, const QString& folder) {
            testfiles::writeBytes(QDir(folder).filePath(QStringLiteral("blocked")), "not a folder");
            app.settingsPath = QDir(folder).filePath(QStringLiteral("blocked/Panelry.ini"));
        } },
};

class StartUp : public StartUpTest { };

} // namespace

TEST_F(StartUp, AnExistingNewfileIsOpenedNeverReplaced)
{
    for (const NoStoredPath& c : NoStoredPathCases) {
        SCOPED_TRACE(c.what);
        const QString newfile = path(QStringLiteral("Newfile.pnl"));
        writeCatalog(newfile, { { "Kept One", "Lantern", "" }, { "Kept Two", "Lantern", "" } });
        const QByteArray before = testfiles::contents(newfile);
        c.prepare(app, folder.path());

        notices.titles.clear();
        startProgram();
        EXPECT_EQ(notices.titles, QStringList {}) << "no new file, no notice";
        EXPECT_EQ(shownLines(), (QStringList { "Kept One (Lantern)", "Kept Two (Lantern)" }));
        EXPECT_EQ(total(), "2");
        window->finish();
        window.reset();
        EXPECT_EQ(testfiles::contents(newfile), before) << "the file was rewritten";
        QFile::remove(newfile);
        app.settingsPath = path(QStringLiteral("config/Panelry.ini"));
        QFile::remove(app.settingsPath);
    }
}

TEST_F(StartUp, AFirstStartMakesNewfileAndItsNoticeNamesTheFileMade)
{
    QStringList noticed;
    answerNotice = [&noticed](QDialog& notice) {
        noticed = labelTexts(notice);
        UserDriver::clickButton(notice, QStringLiteral("OK"));
    };
    startProgram();
    EXPECT_EQ(notices.titles, QStringList { "New File Opened" });
    EXPECT_EQ(window->state().catalogPath, "Newfile.pnl");
    EXPECT_EQ(shownLines(), QStringList {});
    EXPECT_EQ(readCatalog(path("Newfile.pnl")).size(), 1u); // the placeholder alone
    EXPECT_EQ(stored(), absolute(path("Newfile.pnl")));

    // The name in quotes is a file that exists, spelt as it is on disk.
    const QStringList quoted = noticed.filter(QRegularExpression(QStringLiteral("^'.*'")));
    ASSERT_EQ(quoted.size(), 1) << noticed.join(QLatin1Char('|')).toStdString();
    const QString named = quoted.first().section(QLatin1Char('\''), 1, 1);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).contains(named)) << named.toStdString();
}

TEST_F(StartUp, TheExampleInTheWorkingFolderComesBeforeNewfile)
{
    writeCatalog(path("Example.pnl"), { { "From The Example", "", "" } });
    writeCatalog(path("Newfile.pnl"), { { "From Newfile", "", "" } });
    startProgram();
    EXPECT_EQ(shownLines(), QStringList { "From The Example ()" });
    EXPECT_EQ(stored(), absolute(path("Example.pnl")));
}
