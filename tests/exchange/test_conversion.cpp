// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/catalogrecord.h"
#include "exchange/conversion.h"
#include "support/filebytes.h"
#include "support/scanbound.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

using namespace panelry;
using panelry::test::ScanBound;

namespace {

// Writes catalogues and comma-delimited files into a temporary folder, converts them with
// exportToCsv and importFromCsv, and reads the results back for comparison. A counting observer
// passed to each conversion records its progress calls, which also shows how far a failed
// conversion got. The helpers close or drop their catalogue before returning, so the conversion
// can open the same file afterwards. The tests cover the round trip, the exact columns, empty and
// headed files, failures and values out of range.
class Counting : public ConversionObserver {
public:
    void started() override { ++starts; }
    void recordRead() override { ++reads; }
    // Keeps the latest count instead of adding up, because the conversion reports a running total:
    // four records end at 4.
    void converted(quint32 count) override { last = count; }
    int starts = 0, reads = 0;
    quint32 last = 0;
};

// Supplies the trace labels and the heading line, so both follow the schema when a field is
// renamed.
QString fieldName(int field)
{
    return catalogSchema().fields[size_t(field)].name;
}

// Returns void because the ASSERT macros need it. A failed ASSERT ends this helper but not the
// calling test, which goes on to its own checks.
void writeCatalog(const QString& path, const std::vector<Record>& records)
{
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(file.open());
    for (const Record& r : records) {
        // add() stores what is in the file's own buffer, so the record has to be copied there
        // first.
        file.buffer().copyFrom(r);
        ASSERT_TRUE(file.add());
    }
    file.close();
}

// Returns the records in the order next() delivers them. It uses EXPECT because ASSERT cannot be
// used in a function with a result; after a failed open the list is empty, and the callers' size
// checks stop the test.
std::vector<Record> readCatalog(const QString& path)
{
    CatalogFile file;
    file.setName(path);
    std::vector<Record> out;
    const Status opened = file.open(Access::ReadOnly);
    EXPECT_TRUE(opened) << opened.describe().toStdString();
    if (!opened || !file.setToStart())
        return out;
    // Ties the loop to the file's record count as well as to next(), so a scan that failed to end
    // would not hang the test.
    ScanBound bound("readCatalog", file.records());
    while (file.next() && bound.more())
        out.push_back(file.buffer());
    return out;
}

using testfiles::contents;

using testfiles::writeBytes;

// The placeholder a new catalogue starts with, then entries with awkward texts.
std::vector<Record> trickyCatalogue()
{
    std::vector<Record> records;
    Record placeholder(catalogSchema());
    placeholder.setNumber(cf::CreatedDate, 81234);
    placeholder.setNumber(cf::CreatedTime, 4512301);
    placeholder.setNumber(cf::ChangedDate, 81234);
    placeholder.setNumber(cf::ChangedTime, 4512301);
    records.push_back(placeholder);

    Record r(catalogSchema());
    // Leading blanks, quotes and a comma in one title: blanks must not be trimmed, quotes must be
    // escaped, and the comma must not split the column.
    r.setText(cf::Title, QStringLiteral("  The \"Last\" Stand, Part 2"));
    r.setText(cf::Artist, QStringLiteral("Éditions Côté"));
    r.setText(cf::Category, QStringLiteral("Western"));
    // Mixes CR LF with a bare LF and ends in a line break, so the reader must not take a break
    // inside quotes for the end of the record or normalise it.
    r.setText(cf::Contents, QStringLiteral("Bought at a fair.\r\nSigned, \"in pencil\".\nSecond line\n"));
    r.setText(cf::Songs, QStringLiteral("Ñandú meets Zoë,\r\nthen \"\" twice"));
    // GivenTo, DateGiven and ListByStars get values here so that the round trip can show them
    // being dropped; empty fields would prove nothing.
    r.setText(cf::GivenTo, QStringLiteral("Not copied"));
    r.setText(cf::DateGiven, QStringLiteral("80000"));
    r.setNumber(cf::ListByStars, 4);
    // Amounts are held in hundredths: -300 is written as -3.00.
    r.setNumber(cf::Value, -300);
    r.setNumber(cf::BuyPrice, 0);
    r.setText(cf::LendDate, QStringLiteral("80555"));
    r.setText(cf::GraphicFile, QStringLiteral("covers/last stand.png"));
    r.setNumber(cf::CreatedDate, 80001);
    r.setNumber(cf::CreatedTime, 1);
    r.setNumber(cf::ChangedDate, 80002);
    r.setNumber(cf::ChangedTime, 8640001);
    // Neither key matches its title or artist. Both are expected back unchanged, so a conversion
    // that recomputed them would fail the round trip.
    r.setText(cf::TitleKey, QStringLiteral("stale key"));
    r.setText(cf::ArtistKey, QStringLiteral("not recomputed"));
    records.push_back(r);

    // Has the same texts as the record before it but is flagged as deleted, so a conversion that
    // skipped flagged or repeated records would return fewer than four. Its amounts are the
    // largest and smallest that the range test expects, 99999.99 and -99999.99.
    Record superseded = r;
    superseded.setNumber(cf::Deleted, 1);
    superseded.setNumber(cf::Value, 9999999);
    superseded.setNumber(cf::BuyPrice, -9999999);
    records.push_back(superseded);

    Record plain(catalogSchema());
    plain.setText(cf::Title, QStringLiteral("Plain"));
    plain.setNumber(cf::Value, 1250);
    records.push_back(plain);
    return records;
}

} // namespace

TEST(Conversion, RoundTripKeepsEveryFieldButThreeAndTheOrder)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("list.pnl"));
    const QString csv = dir.filePath(QStringLiteral("list.CSV"));
    const QString back = dir.filePath(QStringLiteral("back.pnl"));
    const std::vector<Record> original = trickyCatalogue();
    writeCatalog(source, original);

    // Two observers, so the counts of the import cannot hide those of the export.
    Counting exporting, importing;
    ASSERT_TRUE(exportToCsv(source, csv, exporting));
    EXPECT_EQ(exporting.starts, 1);
    EXPECT_EQ(exporting.reads, 4);
    EXPECT_EQ(exporting.last, 4u);
    ASSERT_TRUE(importFromCsv(csv, back, importing));
    EXPECT_EQ(importing.last, 4u);

    const std::vector<Record> result = readCatalog(back);
    // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(result.size(), original.size());
    for (size_t i = 0; i < result.size(); ++i) {
        for (int field = 0; field < cf::Count; ++field) {
            SCOPED_TRACE(fieldName(field).toStdString() + " of record " + std::to_string(i));
            if (field == cf::GivenTo || field == cf::DateGiven) {
                EXPECT_EQ(result[i].text(field), QString());
            } else if (field == cf::ListByStars) {
                EXPECT_EQ(result[i].number(field), 0);
            } else {
                EXPECT_EQ(result[i].text(field), original[i].text(field));
            }
            // ListByStars went from 4 to 0 and has been checked above, so comparing it with the
            // original would fail.
            if (field != cf::ListByStars) {
                EXPECT_EQ(result[i].number(field), original[i].number(field));
            }
        }
    }
}

TEST(Conversion, ExportedLineCarriesAmountsAndBlankedColumns)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("list.pnl"));
    const QString csv = dir.filePath(QStringLiteral("list.CSV"));
    Record r(catalogSchema());
    // No text in this record may contain a comma, because the exported line is split at plain
    // commas below.
    r.setText(cf::Title, QStringLiteral("Minus Three"));
    r.setText(cf::GivenTo, QStringLiteral("Ann"));
    r.setText(cf::DateGiven, QStringLiteral("77777"));
    r.setNumber(cf::ListByStars, 9);
    r.setNumber(cf::Value, -300);
    r.setNumber(cf::BuyPrice, 0);
    writeCatalog(source, { r });
    Counting observer;
    ASSERT_TRUE(exportToCsv(source, csv, observer));

    const QByteArray file = contents(csv);
    ASSERT_TRUE(file.endsWith("\r\n"));
    // Drops the CR LF first so it does not stick to the last column. The quotes stay in the
    // pieces, which lets the checks tell a quoted text from a bare number.
    const QList<QByteArray> columns = file.chopped(2).split(',');
    // Stops here on a wrong count, before the fixed column indexes are used.
    ASSERT_EQ(columns.size(), 31);
    EXPECT_EQ(columns[0], "\"Minus Three\"");
    EXPECT_EQ(columns[2], "0.00");
    EXPECT_EQ(columns[3], "\"\"");
    EXPECT_EQ(columns[4], "\"\"");
    EXPECT_EQ(columns[11], "-3.00");
    EXPECT_EQ(columns[27], "0");
}

TEST(Conversion, EmptyCatalogueGivesAnEmptyFileAndBack)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.pnl"));
    const QString csv = dir.filePath(QStringLiteral("empty.CSV"));
    const QString back = dir.filePath(QStringLiteral("back.pnl"));
    writeCatalog(empty, {});
    // The old contents make the size check meaningful: 0 bytes shows that the file was replaced
    // even though there was nothing to write.
    writeBytes(csv, "stale contents that the export replaces\r\n");

    Counting exporting;
    ASSERT_TRUE(exportToCsv(empty, csv, exporting));
    EXPECT_EQ(QFile(csv).size(), 0);
    EXPECT_EQ(exporting.reads, 0);
    EXPECT_EQ(exporting.last, 0u);

    Counting importing;
    ASSERT_TRUE(importFromCsv(csv, back, importing));
    EXPECT_EQ(importing.last, 0u);
    CatalogFile file;
    file.setName(back);
    // Opening for writing checks the keys: an import that never built them gives 46.
    ASSERT_TRUE(file.open());
    EXPECT_EQ(file.records(), 0);
}

TEST(Conversion, FirstLineBecomesTheFirstRecord)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("headed.CSV"));
    const QString target = dir.filePath(QStringLiteral("headed.PNL"));
    QByteArray headings;
    // Joins the quoted field names with commas, leaving out the comma before the first, to form a
    // heading line such as spreadsheets write.
    for (int field = 0; field < cf::Count; ++field)
        headings += (field ? "," : "") + ("\"" + fieldName(field).toUtf8() + "\"");
    // The second and third lines stop before the last column, and the missing fields are accepted.
    // In the third, the run of commas leaves the leading fields empty and puts 3 into Deleted.
    writeBytes(csv, headings + "\r\n\"Real Entry\",\"\",1.50\r\n,,,,,,,,,,,,,,,,,,,,3\r\n");

    Counting observer;
    ASSERT_TRUE(importFromCsv(csv, target, observer));
    const std::vector<Record> records = readCatalog(target);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text(cf::Title), QStringLiteral("Title"));
    EXPECT_EQ(records[0].number(cf::BuyPrice), 0); // "BuyPrice" is no number
    EXPECT_EQ(records[0].text(cf::Songs), QStringLiteral("Songs"));
    // The heading line puts the field's name in this column, so here it is the import that drops
    // it; in the round trip the export had already blanked it.
    EXPECT_EQ(records[0].text(cf::GivenTo), QString());
    EXPECT_EQ(records[1].text(cf::Title), QStringLiteral("Real Entry"));
    // 1.50 in the file becomes 150 hundredths.
    EXPECT_EQ(records[1].number(cf::BuyPrice), 150);
    // A blank title and a Deleted flag other than 0 are imported as they come.
    EXPECT_EQ(records[2].text(cf::Title), QString());
    EXPECT_EQ(records[2].number(cf::Deleted), 3);
}

TEST(Conversion, FailuresAreReportedAndLeaveNoOpenFile)
{
    QTemporaryDir dir;
    Counting observer;
    const QString missing = dir.filePath(QStringLiteral("missing.pnl"));
    EXPECT_EQ(exportToCsv(missing, dir.filePath(QStringLiteral("missing.CSV")), observer).code, err::FileNotFound);
    // A source that cannot be opened must not leave an empty export behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.CSV"))));

    const QString text = dir.filePath(QStringLiteral("notes.pnl"));
    writeBytes(text, "just some notes, not a catalogue\n");
    EXPECT_EQ(
        exportToCsv(text, dir.filePath(QStringLiteral("notes.CSV")), observer).code, err::InvalidRecordDeclaration);

    EXPECT_EQ(
        importFromCsv(dir.filePath(QStringLiteral("missing.CSV")), dir.filePath(QStringLiteral("x.PNL")), observer)
            .code,
        err::FileNotFound);
    // Likewise the import must not create a catalogue when its source is missing.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.PNL"))));

    const QString source = dir.filePath(QStringLiteral("ok.pnl"));
    writeCatalog(source, trickyCatalogue());
    // The source is good here; the error comes from the target, whose folder does not exist.
    EXPECT_EQ(exportToCsv(source, dir.filePath(QStringLiteral("no-folder/ok.CSV")), observer).code, err::FileNotFound);
    // None of the four failures reached started(), so an observer that opens a window there shows
    // nothing when a file cannot be opened.
    EXPECT_EQ(observer.starts, 0);

    // Every file was closed on the way out: the catalogue can be opened for writing.
    CatalogFile file;
    file.setName(source);
    EXPECT_TRUE(file.open());
}

TEST(Conversion, ValuesOutOfRangeAreImportedAsDefinedValues)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("odd.CSV"));
    const QString target = dir.filePath(QStringLiteral("odd.PNL"));
    // BuyPrice, Value and Deleted beyond their fields; the rows still come in.
    const QByteArray row = "\"%1\",\"\",%2,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",%3,,,,,,,,,%4\r\n";
    QByteArray file;
    // replace() changes the array in place, so each row starts from a fresh copy of the template.
    // This first row holds ordinary values and takes the placeholder's position; the checks look
    // at the two after it.
    file += QByteArray(row).replace("%1", "").replace("%2", "0").replace("%3", "0").replace("%4", "0");
    file += QByteArray(row)
                .replace("%1", "High")
                .replace("%2", "123456.78")
                .replace("%3", "100000")
                .replace("%4", "300");
    file += QByteArray(row)
                .replace("%1", "Low")
                .replace("%2", "-1000000")
                .replace("%3", "-99999.99")
                .replace("%4", "-1");
    writeBytes(csv, file);
    Counting observer;
    ASSERT_TRUE(importFromCsv(csv, target, observer));
    const std::vector<Record> records = readCatalog(target);
    ASSERT_EQ(records.size(), 3u);
    // 123456.78 would be 12345678 hundredths and is held at 9999999, that is 99999.99. The Value
    // of 100000 ends at the same limit.
    EXPECT_EQ(records[1].number(cf::BuyPrice), 9999999);
    EXPECT_EQ(records[1].number(cf::Value), 9999999);
    // 300 and, in the next record, -1 both become 1, so an out-of-range flag still differs from 0.
    // A 3 fits and is kept, as the heading test shows.
    EXPECT_EQ(records[1].number(cf::Deleted), 1);
    EXPECT_EQ(records[2].number(cf::BuyPrice), -9999999);
    // -99999.99 is exactly the lower limit and comes through unchanged, while the BuyPrice of
    // -1000000 is raised to it.
    EXPECT_EQ(records[2].number(cf::Value), -9999999);
    EXPECT_EQ(records[2].number(cf::Deleted), 1);
}
