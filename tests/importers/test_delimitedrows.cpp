// SPDX-License-Identifier: GPL-3.0-or-later
// Reading delimited text from another program: separator and encoding found from
// the first lines, quoted values, ragged lines, and files that are hostile.
#include "importers/delimitedreader.h"
#include "importers/delimitedrows.h"
#include "tests/importers/delimitedfixture.h"
#include "tests/support/trickledevice.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <cstring>
#include <QDir>
#include <QElapsedTimer>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace panelry;
using namespace panelry::test;

namespace {

// Expected values with accents or a euro sign go through here, so that they are decoded as UTF-8
// by name.
QString str(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Collects the rows until next() fails and expects that failure to be RecordNotAvailable, so a
// read error that stops the loop early fails the test too. The limit of 100 rows keeps a reader
// that does not advance from looping for ever; the loop then ends on a successful status, which
// the same check reports.
std::vector<QStringList> readRowsFrom(QIODevice& device, DelimitedFormat format)
{
    DelimitedRows rows(device, format);
    std::vector<QStringList> out;
    // One row object serves all the calls, so next() has to replace what the line before left in
    // it; a reader that appended would show up as rows that grow.
    DelimitedRow row;
    Status status;
    while ((status = rows.next(row)).ok() && out.size() < 100)
        out.push_back(row.values);
    EXPECT_EQ(status.code, err::RecordNotAvailable);
    return out;
}

// Gives the bytes from memory through an opened QBuffer. The rows are copied out by readRowsFrom()
// before the buffer goes out of scope. The header is not treated apart at this level: it comes
// back as rows[0].
std::vector<QStringList> readRows(const QByteArray& bytes, DelimitedFormat format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readRowsFrom(buffer, format);
}

// The 32 bytes 0x80..0x9F as Windows-1252 reads them; the five it leaves
// unassigned stay the C1 controls of the same value.
const char16_t Cp1252High[] = u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D"
                              u"\u017D\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A"
                              u"\u0153\u009D\u017E\u0178";

// Both ends are included. The counter is an int because a byte-sized one would wrap after 0xFF,
// and the loop up to 0xFF would not end.
QByteArray bytesFrom(int from, int to)
{
    QByteArray bytes;
    for (int b = from; b <= to; ++b)
        bytes += char(b);
    return bytes;
}

// One file with what must be found in it. The byte order mark is kept apart from the encoding: a
// UTF-8 file with or without one has the same encoding but a different text in the dialog. The
// header and first row are compared whole, so a column too many or too few fails as well as a
// wrong character.
struct FormatCase {
    const char* name;
    QByteArray file;
    char separator;
    TextEncoding encoding;
    bool bom;
    QString shown; // what the dialog's line says
    QStringList header;
    QStringList firstRow;
};

} // namespace

// Opens each file without telling the reader anything about it, then compares the format found,
// the header and the first row. The last two show that the format was not just named but used.
TEST(DelimitedFormatTest, SeparatorAndEncodingAreFoundAndEveryValueArrivesRight)
{
    const QByteArray high = bytesFrom(0x80, 0x9F);
    const QByteArray latin = bytesFrom(0xA0, 0xFF);
    QString latinText;
    // From 0xA0 up, Windows-1252 bytes equal their Unicode code points, so the expected text can
    // be counted out; 0x80 to 0x9F need the table above. The text begins with U+00A0, a no-break
    // space, which must survive although ordinary blanks around unquoted values are trimmed.
    for (int c = 0xA0; c <= 0xFF; ++c)
        latinText += QChar(c);
    // Hex escapes in C++ take as many hex digits as follow, hence the literal split before
    // "ditions": its d would otherwise join \x89. In the case of the broken sequence, 0xC3
    // announces a two-byte character but "(" cannot continue one, so the whole file falls back to
    // Windows-1252. The value 12,50 holds a comma that must not count against the semicolon, and
    // the quoted commas outnumber the semicolons on their line.
    const std::vector<FormatCase> cases = {
        { "comma, UTF-8 without BOM", "Title,Publisher\r\nCaf\xC3\xA9 Noir,\xC3\x89" "ditions\r\n", ',',
            TextEncoding::Utf8, false, "UTF-8", { "Title", "Publisher" }, { str("Café Noir"), str("Éditions") } },
        { "semicolon, UTF-8 with BOM", "\xEF\xBB\xBFTitle;Value\nZ\xC3\xBCrich \xE2\x82\xAC;12,50\n", ';',
            TextEncoding::Utf8, true, "UTF-8 with BOM", { "Title", "Value" }, { str("Zürich €"), "12,50" } },
        { "tab, Windows-1252, every byte from 0x80", "Title\tNotes\n" + high + "\t" + latin + "\r\n", '\t',
            TextEncoding::Windows1252, false, "Windows-1252", { "Title", "Notes" },
            { QString::fromUtf16(Cp1252High), latinText } },
        { "neither: a broken UTF-8 sequence reads as Windows-1252", "Title,Series\nA\xC3(,B\xE9\n", ',',
            TextEncoding::Windows1252, false, "Windows-1252", { "Title", "Series" }, { str("AÃ("), str("Bé") } },
        { "commas inside quotes do not make columns of a semicolon file",
            "Title;Notes\n\"Hello, World, again\";\"a, b\"\n\"x, y\";z\n", ';', TextEncoding::Utf8, false, "UTF-8",
            { "Title", "Notes" }, { "Hello, World, again", "a, b" } },
        { "a semicolon in a comma file's text", "Title,Notes,Value\nA; B,note,1\nC,d; e,2\n", ',',
            TextEncoding::Utf8, false, "UTF-8", { "Title", "Notes", "Value" }, { "A; B", "note", "1" } },
        { "one column: comma, its only value whole", "Title\nSpider Tales\n", ',', TextEncoding::Utf8, false, "UTF-8",
            { "Title" }, { "Spider Tales" } },
    };
    DelimitedFiles files;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader for each case, so that no format or problem is carried over from the file
        // before.
        DelimitedReader reader;
        ASSERT_TRUE(reader.open(files.write(QStringLiteral("case.csv"), c.file)).ok());
        // open() also succeeds for a file whose contents are refused; the reason is then in
        // problem(). Both have to be checked before the format means anything.
        ASSERT_EQ(reader.problem(), QString());
        EXPECT_EQ(reader.format().separator, c.separator);
        EXPECT_EQ(reader.format().encoding, c.encoding);
        EXPECT_EQ(reader.format().byteOrderMark, c.bom);
        EXPECT_EQ(encodingName(reader.format().encoding, reader.format().byteOrderMark), c.shown);
        EXPECT_EQ(reader.headers(), c.header);
        const std::vector<DelimitedRow> rows = reader.firstRows(5);
        // Fewer rows than the five asked for is normal, as most of these files have one data row.
        // The assertion protects the index below; rows[0] is the first line after the header.
        ASSERT_GE(rows.size(), 1u);
        EXPECT_EQ(rows[0].values, c.firstRow);
    }
}

// Changes the format after open() and expects headers and rows to follow without the file being
// opened again. The second change keeps the encoding set by the first, since the same format
// object is altered.
TEST(DelimitedFormatTest, AnotherEncodingChosenReadsTheSameBytesAgain)
{
    DelimitedFiles files;
    DelimitedReader reader;
    ASSERT_TRUE(reader.open(files.write(QStringLiteral("utf8.csv"), "Title,Notes\nCaf\xC3\xA9,x\n")).ok());
    ASSERT_EQ(reader.format().encoding, TextEncoding::Utf8);
    DelimitedFormat format = reader.format();
    format.encoding = TextEncoding::Windows1252;
    reader.setFormat(format);
    // The é is stored as the bytes C3 A9. Read as UTF-8 they are one character; read as
    // Windows-1252 they are two, Ã and ©.
    EXPECT_EQ(reader.firstRows(1).at(0).values.at(0), str("CafÃ©"));
    format.separator = ';';
    reader.setFormat(format);
    // The line has no semicolon, so it becomes a single column whose name includes the comma.
    EXPECT_EQ(reader.headers(), QStringList { "Title,Notes" });
}

TEST(DelimitedRowsTest, QuotedValuesKeepSeparatorsQuotesAndLineBreaks)
{
    // Seven records are written and five come back. Inside quotes a doubled quote stands for one
    // quote, and CR LF becomes a plain line feed. Blanks around a value are dropped, whether it is
    // quoted or not, and text after a closing quote is joined to the value. The line " , ," has
    // separators but only blank values, so it is skipped like the empty one.
    const QByteArray file = "Title,Notes,Value\r\n"
                            "\"Say \"\"Hi\"\", Bob\",\"line one\r\nline two\",1.00\r\n"
                            "  \"spaced\"  ,plain  ,2\r\n"
                            "\"after\"quote,\"\",3\r"
                            "\r\n"
                            " , ,\n"
                            "last,no line end,4";
    // Only the separator is given; the other members of the format keep their defaults.
    const auto rows = readRows(file, { ',' });
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], (QStringList { "Say \"Hi\", Bob", "line one\nline two", "1.00" }));
    EXPECT_EQ(rows[2], (QStringList { "spaced", "plain", "2" }));
    EXPECT_EQ(rows[3], (QStringList { "afterquote", "", "3" })) << "a lone CR ends a line; blank lines are skipped";
    EXPECT_EQ(rows[4], (QStringList { "last", "no line end", "4" }));
}

// Where one read stops and the next begins must not matter. The small steps cut between CR and LF,
// between the two halves of a doubled quote, and inside the byte order mark or a UTF-8 character.
// The reading in one piece is the reference, so this test shows sameness; whether the values are
// right is checked by the other tests.
TEST(DelimitedRowsTest, RowsAreTheSameHoweverTheBytesArriveInReads)
{
    // The last input is put together in pieces because a plain literal would end at its NUL. It
    // also finishes with a lone CR, where the reader has to find out that no LF follows. Its """"
    // is a quoted value of one quote character.
    const QByteArray inputs[] = {
        "Title,Notes\r\n\"Say \"\"Hi\"\"\",\"one\r\ntwo\"\r\n  \"spaced\"  ,x\r\rlone,cr\r\n",
        "\xEF\xBB\xBFTitle;Value\nZ\xC3\xBCrich \xE2\x82\xAC;12,50\n\"open;quote\n",
        "Title\tNotes\n\x80\x9F\t\xFF\r\n\x1A\r\nnever\tread\n",
        QByteArray("A,B\r\nNul") + '\0' + "here,\"\"\"\"\r",
    };
    for (const QByteArray& input : inputs) {
        // DelimitedRows takes the format as given and detects nothing. The order of the choice
        // matters: the second input has a semicolon and a comma, and the semicolon must win.
        const DelimitedFormat format { input.contains('\t') ? '\t' : input.contains(';') ? ';' : ',',
            TextEncoding::Utf8, input.startsWith("\xEF\xBB\xBF") };
        const std::vector<QStringList> whole = readRows(input, format);
        // Without this, two empty results would compare as equal and prove nothing.
        ASSERT_GE(whole.size(), 2u);
        for (qint64 step : { 1, 2, 3, 7 }) {
            Trickle device(input, step);
            EXPECT_EQ(readRowsFrom(device, format), whole) << input.toStdString() << " in reads of " << step;
        }
    }
}

TEST(DelimitedRowsTest, ACtrlZOutsideQuotesEndsTheFile)
{
    // The byte 0x1A is ordinary text between quotes. Outside them it ends the reading, so neither
    // a row for its own line nor the line after it appears.
    const auto rows = readRows("Title,Notes\nA,\"quoted \x1A kept\"\r\n\x1A\r\nnever,read\r\n", { ',' });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList { "A", "quoted \x1A kept" }));
}

TEST(DelimitedRowsTest, AQuoteThatNeverClosesRunsToTheEndWithoutLosingWhatItHolds)
{
    const auto rows = readRows("Title,Notes\nA,\"open\nB,c\n", { ',' });
    ASSERT_EQ(rows.size(), 2u);
    // With the quote still open, the separator and both line breaks, the last one included, belong
    // to the value. The end of the file closes the row without an error.
    EXPECT_EQ(rows[1], (QStringList { "A", "open\nB,c\n" }));
}

// The same entry is passed to each next() call, so the test also shows that values of one line do
// not linger in the following one.
TEST(DelimitedReaderTest, RaggedLinesAreKeptTheirExtraValuesLabelled)
{
    DelimitedFiles files;
    DelimitedReader reader;
    ASSERT_TRUE(reader.open(files.write(QStringLiteral("ragged.csv"),
                                "Title,Publisher\nShort\nLong,Pub,extra one,extra two\nFull,Pub\n"))
                    .ok());
    // The guess pairs the column names with the default captions: Title goes to cf::Title and
    // Publisher to cf::Artist.
    reader.setMapping(ColumnMapping::guess(reader.headers(), defaultCaptions()));
    ForeignEntry entry;
    ASSERT_TRUE(reader.next(entry).ok());
    EXPECT_EQ(entry.fields[cf::Title], "Short");
    // A line that is too short leaves the field out altogether, which differs from an empty value.
    EXPECT_FALSE(entry.fields.count(cf::Artist));
    ASSERT_TRUE(reader.next(entry).ok());
    EXPECT_EQ(entry.fields[cf::Title], "Long");
    EXPECT_EQ(entry.fields[cf::Artist], "Pub");
    // Columns past the header have no name, so they are labelled by position, counted from 1: the
    // header has two, and the first extra value is Column 3.
    EXPECT_EQ(entry.unplaced, (QList<QPair<QString, QString>> { { "Column 3", "extra one" }, { "Column 4", "extra two" } }));
    ASSERT_TRUE(reader.next(entry).ok());
    EXPECT_EQ(entry.fields[cf::Title], "Full");
    EXPECT_TRUE(entry.unplaced.isEmpty());
    EXPECT_EQ(reader.next(entry).code, err::RecordNotAvailable);
    // Progress has to arrive at its total when the last line has been read, or a progress display
    // would stop short.
    EXPECT_EQ(reader.done(), reader.total());
}

// --- hostile files --------------------------------------------------------------

namespace {

// The peak of the process so far, which Linux gives in kilobytes. It does not go down when memory
// is freed, so a difference between two calls catches a large allocation even if it is gone by the
// second call.
long peakResidentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A file of `size` bytes: `head`, then `filler` repeated.
QString writeLarge(const DelimitedFiles& files, const QString& name, const QByteArray& head, const QByteArray& filler,
    qint64 size)
{
    const QString path = files.path(name);
    QFile file(path);
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and this function
    // returns a path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(head);
    // About 1 MB of whole fillers, so the pattern does not break between blocks. The filler must
    // not be empty, as its size is the divisor. The file ends at or just past the size asked for:
    // a head of 12 bytes makes it 12 bytes longer.
    const QByteArray block = filler.repeated(int((1 << 20) / filler.size()));
    while (file.size() < size)
        file.write(block);
    return path;
}

constexpr qint64 Large = 100LL << 20;

} // namespace

// Three shapes of one endless line, each of which would take at least 100 MB if it were gathered
// before being cut.
TEST(DelimitedHostileTest, AHundredMegabyteLineIsReadInBoundedMemory)
{
    DelimitedFiles files;
    const long before = peakResidentKb();

    // As the first line there is no header to read.
    DelimitedReader single;
    ASSERT_TRUE(single.open(writeLarge(files, "single.csv", "", "x", Large)).ok());
    EXPECT_TRUE(single.problem().contains("longer than 1 MB")) << single.problem().toStdString();

    // As a line of one value after a header: the value is cut, the reading ends.
    DelimitedReader value;
    ASSERT_TRUE(value.open(writeLarge(files, "value.csv", "Title,Notes\n", "y", Large)).ok());
    ASSERT_EQ(value.problem(), QString());
    value.setMapping(ColumnMapping::guess(value.headers(), defaultCaptions()));
    ForeignEntry entry;
    ASSERT_TRUE(value.next(entry).ok());
    // The filler is ASCII, so the number of characters equals the limit in bytes.
    EXPECT_EQ(entry.fields[cf::Title].size(), MaxValueBytes);
    EXPECT_EQ(value.next(entry).code, err::RecordNotAvailable);

    // As a line of millions of values: those beyond what is read are counted and said.
    DelimitedReader many;
    ASSERT_TRUE(many.open(writeLarge(files, "many.csv", "Title,Notes\n", "z,", Large)).ok());
    many.setMapping(ColumnMapping::guess(many.headers(), defaultCaptions()));
    ASSERT_TRUE(many.next(entry).ok());
    // Guards back(), which needs a list that is not empty. The note about the values left out
    // comes after the values that were kept.
    ASSERT_FALSE(entry.unplaced.isEmpty());
    EXPECT_EQ(entry.unplaced.back().first, "Left out");
    EXPECT_TRUE(entry.unplaced.back().second.contains("more values on this line than Panelry reads"));
    EXPECT_EQ(many.next(entry).code, err::RecordNotAvailable);

    // 64 MB is less than any one of the three files, so holding a single line whole would exceed
    // it. The three readers are still alive here and count together.
    EXPECT_LT(peakResidentKb() - before, 64 * 1024) << "kB of memory taken beyond what the test had";
}

TEST(DelimitedHostileTest, FilesThatAreNoDelimitedTextAreRefusedWithAReason)
{
    // Title and C2 to C10000 make 10,000 columns. The message writes the number with a thousands
    // comma, as the reason expected below does.
    QByteArray wide = "Title";
    for (int column = 2; column <= 10000; ++column)
        wide += ",C" + QByteArray::number(column);
    wide += "\nA\n";
    // Where the text contains NULs its length is given, as a QByteArray made from a plain literal
    // stops at the first one. The UTF-16 case is full of NULs as well, yet its reason must name
    // UTF-16, the more useful answer.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        { "NUL bytes", QByteArray("Title,Notes\nA\0B,c\n", 18), "NUL bytes" },
        { "a binary file", QByteArray(4096, '\0'), "NUL bytes" },
        { "a header of 10,000 columns", wide, "10,000 columns" },
        { "UTF-16", QByteArray("\xFF\xFET\0i\0t\0l\0e\0\n\0", 14), "UTF-16" },
        { "empty", "", "empty" },
        { "blank lines only", "\r\n \n\n", "empty" },
    };
    DelimitedFiles files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        DelimitedReader reader;
        // A refusal for the contents is not a failure of open(): it succeeds, and the reason is in
        // problem().
        ASSERT_TRUE(reader.open(files.write(QStringLiteral("hostile.csv"), c.bytes)).ok());
        EXPECT_TRUE(reader.problem().contains(QLatin1String(c.reason))) << reader.problem().toStdString();
        EXPECT_TRUE(reader.headers().isEmpty());
        ForeignEntry entry;
        // No mapping has been set here, and next() must still answer with the ordinary end.
        EXPECT_EQ(reader.next(entry).code, err::RecordNotAvailable) << "nothing is imported from it";
        EXPECT_LT(clock.elapsed(), 5000);
    }
}

// The header has no comma, so the semicolon is found and gives 2,000 columns, which is refused.
// Choosing another separator must clear that problem, not only change the format.
TEST(DelimitedHostileTest, ASeparatorChosenThatMakesTooManyColumnsIsSaidAndReadsNothing)
{
    QByteArray line = "Title";
    for (int column = 2; column <= 2000; ++column)
        line += ";C" + QByteArray::number(column);
    DelimitedFiles files;
    DelimitedReader reader;
    ASSERT_TRUE(reader.open(files.write(QStringLiteral("semi.csv"), line + "\n")).ok());
    EXPECT_TRUE(reader.problem().contains("2,000 columns")) << reader.problem().toStdString();
    reader.setFormat({ ',' });
    EXPECT_EQ(reader.problem(), QString()) << "as one column it reads";
    EXPECT_EQ(reader.headers().size(), 1);
}

TEST(DelimitedHostileTest, NulBytesPastTheFirstLinesBecomeBlanks)
{
    DelimitedFiles files;
    QByteArray file = "Title,Notes\n";
    // 60,000 lines of 23 bytes are 1,380,000 bytes, which puts the NUL far from the lines that the
    // format is judged by. Near the start it would refuse the file; here it turns into a blank
    // inside the value.
    for (int line = 0; line < 60000; ++line)
        file += "Plain title,plain note\n";
    file += QByteArray("Nul\0Title,ok\n", 13);
    DelimitedReader reader;
    ASSERT_TRUE(reader.open(files.write(QStringLiteral("late.csv"), file)).ok());
    ASSERT_EQ(reader.problem(), QString());
    reader.setMapping(ColumnMapping::guess(reader.headers(), defaultCaptions()));
    ForeignEntry entry, last;
    // The copy is taken after a successful call only, so the failing call that ends the loop
    // cannot alter it. A reading that broke off early would leave a plain title in it.
    while (reader.next(entry).ok())
        last = entry;
    EXPECT_EQ(last.fields[cf::Title], "Nul Title");
}

TEST(DelimitedHostileTest, ByteOrderMarksInsideTheFileAreDropped)
{
    // Two files joined, the second with its own mark; a mark inside a value and
    // one ending a value, quoted or not.
    DelimitedFiles files;
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray file = bom + "Title,Notes\n" + "A" + bom + ",plain\n" + bom + "Title,Notes\n" + "\"B" + bom
        + "\",in" + bom + "side\n";
    DelimitedReader reader;
    ASSERT_TRUE(reader.open(files.write(QStringLiteral("joined.csv"), file)).ok());
    ASSERT_EQ(reader.problem(), QString());
    EXPECT_EQ(reader.headers(), (QStringList { "Title", "Notes" }));
    reader.setMapping(ColumnMapping::guess(reader.headers(), defaultCaptions()));
    QStringList titles;
    ForeignEntry entry;
    while (reader.next(entry).ok())
        titles << entry.fields[cf::Title];
    // The header of the second file is an ordinary line by now and comes through as an entry
    // titled "Title". With its mark kept, that title would look the same on screen but not compare
    // as equal.
    EXPECT_EQ(titles, (QStringList { "A", "Title", "B" }));
    for (const QString& title : titles)
        EXPECT_FALSE(title.contains(QChar(0xFEFF))) << title.toStdString();
}

TEST(DelimitedHostileTest, AFolderOrAPipeIsNoFileToRead)
{
    DelimitedFiles files;
    DelimitedReader reader;
    const QString folder = files.path(QStringLiteral("folder.csv"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Here open() itself fails, unlike for a regular file with unusable contents.
    EXPECT_FALSE(reader.open(folder).ok());
    const QString pipe = files.path(QStringLiteral("pipe.csv"));
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // does so here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(reader.open(pipe).ok());
    EXPECT_LT(clock.elapsed(), 2000) << "a FIFO without a writer must not hang the import";
}
