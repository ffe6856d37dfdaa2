// SPDX-License-Identifier: GPL-3.0-or-later
// Moving in from Tellico: a generated .tc of N comic entries (tellico.xml about
// 1.7 kB an entry, as a real collection's; a cover in images/ on every tenth)
// imported into a new catalogue, against its floor: the same archive unzipped,
// its XML parsed once as a stream, the entries' texts inserted into the
// catalogue's table in one transaction with the keys built after, and the
// covers written out. "ImportTellico/window" moves the same file in through the
// main window's File > Import From Another Program, the new catalogue opened at
// the end. Where Tellico is installed, "ImportTellico/tellico" times Tellico
// opening the same file; where it is not, the row says so and is skipped.
#include "bench/benchsupport.h"
#include "bench/generator/catalogsynth.h"
#include "bench/windowbench.h"
#include "catalog/captions.h"
#include "importers/foreignimport.h"
#include "importers/tellicoreader.h"
#include "importers/zipreader.h"
#include "store/sqlitedb.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtEndian>
#include <random>
#include <sqlite3.h>
#include <unistd.h>
#include <zlib.h>

using namespace panelry;

namespace {

// Puts the file in $PANELRY_BENCH_DATA, or in the system's temporary folder when that is unset or
// empty, and makes the folder first, so callers can open the returned absolute path straight away.
QString dataFile(const QString& name)
{
    QString dir = qEnvironmentVariable("PANELRY_BENCH_DATA");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return QDir(dir).absoluteFilePath(name);
}

// ---- the generated collection ---------------------------------------------

const char* const Words[] = { "Astérix", "Tintin", "Spirou", "Fantasio", "Blake", "Mortimer", "Lucky", "Luke",
    "Gaston", "Lagaffe", "Thorgal", "Blueberry", "Largo", "Winch", "Yoko", "Tsuno", "les", "aventures", "de", "la",
    "le", "du", "Akira", "Élan", "Zoë", "Naruto", "Batman", "Superman", "Watchmen", "Sandman", "Hellboy", "Saga",
    "Bone", "Maus", "Persepolis", "Marsupilami", "Schtroumpfs", "Valérian", "Laureline", "Corto", "Maltese", "Москва",
    "東京", "retour", "secret", "île", "noire", "trésor", "temple", "soleil", "étoile", "mystérieuse", "crabe",
    "pinces", "or", "sceptre", "Ottokar", "Castafiore", "bijoux", "vol", "Sydney", "Picaros" };
const char* const Publishers[] = { "Dargaud", "Dupuis", "Casterman", "Le Lombard", "Glénat", "Delcourt",
    "Marvel", "DC Comics", "Image", "Dark Horse", "Kana", "Futuropolis", "L'Association", "Soleil", "Vents d'Ouest" };
const char* const Genres[] = { "Aventure", "Humour", "Science-fiction", "Policier", "Fantastique", "Western",
    "Historique", "Jeunesse", "Super-héros", "Manga" };
const char* const People[] = { "Goscinny", "Uderzo", "Hergé", "Franquin", "Morris", "Jacobs", "Van Hamme",
    "Rosiński", "Giraud", "Charlier", "Moore", "Gaiman", "Mignola", "Ōtomo", "Spiegelman", "Satrapi", "Pratt",
    "Christin", "Mézières", "Peyo" };

// Seeded source of words and numbers. The standard fixes the sequence of std::mt19937, and the
// plain remainder in below() avoids std::uniform_int_distribution, whose results may differ from
// one standard library to another.
class Words_ {
public:
    explicit Words_(quint32 seed)
        : m_rng(seed)
    {
    }
    // Gives 0 to n - 1; n must not be zero, as it is the divisor.
    quint32 below(quint32 n) { return quint32(m_rng() % n); }
    // Adds whole words until the text holds at least `characters` bytes. It counts UTF-8 bytes,
    // not letters, and may overshoot by part of the last word: for 5, "Tintin" alone is enough
    // with 6, while "les" gets a space and another word. Zero gives an empty text.
    QByteArray words(int characters)
    {
        QByteArray out;
        while (out.size() < characters) {
            if (!out.isEmpty())
                out += ' ';
            out += Words[below(std::size(Words))];
        }
        return out;
    }

private:
    std::mt19937 m_rng;
};

QByteArray escaped(const QByteArray& text)
{
    QByteArray out = text;
    // The ampersand goes first: were it replaced last, "<" would turn into "&lt;" and then into
    // "&amp;lt;".
    out.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    return out;
}

// A small cover of its own for entry `n`: a colour and the entry's number in pixels.
QByteArray coverPng(int n)
{
    QImage image(60, 90, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 37) % 360, 160, 200));
    // The hue comes round again after 360 numbers, so the number itself is drawn too, lowest bit
    // first, on every second pixel of row 5, black for 1 and white for 0. Entry 10 (binary 1010)
    // is black at x = 7 and x = 11. Twenty bits tell numbers up to 1048575 apart and end at x =
    // 43, inside the 60 pixels.
    for (int bit = 0; bit < 20; ++bit)
        image.setPixel(5 + bit * 2, 5, (n >> bit) & 1 ? 0xFF000000u : 0xFFFFFFFFu);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A zip written as it goes: each part's local header is mended once its sizes are known.
class StreamingZip {
public:
    bool create(const QString& path)
    {
        m_file.setFileName(path);
        return m_file.open(QIODevice::ReadWrite | QIODevice::Truncate);
    }
    // Starts a part. Parts go strictly one after another, as begin(), any number of write() calls,
    // then end(), because a single m_part and a single m_z hold the state of the open one.
    void begin(const QByteArray& name, bool deflate)
    {
        // The offset is taken before the header is written, so it points at the header's first
        // byte; both end() and the directory rely on that.
        m_part = { name, quint32(m_file.pos()), deflate, quint32(crc32(0, nullptr, 0)), 0, 0 };
        QByteArray header;
        put32(header, 0x04034b50);
        put16(header, 20);
        put16(header, 0x800);
        put16(header, deflate ? 8 : 0);
        put32(header, 0);
        // This zero and the next two hold the places of the checksum, the packed size and the full
        // size, which end() fills in.
        put32(header, 0);
        put32(header, 0);
        put32(header, 0);
        put16(header, quint16(name.size()));
        put16(header, 0);
        m_file.write(header + name);
        if (deflate) {
            m_z = {};
            // Negative window bits make zlib write a bare deflate stream without its own header
            // and checksum, which is the form a zip part holds.
            deflateInit2(&m_z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        }
    }
    void write(const QByteArray& bytes) { pump(bytes, Z_NO_FLUSH); }
    void end()
    {
        // Finishing must come before deflateEnd(), since zlib may still hold compressed bytes, and
        // before the sizes are written, since those bytes count towards the packed size. For a
        // stored part this adds nothing.
        pump({}, Z_FINISH);
        if (m_part.deflate)
            deflateEnd(&m_z);
        const qint64 here = m_file.pos();
        QByteArray sizes;
        put32(sizes, m_part.crc);
        put32(sizes, m_part.packed);
        put32(sizes, m_part.size);
        // The checksum stands 14 bytes into the local header: 4 for the signature, three fields of
        // 2, and 4 for the time and date. The packed and full sizes follow it directly, so one
        // write mends all three.
        m_file.seek(m_part.offset + 14);
        m_file.write(sizes);
        // Back to the end of the part, or the next header would overwrite this part's name and
        // data.
        m_file.seek(here);
        m_parts.push_back(m_part);
    }
    // Writes the central directory, one record for each ended part, and then the closing record.
    // Call it once, after the last end(), because the directory starts at the current position.
    bool finish()
    {
        const quint32 start = quint32(m_file.pos());
        QByteArray directory;
        for (const Part& p : m_parts) {
            put32(directory, 0x02014b50);
            put16(directory, 20);
            put16(directory, 20);
            put16(directory, 0x800);
            put16(directory, p.deflate ? 8 : 0);
            put32(directory, 0);
            put32(directory, p.crc);
            put32(directory, p.packed);
            put32(directory, p.size);
            put16(directory, quint16(p.name.size()));
            put32(directory, 0);
            put16(directory, 0);
            put16(directory, 0);
            put32(directory, 0);
            put32(directory, p.offset);
            directory += p.name;
        }
        put32(directory, 0x06054b50);
        put32(directory, 0);
        // The closing record counts parts in 16 bits, so the archive must stay within 65535 of
        // them. A collection of 300000 entries has 30000 covers and the XML, 30001 parts.
        put16(directory, quint16(m_parts.size()));
        put16(directory, quint16(m_parts.size()));
        // The directory's length without the closing record, of which 12 bytes are already in the
        // buffer at this point: 4 + 4 + 2 + 2.
        put32(directory, quint32(directory.size() - 12));
        put32(directory, start);
        put16(directory, 0);
        return m_file.write(directory) == directory.size() && m_file.flush();
    }

private:
    // What the directory repeats about a part once its data is written. Offset and sizes have 32
    // bits, which keeps the archive below 4 GiB.
    struct Part {
        QByteArray name;
        quint32 offset = 0;
        bool deflate = true;
        quint32 crc = 0, packed = 0, size = 0;
    };
    // Zip numbers are little-endian, so the bytes are laid out explicitly and not copied in the
    // machine's own order.
    static void put16(QByteArray& b, quint16 v)
    {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    }
    static void put32(QByteArray& b, quint32 v)
    {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    }
    // Passes bytes on to the file and keeps the part's figures: checksum and full size are taken
    // from the bytes as given, the packed size from what is really written. Stored parts go out
    // unchanged, so both their sizes agree.
    void pump(const QByteArray& bytes, int flush)
    {
        m_part.crc = quint32(crc32(m_part.crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
        m_part.size += quint32(bytes.size());
        if (!m_part.deflate) {
            m_file.write(bytes);
            m_part.packed += quint32(bytes.size());
            return;
        }
        // The cast is for zlib's older signature, which takes a non-const input pointer; deflate
        // only reads from it.
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        m_z.avail_in = uInt(bytes.size());
        char out[1 << 16];
        // A completely filled output buffer means deflate may have more to give, so it is called
        // again. One left partly empty means that all the input was taken and, with Z_FINISH, that
        // the stream has ended.
        do {
            m_z.next_out = reinterpret_cast<Bytef*>(out);
            m_z.avail_out = sizeof out;
            deflate(&m_z, flush);
            const qint64 n = qint64(sizeof out) - m_z.avail_out;
            m_file.write(out, n);
            m_part.packed += quint32(n);
        } while (m_z.avail_out == 0);
    }

    QFile m_file;
    z_stream m_z {};
    Part m_part;
    std::vector<Part> m_parts;
};

// The collection of `count` entries as Tellico saves it, kept in
// $PANELRY_BENCH_DATA as tellico-<count>.tc; the same on every machine.
QString tellicoCollection(int count)
{
    const QString path = dataFile(QStringLiteral("tellico-%1.tc").arg(count));
    // A collection made by an earlier run is used again as it is; after a change to the generator
    // the old files must be deleted to take effect.
    if (QFile::exists(path))
        return path;
    // Written under another name and renamed only when complete, so that an interrupted run leaves
    // nothing the check above would take for a finished collection.
    const QString partial = path + QStringLiteral(".part");
    Words_ rng(1801);
    StreamingZip zip;
    if (!zip.create(partial))
        return {};
    // The XML is deflated; the covers further down are stored, since PNG data is already
    // compressed and would hardly shrink.
    zip.begin("tellico.xml", true);
    zip.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico "
              "V11.0//EN' 'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>\n<tellico "
              "xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n <collection title=\"My Comics\" "
              "type=\"6\">\n  <fields>\n   <field name=\"_default\"/>\n  </fields>\n");
    std::vector<int> covered;
    QByteArray block;
    for (int n = 1; n <= count; ++n) {
        // Comments average about 950 bytes and plots about 450, which makes up most of an entry.
        // Months run from 01 to 09 and days from 10 to 19, so the fixed "-0" and "-1" always give
        // a valid date. People and genres go in unescaped, as none of those names holds a
        // character that XML reserves.
        QByteArray e = "  <entry id=\"" + QByteArray::number(n) + "\">\n   <title>"
            + escaped(rng.words(5 + int(rng.below(50)))) + "</title>\n   <writers><writer>"
            + People[rng.below(std::size(People))] + "</writer><writer>" + People[rng.below(std::size(People))]
            + "</writer></writers>\n   <artists><artist>" + People[rng.below(std::size(People))]
            + "</artist></artists>\n   <series>" + escaped(rng.words(8 + int(rng.below(20)))) + "</series>\n   <issues><issue>"
            + QByteArray::number(1 + rng.below(80)) + "</issue></issues>\n   <publisher>"
            + escaped(Publishers[rng.below(std::size(Publishers))]) + "</publisher>\n   <edition>Originale</edition>\n"
            + "   <pub_year>" + QByteArray::number(1950 + rng.below(75)) + "</pub_year>\n   <genres><genre>"
            + Genres[rng.below(std::size(Genres))] + "</genre></genres>\n   <pur_price>"
            + QByteArray::number(1 + rng.below(40)) + "," + QByteArray::number(10 + rng.below(90))
            + " €</pur_price>\n   <pur_date>" + QByteArray::number(1990 + rng.below(35)) + "-0"
            + QByteArray::number(1 + rng.below(9)) + "-1" + QByteArray::number(rng.below(10))
            + "</pur_date>\n   <condition>Near Mint</condition>\n   <comments>"
            + escaped(rng.words(int(rng.below(1900)))) + "</comments>\n   <plot>" + escaped(rng.words(int(rng.below(900))))
            + "</plot>\n";
        if (n % 10 == 0) {
            e += "   <cover>cover-" + QByteArray::number(n) + ".png</cover>\n";
            // Only the number is remembered here: the cover's own part cannot begin until the XML
            // part has ended.
            covered.push_back(n);
        }
        block += e + "  </entry>\n";
        // Entries are handed over in blocks of a little more than 1 MiB, which spares a compressor
        // call for each entry without holding the whole XML in memory.
        if (block.size() > (1 << 20)) {
            zip.write(block);
            block.clear();
        }
    }
    zip.write(block + " </collection>\n</tellico>\n");
    zip.end();
    for (int n : covered) {
        zip.begin("images/cover-" + QByteArray::number(n) + ".png", false);
        zip.write(coverPng(n));
        zip.end();
    }
    if (!zip.finish() || !QFile::rename(partial, path))
        return {};
    return path;
}

// ---- ours ------------------------------------------------------------------

void removeImport(const QString& catalogue)
{
    QFile::remove(catalogue);
    // Dropping the four characters of ".pnl" gives the folder's name: "import-ours.pnl" has its
    // covers in "import-ours covers". The catalogue passed in must therefore end in a suffix of
    // that length.
    QDir(catalogue.chopped(4) + QStringLiteral(" covers")).removeRecursively();
}

Captions defaults()
{
    Captions captions;
    // Slots count from 1 up to and including CaptionSlots; element 0 is left as constructed.
    for (int slot = 1; slot <= CaptionSlots; ++slot)
        captions.field[size_t(slot)] = defaultCaption(slot);
    return captions;
}

// The collection is made or found before the loop, so its generation is never timed. Each round
// starts without a catalogue or covers from the last one, and their removal is kept out of the
// time too.
void BM_ImportTellico(benchmark::State& state)
{
    const QString source = tellicoCollection(int(state.range(0)));
    if (source.isEmpty()) {
        state.SkipWithError("no collection");
        return;
    }
    const QString target = dataFile(QStringLiteral("import-ours.pnl"));
    const Captions captions = defaults();
    quint32 entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        removeImport(target);
        state.ResumeTiming();
        // Reader and summary are new in each round, so nothing read in one import can speed up the
        // next; opening the archive is part of the measured time.
        TellicoReader reader(captions);
        ConversionObserver quiet;
        ImportSummary summary;
        if (!reader.open(source) || !importForeign(reader, target, captions, QDateTime::currentDateTime(), quiet, summary)) {
            state.SkipWithError("import failed");
            break;
        }
        entries = summary.entries;
    }
    state.counters["entries"] = entries;
    // The rate is reckoned from the number of entries asked for, while the "entries" counter shows
    // what the import itself reported; the two can be compared.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- the floor ---------------------------------------------------------------

bool exec(sqlite3* db, const QByteArray& sql)
{
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Unzips, parses the XML once as a stream, inserts each entry's texts into a
// fresh catalogue's table without its keys, builds the keys after, writes the
// covers out: one transaction.
bool floorImport(const QString& source, const QString& target)
{
    const QString covers = target.chopped(4) + QStringLiteral(" covers");
    {
        // The catalogue's own code creates the table and its keys, so the floor fills the same
        // layout. The inner block ends this object before SQLite opens the file below.
        CatalogFile made;
        made.setName(target);
        if (!made.create())
            return false;
    }
    QDir().mkpath(covers);
    sqlite3* db = nullptr;
    // SQLite keeps collations per connection, not in the file, so this one must be registered
    // before any statement that needs it, such as the rebuilding of the keys.
    if (sqlite3_open(QFile::encodeName(target).constData(), &db) != SQLITE_OK || sqlite::addNoCaseCollation(db) != SQLITE_OK)
        return false;
    // The statements that create the keys are saved first, because dropping an index also removes
    // its row from sqlite_master. Indexes without SQL text are those SQLite makes for its own
    // constraints; they cannot be dropped and stay.
    QList<QByteArray> indexes;
    {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW)
            indexes << reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        sqlite3_finalize(q);
    }
    exec(db, "BEGIN");
    // A negative cache size is given in KiB, so this allows 64 MiB of pages.
    exec(db, "PRAGMA cache_size = -65536");
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1, &names, nullptr);
    // The names are collected and the query finalized before the first drop, since SQLite refuses
    // to drop an index while a SELECT is still running on the connection.
    QList<QByteArray> named;
    while (sqlite3_step(names) == SQLITE_ROW)
        named << reinterpret_cast<const char*>(sqlite3_column_text(names, 0));
    sqlite3_finalize(names);
    for (const QByteArray& name : named)
        exec(db, "DROP INDEX \"" + name + "\"");
    // The texts go into the table's text fields in order: the title first, the
    // comments and plot into the history and story.
    QStringList columns;
    for (const FieldDef& f : catalogSchema().fields)
        if (f.type == FieldType::Text)
            columns << f.name;
    // The order is that of `slot` below: values 0 to 6 go to the schema's first seven text fields,
    // 7 (comments) to Contents and 8 (plot) to Songs.
    const QStringList kept = { columns.value(0), columns.value(1), columns.value(2), columns.value(3),
        columns.value(4), columns.value(5), columns.value(6), catalogSchema().fields[cf::Contents].name,
        catalogSchema().fields[cf::Songs].name };
    QStringList marks;
    for (int i = 1; i <= int(kept.size()); ++i)
        marks << QStringLiteral("?%1").arg(i);
    // The separator closes one quoted name and opens the next, while the outer quotes come from
    // the pattern: names a and b give ("a", "b") VALUES (?1,?2).
    const QByteArray insert = QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (%3)")
                                  .arg(catalogSchema().table, kept.join(QStringLiteral("\", \"")), marks.join(u','))
                                  .toUtf8();
    sqlite3_stmt* add = nullptr;
    if (sqlite3_prepare_v2(db, insert.constData(), -1, &add, nullptr) != SQLITE_OK)
        return false;

    ZipArchive zip;
    if (!zip.open(source))
        return false;
    Status streamed;
    // The archive must hold tellico.xml, as the result of find() is used directly;
    // tellicoCollection() writes it as the first part.
    std::unique_ptr<ZipStream> xmlPart = zip.stream(*zip.find(QStringLiteral("tellico.xml")), streamed);
    if (!streamed)
        return false;
    // The parser draws from the stream as it goes, so the XML is unpacked and parsed in the same
    // pass.
    QXmlStreamReader xml(xmlPart.get());
    const QHash<QString, int> slot = { { "title", 0 }, { "writer", 1 }, { "artist", 2 }, { "series", 3 },
        { "issue", 4 }, { "publisher", 5 }, { "genre", 6 }, { "comments", 7 }, { "plot", 8 } };
    std::vector<QByteArray> values(kept.size());
    int depth = 0, at = -1;
    QString text;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // One set of values serves all entries. It is emptied here, or an entry lacking an
            // element would take over the text of the one before.
            if (xml.name() == u"entry")
                std::fill(values.begin(), values.end(), QByteArray());
            // Elements outside the table give -1 and are not kept. For a writer inside writers,
            // the outer tag sets -1, the inner one sets 1, and the inner end tag stores the text
            // and returns to -1, so the outer end tag stores nothing.
            at = slot.value(xml.name().toString(), -1);
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            // The parser may deliver one text in several pieces, so they are joined.
            text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            // The first non-empty text wins: of the writers Goscinny and Uderzo, only Goscinny is
            // kept.
            if (at >= 0 && values[size_t(at)].isEmpty())
                values[size_t(at)] = text.toUtf8();
            at = -1;
            // The text still holds the cover's name here, as only a start tag clears it;
            // "cover-10.png" is sought as "images/cover-10.png". A picture that cannot be found or
            // read is passed over, but a failed write ends the import.
            if (xml.name() == u"cover") {
                QByteArray bytes;
                if (const ZipArchive::Entry* picture = zip.find(QStringLiteral("images/") + text); picture && zip.read(*picture, bytes)) {
                    QFile out(QDir(covers).filePath(text));
                    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                        return false;
                }
            }
            if (xml.name() == u"entry") {
                // SQLITE_STATIC makes SQLite use these bytes in place, so the values must stay
                // untouched until the step is done; they next change at the following entry's
                // start tag. Parameters count from 1, the values from 0.
                for (size_t i = 0; i < values.size(); ++i)
                    sqlite3_bind_text(add, int(i) + 1, values[i].constData(), int(values[i].size()), SQLITE_STATIC);
                if (sqlite3_step(add) != SQLITE_DONE)
                    return false;
                // The statement must be reset before it can run for the next entry; its parameters
                // are all bound anew then.
                sqlite3_reset(add);
            }
            break;
        default:
            break;
        }
    }
    sqlite3_finalize(add);
    // Building each key over the filled table sorts its entries in one go, where keeping it up to
    // date would cost a tree insertion for every row.
    for (const QByteArray& index : indexes)
        if (!exec(db, index))
            return false;
    // After an XML error the commit is not attempted, and closing the connection rolls the open
    // transaction back, so a broken source leaves no rows behind.
    const bool done = !xml.hasError() && exec(db, "COMMIT");
    sqlite3_close(db);
    return done;
}

// Runs on the same collection as the import it is compared with, under a target name of its own,
// and likewise leaves the removal of the last result untimed.
void BM_ImportTellicoFloor(benchmark::State& state)
{
    const QString source = tellicoCollection(int(state.range(0)));
    const QString target = dataFile(QStringLiteral("import-floor.pnl"));
    if (source.isEmpty()) {
        state.SkipWithError("no collection");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        removeImport(target);
        state.ResumeTiming();
        if (!floorImport(source, target)) {
            state.SkipWithError("the floor's import failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- through the window --------------------------------------------------------

// Picks the collection in the file dialog and says Yes to opening the new catalogue.
class ImportingDesktop : public bench::SilentDesktop {
public:
    std::optional<QString> openFile(const FileDialogRequest&) override { return source; }
    // Answers Yes wherever it is offered and otherwise takes the default, so no question stops the
    // run. The last text is kept for the error reported at the end.
    int message(const MessageRequest& request) override
    {
        told = request.text;
        return request.buttons & button::Yes ? button::Yes : request.defaultButton;
    }
    QString source, told;
};

void BM_ImportTellicoWindow(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString collection = tellicoCollection(count);
    const QString start = bench::standardCatalog(1000);
    if (collection.isEmpty() || start.isEmpty()) {
        state.SkipWithError("no collection");
        return;
    }
    QTemporaryDir folder;
    ImportingDesktop desktop;
    desktop.source = folder.filePath(QStringLiteral("comics.tc"));
    // The link lets the import work in the temporary folder under a short name without copying the
    // archive; the new catalogue is comics.pnl there and goes away with the folder.
    QFile::link(collection, desktop.source);
    App app(desktop);
    app.settingsPath = folder.filePath(QStringLiteral("Panelry.ini"));
    // The path has to be in the settings before the window starts. The catalogue has 1000 entries,
    // a number that cannot be mistaken for the imported collection's.
    if (!storeCatalogPath(app, start).ok()) {
        state.SkipWithError("no settings");
        return;
    }
    MainWindow window(app);
    window.start(StartOptions { QSize(1200, 800) });
    auto* import = window.findChild<QAction*>(QStringLiteral("ImportForeign"));
    if (!import) {
        state.SkipWithError("no File > Import From Another Program");
        return;
    }
    // How soon the progress shows, and the longest the window leaves its
    // events unserved while the import runs.
    QElapsedTimer clock;
    qint64 shownAt = -1, lastTick = -1, longestGap = 0;
    // The timer fires only when the event loop gets its turn, so a distance between ticks far
    // above 10 ms is time in which the window answered nothing.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("ImportProgress") || !w->isVisible())
                continue;
            // The first tick that finds the progress window visible sets shownAt, later ones
            // measure the gap. Ticks at 120, 130 and 450 ms give 120 as the time shown and 320 as
            // the longest gap.
            if (shownAt < 0)
                shownAt = now;
            else
                longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        }
    });
    size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        removeImport(folder.filePath(QStringLiteral("comics.pnl")));
        shownAt = lastTick = -1;
        longestGap = 0;
        watch.start();
        clock.start();
        state.ResumeTiming();
        import->trigger();
        // Read as soon as trigger() returns, so the measurement counts on the action finishing the
        // import and opening the new catalogue before it returns.
        shown = window.lists().all().size();
        watch.stop();
    }
    state.counters["progress_shown_ms"] = double(shownAt);
    state.counters["longest_unanswered_ms"] = double(longestGap);
    // A cancelled or failed import leaves a different number of entries listed and so fails the
    // row, with the start of the last message as the reason.
    if (shown != size_t(count))
        state.SkipWithError(qPrintable(QStringLiteral("the window lists %1 entries: %2").arg(shown).arg(desktop.told.left(300))));
    state.counters["listed"] = double(shown);
}

// ---- Tellico itself --------------------------------------------------------------

// Tellico has no way to say it has shown a file, nor to quit then: it is timed
// from its start until its main window's title names the file, which it sets
// once the collection is read and shown (watched with xdotool on the X display
// the benchmark runs on, e.g. under xvfb-run).
void BM_TellicoOpens(benchmark::State& state)
{
    const QString tellico = QStandardPaths::findExecutable(QStringLiteral("tellico"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (tellico.isEmpty() || xdotool.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("Tellico is not installed here, or no xdotool or X display to watch it (apt-get install "
                            "tellico xdotool; run under xvfb-run): its row is skipped");
        return;
    }
    const QString collection = tellicoCollection(int(state.range(0)));
    // xdotool takes the name as a regular expression; escaping makes the dot in
    // "tellico-100000.tc" match only a dot.
    const QString named = QRegularExpression::escape(QFileInfo(collection).fileName());
    for (auto _ : state) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // main() may have set this to offscreen for the benchmark itself. Inherited by Tellico, it
        // would leave no window on the X display for xdotool to find.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (::geteuid() == 0) // its web view refuses to run as root in its sandbox
            environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
        process.setProcessEnvironment(environment);
        process.start(tellico, { collection });
        if (!process.waitForStarted()) {
            state.SkipWithError("Tellico did not start");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        bool shown = false;
        // Ends when the title is found, after 15 minutes, or as soon as Tellico exits by itself.
        while (!shown && clock.elapsed() < 900000 && process.state() == QProcess::Running) {
            QProcess search;
            search.start(xdotool, { QStringLiteral("search"), QStringLiteral("--name"), named });
            search.waitForFinished();
            // The search prints the id of each matching window, so empty output means that none
            // has the title yet.
            shown = !search.readAllStandardOutput().trimmed().isEmpty();
            // The pause keeps the polling from taking much processor time from Tellico; it also
            // makes the result coarse by up to 50 ms and one search.
            if (!shown)
                ::usleep(50000);
        }
        // Manual time is given in seconds. It is taken before the kill, so that ending Tellico is
        // not counted.
        state.SetIterationTime(double(clock.elapsed()) / 1000.0);
        process.kill();
        process.waitForFinished();
        if (!shown) {
            state.SkipWithError("Tellico never showed the collection");
            break;
        }
    }
}

} // namespace

// A single iteration each, as one import of this size is already a long measurement. Real time is
// used because processor time would leave out waiting for the disk.
BENCHMARK(BM_ImportTellico)->Name("ImportTellico")->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ImportTellicoFloor)->Name("ImportTellico/baseline")->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ImportTellicoWindow)->Name("ImportTellico/window")->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// Manual time, because the work is done in another process and starting and killing it should stay
// out of the figure.
BENCHMARK(BM_TellicoOpens)->Name("ImportTellico/tellico")->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which picks its platform then. A value given
    // by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
