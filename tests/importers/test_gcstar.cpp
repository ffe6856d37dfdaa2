// SPDX-License-Identifier: GPL-3.0-or-later
// GCstar comics collections into new catalogues. The files are written here
// from the format's description: <collection type="GCcomics"> holding <item>
// elements whose fields are attributes, long texts and lists child elements.
#include "catalog/loan.h"
#include "importers/gcstarreader.h"
#include "values/daynumber.h"
#include "importfixture.h"
#include "support/filebytes.h"

#include <QDir>
#include <sys/stat.h>

namespace panelry::test {
namespace {

QByteArray gcstarFile(const QByteArray& items, const QByteArray& type = "GCcomics")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection type=\"" + type
        + "\" items=\"1\" version=\"1.7.3\">\n <information>\n  <maxId>1</maxId>\n </information>\n" + items
        + "</collection>\n";
}

// Takes a file's bytes through reader and import. The outcome of open() is kept in a member,
// because import() returns records and an empty list alone would not say why.
class GcstarImport : public ::testing::Test {
protected:
    // Writes into the folder that also holds comics.gcs, so a relative picture path in an item is
    // resolved against it.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        testfiles::writeBytes(path, bytes);
        return path;
    }
    std::vector<Record> import(const QByteArray& bytes)
    {
        GcstarReader reader;
        opened = reader.open(write(QStringLiteral("comics.gcs"), bytes));
        // After a refusal nothing is imported, so the target must not appear.
        if (!opened.ok())
            return {};
        return importAll(reader, target, summary);
    }

    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("comics.pnl"));
    Status opened;
    ImportSummary summary;
};

TEST_F(GcstarImport, EveryFieldLandsWhereTheMappingSays)
{
    // Has attributes with a field of their own, others without one, and some whose value means
    // nothing to report. Long texts and lists are child elements.
    const QByteArray item = R"( <item
  id="7"
  name="Lucky Luke contre Joss Jamon"
  series="Lucky Luke"
  volume="11"
  title="Joss Jamon"
  writer="Goscinny"
  illustrator="Morris"
  colourist="Studio"
  publisher="Dupuis"
  collection="Classiques"
  isbn="2-8001-0011-4"
  publishdate="01/01/1958"
  printdate="03/1990"
  type="Album"
  category="Western"
  format="Cartonné"
  numberboards="44"
  signing="1"
  favourite="0"
  cost="7.95"
  rating="8"
  backpic=""
  added="12/05/2010"
  file="/home/marc/bd/luke-11.cbz"
  webPage="http://example.org/luke"
  borrower="Julie"
  lendDate="02/03/2011"
 >
  <synopsis>Joss Jamon terrorise la ville.</synopsis>
  <comment>Un cadeau de Noël.</comment>
  <tags>
   <line><col>humour</col></line>
   <line><col>far west</col></line>
  </tags>
  <borrowings>
   <line><col>Paul</col><col>01/06/2009</col><col>07/06/2009</col></line>
  </borrowings>
 </item>
)";
    const std::vector<Record> records = import(gcstarFile(item));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), 1u);
    const Record& r = records[0];
    // The names in cf differ from those in the file: the series goes to Location, the volume to
    // Length, the writer to Engineer. The publishing date stays as it was written, as text.
    const std::pair<cf::Field, const char*> expected[] = {
        { cf::Title, "Lucky Luke contre Joss Jamon" },
        { cf::Location, "Lucky Luke" },
        { cf::Length, "11" },
        { cf::Engineer, "Goscinny" },
        { cf::Label, "Morris" },
        { cf::Artist, "Dupuis" },
        { cf::Media, "Classiques" },
        { cf::CopyDate, "01/01/1958" },
        { cf::Rating, "Album" },
        { cf::Category, "Western" },
        { cf::Songs, "Joss Jamon terrorise la ville." },
    };
    for (const auto& [field, text] : expected)
        EXPECT_EQ(r.text(field), QString::fromUtf8(text)) << catalogSchema().fields[size_t(field)].name.toStdString();
    // The cost 7.95 is stored in hundredths.
    EXPECT_EQ(r.number(cf::BuyPrice), 795);
    // The comment comes first, then a labelled line for each value without a field. A signing of 1
    // reads as yes, while the favourite of 0 and the empty backpic add no line. Entries of a list
    // are joined by semicolons, the columns of one entry by dashes. The borrower and lending date
    // are not here, as they become the loan below.
    EXPECT_EQ(r.text(cf::Contents).split(u'\n'),
        QStringList({ QString::fromUtf8("Un cadeau de Noël."), QStringLiteral("Title: Joss Jamon"),
            QStringLiteral("Colourist: Studio"), QStringLiteral("ISBN: 2-8001-0011-4"),
            QStringLiteral("Printing Date: 03/1990"), QString::fromUtf8("Format: Cartonné"),
            QStringLiteral("Number of Boards: 44"), QStringLiteral("Signing: yes"), QStringLiteral("Rating: 8"),
            QStringLiteral("Add date: 12/05/2010"), QStringLiteral("File: /home/marc/bd/luke-11.cbz"),
            QStringLiteral("Web page: http://example.org/luke"), QStringLiteral("Tags: humour; far west"),
            QStringLiteral("Lending History: Paul - 01/06/2009 - 07/06/2009") }));
    // GCstar writes the day first: Julie has had it since 2 March 2011.
    EXPECT_EQ(loanOf(r), (Loan { QStringLiteral("Julie"), *dayNumber(QDate(2011, 3, 2)), 0 }));
}

TEST_F(GcstarImport, AFileInLatin1IsReadByTheEncodingItDeclares)
{
    // Built by hand because gcstarFile() declares UTF-8. After toLatin1() each accented letter is
    // one byte, and these bytes are not valid UTF-8, so ignoring the declaration could not give
    // the right text.
    const QByteArray latin1 = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                                "<collection type=\"GCcomics\"><item name=\"Spirou à Moscou\" "
                                                "publisher=\"Dupuis\"><comment>Très bon état</comment></item>"
                                                "</collection>\n")
                                  .toLatin1();
    const std::vector<Record> records = import(latin1);
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text(cf::Title), QString::fromUtf8("Spirou à Moscou"));
    EXPECT_EQ(records[0].text(cf::Contents), QString::fromUtf8("Très bon état"));
}

TEST_F(GcstarImport, CoversAreReadFromAbsoluteAndRelativePathsWhenTheyArePictures)
{
    const QByteArray red = pictureBytes("PNG", Qt::red), blue = pictureBytes("JPEG", Qt::blue);
    // A second folder, so that the absolute path leads outside the one the collection is in.
    QTemporaryDir elsewhere;
    const QString absolute = elsewhere.filePath(QStringLiteral("gcstar/images/7.png"));
    QDir().mkpath(QFileInfo(absolute).absolutePath());
    testfiles::writeBytes(absolute, red);
    write(QStringLiteral("comics_pictures/8.jpg"), blue);
    write(QStringLiteral("notes.jpg"), "a letter, not a picture");
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The first three items name usable pictures, two of them the same file, once as a path and
    // once as a file URL. The other four must be left out. The pipe would block a plain open, and
    // /dev/zero has no end, so both must be turned away before they are read through.
    const QByteArray items = " <item name=\"Absolute\" image=\"" + absolute.toUtf8() + "\"/>\n"
        + " <item name=\"Relative\" image=\"comics_pictures/8.jpg\"/>\n"
        + " <item name=\"As URL\" image=\"file://" + absolute.toUtf8() + "\"/>\n"
        + " <item name=\"Web\" image=\"http://example.org/cover.jpg\"/>\n"
        + " <item name=\"Not a picture\" image=\"notes.jpg\"/>\n"
        + " <item name=\"Pipe\" image=\"pipe.png\"/>\n"
        + " <item name=\"Device\" image=\"/dev/zero\"/>\n";
    const std::vector<Record> records = import(gcstarFile(items));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    // All seven items become records, with or without a cover.
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[0].text(cf::GraphicFile), QStringLiteral("comics covers/7.png"));
    EXPECT_EQ(records[1].text(cf::GraphicFile), QStringLiteral("comics covers/8.jpg"));
    EXPECT_EQ(records[2].text(cf::GraphicFile), records[0].text(cf::GraphicFile)) << "one copy of one picture";
    EXPECT_EQ(testfiles::contents(dir.filePath(records[0].text(cf::GraphicFile))), red);
    EXPECT_EQ(testfiles::contents(dir.filePath(records[1].text(cf::GraphicFile))), blue);
    // Starts at the fourth record, the first whose picture is not usable.
    for (size_t i = 3; i < records.size(); ++i)
        EXPECT_TRUE(records[i].isBlank(cf::GraphicFile)) << records[i].text(cf::Title).toStdString();
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("comics covers"))).entryList(QDir::Files).size(), 2);
    // One warning for each of the four pictures left out.
    EXPECT_EQ(summary.warnings.total(), 4) << summary.warnings.shown().join(u'\n').toStdString();
    // contains() on a list compares whole entries, so the full wording is checked here, not a part
    // of it.
    EXPECT_TRUE(summary.warnings.shown().contains(
        QStringLiteral("The cover picture http://example.org/cover.jpg is on the web; it was not fetched.")));
}

TEST_F(GcstarImport, DamagedAndHostileFilesAreRefusedWithAReason)
{
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        { "a book collection", gcstarFile(" <item name=\"Dune\"/>\n", "GCbooks"),
            "it holds a GCstar collection of the kind \"GCbooks\"; Panelry imports only comics collections (GCcomics)" },
        { "malformed XML", gcstarFile(" <item name=\"Open\">\n <comment>never closed\n </item>\n"),
            "its XML is damaged at line 8" },
        { "cut short", gcstarFile(" <item name=\"A\"/>\n").left(120), "it ends before its XML does" },
        { "entity expansion",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE collection [\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;\">\n]>\n"
            "<collection type=\"GCcomics\"><item name=\"&b;\"/></collection>",
            "its XML declares entities" },
        { "Tellico's XML", "<?xml version=\"1.0\"?><tellico><collection type=\"6\"/></tellico>",
            "it is no GCstar collection (its XML begins with <tellico>)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        import(c.bytes);
        EXPECT_EQ(opened.code, err::InvalidRecordDeclaration);
        EXPECT_TRUE(opened.osText.startsWith(QString::fromUtf8(c.reason))) << opened.osText.toStdString();
        // The target is the same for all the cases, so a catalogue written for one of them would
        // also fail those after it.
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

} // namespace
} // namespace panelry::test
