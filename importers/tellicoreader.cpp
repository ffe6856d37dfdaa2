// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/tellicoreader.h"

#include "files/imageload.h" // PictureLimits
#include "files/outsidefile.h"
#include "importers/columnmapping.h" // guessTarget
#include "importers/importcommand.h"
#include "importers/safexml.h"
#include "values/daynumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <unistd.h>

namespace panelry {

namespace {

// Turns a Tellico comic collection into ForeignEntry records, one for each successful call of
// next(). open() loads the XML into m_bytes and goes through it twice: survey() gathers field
// declarations, embedded pictures, loans and the entry count, then a second reader is left just
// inside the collection for next() to continue from. Each entry's values pass through place(),
// which uses the mapping table first and the surveyed declaration second to choose a catalogue
// field, the cover or the unplaced list. A lost picture or a shortened value becomes a warning,
// while damaged XML gives a failed Status.
constexpr int ComicBookCollection = 6;
constexpr int YesNoType = 4;
constexpr int PictureType = 10;
constexpr int DateType = 12;

// The type number is the index into the table: 6 gives "a comic book collection" and 13 the last
// name. Slot 0 is only a filler and is never returned, because the test asks for a type above 0.
QString collectionKind(int type)
{
    static const char* const names[] = { nullptr, "a custom collection", "a book collection", "a video collection",
        "a music collection", "a bibliography", "a comic book collection", "a wine collection", "a coin collection",
        "a stamp collection", "a trading card collection", "a video game collection", "a file catalogue",
        "a board game collection" };
    if (type > 0 && type < int(std::size(names)))
        return QString::fromLatin1(names[type]);
    return QStringLiteral("a collection of an unknown kind");
}

// These field names are shown as yes or no even when the file does not declare them with the
// yes/no type.
bool isYesNo(const QString& name)
{
    return name == u"signed" || name == u"gift" || name == u"loaned";
}

// The day of a Tellico date ("2024-03-01"); 0 when it is none.
qint64 tellicoDay(const QString& value)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = iso.match(value.trimmed());
    if (!m.hasMatch())
        return 0;
    return dayNumber(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())).value_or(0);
}

// What a loan says beyond who has the comic, for the history text: "Ben, since 2020-02-03".
QString loanLine(const QString& borrower, const QString& since, const QString& due, const QString& note)
{
    QStringList parts { borrower.isEmpty() ? QStringLiteral("someone") : borrower };
    if (!since.isEmpty())
        parts << QStringLiteral("since ") + since;
    if (!due.isEmpty())
        parts << QStringLiteral("due ") + due;
    if (!note.isEmpty())
        parts << note;
    return parts.join(QStringLiteral(", "));
}

// What pictures held in the XML may come to while entries wait for them.
constexpr qint64 MaxHeldPictureBytes = qint64(1) << 30;
// What the entries waiting for the end of the file may hold.
constexpr qint64 MaxWaitingBytes = qint64(32) << 20;

qint64 heldBytes(const ForeignEntry& entry)
{
    qint64 bytes = 256;
    for (const auto& [field, text] : entry.fields)
        bytes += 2 * text.size();
    for (const auto& [label, text] : entry.unplaced)
        bytes += 2 * (label.size() + text.size());
    return bytes;
}

const QString Predecessor = QStringLiteral("it is a Bookcase file (the format of Tellico's predecessor) holding ");
const QString OnlyComics = QStringLiteral("Panelry imports only Tellico comic book collections (type 6)");

// A date held as <year>, <month> and <day>, as the dates an entry was created
// and modified are: "2019-01-02"; a date held as text is taken as it is.
Status readDate(QXmlStreamReader& xml, QString& value)
{
    QString own, year, month, day;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            own += xml.text();
        } else if (token == QXmlStreamReader::StartElement) {
            const QString part = xml.name().toString();
            QString text;
            if (Status read = elementText(xml, text); !read)
                return read;
            (part == u"year" ? year : part == u"month" ? month : part == u"day" ? day : own) += text.trimmed();
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        } else if (token == QXmlStreamReader::Invalid) {
            return xmlFailure(xml);
        }
    }
    if (year.isEmpty()) {
        value = own.trimmed();
        return Status::success();
    }
    value = year;
    if (!month.isEmpty()) {
        value += u'-' + month.rightJustified(2, u'0');
        if (!day.isEmpty())
            value += u'-' + day.rightJustified(2, u'0');
    }
    return Status::success();
}

} // namespace

QString tellicoDate(const QString& value)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = iso.match(value.trimmed());
    if (!m.hasMatch() || tellicoDay(value) == 0)
        return value;
    return QStringLiteral("%1/%2/%3").arg(m.captured(2), m.captured(3), m.captured(1));
}

QString tellicoDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tellico/data");
}

TellicoReader::TellicoReader(const Captions& captions, const QString& dataFolder)
    : m_captions(captions)
    , m_dataFolder(dataFolder)
{
}

TellicoReader::~TellicoReader() = default;

Status TellicoReader::open(const QString& path, const ZipLimits& limits)
{
    m_path = path;
    if (Status read = openXml(path, limits); !read)
        return read;
    m_source = std::make_unique<XmlSource>(*m_device);
    if (Status root = toRootElement(m_source->xml); !root)
        return failure(root);
    if (Status collection = toCollection(m_source->xml); !collection)
        return failure(collection);
    return failure(readUntilEntry());
}

Status TellicoReader::failure(const Status& status) const
{
    if (!status && m_unpacked && !m_unpacked->failure())
        return m_unpacked->failure();
    return status;
}

qint64 TellicoReader::done() const
{
    return m_source ? m_source->xml.characterOffset() : 0;
}

Status TellicoReader::openXml(const QString& path, const ZipLimits& limits)
{
    if (Status opened = m_plain.open(path); !opened)
        return opened;
    QByteArray start(4, '\0');
    const ssize_t n = ::pread(m_plain.fd(), start.data(), 4, 0);
    start.resize(std::max<ssize_t>(n, 0));
    m_zipped = ZipArchive::looksLikeZip(start);
    if (!m_zipped) {
        // Tellico also writes its XML alone.
        auto file = std::make_unique<QFile>();
        if (!file->open(m_plain.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return Status::fromErrno(EIO);
        m_total = m_plain.info().st_size;
        m_device = std::move(file);
        return Status::success();
    }
    m_plain.close();
    if (Status opened = m_zip.open(path, limits); !opened)
        return opened;
    for (const ZipArchive::Entry& entry : m_zip.entries())
        if (!ZipArchive::isPlainName(entry.name))
            m_warnings << QStringLiteral("The file holds a part named \"%1\", which points outside its folder; it "
                                         "was not read.")
                              .arg(quoted(entry.name));
    // Bookcase zipped its collection as bookcase.xml.
    const ZipArchive::Entry* xml = m_zip.find(QStringLiteral("tellico.xml"));
    if (!xml)
        xml = m_zip.find(QStringLiteral("bookcase.xml"));
    if (!xml)
        return unreadableFile(QStringLiteral("it holds no tellico.xml, so it is no Tellico collection file"));
    Status streamed;
    std::unique_ptr<ZipStream> unpacked = m_zip.stream(*xml, streamed);
    if (!streamed)
        return streamed;
    m_unpacked = unpacked.get();
    m_total = xml->size;
    m_device = std::move(unpacked);
    return Status::success();
}

Status TellicoReader::toCollection(QXmlStreamReader& xml)
{
    if (xml.name() != u"tellico" && xml.name() != u"bookcase")
        return unreadableFile(
            QStringLiteral("it is no Tellico collection (its XML begins with <%1>)").arg(quoted(xml.name())));
    m_bookcase = xml.name() == u"bookcase";
    while (xml.readNextStartElement()) {
        if (xml.name() != u"collection") {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        // Bookcase's first syntax names the unit of its entries and no type.
        if (m_bookcase && !a.hasAttribute(QLatin1String("type")))
            return unreadableFile(Predecessor
                + QStringLiteral("a collection of the unit \"%1\"; ").arg(quoted(a.value(QLatin1String("unit"))))
                + OnlyComics);
        bool ok = false;
        const int type = a.value(QLatin1String("type")).toInt(&ok);
        if (ok && type == ComicBookCollection)
            return Status::success();
        if (m_bookcase)
            return unreadableFile(Predecessor
                + QStringLiteral("%1 (type %2); ").arg(collectionKind(type), quoted(a.value(QLatin1String("type"))))
                + OnlyComics);
        return unreadableFile(QStringLiteral("it holds %1 (Tellico collection type %2); Panelry imports only comic "
                                             "book collections (type 6)")
                                  .arg(collectionKind(type), quoted(a.value(QLatin1String("type")))));
    }
    if (xml.hasError())
        return xmlFailure(xml);
    return unreadableFile(QStringLiteral("it holds no collection"));
}

// On through the collection to its next entry, reading what stands between:
// the field declarations come first, the pictures held in the XML and the
// loans after the entries. At the collection's end, the rest of the file.
Status TellicoReader::readUntilEntry()
{
    QXmlStreamReader& xml = m_source->xml;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"entry") {
            m_atEntry = true;
            return Status::success();
        }
        Status read;
        if (xml.name() == u"fields")
            read = readFields();
        else if (xml.name() == u"images")
            read = readImages();
        else if (xml.name() == u"borrowers")
            read = readLoans();
        else
            read = skipElement(xml);
        if (!read)
            return read;
    }
    if (xml.hasError())
        return xmlFailure(xml);
    return readTail();
}

Status TellicoReader::readFields()
{
    QXmlStreamReader& xml = m_source->xml;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"field") {
            const QXmlStreamAttributes a = xml.attributes();
            const QString name = a.value(QLatin1String("name")).toString();
            if (!m_declared.contains(name))
                m_declaredOrder << name;
            m_declared.insert(
                name, { a.value(QLatin1String("title")).toString(), a.value(QLatin1String("type")).toInt() });
        }
        if (Status skipped = skipElement(xml); !skipped)
            return skipped;
    }
    if (xml.hasError())
        return xmlFailure(xml);
    matchTitles();
    return Status::success();
}

// Only the pictures an entry waits for are kept; before the first entry, all.
Status TellicoReader::readImages()
{
    QXmlStreamReader& xml = m_source->xml;
    while (xml.readNextStartElement()) {
        const QString id = xml.attributes().value(QLatin1String("id")).toString();
        if (xml.name() != u"image" || (m_handed > 0 && !m_wanted.contains(id))) {
            if (Status skipped = skipElement(xml); !skipped)
                return skipped;
            continue;
        }
        QString text;
        if (Status read = elementText(xml, text); !read)
            return read;
        const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
        m_embeddedBytes += bytes.size();
        if (m_embeddedBytes > MaxHeldPictureBytes)
            return unreadableFile(
                QStringLiteral("the pictures held in it come to more than %1 MB").arg(MaxHeldPictureBytes >> 20));
        if (!bytes.isEmpty())
            m_embedded.insert(id, bytes);
    }
    return xml.hasError() ? xmlFailure(xml) : Status::success();
}

// Who has which comic: <borrower name="..."> holding <loan entryRef="..."
// loanDate="..." dueDate="...">note</loan>, kept with the entry it names.
Status TellicoReader::readLoans()
{
    QXmlStreamReader& xml = m_source->xml;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"borrower") {
            xml.skipCurrentElement();
            continue;
        }
        const QString borrower = xml.attributes().value(QLatin1String("name")).toString().trimmed();
        while (xml.readNextStartElement()) {
            if (xml.name() != u"loan") {
                xml.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes a = xml.attributes();
            Lending lending { borrower, a.value(QLatin1String("loanDate")).toString().trimmed(),
                a.value(QLatin1String("dueDate")).toString().trimmed(), {} };
            if (Status read = elementText(xml, lending.note); !read)
                return read;
            lending.note = lending.note.trimmed();
            m_loans[a.value(QLatin1String("entryRef")).toString()] << lending;
        }
    }
    return xml.hasError() ? xmlFailure(xml) : Status::success();
}

// After the collection: the loans may also stand there, at the top of the
// file. The file is read to its very end, so that a zip's checksum is checked,
// and the entries that waited for its end are completed.
Status TellicoReader::readTail()
{
    QXmlStreamReader& xml = m_source->xml;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"borrowers") {
            xml.skipCurrentElement();
            continue;
        }
        if (Status read = readLoans(); !read)
            return read;
    }
    if (xml.hasError())
        return xmlFailure(xml);
    if (m_unpacked)
        if (Status whole = m_unpacked->finish(); !whole)
            return whole;
    m_ended = true;
    QSet<QString> completed;
    for (Waiting& waiting : m_waiting) {
        complete(waiting);
        completed.insert(waiting.id);
    }
    // Loans of entries handed on whole already are added to them.
    for (auto loan = m_loans.cbegin(); loan != m_loans.cend(); ++loan) {
        const std::optional<qint64> index = handedIndex(loan.key());
        if (completed.contains(loan.key()) || !index)
            continue;
        Waiting adding;
        adding.index = *index;
        adding.entry.addsOnly = true;
        placeLoans(adding.entry, loan.key(), !loan->isEmpty() && !loan->first().borrower.isEmpty());
        m_waiting.push_back(std::move(adding));
    }
    m_handedNumbers.clear();
    m_handedNames.clear();
    m_embedded.clear();
    return Status::success();
}

Status TellicoReader::next(ForeignEntry& entry)
{
    entry.clear();
    if (!m_atEntry && !m_ended)
        if (Status read = failure(readUntilEntry()); !read)
            return read;
    if (!m_atEntry)
        return Status::error(err::RecordNotAvailable);
    m_atEntry = false;
    return failure(readEntry(entry));
}

Status TellicoReader::amended(qint64& index, ForeignEntry& entry)
{
    if (m_amended >= m_waiting.size()) {
        m_waiting = {};
        return Status::error(err::RecordNotAvailable);
    }
    Waiting& waiting = m_waiting[m_amended++];
    index = waiting.index;
    entry = std::move(waiting.entry);
    return Status::success();
}

// Tellico numbers its entries: a number is kept in a quarter of a name's room.
void TellicoReader::rememberHanded(const QString& id, qint64 index)
{
    bool number = false;
    const uint n = id.toUInt(&number);
    if (number && QString::number(n) == id)
        m_handedNumbers.insert(n, index);
    else
        m_handedNames.insert(id, index);
}

std::optional<qint64> TellicoReader::handedIndex(const QString& id) const
{
    bool number = false;
    const uint n = id.toUInt(&number);
    if (number && QString::number(n) == id) {
        if (const auto at = m_handedNumbers.constFind(n); at != m_handedNumbers.constEnd())
            return *at;
        return std::nullopt;
    }
    if (const auto at = m_handedNames.constFind(id); at != m_handedNames.constEnd())
        return *at;
    return std::nullopt;
}

void TellicoReader::complete(Waiting& waiting)
{
    ForeignEntry& entry = waiting.entry;
    if (!waiting.coverId.isEmpty())
        placeCover(entry, waiting.coverId, waiting.coverLabel, true);
    const QList<Lending> loans = m_loans.value(waiting.id);
    const bool lent = !loans.isEmpty() && !loans.first().borrower.isEmpty();
    // The loan says it, with whom and since when.
    if (lent && waiting.loanedAt >= 0 && waiting.loanedAt < entry.unplaced.size())
        entry.unplaced.removeAt(waiting.loanedAt);
    placeLoans(entry, waiting.id, lent);
}

// A field is one element holding its text, or a plural element ("writers")
// holding one element per value ("writer"), a table's value holding columns,
// or a date holding its parts.
Status TellicoReader::readEntry(ForeignEntry& entry)
{
    QXmlStreamReader& xml = m_source->xml;
    Waiting waiting;
    waiting.id = xml.attributes().value(QLatin1String("id")).toString();
    waiting.index = m_handed;
    m_coverWaits.clear();
    qsizetype cut = 0;
    QStringList entities;
    while (xml.readNextStartElement()) {
        QString name = xml.name().toString();
        QStringList values;
        if (name == u"cdate" || name == u"mdate" || m_declared.value(name).type == DateType) {
            QString date;
            if (Status read = readDate(xml, date); !read)
                return read;
            if (!date.isEmpty())
                values << date;
        } else if (Status read = readValues(xml, values, &name, &cut, &entities); !read) {
            return read;
        }
        if (values.isEmpty())
            continue;
        const qsizetype before = entry.unplaced.size();
        place(entry, name, values);
        if (name == u"loaned" && entry.unplaced.size() > before)
            waiting.loanedAt = before;
    }
    if (xml.hasError())
        return xmlFailure(xml);
    if (cut > 0)
        m_warnings << valuesCutWarning(entry.fields[cf::Title], cut);
    if (!entities.isEmpty())
        m_warnings << entitiesLeftOutWarning(entry.fields[cf::Title], entities);
    ++m_handed;
    waiting.coverId = m_coverWaits;
    waiting.coverLabel = m_coverWaitsLabel;
    const bool loansKnown = m_ended || m_loans.contains(waiting.id);
    // A file whose pictures are all gone would keep every entry waiting: past
    // a bound, a picture not found yet is given up at once, and a loan is
    // added to the entry at the end.
    const bool room = m_waitingBytes < MaxWaitingBytes;
    if (!room && !waiting.coverId.isEmpty()) {
        placeCover(entry, waiting.coverId, waiting.coverLabel, true);
        waiting.coverId.clear();
    }
    if (waiting.coverId.isEmpty() && (waiting.loanedAt < 0 || loansKnown || !room)) {
        waiting.entry = std::move(entry);
        complete(waiting);
        entry = std::move(waiting.entry);
        if (!loansKnown)
            rememberHanded(waiting.id, waiting.index);
        return Status::success();
    }
    // Handed on blank now, whole once the end of the file is read.
    m_waitingBytes += heldBytes(entry);
    waiting.entry = std::move(entry);
    entry.clear();
    m_waiting.push_back(std::move(waiting));
    return Status::success();
}

// The first loan of an entry is its loan; whatever it says beyond who and since
// when, and any further loan, stays in the history text.
void TellicoReader::placeLoans(ForeignEntry& entry, const QString& id, bool lent)
{
    const QList<Lending> loans = m_loans.value(id);
    for (qsizetype i = 0; i < loans.size(); ++i) {
        const Lending& l = loans[i];
        if (i > 0 || !lent) {
            entry.unplaced.append({ QStringLiteral("Lent to"), loanLine(l.borrower, l.since, l.due, l.note) });
            continue;
        }
        entry.loan = { l.borrower, tellicoDay(l.since), tellicoDay(l.due) };
        if (!l.since.isEmpty() && entry.loan.since == 0)
            entry.unplaced.append({ QStringLiteral("Lent since"), l.since });
        // A due day is kept only with the day the loan began.
        if (!l.due.isEmpty() && (entry.loan.due == 0 || entry.loan.since == 0))
            entry.unplaced.append({ QStringLiteral("Due back"), l.due });
        if (!l.note.isEmpty())
            entry.unplaced.append({ QStringLiteral("Loan note"), l.note });
    }
}

// A user field the comic book collection does not have is matched by its title
// as a column header is (a caption, then a common name), into a field none of
// the collection's own fields fill, each such field taken by the first one.
void TellicoReader::matchTitles()
{
    m_byTitle.clear();
    QSet<int> taken;
    for (const FieldMapping& row : tellicoComicFields())
        if (row.landing == Landing::Field)
            taken.insert(row.field);
    for (cf::Field own : { cf::Contents, cf::Songs, cf::GraphicFile })
        taken.insert(own);
    for (const QString& name : std::as_const(m_declaredOrder)) {
        const Declared declared = m_declared.value(name);
        if (findMapping(tellicoComicFields(), name) || declared.type == PictureType
            || declared.title.trimmed().isEmpty())
            continue;
        const ColumnTarget target = guessTarget(declared.title, m_captions);
        if (target.kind != ColumnTarget::Kind::Field || taken.contains(target.field))
            continue;
        taken.insert(target.field);
        m_byTitle.insert(name, target.field);
    }
}

void TellicoReader::place(ForeignEntry& entry, const QString& name, const QStringList& values)
{
    const FieldMapping* found = findMapping(tellicoComicFields(), name);
    const Declared declared = m_declared.value(name);
    const QString title = !declared.title.isEmpty() ? declared.title : found ? found->title : name;
    std::optional<FieldMapping> byTitle;
    if (!found && m_byTitle.contains(name))
        byTitle = FieldMapping { name, title, Landing::Field, m_byTitle.value(name) };
    const FieldMapping* row = found ? found : byTitle ? &*byTitle : nullptr;
    const Landing where = row ? row->landing : declared.type == PictureType ? Landing::Cover : Landing::History;
    if (where == Landing::Skipped)
        return;
    if (where == Landing::Cover && entry.coverData.isEmpty() && entry.coverPath.isEmpty() && m_coverWaits.isEmpty()) {
        if (!placeCover(entry, values.first(), title, m_ended)) {
            m_coverWaits = values.first();
            m_coverWaitsLabel = title;
        }
        return;
    }
    QStringList shown = values;
    if (isYesNo(name) || declared.type == YesNoType)
        for (QString& v : shown)
            v = v == u"true" ? QStringLiteral("yes") : v;
    const QString value = shown.join(QStringLiteral("; "));
    if (where != Landing::Field) {
        entry.unplaced.append({ title, value });
        return;
    }
    QString& field = entry.fields[row->field];
    const QString typed = row->field == cf::LendDate || declared.type == DateType ? tellicoDate(value) : value;
    field = field.isEmpty() ? typed : field + QStringLiteral("; ") + typed;
    entry.labels[row->field] = title;
}

// A picture is looked for where Tellico keeps it: in the zip, in the XML, at the
// place a link names, beside the file in "<file>_files", in Tellico's own data
// folder. A name is looked up, never followed as a path; one found nowhere stays
// in the history text. Pictures held in the XML follow the entries: before the
// end, a picture found nowhere else may still come.
bool TellicoReader::placeCover(ForeignEntry& entry, const QString& id, const QString& label, bool atEnd)
{
    if (const auto held = m_embedded.constFind(id); held != m_embedded.constEnd()) {
        entry.coverName = id;
        entry.coverData = *held;
        return true;
    }
    // A link to a file that is gone may name a picture the XML holds further on.
    if (const QString linked = linkedPath(id); !atEnd && !linked.isEmpty() && !QFileInfo(linked).isFile()) {
        m_wanted.insert(id);
        return false;
    }
    if (placeLinkedCover(entry, id, label))
        return true;
    if (!ZipArchive::isPlainName(id) || id.contains(u'/')) {
        m_warnings
            << QStringLiteral("A cover picture named \"%1\" points outside the file; it was not read.").arg(quoted(id));
        entry.unplaced.append({ label, id });
        return true;
    }
    if (m_zipped) {
        if (const ZipArchive::Entry* picture = m_zip.find(QStringLiteral("images/") + id)) {
            entry.coverName = id;
            // A part bigger than any picture the cover folder takes is not unpacked.
            if (Status read = m_zip.read(*picture, entry.coverData, PictureLimits().maxFileBytes); !read)
                m_warnings << QStringLiteral("The cover picture %1 was left out: %2.").arg(quoted(id), read.osText);
            return true;
        }
    }
    const QFileInfo file(m_path);
    const QString places[] = { file.dir().filePath(file.completeBaseName() + QStringLiteral("_files/") + id),
        m_dataFolder.isEmpty() ? QString() : QDir(m_dataFolder).filePath(id) };
    for (const QString& place : places) {
        if (!place.isEmpty() && QFileInfo(place).isFile()) {
            entry.coverName = id;
            entry.coverPath = place;
            entry.coverLabel = label;
            return true;
        }
    }
    if (!atEnd) {
        m_wanted.insert(id);
        return false;
    }
    entry.coverName = id;
    m_warnings << QStringLiteral("The cover picture %1 is not in the file; it was left out.").arg(quoted(id));
    entry.unplaced.append({ label, id });
    return true;
}

// "Link only" pictures: Tellico names them by their address. One on this
// computer is copied as a GCstar cover is, if it is a picture; one on the web
// is not fetched. Either way a link that gives no cover stays in the history.
QString linkedPath(const QString& id)
{
    const QUrl url(id);
    if (id.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) && url.isLocalFile())
        return url.toLocalFile();
    return QDir::isAbsolutePath(id) ? id : QString();
}

bool TellicoReader::placeLinkedCover(ForeignEntry& entry, const QString& id, const QString& label)
{
    const QUrl url(id);
    const bool local = id.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) && url.isLocalFile();
    if (!local && !QDir::isAbsolutePath(id)) {
        if (url.isRelative() || url.scheme().size() < 2) // a name, or a Windows drive letter
            return false;
        m_warnings << QStringLiteral("The cover picture %1 is on the web; it was not fetched.").arg(quoted(id));
        entry.unplaced.append({ label, id });
        return true;
    }
    entry.coverPath = local ? url.toLocalFile() : id;
    entry.coverName = id;
    entry.coverLabel = label;
    return true;
}

} // namespace panelry
