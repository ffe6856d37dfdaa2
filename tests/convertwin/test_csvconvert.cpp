// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/app.h"
#include "convertwin/commands.h"
#include "exchange/csvconvert.h"
#include "convertwin/progresswindow.h"
#include "support/filebytes.h"
#include "support/scripteddesktop.h"
#include "support/scanbound.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

using namespace panelry;
using panelry::test::ScanBound;
using panelry::test::ScriptedDesktop;

namespace {

// Looks at the progress window each time the export beeps for a record.
class WatchingDesktop : public ScriptedDesktop {
public:
    // The base class still counts the beep. Title and counter are taken at that moment, so the
    // lists show what a user would see while the export is running, one entry per beep.
    void beep() override
    {
        ScriptedDesktop::beep();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("ToCsvProgress") && w->isVisible()) {
                titles.push_back(w->windowTitle());
                if (auto* count = w->findChild<QLabel*>(QStringLiteral("Count")))
                    counts.push_back(count->text().trimmed());
            }
        }
    }
    QStringList titles, counts;
};

// Compares only the end of the object name, so it is not tied to the export's window as beep() is.
bool progressWindowShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().endsWith(QLatin1String("CsvProgress")) && w->isVisible())
            return true;
    return false;
}

// Makes a catalogue with one record per title, in the given order. The ASSERT macros need a void
// function and leave only this helper, so after a failure here the calling test still runs on.
void writeCatalog(const QString& path, const QStringList& titles)
{
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(file.open());
    for (const QString& title : titles) {
        file.buffer().clear();
        file.buffer().setText(cf::Title, title);
        ASSERT_TRUE(file.add());
    }
    file.close();
}

// Reads the titles back in file order. A catalogue that cannot be opened gives a marker instead of
// an empty list, so it cannot be mistaken for one without records.
QStringList titlesOf(const QString& path)
{
    CatalogFile file;
    file.setName(path);
    QStringList titles;
    if (!file.open(Access::ReadOnly) || !file.setToStart())
        return { QStringLiteral("<cannot open>") };
    // The loop also ends when the bound, made from the record count, says so, and not only when
    // next() fails.
    ScanBound bound("titlesOf", file.records());
    while (file.next() && bound.more())
        titles << file.buffer().text(cf::Title);
    return titles;
}

using testfiles::contents;

using testfiles::writeBytes;

class CsvConvert : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Queues the answer for one file dialog; a test calls it once before each conversion.
    void choose(const QString& file) { desktop.fileAnswers.push_back(file); }

    QTemporaryDir dir;
    // Must be declared before `app`, which is constructed with a reference to it; members are
    // built in this order and destroyed in reverse.
    WatchingDesktop desktop;
    App app { desktop };
};

} // namespace

// With no answer queued, both file dialogs come back cancelled.
TEST_F(CsvConvert, CancelledDialogsDoNothing)
{
    app.csvSourceName = path("before.pnl");
    ToCSV(app);
    FromCSV(app);
    ASSERT_EQ(desktop.fileDialogs.size(), 2u);
    EXPECT_EQ(desktop.fileDialogs[0].title, QStringLiteral("Select File to Convert to .CSV"));
    EXPECT_EQ(desktop.fileDialogs[0].filter, QStringLiteral("Panelry|*.PNL|ALL|*.*"));
    EXPECT_EQ(desktop.fileDialogs[1].title, QStringLiteral("Select File to Convert from .CSV"));
    EXPECT_EQ(desktop.fileDialogs[1].filter, QStringLiteral("Comma-Delimited|*.CSV|ALL|*.*"));
    // The import dialog starts from the remembered name, and the check further down shows that
    // cancelling leaves that name alone.
    EXPECT_EQ(desktop.fileDialogs[1].startPath, path("before.pnl"));
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(app.csvSourceName, path("before.pnl"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(CsvConvert, ExportBeepsAndCountsEveryRecordAndReplacesTheOldFile)
{
    // Three records, the first with an empty title: hence three beeps, three line ends and a file
    // that starts with an empty quoted field.
    writeCatalog(path("list.pnl"), { QString(), QStringLiteral("One"), QStringLiteral("Two") });
    writeBytes(path("list.CSV"), "old export\r\n");
    choose(path("list.pnl"));
    ToCSV(app);

    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(desktop.beeps, 3);
    EXPECT_EQ(desktop.titles, QStringList(3, QStringLiteral("Converting File")));
    // The beep comes before the record is written, so the counter still shows the one before.
    EXPECT_EQ(desktop.counts, (QStringList { "0", "1", "2" }));
    EXPECT_FALSE(progressWindowShown());
    EXPECT_EQ(app.csvSourceName, path("list.pnl"));
    const QByteArray csv = contents(path("list.CSV"));
    // One line end per record, so there is no heading line.
    EXPECT_EQ(csv.count("\r\n"), 3);
    EXPECT_TRUE(csv.startsWith("\"\","));
    EXPECT_FALSE(csv.contains("old export"));
}

TEST_F(CsvConvert, ExportsTheCatalogueOpenInTheMainWindow)
{
    // The app has this catalogue open while it is exported, so the conversion must get along with
    // the app's own hold on the file and leave it open.
    writeCatalog(path("open.pnl"), { QString(), QStringLiteral("Shown") });
    app.catalog.setName(path("open.pnl"));
    ASSERT_TRUE(app.catalog.open());
    choose(path("open.pnl"));
    ToCSV(app);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(contents(path("open.CSV")).contains("\"Shown\""));
    EXPECT_TRUE(app.catalog.isOpen());
    app.catalog.close();
}

TEST_F(CsvConvert, ImportProposesTheLastFileOfEitherConversion)
{
    writeCatalog(path("shelf.one.pnl"), { QString(), QStringLiteral("A"), QStringLiteral("B") });
    choose(path("shelf.one.pnl"));
    ToCSV(app);
    // The name is cut at its first dot, so "shelf.one.pnl" becomes "shelf.CSV" and not
    // "shelf.one.CSV".
    ASSERT_TRUE(QFile::exists(path("shelf.CSV")));

    choose(path("shelf.CSV"));
    FromCSV(app);
    ASSERT_EQ(desktop.fileDialogs.size(), 2u);
    // The proposal comes from the export before it, because both directions remember their file in
    // csvSourceName.
    EXPECT_EQ(desktop.fileDialogs[1].startPath, path("shelf.one.pnl"));
    EXPECT_TRUE(desktop.messages.empty());
    // The record with the empty title survives the round trip as well.
    EXPECT_EQ(titlesOf(path("shelf.PNL")), (QStringList { "", "A", "B" }));
    EXPECT_FALSE(progressWindowShown());
    EXPECT_EQ(app.csvSourceName, path("shelf.CSV"));
}

TEST_F(CsvConvert, ImportAppendsTheExtensionToANameWithoutOne)
{
    // Each line has a single field, so this also shows that lines with fewer fields than a
    // catalogue record are accepted.
    writeBytes(path("list"), "\"\"\r\n\"Only\"\r\n");
    choose(path("list"));
    FromCSV(app);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(titlesOf(path("list.PNL")), (QStringList { "", "Only" }));
}

TEST_F(CsvConvert, ImportAsksBeforeReplacingAnExistingCatalogue)
{
    writeCatalog(path("kept.PNL"), { QString(), QStringLiteral("Precious") });
    writeBytes(path("kept.CSV"), "\"\"\r\n\"New\"\r\n");

    // No comes first, so that the old catalogue is still there to be replaced in the second round.
    // The other way round, "Precious" would be gone before No was tried.
    for (const int answer : { button::No, button::Yes }) {
        // Messages pile up in the desktop, so they are cleared for the count of one to hold in
        // each round.
        desktop.messages.clear();
        desktop.messageAnswers.push_back(answer);
        choose(path("kept.CSV"));
        FromCSV(app);
        ASSERT_EQ(desktop.messages.size(), 1u);
        const MessageRequest& question = desktop.messages[0];
        EXPECT_EQ(question.icon, MessageIcon::Question);
        EXPECT_EQ(question.buttons, button::Yes | button::No);
        // Pressing Enter without reading must not replace the catalogue.
        EXPECT_EQ(question.defaultButton, button::No);
        EXPECT_TRUE(question.text.contains(path("kept.PNL"))) << question.text.toStdString();
        const QStringList expected = answer == button::No ? QStringList { "", "Precious" } : QStringList { "", "New" };
        EXPECT_EQ(titlesOf(path("kept.PNL")), expected);
    }
}

TEST_F(CsvConvert, ImportNeverReplacesTheOpenCatalogue)
{
    writeCatalog(path("open.PNL"), { QString(), QStringLiteral("Being edited") });
    writeBytes(path("open.CSV"), "\"\"\r\n\"Intruder\"\r\n");
    app.catalog.setName(path("open.PNL"));
    ASSERT_TRUE(app.catalog.open());
    desktop.messageAnswers.push_back(button::Yes); // would be taken for a question
    choose(path("open.CSV"));
    FromCSV(app);
    ASSERT_EQ(desktop.messages.size(), 1u);
    // Only an Ok button: the user is told, not asked, so the queued Yes has nothing to agree to.
    EXPECT_EQ(desktop.messages[0].buttons, button::Ok);
    EXPECT_TRUE(desktop.messages[0].text.contains(QStringLiteral("open in Panelry")));
    // Closed first, so that titlesOf() reads the file without the app holding it.
    app.catalog.close();
    EXPECT_EQ(titlesOf(path("open.PNL")), (QStringList { "", "Being edited" }));
}

TEST_F(CsvConvert, ImportNeverReplacesACatalogueAnotherProgramHasOpen)
{
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty())
        GTEST_SKIP() << "flock(1) is not installed";
    writeCatalog(path("held.PNL"), { QString(), QStringLiteral("Elsewhere") });
    writeBytes(path("held.CSV"), "\"\"\r\n\"Intruder\"\r\n");
    // Another process holds the same kind of lock as an open catalogue.
    QProcess holder;
    // flock runs the command only after it has the lock, so the word "locked" on its output is the
    // sign that the file is held. The sleep keeps it held during the import.
    holder.start(flock,
        { QStringLiteral("-x"), path("held.PNL"), QStringLiteral("-c"), QStringLiteral("echo locked; sleep 30") });
    // Without this wait the import could run before the lock exists and replace the catalogue.
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    // Were the import to ask about replacing, this Yes would let it go ahead and the last check
    // would fail.
    desktop.messageAnswers.push_back(button::Yes);
    choose(path("held.CSV"));
    FromCSV(app);
    holder.kill();
    holder.waitForFinished();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages[0].text.contains(QStringLiteral("another program")));
    EXPECT_EQ(titlesOf(path("held.PNL")), (QStringList { "", "Elsewhere" }));
}

TEST_F(CsvConvert, AConversionNeverWritesOverItsOwnSource)
{
    // With the extension rule, a catalogue named *.CSV would be exported onto itself,
    // and a comma-delimited file named *.PNL imported onto itself.
    writeCatalog(path("odd.CSV"), { QString(), QStringLiteral("Keep me") });
    // The source is a real catalogue despite its extension, so the conversion has to be stopped by
    // the name clash and not by unreadable content.
    choose(path("odd.CSV"));
    ToCSV(app);
    writeBytes(path("odd.PNL"), "\"\"\r\n\"Keep me too\"\r\n");
    choose(path("odd.PNL"));
    FromCSV(app);
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_TRUE(desktop.messages[0].text.contains(QStringLiteral("written over")));
    EXPECT_TRUE(desktop.messages[1].text.contains(QStringLiteral("written over")));
    EXPECT_EQ(titlesOf(path("odd.CSV")), (QStringList { "", "Keep me" }));
    // Compared as bytes, because this file is comma-delimited text and titlesOf() could not open
    // it.
    EXPECT_EQ(contents(path("odd.PNL")), QByteArray("\"\"\r\n\"Keep me too\"\r\n"));
}

TEST_F(CsvConvert, FailuresShowErrorAndTheRuntimeText)
{
    // Exists but is no catalogue, which must give a different message from a file that is missing.
    writeBytes(path("notes.pnl"), "plain notes\n");
    const struct {
        // Both conversions have the same signature, so one table can drive them.
        void (*procedure)(App&);
        const char* chosen;
        const char* text;
    } cases[] = {
        { ToCSV, "gone.pnl", "Error: File Not Found" },
        { ToCSV, "notes.pnl", "Error: Invalid Record Declaration" },
        { FromCSV, "gone.CSV", "Error: File Not Found" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        desktop.messages.clear();
        choose(path(c.chosen));
        c.procedure(app);
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(desktop.messages[0].caption, QString());
        EXPECT_EQ(desktop.messages[0].buttons, button::Ok);
        EXPECT_FALSE(progressWindowShown());
    }
    // A failed conversion must not leave an empty target file behind.
    EXPECT_FALSE(QFile::exists(path("gone.CSV")));
    EXPECT_FALSE(QFile::exists(path("gone.PNL")));
}

TEST(ProgressWindowTest, ASevenDigitCountFitsItsField)
{
    ScriptedDesktop desktop;
    for (const WindowDef* def : { &toCsvProgressWindow(), &fromCsvProgressWindow() }) {
        ProgressWindow progress(desktop, *def, ProgressWindow::Sound::None);
        progress.started();
        // One million is the smallest number with seven digits.
        progress.converted(1000000);
        auto* count = progress.dialog().findChild<QLabel*>(QStringLiteral("Count"));
        // ASSERT and not EXPECT, because the lines below use the pointer.
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->text(), QStringLiteral("1000000"));
        // The size hint is the width the text needs; if it were larger than the label, digits
        // would be cut off.
        EXPECT_LE(count->sizeHint().width(), count->width()) << def->title.toStdString();
        EXPECT_EQ(progress.dialog().windowTitle(), def->title);
    }
    // Both windows were made with Sound::None, so counting a record must stay silent.
    EXPECT_EQ(desktop.beeps, 0);
}
