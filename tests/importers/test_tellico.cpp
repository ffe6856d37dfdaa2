// SPDX-License-Identifier: GPL-3.0-or-later
// Tellico collection files into new catalogues: every documented field of the
// comic book collection where the mapping puts it, covers from every place the
// format keeps them, and damaged or hostile files refused with a message.
#include "catalog/loan.h"
#include "importers/tellicoreader.h"
#include "importfixture.h"
#include "values/daynumber.h"
#include "support/filebytes.h"
#include "tellicofiles.h"

#include <QDir>

namespace panelry::test {
namespace {

// Builds Tellico files in memory, writes them to a temporary folder, imports them through
// TellicoReader and checks what arrives in the new catalogue. Most tests chain write() into
// import(), then look at the returned records, the warnings in `summary` and the files left in
// `dir`. `opened` and `summary` are filled by import(), so they and refusal() mean something only
// after it has run. GoogleTest makes a new fixture for each test, so no folder, status or summary
// carries over from one to the next. The date test at the end calls tellicoDate() directly and
// needs none of this.
class TellicoImport : public ::testing::Test {
protected:
    // Returns the path so that the call can stand inside import(). The default name matters to the
    // cover test: the folder beside `comics.tc` in which pictures are looked up is `comics_files`.
    // A second call with the same name writes to the same path, as the loop over the refused files
    // does.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("comics.tc"))
    {
        const QString path = dir.filePath(name);
        testfiles::writeBytes(path, bytes);
        return path;
    }
    // Opens and imports `path`; the records without the placeholder. A file
    // damaged after its beginning is found out while it is imported: `opened`
    // then holds that failure.
    std::vector<Record> import(const QString& path, const ZipLimits& limits = {})
    {
        // The reader lives for this one call, so a test that imports several files starts each
        // with a new one.
        TellicoReader reader;
        opened = reader.open(path, limits);
        std::vector<Record> records;
        // The import runs only when opening succeeded, and its status then replaces that of
        // open(). Either way `opened` ends up with the first failure, and a file refused at
        // opening gives an empty vector, which is why tests assert on `opened` before they index
        // the records.
        if (opened.ok())
            opened = importTried(reader, target, summary, records);
        return records;
    }
    // The reason a refused file gives.
    std::string refusal() const { return opened.osText.toStdString(); }

    // Must be declared before `target`: members are initialised in order of declaration, and the
    // initialiser of `target` calls dir.filePath().
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("comics.pnl"));
    Status opened;
    ImportSummary summary;
};

// Fills one entry with a value for each mapped element and checks three destinations: text fields
// of their own, fields stored in converted form, and labelled lines in cf::Contents for what has
// no field. Values that repeat, such as the two writers, are joined with "; ".
TEST_F(TellicoImport, EveryDocumentedFieldLandsWhereTheMappingSays)
{
    const QByteArray entry = R"(
  <entry id="1">
   <id>1</id>
   <title>Tintin au Tibet</title>
   <subtitle>Les aventures</subtitle>
   <writers><writer>Hergé</writer><writer>Bob de Moor</writer></writers>
   <artists><artist>Hergé</artist></artists>
   <series>Les Aventures de Tintin</series>
   <issues><issue>20</issue></issues>
   <publisher>Casterman</publisher>
   <edition>Première édition</edition>
   <pub_year>1960</pub_year>
   <pages>62</pages>
   <countrys><country>Belgique</country></countrys>
   <languages><language>Français</language></languages>
   <genres><genre>Aventure</genre><genre>Jeunesse</genre></genres>
   <keywords><keyword>yéti</keyword><keyword>Himalaya</keyword></keywords>
   <condition>Near Mint</condition>
   <signed>true</signed>
   <gift>true</gift>
   <pur_date>2003-05-17</pur_date>
   <pur_price>12.50</pur_price>
   <loaned>true</loaned>
   <plot>Tintin part à la recherche de Tchang.</plot>
   <comments>Bought in Brussels.</comments>
   <cdate calendar="gregorian"><year>2019</year><month>1</month><day>2</day></cdate>
   <mdate calendar="gregorian"><year>2020</year><month>03</month><day>04</day></mdate>
   <colorist>Studios Hergé</colorist>
   <readon><year>2021</year><month>6</month></readon>
  </entry>
)";
    // Declares two fields beyond the standard ones. Their titles, not their names, must label the
    // lines in cf::Contents: `colorist` comes out as "Coloriste: Studios Hergé" and `readon` as
    // "Lu le: 2021-06".
    const QByteArray fields = R"(<field name="_default"/><field name="colorist" title="Coloriste" type="1" flags="0"/>)"
        R"(<field name="readon" title="Lu le" type="12" flags="0"/>)";
    const std::vector<Record> records = import(write(tellicoFile(tellicoXml(entry, 6, {}, fields))));
    ASSERT_TRUE(opened.ok()) << refusal();
    // An assertion rather than an expectation, because records[0] is read next and would be out of
    // bounds in an empty vector.
    ASSERT_EQ(records.size(), 1u);
    const Record& r = records[0];
    // The catalogue's field names do not match the Tellico elements, so read this table as the
    // mapping itself: writers go to cf::Engineer, artists to cf::Label, the series to cf::Location
    // and the publisher to cf::Artist.
    const std::pair<cf::Field, const char*> expected[] = {
        { cf::Title, "Tintin au Tibet" },
        { cf::Engineer, "Hergé; Bob de Moor" },
        { cf::Label, "Hergé" },
        { cf::Location, "Les Aventures de Tintin" },
        { cf::Length, "20" },
        { cf::Artist, "Casterman" },
        { cf::Rating, "Première édition" },
        { cf::CopyDate, "1960" },
        { cf::Category, "Aventure; Jeunesse" },
        { cf::Condition, "Near Mint" },
        { cf::Songs, "Tintin part à la recherche de Tchang." },
    };
    for (const auto& [field, text] : expected)
        EXPECT_EQ(r.text(field), QString::fromUtf8(text)) << catalogSchema().fields[size_t(field)].name.toStdString();
    // Prices are held as whole hundredths, so 12.50 becomes 1250.
    EXPECT_EQ(r.number(cf::BuyPrice), 1250);
    // The purchase date is kept in cf::LendDate as the decimal text of a day number, not as a
    // formatted date.
    EXPECT_EQ(r.text(cf::LendDate), QString::number(*dayNumber(QDate(2003, 5, 17))));
    // Compares the whole list, so order counts as well: the comments come first without a label,
    // then the labelled standard fields, then the two extra ones. Date parts are padded to two
    // digits, so month 1 and day 2 give 2019-01-02, and a date without a day stops at the month.
    EXPECT_EQ(r.text(cf::Contents).split(u'\n'),
        QStringList({ QStringLiteral("Bought in Brussels."), QStringLiteral("Subtitle: Les aventures"),
            QStringLiteral("Pages: 62"), QStringLiteral("Country: Belgique"), QString::fromUtf8("Language: Français"),
            QString::fromUtf8("Keywords: yéti; Himalaya"), QStringLiteral("Signed: yes"), QStringLiteral("Gift: yes"),
            QStringLiteral("Loaned: yes"), QStringLiteral("Date Created: 2019-01-02"),
            QStringLiteral("Date Modified: 2020-03-04"), QString::fromUtf8("Coloriste: Studios Hergé"),
            QStringLiteral("Lu le: 2021-06") }));
    // A field that was dropped with a warning would show up here even if no line above looked for
    // it.
    EXPECT_EQ(summary.warnings.total(), 0) << summary.warnings.shown().join(u'\n').toStdString();
}

// A loan finds its entry through `entryRef`, which holds the entry's id, and the second entry
// proves that it does not spill over to its neighbour.
TEST_F(TellicoImport, LoansStayWithTheEntriesTheyName)
{
    const QByteArray entries = R"(
  <entry id="1"><title>Lent</title><loaned>true</loaned></entry>
  <entry id="2"><title>At home</title></entry>
)";
    const QByteArray borrowers = R"(  <borrowers>
   <borrower name="Zoé Martin" uid="b1">
    <loan uid="l1" entryRef="1" loanDate="2006-05-01" dueDate="2006-06-01">Careful with the cover</loan>
   </borrower>
  </borrowers>
)";
    const std::vector<Record> records = import(write(tellicoFile(tellicoXml(entries, 6, borrowers))));
    ASSERT_TRUE(opened.ok()) << refusal();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(loanOf(records[0]), (Loan { QString::fromUtf8("Zoé Martin"), *dayNumber(QDate(2006, 5, 1)),
                                       *dayNumber(QDate(2006, 6, 1)) }));
    // An exact match: the first entry also says `loaned`, yet no "Loaned: yes" line appears as it
    // does in the test above, because here a loan record carries that fact. Only the loan's own
    // text is added, behind its label.
    EXPECT_EQ(records[0].text(cf::Contents), QStringLiteral("Loan note: Careful with the cover"));
    EXPECT_FALSE(loanOf(records[1]).isLent());
    EXPECT_TRUE(records[1].isBlank(cf::Contents));
}

TEST_F(TellicoImport, LoansAfterTheCollectionAreKeptToo)
{
    // The loans may stand in the collection or after it, beside it in <tellico>.
    QByteArray xml = tellicoXml("<entry id=\"4\"><title>Lent</title></entry>");
    // Puts the borrowers just before the closing tag, and so outside the collection. The entry
    // they name has been read by then, so the importer has to match loans to entries across the
    // whole document.
    xml.replace("</tellico>", R"( <borrowers>
  <borrower name="Lucas" uid="b2"><loan uid="l2" entryRef="4" loanDate="2011-02-03"/></borrower>
 </borrowers>
</tellico>)");
    const std::vector<Record> records = import(write(tellicoFile(xml)));
    ASSERT_TRUE(opened.ok()) << refusal();
    ASSERT_EQ(records.size(), 1u);
    // Without a `dueDate` the third member is 0, and a loan element without text adds no note to
    // cf::Contents.
    EXPECT_EQ(loanOf(records[0]), (Loan { QStringLiteral("Lucas"), *dayNumber(QDate(2011, 2, 3)), 0 }));
    EXPECT_TRUE(records[0].isBlank(cf::Contents));
}

// Neither value may be read in part: "12,50 € or so" must not become 1250. The price stays 0 and
// the text as given goes into cf::Contents under its label, the date ahead of the price although
// the XML has them the other way round.
TEST_F(TellicoImport, AnAmountOrDateThatDoesNotParseIsKeptInTheHistory)
{
    const QByteArray entry = R"(<entry id="1"><title>Odd</title><pur_price>12,50 € or so</pur_price>
        <pur_date>spring 2001</pur_date></entry>)";
    const std::vector<Record> records = import(write(tellicoFile(tellicoXml(entry)))); 
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].number(cf::BuyPrice), 0);
    EXPECT_EQ(records[0].text(cf::Contents),
        QString::fromUtf8("Purchase Date: spring 2001\nPurchase Price: 12,50 € or so"));
}

// Gives each of the first three entries a cover in a different place, in a different colour so
// that a mix-up shows in the bytes. The fourth cover is nowhere, which costs that entry its
// picture and adds one warning but does not fail the import.
TEST_F(TellicoImport, CoversComeFromTheZipTheXmlOrTheFolderBesideIt)
{
    const QByteArray red = pictureBytes("PNG", Qt::red);
    const QByteArray green = pictureBytes("PNG", Qt::green);
    const QByteArray blue = pictureBytes("JPEG", Qt::blue);
    const QByteArray entries = R"(
  <entry id="1"><title>Zipped</title><cover>aaa.png</cover></entry>
  <entry id="2"><title>Held</title><cover>bbb.png</cover></entry>
  <entry id="3"><title>Beside</title><cover>ccc.jpeg</cover></entry>
  <entry id="4"><title>Nowhere</title><cover>ddd.png</cover></entry>
)";
    const QByteArray images = "  <images><image format=\"PNG\" id=\"bbb.png\" width=\"12\" height=\"16\">"
        + green.toBase64() + "</image></images>\n";
    // The folder and its picture must exist before import() runs, since they are looked up beside
    // the collection file at that time.
    QDir().mkpath(dir.filePath(QStringLiteral("comics_files")));
    testfiles::writeBytes(dir.filePath(QStringLiteral("comics_files/ccc.jpeg")), blue);
    const std::vector<Record> records
        = import(write(tellicoFile(tellicoXml(entries, 6, images), { { "images/aaa.png", red, false } })));
    ASSERT_TRUE(opened.ok()) << refusal();
    ASSERT_EQ(records.size(), 4u);
    // The stored paths are relative to the folder of the catalogue, which is why the checks below
    // resolve them against `dir`. The third picture changes its extension on the way, from
    // ccc.jpeg to ccc.jpg.
    EXPECT_EQ(records[0].text(cf::GraphicFile), QStringLiteral("comics covers/aaa.png"));
    EXPECT_EQ(records[1].text(cf::GraphicFile), QStringLiteral("comics covers/bbb.png"));
    EXPECT_EQ(records[2].text(cf::GraphicFile), QStringLiteral("comics covers/ccc.jpg"));
    EXPECT_TRUE(records[3].isBlank(cf::GraphicFile));
    // Comparing whole files shows that pictures are copied byte for byte and not encoded again.
    EXPECT_EQ(testfiles::contents(dir.filePath(records[0].text(cf::GraphicFile))), red);
    EXPECT_EQ(testfiles::contents(dir.filePath(records[1].text(cf::GraphicFile))), green);
    EXPECT_EQ(testfiles::contents(dir.filePath(records[2].text(cf::GraphicFile))), blue);
    ASSERT_EQ(summary.warnings.total(), 1);
    EXPECT_EQ(summary.warnings.shown()[0], QStringLiteral("The cover picture ddd.png is not in the file; it was left out."));
}

// The same bytes that normally sit inside the zip, with no archive around them. The file still
// ends in `.tc`, so the extension cannot tell the two forms apart.
TEST_F(TellicoImport, TheXmlAloneIsReadToo)
{
    const std::vector<Record> records
        = import(write(tellicoXml("<entry id=\"1\"><title>Plain</title></entry>"), QStringLiteral("plain.tc")));
    ASSERT_TRUE(opened.ok()) << refusal();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text(cf::Title), QStringLiteral("Plain"));
}

// The XML is well formed and the zip intact; the collection type alone causes the refusal. The
// message names the kind found and the one accepted, and no catalogue file is left behind.
TEST_F(TellicoImport, ACollectionOfAnotherKindIsRefusedByName)
{
    import(write(tellicoFile(tellicoXml("<entry id=\"1\"><title>Dune</title></entry>", 2))));
    EXPECT_EQ(opened.code, err::InvalidRecordDeclaration);
    EXPECT_EQ(refusal(), "it holds a book collection (Tellico collection type 2); Panelry imports only comic book "
                         "collections (type 6)");
    EXPECT_FALSE(QFileInfo::exists(target));
}

// Each case pairs the bytes of a file with the start of the message it must give. The damage sits
// at different depths, from the zip's table of contents through its parts to the XML, so the cases
// fail at different stages, but all end in the same error code and leave no catalogue.
TEST_F(TellicoImport, DamagedAndHostileFilesAreRefusedWithAReason)
{
    const QByteArray good = tellicoFile(tellicoXml("<entry id=\"1\"><title>A</title></entry>"));
    // Forty megabytes of one letter in a title, which no real file holds: a zip
    // bomb. And the same letters that claim to be forty bytes.
    const QByteArray bomb
        = tellicoFile(tellicoXml("<entry id=\"1\"><title>" + QByteArray(40 << 20, 'A') + "</title></entry>"));
    // Really 40 MB, but the last member makes the table of contents declare 40 bytes. Unpacking
    // has to stop at the declared size instead of relying on it.
    std::vector<ZipPart> lying { { "tellico.xml", QByteArray(40 << 20, 'A'), true, 0, 40 } };
    // Flag bit 0 marks a part as encrypted in the zip format. The data itself is plain, so the
    // refusal comes from the flag.
    std::vector<ZipPart> encrypted { { "tellico.xml", tellicoXml("<entry id=\"1\"/>"), false, 1 } };
    QByteArray badDirectory = good;
    // 504b0102 is the signature that starts each record of the zip's table of contents. Changing
    // its third byte spoils the first record and leaves the end of the archive, where readers
    // begin, intact.
    badDirectory[badDirectory.indexOf(QByteArray::fromHex("504b0102")) + 2] = 'X';
    const QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE tellico [\n <!ENTITY a \"ha\">\n"
                              " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                              " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
                              "<tellico><collection type=\"6\"><entry><title>&c;</title></entry></collection></tellico>";
    const QByteArray external = "<?xml version=\"1.0\"?>\n<!DOCTYPE tellico [ <!ENTITY secret SYSTEM "
                                "\"file:///etc/passwd\"> ]>\n<tellico><collection type=\"6\"><entry><title>&secret;"
                                "</title></entry></collection></tellico>";
    const QByteArray malformed = tellicoXml("<entry id=\"1\">\n<title>Unclosed\n</entry>");
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        { "a zip bomb", makeZip(lying),
            "its part tellico.xml unpacks to more than the 40 bytes its table of contents declares" },
        { "a bomb that says its size", bomb,
            "its part tellico.xml unpacks to more than 100 times its packed size, which no real collection does" },
        { "a truncated zip", good.left(good.size() / 2), "it is no zip archive, or its table of contents is missing" },
        { "a damaged table of contents", badDirectory, "its table of contents is damaged" },
        { "an encrypted part", makeZip(encrypted), "its part tellico.xml is encrypted" },
        { "entity expansion", tellicoFile(laughs), "its XML declares entities (line 6)" },
        { "an external entity", tellicoFile(external), "its XML declares entities (line 2)" },
        { "malformed XML", tellicoFile(malformed), "its XML is damaged at line 8" },
        { "no tellico.xml", makeZip({ { "other.xml", "<x/>" } }), "it holds no tellico.xml" },
        { "another program's XML", tellicoFile("<?xml version=\"1.0\"?><collection type=\"GCcomics\"/>"),
            "it is no Tellico collection (its XML begins with <collection>)" },
        { "an empty file", {}, "it ends before its XML does" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what an earlier case may have left, so that the check for a missing catalogue
        // speaks for this case alone.
        QFile::remove(target);
        import(write(c.bytes));
        EXPECT_EQ(opened.code, err::InvalidRecordDeclaration) << opened.describe().toStdString();
        // Compares only the beginning, so a message may go on with further detail after the
        // reason.
        EXPECT_TRUE(opened.osText.startsWith(QString::fromUtf8(c.reason))) << refusal() << " / " << opened.describe().toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

// Tries both ways a bad path can come in: as the name of a zip part and as the text of a cover
// element. Forward slashes, backslashes and an absolute path are all tried. The import still
// succeeds, and the ordinary picture among them is kept.
TEST_F(TellicoImport, PicturePathsThatClimbOutOfTheFolderAreNeverFollowed)
{
    const QByteArray red = pictureBytes("PNG");
    const QByteArray entries = R"(
  <entry id="1"><title>Climber</title><cover>../../escape.png</cover></entry>
  <entry id="2"><title>Backslash</title><cover>..\..\escape.png</cover></entry>
  <entry id="3"><title>Kept</title><cover>fine.png</cover></entry>
)";
    const std::vector<Record> records = import(write(tellicoFile(tellicoXml(entries),
        { { "images/../../escape.png", red }, { "/etc/evil.png", red }, { "images\\..\\evil.png", red },
            { "images/fine.png", red } })));
    ASSERT_TRUE(opened.ok()) << refusal();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].isBlank(cf::GraphicFile));
    EXPECT_TRUE(records[1].isBlank(cf::GraphicFile));
    EXPECT_EQ(records[2].text(cf::GraphicFile), QStringLiteral("comics covers/fine.png"));
    QDir().mkpath(dir.filePath(QStringLiteral("probe")));
    // The two places a climbing path would reach. From "comics covers", "../../escape.png" leads
    // one level above `dir`, while "images/../../escape.png" leads into `dir` itself.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).absoluteFilePath(QStringLiteral("../escape.png"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escape.png"))));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("comics covers"))).entryList(QDir::Files),
        QStringList { QStringLiteral("fine.png") });
    // Joined into one text so that the checks do not depend on the order of the warnings. The
    // first three quote zip parts, the last one quotes a cover element and is worded differently.
    const QString told = summary.warnings.shown().join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("\"images/../../escape.png\", which points outside its folder"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"/etc/evil.png\""))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"images\\..\\evil.png\""))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("A cover picture named \"../../escape.png\" points outside the file")));
}

// The part holds 8 MB but declares 100 bytes. The same fault in tellico.xml refuses the whole
// file; in a picture it costs only that cover and gives one warning.
TEST_F(TellicoImport, APictureThatIsABombIsLeftOutAndTheRestImported)
{
    const QByteArray entries = "<entry id=\"1\"><title>Bombed</title><cover>big.png</cover></entry>";
    const std::vector<Record> records = import(
        write(tellicoFile(tellicoXml(entries), { { "images/big.png", QByteArray(8 << 20, '\0'), true, 0, 100 } })));
    ASSERT_TRUE(opened.ok()) << refusal();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].isBlank(cf::GraphicFile));
    ASSERT_EQ(summary.warnings.total(), 1);
    EXPECT_TRUE(summary.warnings.shown()[0].contains(
        QStringLiteral("unpacks to more than the 100 bytes its table of contents declares")))
        << summary.warnings.shown()[0].toStdString();
}

// A real calendar date is turned from year-month-day into month/day/year with its digits as
// written, so 2003-5-7 gives 5/7/2003 without padding. Anything else comes back unchanged,
// including dates that look right but do not exist: 29 February passes in 2024 and not in 2023.
TEST(TellicoDates, IsoDatesBecomeWhatTheFormTakesAndNoOtherIsRewritten)
{
    const std::pair<const char*, const char*> cases[] = {
        { "2003-05-17", "05/17/2003" },
        { "2003-5-7", "5/7/2003" },
        { "2024-02-29", "02/29/2024" },
        { "2023-02-29", "2023-02-29" },
        { "2022-13-45", "2022-13-45" },
        { "2022-00-10", "2022-00-10" },
        { "2003--", "2003--" },
        { "last week", "last week" },
    };
    for (const auto& [given, typed] : cases)
        EXPECT_EQ(tellicoDate(QString::fromLatin1(given)), QString::fromLatin1(typed)) << given;
}

} // namespace
} // namespace panelry::test
