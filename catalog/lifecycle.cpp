// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/lifecycle.h"

#include "catalog/entryhandoff.h"
#include "catalog/firststart.h"
#include "catalog/settings.h"
#include "files/faultadvice.h"
#include "values/daynumber.h"
#include "values/textpool.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

namespace panelry {

namespace {

} // namespace

QString catalogCaption(const QString& path)
{
    return QStringLiteral("Panelry - ") + QFileInfo(rtrimmed(path)).fileName();
}

namespace {

// exists() follows links and is false for one whose target is gone. Such a link still occupies the
// name, hence the second test.
bool pathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void tellExampleNotCopied(App& app, const QString& target, const Status& status)
{
    app.desktop.message(
        { QStringLiteral("The example collection could not be copied to %1: %2.\n\n"
                         "Panelry starts with a new, empty catalogue instead.")
                .arg(QDir::toNativeSeparators(target), status.osText.isEmpty() ? status.describe() : status.osText),
            QStringLiteral("Example Collection"), MessageIcon::Warning, button::Ok, button::Ok });
}

} // namespace

// Tries in turn the remembered path, the example under its plain name, a new file left from
// before, a copy of the installed example, and last a newly made file. It only chooses: the
// catalogue is not left open, and openAndPurge() can open the path returned.
StartUpChoice chooseStartUpCatalog(App& app, const StepReport& report)
{
    // A remembered path is returned untried, so a file that has gone missing shows only when it is
    // opened.
    StartUpChoice choice { storedCatalogPath(app) };
    if (!choice.catalogPath.isEmpty())
        return choice;
    choice.catalogPath = ExampleFileName;
    app.catalog.close();
    app.catalog.setName(choice.catalogPath);
    // Opening is the test here, so a file that exists but does not open as a catalogue is passed
    // over.
    if (app.catalog.open()) {
        app.catalog.close();
        return choice;
    }
    choice.catalogPath = NewFileName;
    // Whatever already has this name is chosen as it is, without a notice, and createCatalogFile()
    // is not run on it.
    if (pathTaken(NewFileName))
        return choice;
    if (!app.installedExample.isEmpty()) {
        const QString target = userDataFolder();
        // Has to be asked before copying: copyInstalledExample() also succeeds when the user's
        // copy was there already, and only a fresh copy gets the welcome.
        const bool made = !pathTaken(QDir(target).filePath(ExampleFileName));
        const ExampleCopy copy = copyInstalledExample(app.installedExample, target);
        if (copy.status) {
            choice.catalogPath = copy.catalogPath;
            choice.notice = made ? StartUpNotice::ExampleCopy : StartUpNotice::None;
            return choice;
        }
        tellExampleNotCopied(app, target, copy.status);
    }
    // Reached without an installed example, and also after a failed copy has been told.
    createCatalogFile(app, choice.catalogPath, report);
    choice.notice = StartUpNotice::NewFile;
    return choice;
}

QString exampleCopyNotice(const QString& path)
{
    return QStringLiteral("Welcome to Panelry.\n\n"
                          "Panelry has opened a copy of its example collection, with its cover pictures, made for "
                          "you in\n%1\n\n"
                          "Change it as you like, or use File > New Panelry File to start a catalogue of your own. "
                          "Each time Panelry starts, it opens the last catalogue you used.")
        .arg(QDir::toNativeSeparators(path));
}

void createCatalogFile(App& app, const QString& path, const StepReport& report)
{
    CatalogFile& file = app.catalog;
    file.close();
    file.setName(path);
    CatalogRecord& record = file.buffer();
    record.clear();
    const QDateTime moment = app.now();
    record.setNumber(cf::CreatedDate, today(moment));
    record.setNumber(cf::CreatedTime, panelry::now(moment));
    record.setNumber(cf::ChangedDate, record.number(cf::CreatedDate));
    record.setNumber(cf::ChangedTime, record.number(cf::CreatedTime));
    // The placeholder is written with the file: a file is never left without it,
    // and the file reaches the disk in one write instead of two.
    if (Status s = file.create(RecordFile::FirstRecord::Buffer); !s)
        report(s, QStringLiteral("Can't Create File"));
    if (Status s = file.open(); !s)
        report(s, QStringLiteral("Can't Open New File"));
    file.close();
}

namespace {

// A stored text without trailing blanks or NULs is blank once fitted.
bool isBlankStored(QByteArrayView bytes)
{
    // An empty or null view counts as blank too, as all_of is true for an empty range.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// One QString per distinct stored value: a catalogue has few categories and
// publishers among many entries, and the rows then share their text. An open
// addressing table over the stored bytes, as this runs once per entry.
class DistinctTexts {
public:
    DistinctTexts(const RecordFile& file, int field)
        : m_file(file)
        , m_field(field)
        , m_slots(64)
    {
    }

    // Tries the slot found last, then probes from the hash onwards, and decodes the bytes only
    // when they are new. The reference returned points into the table and holds only until the
    // next call, which may grow it.
    const QString& text(QByteArrayView bytes)
    {
        const Key key = keyOf(bytes);
        // Neighbours in the list are often issues of one series: the same value.
        if (m_last < m_slots.size() && m_slots[m_last].holds(key, bytes))
            return m_slots[m_last].text;
        const size_t hash = hashOf(key, bytes);
        size_t at = hash & (m_slots.size() - 1);
        while (m_slots[at].used) {
            if (m_slots[at].holds(key, bytes)) {
                m_last = at;
                return m_slots[at].text;
            }
            at = (at + 1) & (m_slots.size() - 1);
        }
        // Checked after the search, so a known value never makes the table grow. Growing moves the
        // free slot, hence the fresh start. Staying at most half full also guarantees that probing
        // meets an unused slot.
        if (2 * (m_used + 1) > m_slots.size()) {
            grow();
            return text(bytes);
        }
        ++m_used;
        m_slots[at] = { true, key, hash, QByteArray(bytes.data(), bytes.size()), m_file.textOf(m_field, bytes) };
        m_last = at;
        return m_slots[at].text;
    }

    // The values come in slot order, neither sorted nor in the order first met. They are distinct
    // by stored bytes.
    std::vector<QString> values() const
    {
        std::vector<QString> out;
        for (const Slot& slot : m_slots)
            if (slot.used)
                out.push_back(slot.text);
        return out;
    }

private:
    // The size and a word of the bytes: all of them for up to eight, so that
    // most categories and publishers compare without a look at the bytes.
    struct Key {
        qsizetype size = 0;
        quint64 word = 0;
        bool operator==(const Key&) const = default;
    };

    struct Slot {
        bool used = false;
        Key key;
        size_t hash = 0;
        QByteArray bytes;
        QString text;

        // "Red Stories" and "Big Stories" have the same key, 11 bytes ending in " Stories", so
        // longer texts need the full comparison as well.
        bool holds(const Key& other, QByteArrayView otherBytes) const
        {
            return key == other
                && (other.size <= 8 || std::memcmp(bytes.data(), otherBytes.data(), size_t(other.size)) == 0);
        }
    };

    // The bytes may start at any address; memcpy reads a word there without the alignment a
    // pointer cast would need.
    template <typename Word> static Word load(const char* p)
    {
        Word word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

    // Loads that overlap rather than a byte at a time: for a given size they
    // still hold every byte of a text of up to eight.
    static Key keyOf(QByteArrayView bytes)
    {
        const char* p = bytes.data();
        const qsizetype n = bytes.size();
        if (n >= 8)
            return { n, load<quint64>(p + n - 8) };
        // "Crime" is taken as "Crim" and "rime".
        if (n >= 4)
            return { n, load<quint32>(p) | quint64(load<quint32>(p + n - 4)) << 32 };
        // Three bytes use the indexes 0, 1, 2; two use 0, 1, 1; a single one is read three times.
        // The size in the key keeps such cases apart.
        if (n > 0)
            return { n, quint64(quint8(p[0])) | quint64(quint8(p[n / 2])) << 8 | quint64(quint8(p[n - 1])) << 16 };
        // Null and empty texts both end here and so share one slot.
        return {};
    }

    // Values are short: a word at a time, mixed by multiplying.
    static size_t hashOf(const Key& key, QByteArrayView bytes)
    {
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(key.size);
        // Stops short of the last eight bytes, which key.word brings in below. For 20 bytes it
        // reads from 0 and 8, and the key covers 12 to 19; up to eight bytes it does not run.
        for (qsizetype at = 0; at + 8 < key.size; at += 8) {
            h = (h ^ load<quint64>(bytes.data() + at)) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        h = (h ^ key.word) * 0x94D049BB133111EBull;
        return size_t(h ^ (h >> 29));
    }

    // Places each slot anew by its kept hash. The old values are known to differ, so looking for a
    // free slot is enough and no bytes are compared.
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        // The slots move, so the remembered position is void; a value equal to the size fails the
        // test in text().
        m_last = m_slots.size(); // none
        for (Slot& slot : old) {
            if (!slot.used)
                continue;
            size_t at = slot.hash & (m_slots.size() - 1);
            while (m_slots[at].used)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = std::move(slot);
        }
    }

    const RecordFile& m_file;
    int m_field;
    std::vector<Slot> m_slots; // a power of two, at most half used
    size_t m_used = 0;
    size_t m_last = size_t(-1); // the slot found last, if any
};

} // namespace

PurgeResult purgeDeadRecords(CatalogFile& file, const StepReport& report, const LiveEntrySink& sink)
{
    const QString caption = QStringLiteral("Can't Purge Deleted Entries");
    PurgeResult result;
    const Status begun = file.begin();
    if (!begun)
        report(begun, caption);

    // The flagged records, from DeleteKey's index: few, and the flag as the
    // buffer holds it (a stored -4 reads as 0, live).
    std::vector<RecordFile::FieldValue> flagged;
    Status read = file.readField(cf::Deleted, { .skipFirst = true, .skipBlank = true }, flagged);
    std::unordered_set<qint64> flaggedAt;
    for (const RecordFile::FieldValue& value : flagged)
        flaggedAt.insert(value.position);

    enum Column { TitleKey, Category, Artist, Title, ArtistKey };
    RecordFile::ColumnScan scan { .fields = { cf::TitleKey, cf::Category, cf::Artist, cf::Title },
        .skipFirst = true, // the placeholder: never listed, never removed
        .listIndex = ListLinesIndex };
    if (sink.publisherLines)
        scan.fields.push_back(cf::ArtistKey);
    if (sink.publisherLines && sink.publisherOrder)
        scan.listIndex = PublisherLinesIndex;
    DistinctTexts categories(file, cf::Category), artists(file, cf::Artist);
    // Every entry's lines in a few large blocks rather than an allocation each,
    // which opening would pay for a row at a time, and dropping the list again too.
    TextPool ownLines;
    TextPool& lines = sink.lines ? *sink.lines : ownLines;
    lines.restart();
    std::vector<qint64> dead;
    if (read && sink.expect)
        sink.expect(file.records());
    enum Stored { StoredTitleKey, StoredCategory, StoredArtist, StoredArtistKey };
    // Everything but the reading itself is done on a second thread, entry by
    // entry in the order read.
    EntryHandoff handoff([&](const ScannedEntry& stored) {
        LiveEntry entry { stored.position, file.textOf(cf::TitleKey, stored.texts[StoredTitleKey], lines),
            sink.publisherLines ? file.textOf(cf::ArtistKey, stored.texts[StoredArtistKey], lines) : QString(),
            categories.text(stored.texts[StoredCategory]) };
        if (sink.take)
            sink.take(std::move(entry));
        else
            result.entries.push_back(std::move(entry));
        artists.text(stored.texts[StoredArtist]);
    });
    if (read)
        read = file.scanColumns(scan, [&](const RecordFile::ScanRow& row) {
            const qint64 position = row.position();
            if ((!flaggedAt.empty() && flaggedAt.count(position)) || isBlankStored(row.bytes(Title))) {
                dead.push_back(position);
                return;
            }
            ScannedEntry stored;
            stored.position = position;
            stored.texts[StoredTitleKey] = row.bytes(TitleKey);
            stored.texts[StoredCategory] = row.bytes(Category);
            stored.texts[StoredArtist] = row.bytes(Artist);
            if (sink.publisherLines)
                stored.texts[StoredArtistKey] = row.bytes(ArtistKey);
            handoff.add(stored);
        });
    handoff.finish();
    if (!read)
        report(read, QStringLiteral("Can't Read Panelry File"));
    lines.releaseSpare();
    result.categories = categories.values();
    result.artists = artists.values();

    if (begun) {
        for (qint64 position : dead) {
            // erase() removes the record last read.
            Status erased = file.get(position);
            if (erased)
                erased = file.erase();
            if (erased)
                ++result.purged;
            else
                report(erased, caption);
        }
        if (Status committed = file.commit(); !committed) {
            report(committed, caption);
            (void)file.rollback();
            result.purged = 0;
        }
    }
    return result;
}

OpenedCatalog openAndPurge(App& app, const QString& path, const StepReport& report, const LiveEntrySink& sink)
{
    OpenedCatalog result;
    CatalogFile& file = app.catalog;
    file.close();
    file.setName(rtrimmed(path));
    // The path is stored only after this succeeds, so a file that does not open is never
    // remembered for the next start.
    result.open = file.open();
    if (!result.open)
        return result;
    (void)storeCatalogPath(app, path); // tells the user itself when it fails
    // Assigns the PurgeResult part alone and leaves result.open as set above.
    static_cast<PurgeResult&>(result) = purgeDeadRecords(file, report, sink);
    return result;
}

QString cannotOpenMessage(const QString& path, const Status& status, const QString& whatNow)
{
    QString reason;
    switch (status.code) {
    case err::FileNotFound:
    case err::PathNotFound:
        reason = QStringLiteral("the file does not exist");
        break;
    case err::FileLocked:
        reason = QStringLiteral("another program is using it");
        break;
    case err::AccessDenied:
        // EROFS is the system's error for a read-only file system, where changing the file's
        // permissions would not help.
        reason = status.sysErrno == EROFS ? QStringLiteral("it lies on a disk that can only be read")
                                          : QStringLiteral("you are not allowed to open it for writing");
        break;
    case err::InvalidRecordDeclaration:
        // A FIFO, device or folder says what it is.
        reason = status.isForeignObjects()
            ? QStringLiteral("it holds objects Panelry does not make (such as triggers, views or other tables), "
                             "which could change or delete entries; the file was left as it is")
            : status.osText.isEmpty() ? QStringLiteral("it is not a Panelry catalogue file")
                                      : status.osText;
        break;
    case err::KeysInvalid:
        reason = QStringLiteral("its keys are damaged");
        break;
    default:
        reason = QStringLiteral("the file could not be read");
        break;
    }
    const QString remedy = faultRemedy(status);
    // A caller's whatNow replaces the general advice, while the remedy for the fault is shown in
    // either case.
    const QString advice = !whatNow.isEmpty()
        ? whatNow
        : QStringLiteral("The list stays empty until a file is open. Use File > Open Panelry File to choose "
                         "another file, or File > New Panelry File to start a new one.");
    // One arg() call fills all the places at once, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("The catalogue file \"%1\" could not be opened: %2 (%3).\n\n%4%5")
        .arg(QFileInfo(rtrimmed(path)).absoluteFilePath(), reason, status.describe(),
            remedy.isEmpty() ? QString() : remedy + QStringLiteral("\n\n"), advice);
}

} // namespace panelry
