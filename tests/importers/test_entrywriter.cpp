// SPDX-License-Identifier: GPL-3.0-or-later
// Foreign entries into catalogue records: every value where the form would keep
// it, and what does not fit, whole and labelled, in the history text.
#include "importfixture.h"
#include "values/daynumber.h"
#include "support/filebytes.h"

#include <QDir>
#include <sys/stat.h>

namespace panelry::test {
namespace {

// Each test gets a new fixture, and with it an empty folder, a target that does not exist yet,
// default captions and a fresh summary. Tests that need the records use import(); those about the
// status, the observer or a cancelled run call importForeign() themselves.
class EntryWriting : public ::testing::Test {
protected:
    // Imports `entries` into a new catalogue and returns its records without the placeholder.
    std::vector<Record> import(std::vector<ForeignEntry> entries)
    {
        ListReader reader(std::move(entries));
        return importAll(reader, target, summary, captions);
    }

    // The smallest entry that keeps its own name; one without a title would be given a made-up
    // one.
    static ForeignEntry titled(const QString& title)
    {
        ForeignEntry entry;
        entry.fields[cf::Title] = title;
        return entry;
    }

    // Must stay above target, whose initialiser asks it for a path: members are initialised in the
    // order they are declared.
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("Moved.pnl"));
    ConversionObserver quiet;
    // A test may change these before it calls import(), which passes them on.
    Captions captions = defaultCaptions();
    ImportSummary summary;
};

TEST_F(EntryWriting, EveryFieldArrivesAsTheEditFormWouldStoreIt)
{
    ForeignEntry entry;
    // The names in cf do not tell what a field holds here: Location takes the series, Length the
    // issue number and Artist the publisher. These values must come back unchanged, accents and
    // symbols included, so the same table serves as input and as expectation.
    const std::pair<cf::Field, const char*> texts[] = {
        { cf::Title, "Zoë and the Ŝtorm – ☂" },
        { cf::Category, "Horror" },
        { cf::Artist, "Éditions Dupuis" },
        { cf::Location, "Spirou" },
        { cf::Length, "12a" },
        { cf::Media, "Franco-Belgian" },
        { cf::Label, "Franquin; Jijé" },
        { cf::CopyDate, "1952" },
        { cf::Engineer, "Greg" },
        { cf::Producer, "Charles Dupuis" },
        { cf::Condition, "Very Fine" },
        { cf::LentTo, "Box 3" },
        { cf::Rating, "First printing" },
        { cf::Custom1, "signed" },
        { cf::Custom2, "Français" },
        { cf::Songs, "Spirou and Fantasio meet the Marsupilami." },
    };
    for (const auto& [field, text] : texts)
        entry.fields[field] = QString::fromUtf8(text);
    // Amounts are stored in hundredths. The currency sign and the thousands comma are dropped, so
    // $1,234.50 becomes 123450; a single decimal counts as tenths, so 12.5 becomes 1250.
    entry.fields[cf::Value] = QStringLiteral("$1,234.50");
    entry.fields[cf::BuyPrice] = QStringLiteral("12.5");
    // Read with the month first, this is 4 March and not 3 April.
    entry.fields[cf::LendDate] = QStringLiteral("03/04/2001");
    entry.fields[cf::Contents] = QStringLiteral("Bought at the Angoulême fair.");

    const std::vector<Record> records = import({ entry });
    ASSERT_EQ(records.size(), 1u);
    const Record& r = records[0];
    for (const auto& [field, text] : texts)
        EXPECT_EQ(r.text(field), QString::fromUtf8(text)) << catalogSchema().fields[size_t(field)].name.toStdString();
    EXPECT_EQ(r.number(cf::Value), 123450);
    EXPECT_EQ(r.number(cf::BuyPrice), 1250);
    // The date is kept as a day number in a text field, hence the comparison of strings.
    EXPECT_EQ(r.text(cf::LendDate), QString::number(*dayNumber(QDate(2001, 3, 4))));
    EXPECT_EQ(r.text(cf::Contents), QStringLiteral("Bought at the Angoulême fair."));
    EXPECT_EQ(r.number(cf::Deleted), 0);
    // The key is built from two fields: the title, then the publisher in brackets.
    EXPECT_EQ(r.text(cf::TitleKey), QString::fromUtf8("Zoë and the Ŝtorm – ☂ (Éditions Dupuis)"));
    // Both stamps are compared with importMoment(), not with the clock at the time of the check,
    // so the result does not depend on how long the import takes.
    EXPECT_EQ(r.number(cf::CreatedDate), today(importMoment()));
    EXPECT_EQ(r.number(cf::ChangedTime), now(importMoment()));
    EXPECT_EQ(summary.entries, 1u);
    EXPECT_EQ(summary.warnings.total(), 0);
}

// A value that a field refuses must not be lost. The field gets its empty state or as much as
// fits, and the history gets the original text in full.
TEST_F(EntryWriting, WhatDoesNotFitGoesWholeAndLabelledIntoTheHistory)
{
    // Ten characters more than the 80 that the field holds.
    const QString longSeries = QString(90, u'S');
    ForeignEntry entry = titled(QStringLiteral("Misfits"));
    entry.fields[cf::Value] = QStringLiteral("about ten dollars");
    entry.fields[cf::BuyPrice] = QStringLiteral("123456789.00"); // beyond 99999.99
    entry.fields[cf::LendDate] = QStringLiteral("last summer");
    entry.fields[cf::Location] = longSeries;
    entry.fields[cf::Contents] = QStringLiteral("Own notes.");
    entry.labels[cf::BuyPrice] = QStringLiteral("Purchase Price");
    // These have no field at all. Their lines follow those of the fields, in the order given here,
    // and the entry's own notes stay in front of both.
    entry.unplaced = { { QStringLiteral("Genre"), QStringLiteral("Western") },
        { QStringLiteral("Signed"), QStringLiteral("true") }, { QStringLiteral("Empty"), QStringLiteral("  ") } };

    const std::vector<Record> records = import({ entry });
    ASSERT_EQ(records.size(), 1u);
    const Record& r = records[0];
    // An amount that cannot be read or is out of range becomes 0, while the date below becomes
    // blank.
    EXPECT_EQ(r.number(cf::Value), 0);
    EXPECT_EQ(r.number(cf::BuyPrice), 0);
    EXPECT_TRUE(r.isBlank(cf::LendDate));
    // The field keeps the first 80 characters, and the history repeats all 90 rather than the ten
    // cut off, so the series can be read there in one piece.
    EXPECT_EQ(r.text(cf::Location), QString(80, u'S'));
    // The foreign label where the reader gave one, the caption in force otherwise;
    // a blank unplaced value adds no line.
    EXPECT_EQ(r.text(cf::Contents).split(u'\n'),
        QStringList({ QStringLiteral("Own notes."), QStringLiteral("Buy Date: last summer"),
            QStringLiteral("Purchase Price: 123456789.00"), QStringLiteral("Series: ") + longSeries,
            QStringLiteral("Value: about ten dollars"), QStringLiteral("Genre: Western"), QStringLiteral("Signed: true") }))
        << r.text(cf::Contents).toStdString();
}

TEST_F(EntryWriting, RenamedCaptionsLabelTheMovedValues)
{
    // Index 8 is the caption that labels cf::Value, as the expected text shows. Reordering the
    // captions would break this test.
    captions.field[8] = QStringLiteral("Worth");
    ForeignEntry entry = titled(QStringLiteral("Renamed"));
    entry.fields[cf::Value] = QStringLiteral("priceless");
    const std::vector<Record> records = import({ entry });
    ASSERT_EQ(records.size(), 1u);
    // With no notes of its own the history is just the moved value, without a line break in front.
    EXPECT_EQ(records[0].text(cf::Contents), QStringLiteral("Worth: priceless"));
}

TEST_F(EntryWriting, AHistoryTooLongForItsFieldContinuesAfterTheStory)
{
    ForeignEntry entry = titled(QStringLiteral("Chatty"));
    // The field holds 3000 characters. The keywords line adds 38 with its line break, so 2990 and
    // 38 make 3028: ten still fit, up to and including "Keywords:", and the last 28 go to the
    // story.
    entry.fields[cf::Contents] = QString(2990, u'h');
    entry.fields[cf::Songs] = QStringLiteral("The story.");
    entry.unplaced = { { QStringLiteral("Keywords"), QStringLiteral("first appearance, key issue") } };
    const std::vector<Record> records = import({ entry });
    ASSERT_EQ(records.size(), 1u);
    const QString history = records[0].text(cf::Contents);
    const QString story = records[0].text(cf::Songs);
    EXPECT_EQ(history.size(), 3000);
    ASSERT_TRUE(story.startsWith(QStringLiteral("The story.\n\nHistory, continued:\n"))) << story.toStdString();
    // Joins both parts and expects the full text, so that no character is lost or doubled at the
    // cut. The first colon in the story is the one of the heading; adding 2 steps over it and the
    // line break after it. The continuation begins with the blank that followed "Keywords:".
    EXPECT_EQ(history + story.mid(story.indexOf(u':') + 2), QString(2990, u'h') + QStringLiteral("\nKeywords: first appearance, key issue"));
}

// A made-up title comes from the series and the number where they are there, and is a fixed text
// otherwise.
TEST_F(EntryWriting, AnEntryWithoutATitleIsNamedSoItIsNotPurged)
{
    ForeignEntry bySeries;
    bySeries.fields[cf::Location] = QStringLiteral("Tintin");
    bySeries.fields[cf::Length] = QStringLiteral("7");
    ForeignEntry bare;
    // A title of blanks counts as none. The category beside it is not used to build a name.
    bare.fields[cf::Title] = QStringLiteral("   ");
    bare.fields[cf::Category] = QStringLiteral("Humour");
    const std::vector<Record> records = import({ bySeries, bare });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text(cf::Title), QStringLiteral("Tintin #7"));
    EXPECT_EQ(records[1].text(cf::Title), QStringLiteral("(no title)"));
}

TEST_F(EntryWriting, LineBreaksInOneLineFieldsBecomeSpaces)
{
    // Each character of a break is replaced by itself, so LF gives one space and CR LF gives two,
    // as the expected title shows.
    ForeignEntry entry = titled(QStringLiteral("Two\nLines\r\nTitle"));
    // The story may have several lines, and its breaks must stay.
    entry.fields[cf::Songs] = QStringLiteral("Story\nkeeps\nits lines");
    const std::vector<Record> records = import({ entry });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text(cf::Title), QStringLiteral("Two Lines  Title"));
    EXPECT_EQ(records[0].text(cf::Songs), QStringLiteral("Story\nkeeps\nits lines"));
}

TEST_F(EntryWriting, AnEmptySourceMakesNoCatalogueAndReplacesNone)
{
    ListReader reader({});
    // Called directly, as the status and its text are what is tested.
    const Status status = importForeign(reader, target, captions, importMoment(), quiet, summary);
    EXPECT_EQ(status.code, err::InvalidRecordDeclaration);
    EXPECT_TRUE(status.osText.contains(QStringLiteral("no entry could be read"))) << status.osText.toStdString();
    EXPECT_EQ(summary.entries, 0u);
    EXPECT_FALSE(QFileInfo::exists(target));
    // Hidden entries are listed too, so that a working file left under a dotted name would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The import writes a placeholder record besides the entries. Counting it would give 3 here.
TEST_F(EntryWriting, TheProgressCountsEntriesNotThePlaceholder)
{
    // Keeps the latest count reported, so the check is on where the progress ends and not on how
    // often it is announced.
    struct Counting : ConversionObserver {
        void converted(quint32 count) override { last = count; }
        quint32 last = 0;
    } counting;
    ListReader reader({ titled(QStringLiteral("One")), titled(QStringLiteral("Two")) });
    ASSERT_TRUE(importForeign(reader, target, captions, importMoment(), counting, summary).ok());
    EXPECT_EQ(counting.last, 2u);
    EXPECT_EQ(summary.entries, 2u);
}

// Adds picture files and a second folder to look at. Sources are written under the same temporary
// folder as the catalogue, so tests that compare listings have to allow for them.
class CoverCopying : public EntryWriting {
protected:
    // The name may contain folders, which are created first.
    QString picture(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        testfiles::writeBytes(path, bytes);
        return path;
    }
    ForeignEntry withCover(const QString& title, const QString& path)
    {
        ForeignEntry entry = titled(title);
        entry.coverPath = path;
        return entry;
    }
    // The folder is named after the catalogue: Moved.pnl gives "Moved covers".
    QString coversFolder() const { return dir.filePath(QStringLiteral("Moved covers")); }
};

TEST_F(CoverCopying, CoversAreCopiedBesideTheCatalogueAndFoundFromIt)
{
    const QByteArray png = pictureBytes("PNG");
    const QByteArray jpeg = pictureBytes("JPEG", Qt::blue);
    const QString a = picture(QStringLiteral("scans/cover one.png"), png);
    const QString b = picture(QStringLiteral("other/cover one.png"), jpeg); // same name, other picture
    ForeignEntry inMemory = titled(QStringLiteral("Held inside"));
    inMemory.coverData = png;
    // Just the last part of the name is used, so the copy lands in the covers folder as
    // passwd.png, with the extension taken from the data.
    inMemory.coverName = QStringLiteral("../../etc/passwd");

    const std::vector<Record> records = import({ withCover(QStringLiteral("A"), a), withCover(QStringLiteral("B"), b),
        withCover(QStringLiteral("A again"), a), inMemory });
    ASSERT_EQ(records.size(), 4u);
    // The path is relative to the catalogue's folder, so both can be moved together. The blank in
    // the file name has become an underscore.
    EXPECT_EQ(records[0].text(cf::GraphicFile), QStringLiteral("Moved covers/cover_one.png"));
    // Named by content: a JPEG called .png is stored as what it is.
    EXPECT_EQ(records[1].text(cf::GraphicFile), QStringLiteral("Moved covers/cover_one.jpg"));
    // The same source used twice is copied once, and both records point to the one file.
    EXPECT_EQ(records[2].text(cf::GraphicFile), records[0].text(cf::GraphicFile));
    EXPECT_EQ(records[3].text(cf::GraphicFile), QStringLiteral("Moved covers/passwd.png"));
    EXPECT_EQ(testfiles::contents(dir.filePath(records[0].text(cf::GraphicFile))), png);
    EXPECT_EQ(testfiles::contents(dir.filePath(records[1].text(cf::GraphicFile))), jpeg);
    // Four entries with covers, three files: the first and third share one. The picture held in
    // memory has the same bytes as theirs and still gets a file of its own. The summary counts the
    // files, not the entries.
    EXPECT_EQ(QDir(coversFolder()).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(summary.covers, 3);
    EXPECT_EQ(summary.coverFolder, coversFolder());
}

TEST_F(CoverCopying, WhatIsNoPictureIsLeftOutWithAWarning)
{
    const QString text = picture(QStringLiteral("notes.jpg"), "just some text, not a picture");
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray truncated = pictureBytes("PNG");
    // Half a PNG still begins like one, so a look at the first bytes would accept it. It must be
    // found damaged further on.
    truncated.truncate(truncated.size() / 2);
    ForeignEntry damaged = titled(QStringLiteral("Damaged"));
    damaged.coverData = truncated;
    damaged.coverName = QStringLiteral("half.png");

    const std::vector<Record> records = import({ withCover(QStringLiteral("Text"), text),
        withCover(QStringLiteral("Pipe"), fifo), withCover(QStringLiteral("Missing"), dir.filePath(QStringLiteral("gone.png"))),
        damaged });
    // The entries themselves are imported; what is dropped is the picture.
    ASSERT_EQ(records.size(), 4u);
    for (const Record& r : records)
        EXPECT_TRUE(r.isBlank(cf::GraphicFile)) << r.text(cf::Title).toStdString();
    EXPECT_FALSE(QFileInfo::exists(coversFolder())) << "no folder for no covers";
    // One warning for each entry, in the order of the entries. The assertion protects the indexes
    // below.
    ASSERT_EQ(summary.warnings.total(), 4);
    EXPECT_TRUE(summary.warnings.shown()[0].startsWith(QStringLiteral("\"Text\": the cover picture ")));
    EXPECT_TRUE(summary.warnings.shown()[1].contains(QStringLiteral("named pipe"))) << summary.warnings.shown()[1].toStdString();
    EXPECT_TRUE(summary.warnings.shown()[2].contains(QStringLiteral("not found")));
}

TEST_F(CoverCopying, AnExistingCoversFolderIsNeverWrittenInto)
{
    QDir().mkpath(coversFolder());
    testfiles::writeBytes(coversFolder() + QStringLiteral("/mine.png"), "the user's own file");
    const QString a = picture(QStringLiteral("mine.png"), pictureBytes("PNG"));
    const std::vector<Record> records = import({ withCover(QStringLiteral("A"), a) });
    ASSERT_EQ(records.size(), 1u);
    // The name is taken, so a number is added to the folder. The file inside can then keep its own
    // name, although the old folder has a mine.png as well.
    EXPECT_EQ(records[0].text(cf::GraphicFile), QStringLiteral("Moved covers 2/mine.png"));
    EXPECT_EQ(testfiles::contents(coversFolder() + QStringLiteral("/mine.png")), QByteArray("the user's own file"));
}

TEST_F(CoverCopying, ACancelledImportLeavesTheOldCatalogueAndNoCovers)
{
    writeOldCatalogue(target);
    const QString a = picture(QStringLiteral("a.png"), pictureBytes("PNG"));
    const QByteArray before = testfiles::contents(target);
    // Taken after the old catalogue and the source picture were written, so both belong to the
    // expected listing. Anything more at the end, such as a covers folder, was left by the import.
    const QStringList beside = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    std::vector<ForeignEntry> entries;
    for (int i = 0; i < 20; ++i)
        entries.push_back(withCover(QStringLiteral("Entry %1").arg(i), a));
    ListReader reader(entries);
    // Twenty entries and a cancel after 5, so the import is stopped with most of its work still to
    // come.
    CancelAfter observer(5);
    const Status status = importForeign(reader, target, captions, importMoment(), observer, summary);
    // Cancelling has a status of its own that callers can tell from an error. The old catalogue
    // must then be the same byte for byte, not just still present.
    EXPECT_TRUE(isCancelled(status));
    EXPECT_EQ(testfiles::contents(target), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beside);
}

} // namespace
} // namespace panelry::test
