// SPDX-License-Identifier: GPL-3.0-or-later
// Moving in through the real window: File > Import From Another Program, the
// file dialog answered as the user would, the new catalogue opened afterwards
// with its covers shown; a refused file, a No to replacing, and a Cancel.
#include "importfixture.h"
#include "support/filebytes.h"
#include "tellicofiles.h"
#include "user/userdriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <sys/stat.h>

namespace panelry::test {
namespace {

// Drives the import command through the real window and checks both what the user is shown and
// what is left on disk. A test prepares the files, starts the window, queues answers for the
// dialogs to come, and then picks the command. The order matters: the dialogs open and are
// answered inside the menu call, so an answer queued afterwards comes too late. When the call
// returns, the recorded dialogs and messages and the bytes of the target file are compared with
// what was expected. ImportStart does without the fixture because it needs its own catalogue paths
// and environment.
class ImportFlow : public UserTest {
protected:
    void SetUp() override
    {
        // The window is not started here, so that a test can still lay out files first. This
        // single entry also shows which catalogue the window holds after an import.
        user.writeCatalog({ { "Already Here", "Pub", "" } });
        source = user.path(QStringLiteral("Old Program.tc"));
        // The import is never given this path; it is where the new catalogue is expected, with the
        // source's name and .pnl for .tc. A test that points source elsewhere can no longer use
        // target as it stands.
        target = user.path(QStringLiteral("Old Program.pnl"));
    }
    // Writes to whatever source names at the time, so a test that changes source must do so before
    // calling this.
    void writeSource(const QByteArray& entries, std::vector<ZipPart> pictures = {})
    {
        testfiles::writeBytes(source, tellicoFile(tellicoXml(entries), std::move(pictures)));
    }
    // Returns only when the import has ended and its messages are answered, so results can be
    // checked on the next line. Message answers are the caller's to queue beforehand.
    void importVia(UserDriver::Via via = UserDriver::Via::Mouse)
    {
        user.desktop().fileAnswers.push_back(source);
        user.chooseMenu(QStringLiteral("ImportForeign"), via);
    }

    QString source, target;
};

TEST_F(ImportFlow, ImportingATellicoFileMakesACatalogueThatOpensWithItsCovers)
{
    // One entry has a writer and a cover, the other has neither, which gives the message its two
    // different counts: 2 entries, 1 picture.
    writeSource(R"(
  <entry id="1"><title>Astérix le Gaulois</title><publisher>Dargaud</publisher>
   <writers><writer>Goscinny</writer></writers><cover>asterix.png</cover></entry>
  <entry id="2"><title>Blake et Mortimer</title><publisher>Le Lombard</publisher><pages>64</pages></entry>
)",
        { { "images/asterix.png", pictureBytes("PNG", Qt::darkGreen, { 40, 60 }) } });
    user.start();
    user.desktop().messageAnswers.push_back(button::No); // opened below, as later
    importVia();

    // The dialog offered the other programs' files, and the user was told where
    // the entries went.
    ASSERT_FALSE(user.desktop().fileDialogs.empty());
    EXPECT_EQ(user.desktop().fileDialogs.back().title, QStringLiteral("Select File to Import"));
    EXPECT_TRUE(user.desktop().fileDialogs.back().filter.startsWith(QStringLiteral("Collection files|*.tc;*.xml;*.gcs")))
        << user.desktop().fileDialogs.back().filter.toStdString();
    ASSERT_EQ(user.desktop().messages.size(), 1u);
    const MessageRequest& told = user.desktop().messages[0];
    EXPECT_EQ(told.icon, MessageIcon::Question);
    // Only the start of the text is compared, up to the covers folder; a failure prints the whole
    // message.
    EXPECT_TRUE(told.text.startsWith(QStringLiteral("2 entries of Old Program.tc are now in the new catalogue ")
        + target + QStringLiteral(". 1 cover picture was copied into ") + user.path(QStringLiteral("Old Program covers"))))
        << told.text.toStdString();
    // The window still shows the catalogue it had.
    EXPECT_EQ(user.rows(), QStringList { QStringLiteral("Already Here (Pub)") });

    user.desktop().fileAnswers.push_back(target);
    user.chooseMenu(QStringLiteral("FileOpen"));
    // The titles go through fromUtf8 because the accented letter takes more than one byte in the
    // source.
    EXPECT_EQ(user.rows(), QStringList({ QString::fromUtf8("Astérix le Gaulois (Dargaud)"),
                               QStringLiteral("Blake et Mortimer (Le Lombard)") }));
    user.clickRow(0);
    // The writer given in the XML is expected in the field named Engineer.
    EXPECT_EQ(user.field(QStringLiteral("Engineer")), QStringLiteral("Goscinny"));
    // PNG keeps colours exactly, so the centre of the plain green picture can be compared for
    // equality.
    EXPECT_EQ(shownCoverCentre(user), QColor(Qt::darkGreen));
    user.clickRow(1);
    // Also fails if the cover of the row clicked before stays on show.
    EXPECT_NE(shownCoverCentre(user), QColor(Qt::darkGreen)) << "the stand-in picture for an entry without a cover";
}

TEST(ImportStart, TheCataloguesFolderWhenItHoldsFilesToImportElseTheDesktopsDocuments)
{
    QTemporaryDir config;
    const QString documents = QDir(config.path()).filePath(QStringLiteral("MyDocuments"));
    QDir().mkpath(documents);
    // On XDG desktops Qt looks up the documents folder in user-dirs.dirs under XDG_CONFIG_HOME, so
    // this file decides the fallback, whatever the machine's own settings are.
    testfiles::writeBytes(QDir(config.path()).filePath(QStringLiteral("user-dirs.dirs")),
        "XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    // An unset variable reads as empty here and is put back as empty, which the XDG rules treat as
    // unset.
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The rows vary one thing at a time. An importable file beside the catalogue selects its
    // folder, even with the suffix in capitals; a picture or no file at all does not; and a hidden
    // folder is passed over although it holds a .tc file.
    const struct {
        const char* catalog;
        const char* besides; // a file next to it, or nothing
        bool inCatalogFolder;
    } cases[] = {
        { "shelf/comics.pnl", "shelf/old.TC", true },
        { "shelf/comics.pnl", "shelf/cover.png", false },
        { "shelf/comics.pnl", nullptr, false },
        { ".hidden/comics.pnl", ".hidden/old.tc", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalog);
        // A new driver for each row, so neither files nor recorded dialogs carry over from the row
        // before.
        UserDriver user;
        user.setCatalogPath(user.path(QString::fromLatin1(c.catalog)));
        // The rows put the catalogue in a subfolder, which has to exist before the catalogue is
        // written.
        QDir().mkpath(QFileInfo(user.catalogPath()).absolutePath());
        user.writeCatalog({ { "Already Here", "Pub", "" } });
        // The null row adds no file. The content "x" is no collection, yet the first row expects a
        // match: the name alone decides.
        if (c.besides)
            testfiles::writeBytes(user.path(QString::fromLatin1(c.besides)), "x");
        user.start();
        user.chooseMenu(QStringLiteral("ImportForeign")); // no answer queued: the user cancels
        ASSERT_FALSE(user.desktop().fileDialogs.empty());
        EXPECT_EQ(user.desktop().fileDialogs.back().startPath,
            c.inCatalogFolder ? QFileInfo(user.catalogPath()).absolutePath() : documents);
    }
    qputenv("XDG_CONFIG_HOME", previous);
}

TEST_F(ImportFlow, TheCommandIsReachedByKeysToo)
{
    writeSource("<entry id=\"1\"><title>By Keys</title></entry>");
    user.start();
    importVia(UserDriver::Via::Keys);
    ASSERT_EQ(user.desktop().messages.size(), 1u);
    EXPECT_EQ(user.desktop().messages[0].icon, MessageIcon::Question);
    // Reads the new catalogue straight from disk, so the check does not depend on the window
    // opening it.
    CatalogFile file;
    file.setName(target);
    ASSERT_TRUE(file.open(Access::ReadOnly).ok());
    EXPECT_EQ(file.records(), 2); // the placeholder and the entry
}

TEST_F(ImportFlow, ARefusedFileIsNamedWithTheReasonAndNothingIsMade)
{
    // The second argument is the collection type: 2 is refused, as the message below spells out.
    testfiles::writeBytes(source, tellicoFile(tellicoXml("<entry id=\"1\"><title>Dune</title></entry>", 2)));
    user.start();
    importVia();
    ASSERT_EQ(user.desktop().messages.size(), 1u);
    EXPECT_EQ(user.desktop().messages[0].text,
        source + QStringLiteral(" cannot be imported: it holds a book collection (Tellico collection type 2); Panelry "
                                "imports only comic book collections (type 6)."));
    EXPECT_EQ(user.desktop().messages[0].caption, QStringLiteral("Import From Another Program"));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(ImportFlow, APipeInPlaceOfTheFileIsRefusedWithoutWaitingForIt)
{
    source = user.path(QStringLiteral("pipe.gcs"));
    // Nothing ever opens the writing end. A plain blocking open for reading would wait for a
    // writer, and the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    user.start();
    importVia();
    ASSERT_EQ(user.desktop().messages.size(), 1u);
    EXPECT_EQ(user.desktop().messages[0].text,
        source + QStringLiteral(" cannot be imported: it is a named pipe (FIFO), not a file."));
    // The expected name follows the changed source, so target would be the wrong file to look for.
    EXPECT_FALSE(QFileInfo::exists(user.path(QStringLiteral("pipe.pnl"))));
}

TEST_F(ImportFlow, AFileOfAnUnknownKindIsNamedWithWhatIsRead)
{
    source = user.path(QStringLiteral("list.xls"));
    testfiles::writeBytes(source, "not ours");
    user.start();
    importVia();
    ASSERT_EQ(user.desktop().messages.size(), 1u);
    // Compares up to the first kind in the list, so kinds named after it can change without
    // breaking this test.
    EXPECT_TRUE(user.desktop().messages[0].text.startsWith(
        source + QStringLiteral(" cannot be imported: Panelry does not know its kind of file. It reads Tellico collection (.tc, .xml)")))
        << user.desktop().messages[0].text.toStdString();
}

TEST_F(ImportFlow, AnsweringNoToReplacingLeavesTheFileAsItWas)
{
    writeSource("<entry id=\"1\"><title>New</title></entry>");
    // These bytes are no catalogue, yet the question is still expected: a file being there is
    // enough to ask.
    testfiles::writeBytes(target, "the user's own file");
    user.start();
    user.desktop().messageAnswers.push_back(button::No);
    importVia();
    ASSERT_EQ(user.desktop().messages.size(), 1u);
    EXPECT_EQ(user.desktop().messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(user.desktop().messages[0].text,
        target + QStringLiteral(" already exists. Replace it with the entries of ") + source + QStringLiteral("?"));
    EXPECT_EQ(testfiles::contents(target), QByteArray("the user's own file"));
}

TEST_F(ImportFlow, AFileThatYieldsNoEntryReplacesNothingAndSaysSo)
{
    // A collection without entries, and one whose only element is no entry.
    for (const QByteArray& entries : { QByteArray(), QByteArray("<borrowers/>") }) {
        SCOPED_TRACE(entries.toStdString());
        writeSource(entries);
        // QFile::copy refuses to overwrite, so the target of the first round must go before the
        // second.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(user.catalogPath(), target));
        const QByteArray before = testfiles::contents(target);
        user.start();
        // With Yes given, the file survives only if it is not replaced until an entry has been
        // read.
        user.desktop().messageAnswers.push_back(button::Yes); // replace it
        importVia();
        ASSERT_NE(user.lastMessage(), nullptr);
        const QString told = user.lastMessage()->text;
        EXPECT_EQ(user.lastMessage()->icon, MessageIcon::Warning);
        EXPECT_TRUE(told.contains(QStringLiteral("no entry could be read from it"))) << told.toStdString();
        EXPECT_TRUE(told.contains(target + QStringLiteral(" is as it was before the import."))) << told.toStdString();
        EXPECT_EQ(testfiles::contents(target), before);
        // The next round prepares its files and starts the window again with the same driver.
        user.close();
    }
}

TEST_F(ImportFlow, TheOpenCatalogueIsNeverReplaced)
{
    // The source below takes the open catalogue's base name. The two paths meet only if that
    // catalogue ends in .pnl, as imported ones do.
    ASSERT_EQ(QFileInfo(user.catalogPath()).suffix(), QStringLiteral("pnl"));
    source = user.path(QFileInfo(user.catalogPath()).completeBaseName() + QStringLiteral(".tc"));
    writeSource("<entry id=\"1\"><title>New</title></entry>");
    user.start();
    importVia();
    // A single message means the refusal came at once, with no question about replacing before it.
    ASSERT_EQ(user.desktop().messages.size(), 1u);
    EXPECT_TRUE(user.desktop().messages[0].text.contains(QStringLiteral("is the catalogue open in Panelry")))
        << user.desktop().messages[0].text.toStdString();
    EXPECT_EQ(user.liveTitles(), QStringList { QStringLiteral("Already Here") });
}

TEST_F(ImportFlow, CancelLeavesTheCatalogueBeingReplacedAndNoCovers)
{
    QByteArray entries;
    // Enough entries to keep the import running until the timer can press Cancel; they all share
    // one picture.
    for (int n = 1; n <= 40000; ++n)
        entries += "<entry id=\"" + QByteArray::number(n) + "\"><title>Comic " + QByteArray::number(n)
            + "</title><cover>c.png</cover></entry>\n";
    writeSource(entries, { { "images/c.png", pictureBytes("PNG") } });
    writeOldCatalogue(target);
    const QByteArray before = testfiles::contents(target);
    // Taken once source and target exist, so that any difference later is something the import
    // left behind.
    const QStringList beside = QDir(user.path({})).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    user.start();

    bool stopped = false;
    QTimer watch;
    watch.setInterval(5);
    // Runs while importVia is still in its call, whenever the import lets events through.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (stopped || w->objectName() != QLatin1String("ImportProgress") || !w->isVisible())
                continue;
            const auto* count = w->findChild<QLabel*>(QStringLiteral("Count"));
            // Waits until 500 entries are counted, so that the cancel falls in the middle of the
            // work. Text that is no number reads as 0 and means keep waiting.
            if (!count || count->text().toInt() < 500)
                continue;
            // Set before the click, which may let the timer fire again; the flag keeps it to one
            // click.
            stopped = true;
            UserDriver::clickWidget(w->findChild<QPushButton*>(QStringLiteral("Cancel")));
        }
    });
    watch.start();
    user.desktop().messageAnswers.push_back(button::Yes); // replace it
    importVia();
    watch.stop();
    // Without this, an import that finished too early would be judged as a cancelled one.
    ASSERT_TRUE(stopped) << "the import ended before the user could stop it";
    EXPECT_EQ(testfiles::contents(target), before);
    EXPECT_EQ(QDir(user.path({})).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beside);
    ASSERT_EQ(user.desktop().messages.size(), 1u) << "the question, and nothing after the cancel";
}

// The XML is read as the entries are written, not surveyed whole first: the
// progress shows as soon as the file is chosen, and the window keeps answering
// until the import ends. The bounds are wide, for slow and sanitized builds;
// the benchmark measures the real figures.
TEST_F(ImportFlow, TheProgressShowsAtOnceAndTheWindowKeepsAnswering)
{
    QByteArray entries;
    // The comments alone come to 40000 x 400 = 16,000,000 bytes, so reading everything before
    // showing progress would take noticeable time.
    for (int n = 1; n <= 40000; ++n)
        entries += "<entry id=\"" + QByteArray::number(n) + "\"><title>Comic " + QByteArray::number(n)
            + "</title><comments>" + QByteArray(400, 'x') + "</comments></entry>\n";
    writeSource(entries);
    user.start();

    QElapsedTimer clock;
    // -1 stands for not seen yet; 0 would be a valid time.
    qint64 shownAt = -1, lastTick = -1, longestGap = 0;
    int counted = 0;
    QTimer watch;
    watch.setInterval(5);
    // The timer fires only when events are handled, so a late tick measures how long the window
    // was busy. Ticks at 40, 45 and 300 ms give shownAt 40 and gaps of 5 and 255, so longestGap is
    // 255.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("ImportProgress") || !w->isVisible())
                continue;
            if (shownAt < 0)
                shownAt = now;
            else
                longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
            if (const auto* count = w->findChild<QLabel*>(QStringLiteral("Count")))
                counted = std::max(counted, count->text().toInt());
        }
    });
    watch.start();
    user.desktop().messageAnswers.push_back(button::No); // not opened now
    // Queued by hand instead of through importVia, so that the clock starts right before the menu
    // is used.
    user.desktop().fileAnswers.push_back(source);
    clock.start();
    user.chooseMenu(QStringLiteral("ImportForeign"));
    watch.stop();
    // Must come first: a shownAt of -1 would pass the upper bound below.
    ASSERT_GE(shownAt, 0) << "no progress was shown";
    EXPECT_LT(shownAt, 1000) << "ms before the progress showed";
    EXPECT_LT(longestGap, 1000) << "ms the window did not answer";
    EXPECT_GT(counted, 0) << "the count never moved";
    ASSERT_EQ(user.desktop().messages.size(), 1u);
    EXPECT_TRUE(user.desktop().messages[0].text.startsWith(QStringLiteral("40000 entries of Old Program.tc")))
        << user.desktop().messages[0].text.toStdString();
}

} // namespace
} // namespace panelry::test
