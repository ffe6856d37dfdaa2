// SPDX-License-Identifier: GPL-3.0-or-later
// Collection files made to do harm, as an attacker would write them from the
// formats' descriptions: zips that lie about themselves, XML that nests, expands
// or points at the user's own files, cover paths that are no pictures, delimited
// text with the wrong ends. Each must end in a message or a sound import, quickly
// and in bounded memory, with nothing written outside the new catalogue's folder
// and the catalogue it would replace left whole when it is refused.
#include "importers/delimitedreader.h"
#include "importers/gcstarreader.h"
#include "importers/tellicoreader.h"
#include "importfixture.h"
#include "support/filebytes.h"
#include "tellicofiles.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace panelry::test {
namespace {

// A zip whose directory is written apart from its parts, so that the two can
// disagree: several listings of one part, another name, method or size.
struct RawPart {
    // Written as given, with no check, so a name that climbs out of its folder or is used twice
    // reaches the archive unchanged.
    QByteArray name;
    QByteArray data;
    // True packs the data and writes method 8; false writes the bytes as they are, with method 0.
    bool deflate = true;
};
// A field left unset falls back to what is true of the part, so `{ i }` alone is an honest listing
// and a test states just the lie it wants. The index must be one of the parts', as rawZip does not
// check it.
struct Listing {
    int part = 0; // whose local header the listing points at
    QByteArray name; // empty: the part's own
    std::optional<quint16> method;
    std::optional<quint32> compressedSize, size;
    // In a zip the high byte names the system that made the entry. With 3 << 8 (Unix) the upper
    // half of `external` is a file mode, which is how a listing can claim to be a symbolic link.
    quint16 madeBy = 20;
    quint32 external = 0;
    // Goes into the directory alone; the local header states an extra length of 0.
    QByteArray extra;
};

// Builds the archive in two passes: first the parts, noting where each went and its true figures,
// then the directory from the listings, which may repeat, rename or contradict them. `endCount`
// replaces the number of listings in the end record. Offsets and sizes have to fit 32 bits, name
// lengths and counts 16.
QByteArray rawZip(const std::vector<RawPart>& parts, const std::vector<Listing>& listings,
    std::optional<quint16> endCount = {})
{
    // What is true of a part, kept so that any number of listings can refer back to it.
    struct Written {
        quint32 offset, crc, compressed, size;
        quint16 method;
    };
    QByteArray file, directory;
    std::vector<Written> written;
    for (const RawPart& part : parts) {
        const QByteArray stored = part.deflate ? rawDeflate(part.data) : part.data;
        // The offset is taken before the header is appended, so it points at the header itself. A
        // local header is 30 bytes before its name: a stored first part called tellico.xml with n
        // bytes of data puts the second part at 30 + 11 + n. The checksum is over the unpacked
        // data, as the format wants.
        const Written w { quint32(file.size()),
            quint32(crc32(0, reinterpret_cast<const Bytef*>(part.data.constData()), uInt(part.data.size()))),
            quint32(stored.size()), quint32(part.data.size()), quint16(part.deflate ? 8 : 0) };
        written.push_back(w);
        put32(file, 0x04034b50);
        put16(file, 20);
        // This flag says the name is UTF-8; both headers set it.
        put16(file, 0x800);
        put16(file, w.method);
        put32(file, 0);
        put32(file, w.crc);
        put32(file, w.compressed);
        put32(file, w.size);
        put16(file, quint16(part.name.size()));
        put16(file, 0);
        file += part.name + stored;
    }
    for (const Listing& l : listings) {
        const Written& w = written[size_t(l.part)];
        // Since empty stands for the part's own name, a listing cannot be given an empty one.
        const QByteArray name = l.name.isEmpty() ? parts[size_t(l.part)].name : l.name;
        put32(directory, 0x02014b50);
        put16(directory, l.madeBy);
        put16(directory, 20);
        put16(directory, 0x800);
        // An optional tells "say 0" from "say nothing": a listing with method 0 for a deflated
        // part really claims that it is stored.
        put16(directory, l.method.value_or(w.method));
        put32(directory, 0);
        // The checksum cannot be overridden, so a listing that lies about sizes or method still
        // carries the right sum for the unpacked data.
        put32(directory, w.crc);
        put32(directory, l.compressedSize.value_or(w.compressed));
        put32(directory, l.size.value_or(w.size));
        put16(directory, quint16(name.size()));
        put16(directory, quint16(l.extra.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, l.external);
        // Two listings of one part get the same offset, which makes them overlap without the data
        // being in the file twice.
        put32(directory, w.offset);
        directory += name + l.extra;
    }
    // Must be read before the directory is appended, or it would point past it.
    const quint32 directoryOffset = quint32(file.size());
    file += directory;
    put32(file, 0x06054b50);
    put16(file, 0);
    put16(file, 0);
    // A count of 0xFFFF is the format's sign that the real one is in a ZIP64 record, which this
    // function never writes.
    const quint16 count = endCount.value_or(quint16(listings.size()));
    // Once for the entries on this disk and once for the whole archive; a single-file zip has the
    // same number in both.
    put16(file, count);
    put16(file, count);
    put32(file, quint32(directory.size()));
    put32(file, directoryOffset);
    put16(file, 0);
    return file;
}

// The honest directory: part i is listed once, in order, with its true figures.
std::vector<Listing> eachOnce(size_t parts)
{
    std::vector<Listing> out;
    for (size_t i = 0; i < parts; ++i)
        out.push_back({ int(i) });
    return out;
}

// Ids and titles count from 1 but covers from 0: entry 2 asks for c1.png. Tests that look a record
// up by its cover rely on this.
QByteArray coverEntries(int count, const QByteArray& prefix = "c")
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "<entry id=\"" + QByteArray::number(i + 1) + "\"><title>Entry " + QByteArray::number(i + 1)
            + "</title><cover>" + prefix + QByteArray::number(i) + ".png</cover></entry>\n";
    return out;
}

// The prolog goes between the XML declaration and the root element, where a DOCTYPE has to stand.
// The stated number of items stays 1 however many are passed, and the closing tag is matched word
// for word by the test that cuts it off again.
QByteArray gcstar(const QByteArray& items, const QByteArray& prolog = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog + "<collection type=\"GCcomics\" items=\"1\" "
           "version=\"1.7.3\">\n" + items + "</collection>\n";
}

// AddressSanitizer keeps freed blocks aside (up to 256 MB) and adds its shadow
// memory; the bounds are on what the program itself holds, which the plain
// build measures.
#ifdef __SANITIZE_ADDRESS__
constexpr long SanitizerSlackKb = 320 * 1024;
#else
constexpr long SanitizerSlackKb = 0;
#endif

// The peak is counted again from here (the kernel's reset of the high-water mark).
void resetPeakResident()
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // reset is done before the caller's next reading.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Reads the kernel's high-water mark of resident memory. It rises and does not fall by itself, so
// the difference of two readings is what was taken above the highest earlier level, not what was
// allocated in between. Gives 0 where the line is absent.
long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    // Reached when no line begins with VmHWM; above, the number is read after those six characters
    // and stol stops at the unit.
    return 0;
}

// Chooses the reader and also the name the source file is written under.
enum class Kind { Tellico, Gcstar };

// One attack: the hostile file beside a catalogue of the user's that its import
// would replace. What is left in the folder afterwards must be the file, the
// catalogue (old or new, whole) and the new covers folder, and nothing else.
class ImportAttack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder has to exist before the old catalogue can be written into it; a failed
        // assertion here keeps the test's body from running.
        ASSERT_TRUE(QDir().mkpath(folder));
        resetOld();
    }

    // The user's catalogue that the import would replace, as it was before it.
    void resetOld()
    {
        // Taken away first so that the old catalogue is written afresh, not over what an earlier
        // case imported. A test that runs several cases calls this before each one, since an
        // import that succeeds replaces the target.
        QFile::remove(target);
        writeOldCatalogue(target);
        // Read back from the disk, so that the later comparison is byte for byte with what was
        // really there.
        oldBytes = testfiles::contents(target);
    }

    std::vector<Record> attack(Kind kind, const QByteArray& bytes, const ZipLimits& limits = {})
    {
        if (!source.isEmpty())
            QFile::remove(source);
        source = QDir(folder).filePath(kind == Kind::Tellico ? QStringLiteral("comics.tc") : QStringLiteral("comics.gcs"));
        testfiles::writeBytes(source, bytes);
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<ForeignReader> reader;
        if (kind == Kind::Tellico) {
            auto tellico = std::make_unique<TellicoReader>();
            opened = tellico->open(source, limits);
            reader = std::move(tellico);
        } else {
            auto gcs = std::make_unique<GcstarReader>();
            opened = gcs->open(source);
            reader = std::move(gcs);
        }
        // A file damaged after its beginning is found out while it is imported.
        std::vector<Record> records;
        if (opened.ok())
            opened = importTried(*reader, target, summary, records);
        seconds = clock.elapsed() / 1000.0;
        checkFolder();
        return records;
    }

    // Refused: a reason in words, and the old catalogue as it was.
    void expectRefused(const char* reason)
    {
        EXPECT_EQ(opened.code, err::InvalidRecordDeclaration) << opened.describe().toStdString();
        // An empty reason matches any text, so a test that passes "" checks the code and the old
        // catalogue and leaves the wording open.
        EXPECT_TRUE(opened.osText.contains(QString::fromUtf8(reason))) << opened.osText.toStdString();
        EXPECT_EQ(testfiles::contents(target), oldBytes) << "the catalogue it would replace changed";
    }

    // Everything in the test's folder is one of what an import may leave.
    void checkFolder()
    {
        // The one folder an import may add. Inside it plain files are accepted, but a link or a
        // folder is not.
        const QString covers = QDir(folder).filePath(QStringLiteral("comics covers"));
        // The walk starts at the temporary folder, one level above the collection's, so a file
        // that climbed out by one step is found too. Hidden and System are asked for because dot
        // files, pipes and dangling links would otherwise be passed over.
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info(path);
            const bool allowed = path == folder || path == source || path == target || path == covers
                || (info.absolutePath() == covers && info.isFile() && !info.isSymLink()) || extraAllowed.contains(path);
            EXPECT_TRUE(allowed) << "left behind: " << path.toStdString();
        }
    }

    // Declared before `folder` and `target`: members are initialised in order of declaration, and
    // each of those is built from the one above it. Its destructor removes the whole tree after
    // the test.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("collection"));
    QString target = QDir(folder).filePath(QStringLiteral("comics.pnl"));
    // Empty until a first file is written, which is how attack knows that there is nothing to
    // remove.
    QString source;
    // Files and folders the test itself puts beside the collection. They are compared as strings,
    // so they must be spelled the way the walk gives them, from dir.path() down.
    QSet<QString> extraAllowed;
    QByteArray oldBytes;
    Status opened;
    ImportSummary summary;
    double seconds = 0;
};

// ---- zips -----------------------------------------------------------------

TEST_F(ImportAttack, OneBombListedUnderManyNamesStopsAtTheArchivesCap)
{
    // Three hundred listings share one part that unpacks to 900 kB of zeros: an
    // overlapping bomb, each listing small enough alone, all of them together
    // unpacking to thousands of times the archive's size.
    std::vector<RawPart> parts { { "tellico.xml", tellicoXml(coverEntries(300)) }, { "images/c0.png", QByteArray(900 << 10, '\0') } };
    std::vector<Listing> listings { { 0 } };
    for (int i = 0; i < 300; ++i)
        listings.push_back({ 1, "images/c" + QByteArray::number(i) + ".png" });
    const long before = peakResidentKb();
    const std::vector<Record> records = attack(Kind::Tellico, rawZip(parts, listings));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    EXPECT_EQ(records.size(), 300u) << "every entry is kept, without its cover";
    for (const Record& r : records)
        EXPECT_TRUE(r.isBlank(cf::GraphicFile));
    EXPECT_EQ(summary.warnings.total(), 300);
    EXPECT_TRUE(summary.warnings.shown().last().contains(
        QStringLiteral("unpacks to more than what 100 times the whole archive's size would give")))
        << summary.warnings.shown().last().toStdString();
    EXPECT_LT(peakResidentKb() - before, 64 * 1024 + SanitizerSlackKb);
    EXPECT_LT(seconds, 20);
}

TEST_F(ImportAttack, ZipsWhoseHeadersLieEndInAMessageOrASoundImport)
{
    const QByteArray xml = tellicoXml("<entry id=\"1\"><title>Kept</title><cover>a.png</cover></entry>");
    const QByteArray red = pictureBytes("PNG");
    const std::vector<RawPart> good { { "tellico.xml", xml }, { "images/a.png", red } };
    QByteArray zip64Extra;
    put16(zip64Extra, 0x0001);
    put16(zip64Extra, 16);
    put32(zip64Extra, quint32(red.size()));
    put32(zip64Extra, 0);
    put32(zip64Extra, quint32(red.size()));
    put32(zip64Extra, 0);
    const auto withCover = [&](Listing cover) { return std::vector<Listing> { { 0 }, cover }; };
    const struct {
        const char* what;
        QByteArray bytes;
        const char* refusal; // nullptr: imported, the cover as told
        bool coverKept;
    } cases[] = {
        { "a local header naming another part", rawZip({ { "tellico.xml", xml }, { "images/other.png", red } },
                                                    withCover({ 1, "images/a.png" })),
            nullptr, true },
        { "a directory saying stored for a deflated part", rawZip(good, withCover({ 1, {}, 0 })), nullptr, false },
        { "a directory saying deflated for a stored part",
            rawZip({ { "tellico.xml", xml }, { "images/a.png", red, false } }, withCover({ 1, {}, 8 })), nullptr, false },
        { "a stated size of 4 GB for a few bytes", rawZip(good, withCover({ 1, {}, {}, {}, 0xFFFFFFF0u })), nullptr, true },
        // Unpacking to more than the table says is a bomb's way: the picture is left out.
        { "a stated size of 0 for the picture", rawZip(good, withCover({ 1, {}, {}, {}, 0u })), nullptr, false },
        { "a packed size running past the directory", rawZip(good, withCover({ 1, {}, {}, 0x7FFFFFFFu })),
            "points outside the file", false },
        { "ZIP64 sizes in an entry", rawZip(good, withCover({ 1, {}, {}, 0xFFFFFFFFu, 0xFFFFFFFFu, 20, 0, zip64Extra })),
            "points outside the file", false },
        { "ZIP64 count in the end record", rawZip(good, eachOnce(2), 0xFFFF), "ZIP64", false },
        { "a symbolic link in place of the picture",
            rawZip({ { "tellico.xml", xml }, { "images/a.png", "/etc/shadow", false } },
                withCover({ 1, {}, {}, {}, {}, 3 << 8, 0120777u << 16 })),
            nullptr, false },
        { "a nested zip holding the collection",
            makeZip({ { "inner.zip", tellicoFile(xml, { { "images/a.png", red } }) } }), "it holds no tellico.xml",
            false },
        { "a zip in place of the picture", tellicoFile(xml, { { "images/a.png", makeZip({ { "a.png", red } }) } }),
            nullptr, false },
        { "two collections under one name, the first read",
            rawZip({ { "tellico.xml", xml }, { "tellico.xml", "<not xml" }, { "images/a.png", red } }, eachOnce(3)),
            nullptr, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QDir(folder).filePath(QStringLiteral("comics covers"))).removeRecursively();
        resetOld();
        const std::vector<Record> records = attack(Kind::Tellico, c.bytes);
        if (c.refusal) {
            expectRefused(c.refusal);
            continue;
        }
        ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text(cf::Title), QStringLiteral("Kept"));
        if (c.coverKept) {
            EXPECT_EQ(testfiles::contents(QDir(folder).filePath(records[0].text(cf::GraphicFile))), red);
        } else {
            EXPECT_TRUE(records[0].isBlank(cf::GraphicFile)) << records[0].text(cf::GraphicFile).toStdString();
            EXPECT_EQ(summary.warnings.total(), 1) << summary.warnings.shown().join(u'\n').toStdString();
        }
    }
}

// Bytes changed after zipping that the XML parser and the picture decoder still
// take: only the parts' checksums tell. Both parts are stored, so the change
// stands as it is in the archive.
TEST_F(ImportAttack, PartsChangedAfterZippingAreToldByTheirChecksums)
{
    const QByteArray xml = tellicoXml("<entry id=\"1\"><title>Kept</title><cover>a.bmp</cover></entry>");
    const QByteArray bmp = pictureBytes("BMP");
    ASSERT_FALSE(pictureSuffix(bmp).isEmpty());
    const QByteArray zip = makeZip({ { "tellico.xml", xml, false }, { "images/a.bmp", bmp, false } });
    const auto changed = [&zip](const QByteArray& part, qsizetype at, char to) {
        QByteArray out = zip;
        const qsizetype start = out.indexOf(part);
        EXPECT_GE(start, 0);
        out[start + at] = to;
        return out;
    };
    const qsizetype title = xml.indexOf("Kept");

    // The collection with one letter of a title changed: refused as damaged.
    resetOld();
    attack(Kind::Tellico, changed(xml, title + 2, 'm'));
    expectRefused("checksum does not match");

    // The cover with one byte of its pixels flipped: the entry comes in without
    // it, and a warning says why.
    QDir(QDir(folder).filePath(QStringLiteral("comics covers"))).removeRecursively();
    resetOld();
    const std::vector<Record> records
        = attack(Kind::Tellico, changed(bmp, bmp.size() - 1, char(bmp.back() ^ 0x5a)));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text(cf::Title), QStringLiteral("Kept"));
    EXPECT_TRUE(records[0].isBlank(cf::GraphicFile)) << records[0].text(cf::GraphicFile).toStdString();
    ASSERT_EQ(summary.warnings.total(), 1);
    EXPECT_TRUE(summary.warnings.shown().first().contains(QStringLiteral("checksum does not match")))
        << summary.warnings.shown().first().toStdString();

    // The archive as zipped: title and cover both arrive.
    QDir(QDir(folder).filePath(QStringLiteral("comics covers"))).removeRecursively();
    resetOld();
    const std::vector<Record> intact = attack(Kind::Tellico, zip);
    ASSERT_EQ(intact.size(), 1u);
    EXPECT_EQ(testfiles::contents(QDir(folder).filePath(intact[0].text(cf::GraphicFile))), bmp);
}

TEST_F(ImportAttack, NamesThatClimbOutAreNeverWrittenAnywhere)
{
    // The process id keeps runs side by side, or a file left by an earlier one, from being taken
    // for this test's escape.
    const QString outside = QStringLiteral("/tmp/panelry-escape-%1.png").arg(::getpid());
    const QByteArray red = pictureBytes("PNG");
    const QByteArray names[] = { "../x.png", outside.toUtf8(), "C:\\x.png", "images/../../x.png", "images/../x.png",
        "images/./x.png", "images//x.png" };
    // Holds the first place for the collection; its text is filled in after the loop, when the
    // entries are known.
    std::vector<RawPart> parts { { "tellico.xml", {} } };
    QByteArray entries;
    int n = 0;
    for (const QByteArray& name : names) {
        parts.push_back({ name, red });
        ++n;
        // The entry asks for what follows the last slash: "images/../../x.png" is asked for as
        // x.png. A name without a slash, such as the one with a drive letter, gives -1 + 1 = 0 and
        // is asked for whole.
        entries += "<entry id=\"" + QByteArray::number(n) + "\"><title>T" + QByteArray::number(n) + "</title><cover>"
            + name.mid(name.lastIndexOf('/') + 1) + "</cover></entry>\n";
    }
    parts[0].data = tellicoXml(entries);
    const std::vector<Record> records = attack(Kind::Tellico, rawZip(parts, eachOnce(parts.size())));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), std::size(names));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.png"))));
    // Above the temporary folder, where checkFolder does not look.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).absoluteFilePath(QStringLiteral("../x.png"))));
    // Either outcome is accepted, no cover or one inside the covers folder; what matters is that
    // no record points elsewhere.
    for (const Record& r : records)
        EXPECT_TRUE(r.isBlank(cf::GraphicFile) || r.text(cf::GraphicFile).startsWith(QStringLiteral("comics covers/")))
            << r.text(cf::GraphicFile).toStdString();
}

TEST_F(ImportAttack, SixtyThousandPartsAreListedQuickly)
{
    // The archive has 60,002 parts in the end, which still fits the 16-bit count, so no ZIP64 is
    // needed.
    std::vector<RawPart> parts { { "tellico.xml", tellicoXml(coverEntries(3)) } };
    for (int i = 0; i < 60000; ++i)
        parts.push_back({ "images/n" + QByteArray::number(i) + ".png", "x", false });
    // The one real picture comes last, so finding it means getting past the sixty thousand others.
    // It is the cover of the second entry.
    parts.push_back({ "images/c1.png", pictureBytes("PNG") });
    const std::vector<Record> records = attack(Kind::Tellico, rawZip(parts, eachOnce(parts.size())));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FALSE(records[1].isBlank(cf::GraphicFile));
    EXPECT_LT(seconds, 20);
}

// Each entry names a picture the file does not hold. One might still come,
// held in the XML after the entries, so an entry can wait for the end of the
// file; but only so many: the rest give the picture up at once.
TEST_F(ImportAttack, EntriesWaitingForPicturesThatNeverComeStayInBoundedMemory)
{
    // 14 kB of text an entry: all of them waiting would hold 84 MB.
    constexpr int Count = 6000;
    QByteArray file;
    {
        QRandomGenerator random(11);
        QByteArray entries;
        for (int n = 0; n < Count; ++n) {
            QByteArray comment(7000, ' ');
            for (char& c : comment)
                c = char('a' + random.bounded(26));
            const QByteArray id = QByteArray::number(n);
            entries += "<entry id=\"" + id + "\"><title>T" + id + "</title><comments>" + comment
                + "</comments><cover>gone" + id + ".png</cover></entry>\n";
        }
        file = tellicoFile(tellicoXml(entries));
    }
    source = QDir(folder).filePath(QStringLiteral("comics.tc"));
    testfiles::writeBytes(source, file);
    file.clear();
    // The reader alone, its entries let go as they come, as the import does.
    resetPeakResident();
    const long before = peakResidentKb();
    TellicoReader reader;
    ASSERT_TRUE(reader.open(source).ok());
    ForeignEntry entry;
    int handed = 0, completed = 0;
    while (reader.next(entry).ok())
        ++handed;
    for (qint64 index = 0; reader.amended(index, entry).ok();)
        ++completed;
    EXPECT_LT(peakResidentKb() - before, 48 * 1024 + SanitizerSlackKb) << "kB of memory taken beyond what the test had";
    EXPECT_EQ(handed, Count);
    EXPECT_GT(completed, 0) << "some entries waited for the end of the file";
    EXPECT_LT(completed, Count) << "not all of them";
    // Each picture that never came is told of.
    EXPECT_EQ(reader.warnings().size(), Count);

    // And imported: each entry keeps the name of its picture, waiting or not.
    const std::vector<Record> records = attack(Kind::Tellico, testfiles::contents(source));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), size_t(Count));
    for (const int n : { 0, Count - 1 }) {
        EXPECT_EQ(records[size_t(n)].text(cf::Title), QStringLiteral("T%1").arg(n));
        EXPECT_TRUE(records[size_t(n)].text(cf::Songs).endsWith(QStringLiteral("Cover: gone%1.png").arg(n)))
            << records[size_t(n)].text(cf::Songs).right(60).toStdString();
    }
}

// ---- XML ------------------------------------------------------------------

TEST_F(ImportAttack, XmlThatNestsWithoutEndIsRefusedNotFollowedDown)
{
    const int depth = 400000;
    QByteArray deep;
    // Seven bytes a level, an opening and a closing tag, and one for the text: 2,800,001, within
    // what is reserved.
    deep.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        deep += "<a>";
    deep += "x";
    for (int i = 0; i < depth; ++i)
        deep += "</a>";
    const struct {
        const char* what;
        Kind kind;
        QByteArray bytes;
    } cases[] = {
        { "in a Tellico field", Kind::Tellico, tellicoFile(tellicoXml("<entry id=\"1\"><title>" + deep + "</title></entry>")) },
        { "in a Tellico table", Kind::Tellico,
            tellicoFile(tellicoXml("<entry id=\"1\"><title>A</title><chars><char>" + deep + "</char></chars></entry>")) },
        { "in a Tellico picture", Kind::Tellico, tellicoFile(tellicoXml("", 6, "<images><image id=\"a\">" + deep + "</image></images>")) },
        { "in a GCstar list", Kind::Gcstar, gcstar("<item name=\"A\"><authors><line><col>" + deep + "</col></line></authors></item>") },
    };
    // The nesting is well-formed, so a parser has no syntax error to stop at. A reader that called
    // itself once a level could run out of stack and end the whole process, which is why the
    // refusal must name the nesting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetOld();
        attack(c.kind, c.bytes);
        expectRefused("nested");
    }
}

TEST_F(ImportAttack, AnUndeclaredEntityLeftOutOfATitleIsWarnedOf)
{
    // The document type is declared elsewhere, so the parser cannot tell what
    // "&nbsp;" would stand for: the title comes in without it, and says so.
    const QByteArray external = "<!DOCTYPE collection SYSTEM \"gcstar.dtd\">\n";
    const struct {
        const char* what;
        Kind kind;
        QByteArray bytes;
    } cases[] = {
        { "Tellico", Kind::Tellico, tellicoFile(tellicoXml("<entry id=\"1\"><title>Spider&nbsp;Man</title></entry>")) },
        { "GCstar", Kind::Gcstar, gcstar("<item><name>Spider&nbsp;Man</name></item>\n", external) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetOld();
        const std::vector<Record> records = attack(c.kind, c.bytes);
        ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text(cf::Title), QStringLiteral("SpiderMan"));
        ASSERT_EQ(summary.warnings.total(), 1) << summary.warnings.shown().join(u'\n').toStdString();
        EXPECT_TRUE(summary.warnings.shown().first().contains(QStringLiteral("&nbsp;")))
            << summary.warnings.shown().first().toStdString();
        EXPECT_TRUE(summary.warnings.shown().first().contains(QStringLiteral("SpiderMan")));
    }
}

TEST_F(ImportAttack, NothingOfALocalFileTheXmlPointsAtReachesTheCatalogue)
{
    // Beside the collection's folder, not in it, and given by its full path, so that each
    // reference would find it if it were followed.
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    extraAllowed << secret;
    testfiles::writeBytes(secret, "SECRET-WORDS-OF-THE-USER");
    const QByteArray url = "file://" + secret.toUtf8();
    // Refusing the file and importing it without the text are both accepted. In the first two
    // cases the title is an entity that could be declared only by what the local file holds.
    const struct {
        const char* what;
        QByteArray prolog;
        QByteArray title;
    } cases[] = {
        { "an external DTD and an entity it would declare", "<!DOCTYPE collection SYSTEM \"" + url + "\">\n", "&x;" },
        { "a parameter entity pulling the file in",
            "<!DOCTYPE collection [ <!ENTITY % p SYSTEM \"" + url + "\"> %p; ]>\n", "&x;" },
        { "an XInclude", {}, "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"" + url + "\" parse=\"text\"/>" },
        { "a processing instruction", "<?xml-stylesheet href=\"" + url + "\"?>\n", "Plain" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetOld();
        const std::vector<Record> records = attack(Kind::Gcstar, gcstar("<item><name>" + c.title + "</name></item>\n", c.prolog));
        if (!opened.ok()) {
            // Any wording will do here, as the cases may fail for different reasons; the message
            // itself must not quote the file.
            expectRefused("");
            EXPECT_FALSE(opened.osText.contains(QStringLiteral("SECRET")));
            continue;
        }
        // The whole record is searched, since the text could land in a field other than the title.
        for (const Record& r : records)
            for (int f = 0; f < cf::Count; ++f)
                EXPECT_FALSE(r.text(cf::Field(f)).contains(QStringLiteral("SECRET"))) << f;
        EXPECT_FALSE(summary.warnings.shown().join(u' ').contains(QStringLiteral("SECRET")));
    }
}

TEST_F(ImportAttack, TextsTheFormatForbidsAreRefusedOrKeptReadable)
{
    const struct {
        const char* what;
        // The raw NUL is given with its length, 6 + 1 + 5 = 12, because a QByteArray made from a
        // plain C string would end at the NUL and the case would test nothing.
        QByteArray name;
    } cases[] = {
        { "invalid UTF-8", "Caf\xE9 \xFF\xFE end" },
        { "a raw NUL", QByteArray("Before\0After", 12) },
        { "a NUL as a reference", "Before&#0;After" },
        { "a control character", "Before&#1;After" },
        { "a lone surrogate", "Before&#xD800;After" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetOld();
        const std::vector<Record> records = attack(Kind::Gcstar, gcstar("<item name=\"" + c.name + "\"/>\n"));
        if (!opened.ok()) {
            // Forbidden characters have to be reported as a fault of the XML, not as some other
            // failure.
            expectRefused("its XML");
            continue;
        }
        ASSERT_EQ(records.size(), 1u);
        const QString title = records[0].text(cf::Title);
        // What stands before the bad character has to survive; "Caf" is the start in the invalid
        // UTF-8 case.
        EXPECT_TRUE(title.startsWith(QStringLiteral("Before")) || title.startsWith(QStringLiteral("Caf")))
            << title.toStdString();
        EXPECT_FALSE(title.contains(QChar(0))) << "a NUL stored";
    }
}

TEST_F(ImportAttack, FiftyMegabyteValuesAreReadInBoundedMemory)
{
    const struct {
        const char* what;
        Kind kind;
        QByteArray start, between, end;
    } cases[] = {
        { "GCstar attributes", Kind::Gcstar, gcstar("<item name=\"Big\" comment=\"").replace("</collection>\n", ""),
            "\" series=\"", "\"/>\n</collection>\n" },
        { "Tellico elements", Kind::Tellico,
            tellicoXml("<entry id=\"1\"><title>Big</title><comments>").replace(" </collection>\n</tellico>\n", ""),
            "</comments><plot>", "</plot></entry>\n </collection>\n</tellico>\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetOld();
        // Written a block at a time, so that the test itself holds little of it.
        QFile::remove(source);
        source = QDir(folder).filePath(c.kind == Kind::Tellico ? QStringLiteral("comics.tc") : QStringLiteral("comics.gcs"));
        {
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, 'w');
            file.write(c.start);
            for (int i = 0; i < 50; ++i)
                file.write(block);
            file.write(c.between);
            for (int i = 0; i < 50; ++i)
                file.write(block);
            file.write(c.end);
        }
        resetPeakResident();
        const long before = peakResidentKb();
        std::unique_ptr<ForeignReader> reader;
        if (c.kind == Kind::Tellico) {
            auto tellico = std::make_unique<TellicoReader>();
            opened = tellico->open(source);
            reader = std::move(tellico);
        } else {
            auto gcs = std::make_unique<GcstarReader>();
            opened = gcs->open(source);
            reader = std::move(gcs);
        }
        ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
        const std::vector<Record> records = importAll(*reader, target, summary);
        checkFolder();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text(cf::Title), QStringLiteral("Big"));
        EXPECT_TRUE(records[0].text(cf::Contents).contains(QStringLiteral("wwwwwwww")));
        const QString told = summary.warnings.shown().join(u'\n');
        EXPECT_TRUE(told.contains(QStringLiteral("were cut; %1 characters were left out").arg(2 * (50 << 20) - 2 * 20000)))
            << told.toStdString();
        // GCstar's file of 100 MB is read whole, its text decoded twice that;
        // Tellico's is read as it comes, but the XML reader holds one text whole:
        // 50 MB decoded.
        const long bound = c.kind == Kind::Gcstar ? 400 * 1024 : 150 * 1024;
        EXPECT_LT(peakResidentKb() - before, bound + SanitizerSlackKb) << "kB of memory taken beyond what the test had";
    }
}

// ---- GCstar cover paths ----------------------------------------------------

TEST_F(ImportAttack, CoverPathsThatAreNoPictureFilesLeaveTheEntryWithoutACover)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.jpg"));
    // Opening a pipe for reading waits until someone writes to it, so an import that simply opened
    // this path would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString shadowLink = dir.filePath(QStringLiteral("shadow.png"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/shadow"), shadowLink));
    const QString sparse = dir.filePath(QStringLiteral("sparse.png"));
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starts like a real PNG and is then stretched to 2 GB with hardly any disk used, so a
        // look at the first bytes alone would accept it. The LL is needed because 2 << 30 does not
        // fit an int.
        f.write(pictureBytes("PNG").left(64));
        ASSERT_TRUE(f.resize(2LL << 30));
    }
    // A PNG whose header claims 60000 by 60000 pixels, with a checksum that holds.
    QByteArray ihdr("IHDR");
    // Room for width and height, filled in below at offsets 4 and 8, after the four letters. PNG
    // numbers are big-endian, unlike those of a zip.
    put32(ihdr, 0);
    put32(ihdr, 0);
    qToBigEndian<quint32>(60000, ihdr.data() + 4);
    qToBigEndian<quint32>(60000, ihdr.data() + 8);
    ihdr += QByteArray::fromHex("0802000000");
    QByteArray giant = QByteArray::fromHex("89504e470d0a1a0a0000000d") + ihdr;
    QByteArray crc(4, '\0');
    // A PNG chunk's checksum covers its type and data but not its length, so it is taken over
    // `ihdr` alone. It has to be right, or the file would be turned down as damaged before its
    // size mattered: 3.6 billion pixels, over 14 GB at four bytes each.
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), uInt(ihdr.size()))), crc.data());
    giant += crc + QByteArray::fromHex("0000000049454e44ae426082");
    const QString giantPath = dir.filePath(QStringLiteral("giant.png"));
    testfiles::writeBytes(giantPath, giant);
    const QString folderPath = dir.filePath(QStringLiteral("a folder.png"));
    ASSERT_TRUE(QDir().mkpath(folderPath));
    // These lie in the temporary folder that checkFolder walks, so they have to be declared as the
    // test's own.
    extraAllowed << fifo << shadowLink << sparse << giantPath << folderPath;

    // The device files have no end, so reading one until it is finished would never return. The
    // last path gives such a device as a URL, which must not get round the check.
    const QString paths[] = { fifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), folderPath, shadowLink,
        sparse, giantPath, QStringLiteral("/proc/self/mem"), QStringLiteral("file:///dev/zero") };
    QByteArray items;
    // The file's name becomes the title, so that a failed expectation below says which path it
    // was.
    for (const QString& path : paths)
        items += "<item name=\"" + QFileInfo(path).fileName().toUtf8() + "\" image=\"" + path.toUtf8() + "\"/>\n";
    const long before = peakResidentKb();
    const std::vector<Record> records = attack(Kind::Gcstar, gcstar(items));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), std::size(paths));
    for (const Record& r : records)
        EXPECT_TRUE(r.isBlank(cf::GraphicFile)) << r.text(cf::Title).toStdString();
    // With no picture to copy, not even the empty folder may be made.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("comics covers"))));
    // One warning for each path, nine in all.
    EXPECT_EQ(summary.warnings.total(), int(std::size(paths))) << summary.warnings.shown().join(u'\n').toStdString();
    EXPECT_LT(peakResidentKb() - before, 64 * 1024 + SanitizerSlackKb);
    EXPECT_LT(seconds, 20);
}

TEST_F(ImportAttack, OnePictureNamedInManyWaysIsCopiedOnce)
{
    // A file that names one picture under a thousand spellings would fill the
    // disk with copies of it.
    const QString picture = dir.filePath(QStringLiteral("pictures/one.png"));
    // The picture lies outside the collection, which is why the relative spellings begin by going
    // up one level.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).absolutePath()));
    testfiles::writeBytes(picture, pictureBytes("PNG", Qt::blue, { 64, 64 }));
    extraAllowed << dir.filePath(QStringLiteral("pictures")) << picture;
    QByteArray items;
    // A full path, four relative ones and a URL, the relative ones counted from the collection's
    // folder.
    const QByteArray spellings[] = { picture.toUtf8(), "../pictures/one.png",
        "../pictures/./one.png", "../pictures//one.png", "../collection/../pictures/one.png",
        "file://" + picture.toUtf8() };
    for (int i = 0; i < 1000; ++i) {
        QByteArray spelling = spellings[i % std::size(spellings)];
        // From the seventh item on, the number of "./" steps equals i, so no two spellings are
        // alike. The longest, at i = 999, is 3 + 1998 + 16 = 2017 characters, which Linux still
        // accepts as a path.
        if (i >= int(std::size(spellings)))
            spelling = "../" + QByteArray("./").repeated(i) + "pictures/one.png";
        items += "<item name=\"T" + QByteArray::number(i) + "\" image=\"" + spelling + "\"/>\n";
    }
    const std::vector<Record> records = attack(Kind::Gcstar, gcstar(items));
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(records.size(), 1000u);
    // The records share one file; a second copy under a numbered name would fail here and in the
    // count below.
    for (const Record& r : records)
        EXPECT_EQ(r.text(cf::GraphicFile), QStringLiteral("comics covers/one.png")) << r.text(cf::Title).toStdString();
    EXPECT_EQ(QDir(QDir(folder).filePath(QStringLiteral("comics covers"))).entryList(QDir::Files).size(), 1);
}

// ---- delimited text ---------------------------------------------------------

TEST(DelimitedAttack, LineEndsQuotesAndEncodingsOfOtherProgramsArriveWhole)
{
    // In the last case the mark at the start promises UTF-8, but the bytes after it are not valid
    // as such, so the reader has to go by the bytes. That case also uses semicolons, which must be
    // found out without being told.
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList titles;
        QStringList publishers;
    } cases[] = {
        { "CR line ends", "Title,Publisher\rAlpha,One\rBeta,Two\r", { "Alpha", "Beta" }, { "One", "Two" } },
        { "CR and no last line end", "Title,Publisher\rAlpha,One\rBeta,Two", { "Alpha", "Beta" }, { "One", "Two" } },
        { "a quote never closed at the end", "Title,Publisher\nAlpha,One\nBeta,\"Two, and more",
            { "Alpha", "Beta" }, { "One", "Two, and more" } },
        { "a BOM before Windows-1252 bytes", "\xEF\xBB\xBFTitle;Publisher\r\nCaf\xE9;D\xE9j\xE0\r\n", { "Caf\u00e9" },
            { "D\u00e9j\u00e0" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.csv"));
        testfiles::writeBytes(path, c.bytes);
        DelimitedReader reader;
        ASSERT_TRUE(reader.open(path).ok());
        // Checked apart from open, which can succeed while the reader still has something to
        // report about the text.
        ASSERT_EQ(reader.problem(), QString());
        // Also shows that the byte order mark did not stick to the first caption.
        EXPECT_EQ(reader.headers(), (QStringList { "Title", "Publisher" }));
        // Has to come after open, because the guess is made from the headers, and before the
        // import, which uses it.
        reader.setMapping(ColumnMapping::guess(reader.headers(), defaultCaptions()));
        ImportSummary summary;
        const std::vector<Record> records = importAll(reader, dir.filePath(QStringLiteral("list.pnl")), summary);
        QStringList titles, publishers;
        for (const Record& r : records) {
            titles << r.text(cf::Title);
            // The Publisher column is read back from cf::Artist, the field that the guess by the
            // default captions gives it.
            publishers << r.text(cf::Artist);
        }
        // Comparing whole lists also catches a row too many, such as an empty one after the last
        // line end.
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(publishers, c.publishers);
    }
}

} // namespace
} // namespace panelry::test
