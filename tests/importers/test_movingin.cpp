// SPDX-License-Identifier: GPL-3.0-or-later
// Moving in from files nobody here wrote: the collections Tellico 3.4.6 saved and
// exported (tests/data/tellico), the GCstar file its export makes, and files of the
// same kinds made in the test where a case needs one (a link to a picture, a
// picture in Tellico's own data folder, a Bookcase file, a loan in GCstar).
#include "catalog/loan.h"
#include "importers/columnmapping.h"
#include "importers/delimitedrows.h"
#include "importers/entrywriter.h"
#include "importers/gcstarreader.h"
#include "importers/tellicoreader.h"
#include "importfixture.h"
#include "support/filebytes.h"
#include "tellicofiles.h"
#include "values/daynumber.h"

#include <QDir>
#include <QUrl>

namespace panelry::test {
namespace {

// Runs foreign collections through the readers and importAll into a new catalogue, and checks the
// records that come back. The inputs are the saved files of the test data or bytes a test writes
// into its own temporary folder. The shared fixture keeps the status of the last open and the
// import's summary, so a test first calls an import helper and then reads the records, the status
// and the warnings. Covers are checked by reading the copied picture, whose path in the record is
// relative to the temporary folder. The amounts test calls typedNumber directly, without a
// catalogue.
QString fixture(const QString& name)
{
    return QStringLiteral(PANELRY_TEST_DATA "/tellico/") + name;
}

// The day as the decimal text of its day number, which is how DateGiven stores it. Pass real
// calendar days only, because the result of dayNumber is dereferenced unchecked.
QString dayText(int year, int month, int day)
{
    return QString::number(*dayNumber(QDate(year, month, day)));
}

// An empty history gives a list of one empty line, not an empty list, so tests that expect no
// history at all ask isBlank instead.
QStringList historyLines(const Record& record)
{
    return record.text(cf::Contents).split(u'\n');
}

// Lines of the history that begin with `label`.
QStringList linesLabelled(const Record& record, const QString& label)
{
    // The label is escaped, so its characters match literally, and it is tied to the start of the
    // line: "Title:" inside a comment is not found. A label given without its colon also finds
    // longer labels that begin the same way.
    return historyLines(record).filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(label)));
}

// GoogleTest builds a new fixture object for each test, so the folder, the catalogue path and the
// summary start fresh every time. Two imports in one test share them.
class MovingIn : public ::testing::Test {
protected:
    // A refused file returns before importAll runs, so nothing is written to the target. The empty
    // list alone does not tell a refusal from a collection without entries; `opened` does, and it
    // holds the last call's result.
    std::vector<Record> importTellico(const QString& path)
    {
        TellicoReader reader;
        opened = reader.open(path);
        if (!opened.ok())
            return {};
        return importAll(reader, target, summary);
    }
    // The same route with the GCstar reader, using the same `opened`, target and summary as
    // importTellico.
    std::vector<Record> importGcstar(const QString& path)
    {
        GcstarReader reader;
        opened = reader.open(path);
        if (!opened.ok())
            return {};
        return importAll(reader, target, summary);
    }
    // Makes the folders the name asks for, so "pictures/plain.jpg" works directly, and returns the
    // full path, ready to be imported or quoted in a cover element.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        testfiles::writeBytes(path, bytes);
        return path;
    }
    // The warnings as the summary shows them, one to a line, for failure messages and text
    // searches. The number of warnings is checked with total().
    QString warnings() const { return summary.warnings.shown().join(u'\n'); }

    QTemporaryDir dir;
    // Built from `dir`, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    QString target = dir.filePath(QStringLiteral("moved.pnl"));
    Status opened;
    ImportSummary summary;
};

// --- GCstar as Tellico exports it -----------------------------------------------------

TEST_F(MovingIn, TellicosGcstarExportGivesTitlesSeriesAndCoversWithoutAFolderForAPicture)
{
    // The export names each cover under Tellico's GCstar picture folder, and names
    // the folder itself for an entry without one. Here that folder is the test's.
    const QString pictures = dir.filePath(QStringLiteral("gcstar/images/"));
    QByteArray gcs = testfiles::contents(fixture(QStringLiteral("bd-zoe-export.gcs")));
    // The replaced prefix and its replacement both end in a slash, so a full picture path stays
    // valid and an entry that names just the folder still names just a folder.
    gcs.replace("/home/zoe/.local/share/gcstar/images/", QFile::encodeName(pictures));
    for (const char* name : { "853cb0c47cb8fc74d9d1482381ca6678.jpeg", "7981da5c17cc805b9d72849c0ec20d16.png" })
        write(QStringLiteral("gcstar/images/") + QLatin1String(name),
            testfiles::contents(fixture(QStringLiteral("bd-zoe-local_files/")) + QLatin1String(name)));

    const std::vector<Record> records = importGcstar(write(QStringLiteral("bd-zoe.gcs"), gcs));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    // This must end the test on a mismatch, because the loop below uses the record's index to read
    // the table of four expected rows.
    ASSERT_EQ(records.size(), 4u);
    const struct {
        const char* title;
        const char* series;
        const char* issue;
        // In hundredths of the currency unit: 12.50 is 1250, and 420 yen, which have no smaller
        // coin, are still 42000.
        qint64 price;
        bool cover;
    } expected[] = {
        { "Astérix chez les Bretons", "Astérix", "8", 1250, true },
        { "ドラゴンボール 第1巻", "ドラゴンボール", "1", 42000, true },
        { "Мастер и Маргарита", "Классика в комиксах", "12", 399, false },
        { "Watchmen", "Watchmen", "1", 250, false },
    };
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        const Record& r = records[i];
        EXPECT_EQ(r.text(cf::Title), QString::fromUtf8(expected[i].title));
        EXPECT_EQ(r.text(cf::Location), QString::fromUtf8(expected[i].series));
        EXPECT_EQ(r.text(cf::Length), QString::fromLatin1(expected[i].issue));
        EXPECT_EQ(r.number(cf::BuyPrice), expected[i].price);
        // An entry whose cover is only the folder's path must end up without a cover, as the last
        // two rows expect.
        EXPECT_EQ(r.isBlank(cf::GraphicFile), !expected[i].cover);
        // No "Title:" line may appear here, nor an "Image:" line with the folder's path: what has
        // found its field, or says nothing, is not repeated in the history.
        EXPECT_TRUE(linesLabelled(r, QStringLiteral("Title:")).isEmpty()) << r.text(cf::Contents).toStdString();
        EXPECT_TRUE(linesLabelled(r, QStringLiteral("Image:")).isEmpty()) << r.text(cf::Contents).toStdString();
    }
    // Lists of people are joined with commas, categories with semicolons.
    EXPECT_EQ(records[0].text(cf::Label), QStringLiteral("Albert Uderzo, Marcel Uderzo"));
    EXPECT_EQ(records[0].text(cf::Category), QStringLiteral("Humour; Aventure"));
    EXPECT_TRUE(records[0].text(cf::Contents).startsWith(QString::fromUtf8("Acheté à Angoulême.")))
        << records[0].text(cf::Contents).toStdString();
    EXPECT_EQ(summary.covers, 2);
    EXPECT_EQ(summary.warnings.total(), 0) << warnings().toStdString();
}

// The name attribute becomes the title, and the separate title attribute, which differs from it,
// is kept as a labelled history line instead of being lost.
TEST_F(MovingIn, GcstarsOwnComicsKeepTheirNameBeforeTheAlbumTitle)
{
    // Tellico's test data: GCstar's own comics, where `name` is the title shown.
    const QByteArray gcs = R"(<?xml version="1.0" encoding="UTF-8"?>
<collection type="GCcomics" items="1" version="1.8.0">
 <information><maxId>2</maxId></information>
 <item id="1" name="series #001 title" series="series" volume="1" title="title" writer="writer1, writer2"
  illustrator="illustrator" publisher="publisher" publishdate="28/08/2010" cost="12.99" borrower="none">
  <synopsis>description</synopsis>
  <comment>comments</comment>
 </item>
</collection>
)";
    const std::vector<Record> records = importGcstar(write(QStringLiteral("own.gcs"), gcs));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text(cf::Title), QStringLiteral("series #001 title"));
    EXPECT_EQ(records[0].text(cf::Location), QStringLiteral("series"));
    // The exact list fixes the order, with the user's comment first and the labelled leftovers
    // after it. It also shows that the synopsis does not go into this field.
    EXPECT_EQ(historyLines(records[0]), QStringList({ QStringLiteral("comments"), QStringLiteral("Title: title") }));
    EXPECT_FALSE(loanOf(records[0]).isLent()) << "\"none\" is nobody";
}

// --- Amounts ----------------------------------------------------------------------------

TEST(Amounts, EveryWayOfWritingAnAmountIsRead)
{
    // The cases pin how separators are told apart. In "1.234,56 €" the last separator has two
    // digits after it and is the decimal one, so the dot groups thousands and the result is
    // 123456. In "3.999,9" a single decimal digit counts as tenths and gives 399990. Groups of the
    // wrong size, as in "12,34,56", make the whole text unreadable, and so does a word that is no
    // currency.
    const struct {
        const char* given;
        std::optional<qint64> hundredths; // nothing: kept as written in the history
    } cases[] = {
        { "$3.99", 399 },
        { "2.50", 250 },
        { "€12,50", 1250 },
        { "12,50 €", 1250 },
        { "¥420", 42000 },
        { "1.234,56 €", 123456 },
        { "1,234.56", 123456 },
        { "$1,234", 123400 },
        { "1.234", 123400 }, // a lone group of three is a thousand, as either convention writes it
        { "0,125", std::nullopt }, // three places: not rounded
        { "12,5", 1250 },
        { "USD 12.50", 1250 },
        { "12.50 EUR", 1250 },
        { "CHF 1'234.50", 123450 },
        { "1\u00a0234,56\u00a0€", 123456 },
        { "1 234,56 €", 123456 },
        { "US$ 5", 500 },
        { "R$ 7,90", 790 },
        { "12,50 $US", 1250 },
        { "-3.50", -350 },
        { "-€3,50", -350 },
        { "£0.99", 99 },
        { "99999.99", 9999999 },
        { "100000", std::nullopt }, // beyond the field
        { "about ten", std::nullopt },
        { "12.50 (used)", std::nullopt },
        { "1.2.3", std::nullopt },
        { "12,34,56", std::nullopt },
        { "3.999,9", 399990 },
        { "3.99,9", std::nullopt },
        { "€", std::nullopt },
        { "EUR EUR 3", std::nullopt },
    };
    for (const auto& c : cases) {
        const QString given = QString::fromUtf8(c.given);
        // Comparing optionals keeps a refused text apart from an amount of zero. Both money fields
        // must read each text alike.
        EXPECT_EQ(typedNumber(cf::BuyPrice, given), c.hundredths) << c.given;
        EXPECT_EQ(typedNumber(cf::Value, given), c.hundredths) << c.given;
    }
}

TEST_F(MovingIn, TellicosPricesInOtherCurrenciesAreTyped)
{
    const std::vector<Record> records = importTellico(fixture(QStringLiteral("bd-zoe-export.xml")));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), 4u);
    // The same four amounts, in the same order, that the GCstar export of this collection gives.
    const qint64 prices[] = { 1250, 42000, 399, 250 };
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].number(cf::BuyPrice), prices[i]) << i;
        // An amount that was read into its field must not be written into the history a second
        // time.
        EXPECT_TRUE(linesLabelled(records[i], QStringLiteral("Purchase Price")).isEmpty())
            << records[i].text(cf::Contents).toStdString();
    }
    // A second import in the same test: it goes to the same target and replaces `opened`. The
    // first entry's amount comes out as 1,234.56 in hundredths.
    const std::vector<Record> edge = importTellico(fixture(QStringLiteral("edge.tc")));
    ASSERT_FALSE(edge.empty());
    EXPECT_EQ(edge[0].number(cf::BuyPrice), 123456);
}

TEST_F(MovingIn, AnAmountNoReaderCanReadStaysInTheHistoryAsWritten)
{
    const QByteArray entry = R"(<entry id="1"><title>Odd</title><pur_price>about ten</pur_price></entry>)";
    const std::vector<Record> records = importTellico(write(QStringLiteral("odd.tc"), tellicoFile(tellicoXml(entry))));
    ASSERT_EQ(records.size(), 1u);
    // Zero is also what an unset number reads as here, so this check alone would not show that the
    // words survived. The history line below does.
    EXPECT_EQ(records[0].number(cf::BuyPrice), 0);
    // The line is labelled with the field's title, "Purchase Price", not with the element's name
    // pur_price, and comparing the whole text shows that nothing else was added.
    EXPECT_EQ(records[0].text(cf::Contents), QStringLiteral("Purchase Price: about ten"));
}

// --- User fields by their titles ------------------------------------------------------

TEST_F(MovingIn, TellicoUserFieldsLandInTheFieldTheirTitleNames)
{
    const std::vector<Record> records = importTellico(fixture(QStringLiteral("bd-zoe-export.xml")));
    ASSERT_EQ(records.size(), 4u);
    const Record& asterix = records[0];
    EXPECT_EQ(asterix.text(cf::Producer), QStringLiteral("Georges Dargaud; Jean-Michel Charlier")); // Editor
    // LentTo holds the place where the comic is kept, whatever its name suggests. The borrower of
    // a loan is in GivenTo and its days are in DateGiven.
    EXPECT_EQ(asterix.text(cf::LentTo), QString::fromUtf8("Étagère B, rangée 2")); // Location
    EXPECT_EQ(asterix.number(cf::Value), 4500);
    EXPECT_EQ(records[1].text(cf::LentTo), QStringLiteral("Box 3"));
    // Values that reached a field of their own must not appear as labelled history lines too.
    for (const char* label : { "Editor:", "Location:", "Value:" })
        EXPECT_TRUE(linesLabelled(asterix, QString::fromLatin1(label)).isEmpty()) << label;
    // A date of the user's own has no field in Panelry: it stays, labelled.
    EXPECT_EQ(linesLabelled(asterix, QStringLiteral("Read On")), QStringList { QStringLiteral("Read On: 2023-06-02") });
}

TEST_F(MovingIn, AUserFieldNeverTakesAFieldTheComicCollectionAlreadyFills)
{
    // "_default" stands for the built-in comic fields, and the three others are the user's. Price
    // and Notes compete with pur_price and comments for a place, while Shelf has no rival.
    const QByteArray fields = R"(<field name="_default"/>)"
                              R"(<field name="price2" title="Price" type="1" flags="0"/>)"
                              R"(<field name="shelf" title="Shelf" type="1" flags="0"/>)"
                              R"(<field name="notes" title="Notes" type="2" flags="0"/>)";
    const QByteArray entry = R"(<entry id="1"><title>Mine</title><pur_price>3.00</pur_price><price2>4.00</price2>
        <shelf>Top</shelf><notes>Signed at a fair</notes><comments>Gift</comments></entry>)";
    // The 6 is Tellico's collection type for comic books, the one type the importer accepts.
    const std::vector<Record> records
        = importTellico(write(QStringLiteral("user.tc"), tellicoFile(tellicoXml(entry, 6, {}, fields))));
    ASSERT_EQ(records.size(), 1u);
    // The built-in pur_price of 3.00 wins and gives 300. The user's 4.00 is not dropped but stays
    // in the history as "Price: 4.00".
    EXPECT_EQ(records[0].number(cf::BuyPrice), 300);
    EXPECT_EQ(records[0].text(cf::LentTo), QStringLiteral("Top"));
    // The built-in comment comes first and without a label. The user's own Notes follow as a
    // labelled line, since the comment already has the plain place.
    EXPECT_EQ(historyLines(records[0]),
        QStringList(
            { QStringLiteral("Gift"), QStringLiteral("Price: 4.00"), QStringLiteral("Notes: Signed at a fair") }));
}

// Takes one collection along two routes, the XML reader and the guessed column mapping of a
// delimited file, and compares the resulting records pair by pair. A change to the titles one
// route knows must be made for the other as well.
TEST_F(MovingIn, TellicosFileAndItsCsvExportPutTheUserFieldsInTheSamePlaces)
{
    const std::vector<Record> fromTc = importTellico(fixture(QStringLiteral("bd-zoe-export.xml")));
    ASSERT_EQ(fromTc.size(), 4u);
    QFile csv(fixture(QStringLiteral("bd-zoe.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    DelimitedRows rows(csv, DelimitedFormat {});
    DelimitedRow header, row;
    ASSERT_TRUE(rows.next(header).ok());
    // The guess sees nothing but the header's names, so it is made once, before the first row of
    // values is read.
    const ColumnMapping mapping = ColumnMapping::guess(header.values, defaultCaptions());
    std::vector<ForeignEntry> entries;
    // The loop stops at the end of the file and at a read error alike. The size check below is
    // what catches a list that ended early.
    while (rows.next(row).ok()) {
        entries.emplace_back();
        fillEntry(mapping, row, dir.path(), entries.back());
    }
    ListReader reader(entries);
    // Written to a catalogue of its own, so that the one made from the XML file is left alone.
    const std::vector<Record> fromCsv = importAll(reader, dir.filePath(QStringLiteral("csv.pnl")), summary);
    ASSERT_EQ(fromCsv.size(), fromTc.size());
    for (size_t i = 0; i < fromTc.size(); ++i) {
        SCOPED_TRACE(fromTc[i].text(cf::Title).toStdString());
        // The history is not compared, only these five texts and the two amounts after them.
        // Producer and LentTo are the ones filled from user fields.
        for (cf::Field field : { cf::Producer, cf::LentTo, cf::Title, cf::Location, cf::Artist })
            EXPECT_EQ(fromCsv[i].text(field), fromTc[i].text(field))
                << catalogSchema().fields[size_t(field)].name.toStdString();
        EXPECT_EQ(fromCsv[i].number(cf::Value), fromTc[i].number(cf::Value));
        EXPECT_EQ(fromCsv[i].number(cf::BuyPrice), fromTc[i].number(cf::BuyPrice));
    }
}

// --- Covers Tellico links to, or keeps in its own folder ------------------------------

TEST_F(MovingIn, ACoverTellicoOnlyLinksToIsCopiedWhenItIsAPictureTheUserCanRead)
{
    // Two colours and two formats, so that a cover copied to the wrong entry shows up in the byte
    // comparison.
    const QByteArray red = pictureBytes("PNG", Qt::red), blue = pictureBytes("JPEG", Qt::blue);
    // The space and the accents are percent-encoded in the link, so the file is found only if the
    // link is decoded back into a path.
    const QString linked = write(QString::fromUtf8("pictures/couverture été.png"), red);
    const QString byPath = write(QStringLiteral("pictures/plain.jpg"), blue);
    // It exists and is named like a picture, but holds plain text: the name alone must not make it
    // a cover.
    const QString letter = write(QStringLiteral("pictures/letter.png"), "not a picture");
    const QByteArray linkUrl = QUrl::fromLocalFile(linked).toEncoded();
    const QByteArray missingUrl = QUrl::fromLocalFile(dir.filePath(QStringLiteral("pictures/gone.png"))).toEncoded();
    const QByteArray letterUrl = QUrl::fromLocalFile(letter).toEncoded();
    const QByteArray entries = "<entry id=\"1\"><title>Linked</title><cover>" + linkUrl
        + "</cover></entry>\n"
          "<entry id=\"2\"><title>By path</title><cover>"
        + byPath.toUtf8()
        + "</cover></entry>\n"
          "<entry id=\"3\"><title>Gone</title><cover>"
        + missingUrl
        + "</cover></entry>\n"
          "<entry id=\"4\"><title>Letter</title><cover>"
        + letterUrl
        + "</cover></entry>\n"
          "<entry id=\"5\"><title>Web</title><cover>http://example.org/c.jpg</cover></entry>\n";
    // As the zip export writes them: the picture is not in the zip, only named.
    const QByteArray images = "<images>"
                              "<image link=\"true\" format=\"PNG\" id=\""
        + linkUrl
        + "\" width=\"12\" height=\"16\"/>"
          "<image link=\"true\" format=\"PNG\" id=\""
        + missingUrl
        + "\" width=\"12\" height=\"16\"/>"
          "</images>\n";
    const std::vector<Record> records
        = importTellico(write(QStringLiteral("linked.tc"), tellicoFile(tellicoXml(entries, 6, images))));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), 5u);
    // The record holds a path relative to the catalogue's folder, and the bytes must equal the
    // source's, so the picture is copied and not encoded again.
    EXPECT_EQ(testfiles::contents(dir.filePath(records[0].text(cf::GraphicFile))), red);
    EXPECT_EQ(testfiles::contents(dir.filePath(records[1].text(cf::GraphicFile))), blue);
    // A cover that was copied leaves no "Front Cover" line behind.
    EXPECT_TRUE(records[0].isBlank(cf::Contents)) << records[0].text(cf::Contents).toStdString();
    // The two empty strings fill the places of the entries whose covers were copied, so that an
    // index means the same entry in both lists.
    const QString links[] = { QString(), QString(), QString::fromUtf8(missingUrl), QString::fromUtf8(letterUrl),
        QStringLiteral("http://example.org/c.jpg") };
    for (size_t i = 2; i < records.size(); ++i) {
        SCOPED_TRACE(records[i].text(cf::Title).toStdString());
        EXPECT_TRUE(records[i].isBlank(cf::GraphicFile));
        // The link stays exactly as the file wrote it, still percent-encoded, and is the only line
        // of the history.
        EXPECT_EQ(historyLines(records[i]), QStringList { QStringLiteral("Front Cover: ") + links[i] });
    }
    // One warning for each cover not taken: the missing file, the text file and the web address.
    EXPECT_EQ(summary.warnings.total(), 3) << warnings().toStdString();
    EXPECT_FALSE(warnings().contains(QStringLiteral("points outside"))) << warnings().toStdString();
}

TEST_F(MovingIn, ALinkedCoverTellicoSavedInTheFileIsTakenFromTheFile)
{
    // Save As with pictures in the file holds a linked picture's bytes too.
    const QByteArray green = pictureBytes("PNG", Qt::green);
    // Nothing exists at this path, so the cover can only come from the bytes held in the XML.
    const QByteArray id = "file:///nowhere/any/more.png";
    const QByteArray xml = tellicoXml("<entry id=\"1\"><title>Held</title><cover>" + id + "</cover></entry>", 6,
        "<images><image link=\"true\" format=\"PNG\" id=\"" + id + "\" width=\"12\" height=\"16\">" + green.toBase64()
            + "</image></images>\n");
    const std::vector<Record> records = importTellico(write(QStringLiteral("held.tc"), xml));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(testfiles::contents(dir.filePath(records[0].text(cf::GraphicFile))), green);
    // Following the link would fail, so a count of zero shows that the held picture settles the
    // matter without a complaint.
    EXPECT_EQ(summary.warnings.total(), 0) << warnings().toStdString();
}

// Adds a Tellico data folder to the fixture. That folder belongs to the whole test process and not
// to one test, so it is made before each test and removed after it.
class TellicoDataFolder : public MovingIn {
protected:
    void SetUp() override
    {
        // The test process's own data folder (tests/support/testmain.cpp).
        data = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("tellico/data"));
        // A failure here keeps the test body from running, so no test goes on without the folder.
        ASSERT_TRUE(QDir().mkpath(data));
    }
    // Without this, a picture left by one test would be found by the next and could hide a missing
    // cover.
    void TearDown() override { QDir(data).removeRecursively(); }
    QString data;
};

TEST_F(TellicoDataFolder, CoversKeptInTellicosDataFolderAreFoundThere)
{
    // Saved with "keep images in the application folder": the XML names the
    // pictures, which are in Tellico's data folder and not beside the file.
    const QString saved = dir.filePath(QStringLiteral("bd-zoe-local.tc"));
    // Only the collection is copied, without the "_files" folder that belongs beside it, so a
    // search next to the file finds nothing.
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("bd-zoe-local.tc")), saved));
    const QString jpeg = QStringLiteral("853cb0c47cb8fc74d9d1482381ca6678.jpeg");
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("bd-zoe-local_files/")) + jpeg, QDir(data).filePath(jpeg)));

    const std::vector<Record> records = importTellico(saved);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(testfiles::contents(dir.filePath(records[0].text(cf::GraphicFile))),
        testfiles::contents(fixture(QStringLiteral("bd-zoe-local_files/")) + jpeg));
    // The PNG is nowhere: its name stays with the entry.
    EXPECT_TRUE(records[1].isBlank(cf::GraphicFile));
    EXPECT_EQ(linesLabelled(records[1], QStringLiteral("Front Cover")),
        QStringList { QStringLiteral("Front Cover: 7981da5c17cc805b9d72849c0ec20d16.png") });
    // The one warning is for the PNG. The JPEG found in the data folder causes none.
    EXPECT_EQ(summary.warnings.total(), 1) << warnings().toStdString();
}

TEST_F(TellicoDataFolder, TheFolderBesideTheFileComesBeforeTellicosOwn)
{
    // Both pictures get the same file name, so the colour alone tells which folder a cover came
    // from.
    const QByteArray red = pictureBytes("PNG", Qt::red), blue = pictureBytes("PNG", Qt::blue);
    // The folder beside a file is named after it: "order.tc" goes with "order_files".
    write(QStringLiteral("order_files/c.png"), red);
    testfiles::writeBytes(QDir(data).filePath(QStringLiteral("c.png")), blue);
    const std::vector<Record> records = importTellico(write(
        QStringLiteral("order.tc"), tellicoXml("<entry id=\"1\"><title>Both</title><cover>c.png</cover></entry>")));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(testfiles::contents(dir.filePath(records[0].text(cf::GraphicFile))), red);
}

// --- Dates ------------------------------------------------------------------------------

TEST_F(MovingIn, ADateThatIsNoDateIsKeptExactlyAsWritten)
{
    const std::vector<Record> records = importTellico(fixture(QStringLiteral("edge.tc")));
    ASSERT_FALSE(records.empty());
    // Month 13 and day 45 must not roll over into a real day such as 2023-02-14, so the field
    // stays blank.
    EXPECT_TRUE(records[0].isBlank(cf::LendDate));
    // Its long comment fills the history: what follows continues after the story.
    const QStringList lines = (records[0].text(cf::Contents) + records[0].text(cf::Songs)).split(u'\n');
    // Comparing the whole filtered list shows that the line is there once, and not in both texts.
    EXPECT_EQ(
        lines.filter(QStringLiteral("Purchase Date")), QStringList { QStringLiteral("Purchase Date: 2022-13-45") });
}

// --- Older files and GCstar's "none" ----------------------------------------------------

TEST_F(MovingIn, FilesOfTellicosPredecessorAreRefusedByWhatTheyAre)
{
    // Bookcase, as Tellico was first called: its first syntax names a unit and no
    // type; later ones were zipped as bookcase.xml.
    const QByteArray units = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE bookcase>
<bookcase version="1" >
 <collection unitTitle="Book" title="My Books" unit="book" >
  <book><title>my title1</title></book>
 </collection>
</bookcase>
)";
    // This one has a type and an XML namespace, so the refusal can name the kind of collection and
    // its number. The older file above has only its unit to quote.
    const QByteArray typed = R"(<?xml version="1.0" encoding="UTF-8"?>
<bookcase xmlns="http://periapsis.org/bookcase/" syntaxVersion="5">
 <collection unitTitle="Books" title="My Books" type="2"><fields><field name="_default"/></fields>
  <entry id="1"><title>my title1</title></entry>
 </collection>
</bookcase>
)";
    const struct {
        const char* what;
        QString name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        { "the first syntax", QStringLiteral("books.bc"), units,
            "it is a Bookcase file (the format of Tellico's predecessor) holding a collection of the unit \"book\"; "
            "Panelry imports only Tellico comic book collections (type 6)" },
        { "a zipped one", QStringLiteral("books.tc"), makeZip({ { "bookcase.xml", typed } }),
            "it is a Bookcase file (the format of Tellico's predecessor) holding a book collection (type 2); "
            "Panelry imports only Tellico comic book collections (type 6)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one target, so a catalogue left by an earlier case would spoil the last
        // check of this one.
        QFile::remove(target);
        // The returned records are not used: a refusal gives none, and what matters is the status
        // left in `opened`.
        importTellico(write(c.name, c.bytes));
        EXPECT_EQ(opened.code, err::InvalidRecordDeclaration);
        // The whole sentence is compared, because the user reads it. A change of wording in the
        // reader has to be made here too.
        EXPECT_EQ(opened.osText.toStdString(), c.reason);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

// The collection's type decides, not the name of the root element or of the zipped part: with type
// 6 a Bookcase file is imported like a Tellico one.
TEST_F(MovingIn, AZippedBookcaseComicCollectionIsRead)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<bookcase xmlns="http://periapsis.org/bookcase/" syntaxVersion="5">
 <collection title="Comics" type="6"><fields><field name="_default"/></fields>
  <entry id="1"><title>Old Timer</title><publisher>Dupuis</publisher></entry>
 </collection>
</bookcase>
)";
    const std::vector<Record> records
        = importTellico(write(QStringLiteral("old.tc"), makeZip({ { "bookcase.xml", xml } })));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), 1u);
    // Artist is the field that takes the publisher, so do not go by its name when adding checks.
    EXPECT_EQ(records[0].text(cf::Artist), QStringLiteral("Dupuis"));
}

// --- Loans ------------------------------------------------------------------------------

TEST_F(MovingIn, TellicosLoanMovesInAsALoan)
{
    const std::vector<Record> records = importTellico(fixture(QStringLiteral("bd-zoe-saved.tc")));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), 4u);
    // A loan is the borrower, the day it began and the day it is due back. A day that is not known
    // is 0.
    const Loan expected { QString::fromUtf8("Zoë Müller"), dayNumber(QDate(2024, 3, 1)).value_or(0),
        dayNumber(QDate(2024, 4, 15)).value_or(0) };
    EXPECT_EQ(loanOf(records[0]), expected);
    // Both days share one text field, as two day numbers with a space between them, the start
    // first.
    EXPECT_EQ(records[0].text(cf::DateGiven), dayText(2024, 3, 1) + u' ' + dayText(2024, 4, 15));
    EXPECT_TRUE(linesLabelled(records[0], QStringLiteral("Lent to")).isEmpty())
        << records[0].text(cf::Contents).toStdString();
    EXPECT_TRUE(linesLabelled(records[0], QStringLiteral("Loaned")).isEmpty()) << "the loan says it";
    // The catalogue's loan has no place for a note, so the note is kept as a labelled line.
    EXPECT_EQ(linesLabelled(records[0], QStringLiteral("Loan note")),
        QStringList { QString::fromUtf8("Loan note: Prête pour les vacances") });
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_FALSE(loanOf(records[i]).isLent()) << i;
    // Both covers came out of the file.
    EXPECT_EQ(summary.covers, 2);
}

TEST_F(MovingIn, ALoanTellicoDidNotSayToWhomStaysAsItWasSaid)
{
    // The zip export leaves the loans out and keeps "Loaned".
    const std::vector<Record> records = importTellico(fixture(QStringLiteral("bd-zoe.tc")));
    ASSERT_EQ(records.size(), 4u);
    // "Loaned: yes" names nobody, and no loan is made up from it. The words stay in the history
    // instead.
    EXPECT_FALSE(loanOf(records[0]).isLent());
    EXPECT_EQ(linesLabelled(records[0], QStringLiteral("Loaned")), QStringList { QStringLiteral("Loaned: yes") });
}

TEST_F(MovingIn, ASecondLoanAndDatesThatAreNoDatesStayInTheHistory)
{
    const QByteArray entries = R"(
  <entry id="1"><title>Twice</title></entry>
  <entry id="2"><title>Undated</title></entry>
)";
    // Each loan points at its entry through entryRef. Entry 1 is lent twice, to Ana and then to
    // Ben, and entry 2 once, with two texts that are not dates.
    const QByteArray borrowers = R"(  <borrowers>
   <borrower name="Ana" uid="b1"><loan uid="l1" entryRef="1" loanDate="2020-01-02"/></borrower>
   <borrower name="Ben" uid="b2"><loan uid="l2" entryRef="1" loanDate="2020-02-03"/>
    <loan uid="l3" entryRef="2" loanDate="last spring" dueDate="2020-13-01"/></borrower>
  </borrowers>
)";
    const std::vector<Record> records
        = importTellico(write(QStringLiteral("loans.tc"), tellicoFile(tellicoXml(entries, 6, borrowers))));
    ASSERT_EQ(records.size(), 2u);
    // An entry can hold one loan, and the first in the file takes the place. The final 0 means
    // that no day of return was given.
    EXPECT_EQ(loanOf(records[0]), (Loan { QStringLiteral("Ana"), dayNumber(QDate(2020, 1, 2)).value_or(0), 0 }));
    EXPECT_EQ(historyLines(records[0]), QStringList { QStringLiteral("Lent to: Ben, since 2020-02-03") });
    // The borrower is still recorded when neither day can be read. Both days become 0, and their
    // texts go to the history as they were written.
    EXPECT_EQ(loanOf(records[1]), (Loan { QStringLiteral("Ben"), 0, 0 }));
    EXPECT_EQ(historyLines(records[1]),
        QStringList({ QStringLiteral("Lent since: last spring"), QStringLiteral("Due back: 2020-13-01") }));
}

TEST_F(MovingIn, GcstarsLoanMovesInAsALoanAndNoneIsNobody)
{
    const QByteArray gcs = R"(<?xml version="1.0" encoding="UTF-8"?>
<collection type="GCcomics" items="3" version="1.7.3">
 <information><maxId>3</maxId></information>
 <item id="1" name="Lent" borrower="Julie" lendDate="02/03/2011">
  <borrowings><line><col>Paul</col><col>01/06/2009</col><col>07/06/2009</col></line></borrowings>
 </item>
 <item id="2" name="At home" borrower="none" lendDate=""/>
 <item id="3" name="Odd date" borrower="Marc" lendDate="31/02/2011"/>
 <item id="4" name="Long name" borrower="Marie-Christine de la Tour d'Auvergne-Lauraguais, Paris" lendDate="2011-03-02"/>
</collection>
)";
    const std::vector<Record> records = importGcstar(write(QStringLiteral("loans.gcs"), gcs));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), 4u);
    // GCstar writes the day first, so 02/03/2011 is the second of March and not the third of
    // February.
    EXPECT_EQ(loanOf(records[0]), (Loan { QStringLiteral("Julie"), dayNumber(QDate(2011, 3, 2)).value_or(0), 0 }));
    // Past borrowings do not touch the current loan. Their columns are joined with dashes into one
    // history line, and the dates stay as written.
    EXPECT_EQ(
        historyLines(records[0]), QStringList { QStringLiteral("Lending History: Paul - 01/06/2009 - 07/06/2009") });
    EXPECT_FALSE(loanOf(records[1]).isLent());
    EXPECT_TRUE(records[1].isBlank(cf::Contents)) << records[1].text(cf::Contents).toStdString();
    // The thirty-first of February does not exist, so the start is unknown, but Marc still has the
    // comic.
    EXPECT_EQ(loanOf(records[2]), (Loan { QStringLiteral("Marc"), 0, 0 }));
    EXPECT_EQ(historyLines(records[2]), QStringList { QStringLiteral("Out Since: 31/02/2011") });
    // A name longer than the field holds: the field takes what fits, the history all of it.
    const QString longName = QStringLiteral("Marie-Christine de la Tour d'Auvergne-Lauraguais, Paris");
    // The expected name is cut to the width the schema gives, so the check follows a change of
    // that width. It is trimmed because the cut may fall just after a space.
    EXPECT_EQ(loanOf(records[3]).borrower, longName.left(catalogSchema().fields[cf::GivenTo].width).trimmed());
    // The same day as Julie's, here written year first: both forms of the date are read.
    EXPECT_EQ(loanOf(records[3]).since, dayNumber(QDate(2011, 3, 2)).value_or(0));
    // The "Lent to" line appears because the name was cut. Julie's name fits its field, and her
    // history has no such line.
    EXPECT_EQ(historyLines(records[3]), QStringList { QStringLiteral("Lent to: ") + longName });
}

} // namespace
} // namespace panelry::test
