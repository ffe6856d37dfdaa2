// SPDX-License-Identifier: GPL-3.0-or-later
// Moving out through the real window: File > Export To Another Program, the
// file dialog answered as the user would, and the written file read back.
#include "exportfixture.h"
#include "importers/zipreader.h"
#include "samplecatalogue.h"
#include "user/userdriver.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace panelry::test {
namespace {

// Exports through the main window and then checks the message shown, the files on disk and, after
// a finished export, what the importers read back. SetUp writes the sample catalogue before any
// window exists, so each test starts the window itself, after any change of the catalogue's path.
// exportTo queues the answer to the file dialog before it chooses the menu entry, because the
// answer must be waiting when the command asks for it. For the cancel test there are also a writer
// of a long catalogue and a lookup of the progress window, which a timer uses while the export is
// still running.
class ExportFlow : public UserTest {
protected:
    void SetUp() override
    {
        user.setCatalogPath(writeSampleCatalogue(QDir(user.path(QString()))));
    }
    void exportTo(const QString& name)
    {
        user.desktop().fileAnswers.push_back(user.path(name));
        user.chooseMenu(QStringLiteral("ExportForeign"));
    }
};

TEST_F(ExportFlow, ExportingWritesATellicoFileWithTheEntryJustTyped)
{
    user.start();
    // The list shows an entry as its title followed by parentheses, which are empty here. indexOf
    // compares the whole row text, so leaving them out would give -1 instead of a row.
    user.clickRow(user.rows().indexOf(QStringLiteral("Title alone ()")));
    // Nothing asks for a save between the typing and the export, so this text can reach the file
    // only if the command stores the pending edit first.
    user.typeInto(QStringLiteral("Artist"), QStringLiteral("Typed Press"));
    exportTo(QString::fromUtf8("Zoë.tc"));

    // back() on an empty list is undefined, so the test ends here if the command never asked for a
    // file.
    ASSERT_FALSE(user.desktop().fileDialogs.empty());
    const FileDialogRequest& asked = user.desktop().fileDialogs.back();
    EXPECT_EQ(asked.title, QStringLiteral("Export To Another Program"));
    EXPECT_EQ(asked.filter, QStringLiteral("Tellico collection|*.tc|GCstar collection|*.gcs"));
    // The proposed name is the catalogue's own with the extension changed, in the same folder:
    // Zoë.pnl gives Zoë.tc.
    EXPECT_EQ(asked.startPath, user.path(QString::fromUtf8("Zoë.tc")));
    ASSERT_NE(user.lastMessage(), nullptr);
    EXPECT_EQ(user.lastMessage()->icon, MessageIcon::Information);
    // The sample has six records, one of them marked Deleted, which leaves 5. Four entries name a
    // cover, but two of them share asterix.png, so 3 pictures are written.
    EXPECT_EQ(user.lastMessage()->text,
        QStringLiteral("5 entries were written to %1, a Tellico collection. 3 cover pictures are in it.")
            .arg(user.path(QString::fromUtf8("Zoë.tc"))));

    // The file is a zip that Tellico reads: its XML and covers, and the entries
    // as the window showed them, the one just typed included.
    ZipArchive zip;
    ASSERT_TRUE(zip.open(user.path(QString::fromUtf8("Zoë.tc"))).ok());
    EXPECT_NE(zip.find(QStringLiteral("tellico.xml")), nullptr);
    ImportSummary back;
    ASSERT_TRUE(importInto<TellicoReader>(user.path(QString::fromUtf8("Zoë.tc")), user.path(QStringLiteral("back.pnl")), back).ok());
    EXPECT_EQ(back.covers, 3);
    QStringList titles;
    for (const Record& r : liveEntries(user.path(QStringLiteral("back.pnl"))))
        titles << r.text(cf::Title) + QStringLiteral(" / ") + r.text(cf::Artist);
    // Order matters as well as content. "Title alone" stood before the icon entry in the sample;
    // saving the edit adds a new record at the end, and liveEntries shows only records that are
    // not marked Deleted, in physical order.
    EXPECT_EQ(titles,
        QStringList({ QString::fromUtf8("Astérix chez les Bretons / Dargaud"), QString::fromUtf8("Дракон: книга 1 / 集英社"),
            QStringLiteral("Same cover, other entry / "), QStringLiteral("An icon for a cover / "),
            QStringLiteral("Title alone / Typed Press") }))
        << "the typed entry is saved as a new version, after the others";
    // The window goes on with the catalogue it had.
    EXPECT_EQ(user.field(QStringLiteral("Artist")), QStringLiteral("Typed Press"));
}

TEST_F(ExportFlow, AGcstarFileIsWrittenWithItsCoversBeside)
{
    user.start();
    exportTo(QStringLiteral("comics.gcs"));
    ASSERT_NE(user.lastMessage(), nullptr);
    EXPECT_EQ(user.lastMessage()->text,
        QStringLiteral("5 entries were written to %1, a GCstar collection. 3 cover pictures were copied into %2; keep "
                       "that folder beside the file.")
            .arg(user.path(QStringLiteral("comics.gcs")), user.path(QStringLiteral("comics covers"))));
    // The import goes into a catalogue of its own, so it reads only what the collection file and
    // its cover folder hold.
    ImportSummary back;
    ASSERT_TRUE(importInto<GcstarReader>(user.path(QStringLiteral("comics.gcs")), user.path(QStringLiteral("back.pnl")), back).ok());
    EXPECT_EQ(liveEntries(user.path(QStringLiteral("back.pnl"))).size(), 5u);
    EXPECT_EQ(back.covers, 3);
}

TEST_F(ExportFlow, ANameWithoutAKnownExtensionIsRefusedWithWhatToDo)
{
    user.start();
    // These are three ways to miss .tc and .gcs: no extension, a foreign one, and the catalogue's
    // own. The message must repeat the full path the user chose in each case.
    for (const char* name : { "comics", "comics.xml", "comics.pnl" }) {
        SCOPED_TRACE(name);
        exportTo(QString::fromLatin1(name));
        ASSERT_NE(user.lastMessage(), nullptr);
        EXPECT_EQ(user.lastMessage()->icon, MessageIcon::Warning);
        EXPECT_EQ(user.lastMessage()->text,
            QStringLiteral("%1 was not written: Panelry writes a Tellico collection (a name ending in .tc) or a GCstar "
                           "collection (.gcs). Give the file one of these extensions and export again.")
                .arg(user.path(QString::fromLatin1(name))));
        EXPECT_FALSE(QFileInfo::exists(user.path(QString::fromLatin1(name)))
            && QString::fromLatin1(name) != QLatin1String("comics.pnl"));
    }
    EXPECT_EQ(liveEntries(user.catalogPath()).size(), 5u) << "the catalogue is as it was";
}

TEST_F(ExportFlow, WhatCannotBeReplacedIsLeftAsItIs)
{
    // A folder under the chosen name, and the open catalogue itself under a
    // name a Tellico file would have.
    ASSERT_TRUE(QDir(user.path(QString())).mkdir(QStringLiteral("folder.tc")));
    // The copy is a real catalogue under a name the export accepts, so the check of the extension
    // lets it pass and only a comparison with the open catalogue can refuse it.
    ASSERT_TRUE(QFile::copy(user.catalogPath(), user.path(QStringLiteral("mine.tc"))));
    user.setCatalogPath(user.path(QStringLiteral("mine.tc")));
    user.start();
    // Five rows prove that the window opened mine.tc. Without that, the refusal further down would
    // not be about the open catalogue.
    ASSERT_EQ(user.rows().size(), 5);

    exportTo(QStringLiteral("folder.tc"));
    ASSERT_NE(user.lastMessage(), nullptr);
    // Only the start of the message is compared; the reason after the colon is left open.
    EXPECT_TRUE(user.lastMessage()->text.startsWith(
        user.path(QStringLiteral("folder.tc")) + QStringLiteral(" cannot be replaced by the export: ")))
        << user.lastMessage()->text.toStdString();
    EXPECT_TRUE(QFileInfo(user.path(QStringLiteral("folder.tc"))).isDir());

    exportTo(QStringLiteral("mine.tc"));
    EXPECT_EQ(user.lastMessage()->text,
        QStringLiteral("%1 is the catalogue open in Panelry and cannot be replaced by the export. Give the file "
                       "another name and export again.")
            .arg(user.path(QStringLiteral("mine.tc"))));
    // The entries are read from the disk again, so a catalogue that was emptied or overwritten
    // before the refusal would show here.
    EXPECT_EQ(liveEntries(user.path(QStringLiteral("mine.tc"))).size(), 5u);
}

TEST_F(ExportFlow, CancellingTheFileDialogWritesNothing)
{
    user.start();
    // The listing is taken after the start, so files the window makes while opening are in both
    // lists and only the export can make them differ.
    const QStringList before = QDir(user.path(QString())).entryList(QDir::Files);
    // An empty optional in the queue stands for a dialog closed without a name.
    user.desktop().fileAnswers.push_back(std::nullopt);
    user.chooseMenu(QStringLiteral("ExportForeign"));
    EXPECT_EQ(user.lastMessage(), nullptr);
    EXPECT_EQ(QDir(user.path(QString())).entryList(QDir::Files), before);
}

// A catalogue long enough to be stopped: written in one stream, keys at the end.
void writeLongCatalogue(const QString& path, int entries)
{
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    ASSERT_TRUE(file.stream().ok());
    // The first record is the blank placeholder, as in writeCatalogue. It is no entry, so the file
    // ends up with one record more than `entries`.
    file.buffer().clear();
    ASSERT_TRUE(file.append().ok());
    for (int n = 1; n <= entries; ++n) {
        Record& r = file.buffer();
        // The buffer is reused for every record, so it is cleared before the next comic is filled
        // in.
        r.clear();
        r.setText(cf::Title, QStringLiteral("Comic %1").arg(n));
        r.setText(cf::Artist, QStringLiteral("Some Publisher"));
        // The sentence has 31 characters with its final space, so each entry carries 620. Over
        // 40000 entries that is about 25 million characters, which gives the export enough work to
        // be caught halfway.
        r.setText(cf::Contents, QStringLiteral("A history text of some length. ").repeated(20));
        BuildKeys(r);
        ASSERT_TRUE(file.append().ok());
    }
    // The keys of the file are built once all records are in; this has to come after the last
    // append and before the file is closed.
    ASSERT_TRUE(file.buildKeys().ok());
    ASSERT_TRUE(file.flush().ok());
    file.close();
}

// Finds the progress window by its object name, or returns null. Hidden windows are passed over,
// so one that is closed but not yet destroyed counts as gone, which the check after the cancel
// relies on.
QWidget* exportWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ExportProgress") && w->isVisible())
            return w;
    return nullptr;
}

TEST_F(ExportFlow, ClickingCancelStopsALongExportAndLeavesTheFileThatWasThere)
{
    constexpr int Entries = 40000;
    user.setCatalogPath(user.path(QStringLiteral("Long.pnl")));
    writeLongCatalogue(user.catalogPath(), Entries);
    const QString target = user.path(QStringLiteral("Long.gcs"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // These bytes are no collection at all, so any write to the target, even a partial one,
    // changes what is read back at the end.
    old.write("the collection GCstar wrote");
    old.close();
    user.start();
    // Taken with the old target in place and the window open. Folders are listed too, so a cover
    // folder left by the stopped export would show.
    const QStringList beside = QDir(user.path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QString counted, whole;
    bool stopped = false;
    QTimer watch;
    watch.setInterval(5);
    // exportTo returns only when the export is over, so the click has to come from this timer,
    // which fires while the export lets events through.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* window = exportWindow();
        if (!window || stopped)
            return;
        const auto* count = window->findChild<QLabel*>(QStringLiteral("Count"));
        // Waits until 2000 of the 40000 entries are counted, so the cancel meets an export well
        // under way. A label without a number converts to 0 and the timer simply tries again.
        if (!count || count->text().toInt() < 2000)
            return;
        // Both labels are copied before the click, since the window and its children may be gone
        // afterwards.
        counted = count->text();
        whole = window->findChild<QLabel*>(QStringLiteral("Total"))->text();
        // Set before the click, because the click may process events and let the timer fire again;
        // the flag then keeps a second click from being sent.
        stopped = true;
        UserDriver::clickWidget(window->findChild<QPushButton*>(QStringLiteral("Cancel")));
    });
    watch.start();
    exportTo(QStringLiteral("Long.gcs"));
    watch.stop();
    // If the export had finished first, the checks below would fail for a reason that has nothing
    // to do with cancelling.
    ASSERT_TRUE(stopped) << "the export ended before the user could stop it";
    EXPECT_EQ(whole, QStringLiteral("of %1").arg(Entries)) << "the window counts entries of a known whole";
    EXPECT_EQ(exportWindow(), nullptr);
    EXPECT_EQ(user.lastMessage(), nullptr) << "a cancel is not reported as a failure";
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the collection GCstar wrote"));
    EXPECT_EQ(QDir(user.path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beside);
}

} // namespace
} // namespace panelry::test
