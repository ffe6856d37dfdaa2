// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/tellicoreader.h"

#include "files/outsidefile.h"
#include "importers/columnmapping.h" // guessTarget
#include "importers/importcommand.h"
#include "importers/safexml.h"
#include "values/daynumber.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <unistd.h>

namespace panelry {

namespace {

constexpr int ComicBookCollection = 6;
constexpr int YesNoType = 4;
constexpr int PictureType = 10;
constexpr int DateType = 12;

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

Status TellicoReader::open(const QString& path, const ZipLimits& limits)
{
    m_path = path;
    if (Status read = readXml(path, limits); !read)
        return read;
    if (Status surveyed = survey(limits); !surveyed)
        return surveyed;
    m_source = std::make_unique<XmlSource>(m_bytes);
    if (Status root = toRootElement(m_source->xml); !root)
        return root;
    return toCollection(m_source->xml);
}

Status TellicoReader::readXml(const QString& path, const ZipLimits& limits)
{
    QByteArray start;
    {
        OutsideFile file;
        if (Status opened = file.open(path); !opened)
            return opened;
        start.resize(4);
        const ssize_t n = ::pread(file.fd(), start.data(), 4, 0);
        start.resize(std::max<ssize_t>(n, 0));
    }
    m_zipped = ZipArchive::looksLikeZip(start);
    if (!m_zipped)
        // Tellico also writes its XML alone.
        return readOutsideFile(path, limits.maxEntryBytes, m_bytes);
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
    return m_zip.read(*xml, m_bytes);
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

// The whole XML once, before any entry is handed on: it must parse to its end,
// and the field declarations and the pictures held in it come after or among
// the entries that use them.
Status TellicoReader::survey(const ZipLimits& limits)
{
    XmlSource source(m_bytes);
    QXmlStreamReader& xml = source.xml;
    if (Status root = toRootElement(xml); !root)
        return root;
    if (Status collection = toCollection(xml); !collection)
        return collection;
    qint64 embedded = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"fields") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"field") {
                    const QXmlStreamAttributes a = xml.attributes();
                    const QString name = a.value(QLatin1String("name")).toString();
                    if (!m_declared.contains(name))
                        m_declaredOrder << name;
                    m_declared.insert(
                        name, { a.value(QLatin1String("title")).toString(), a.value(QLatin1String("type")).toInt() });
                }
                xml.skipCurrentElement();
            }
            matchTitles();
        } else if (xml.name() == u"entry") {
            ++m_entryCount;
            if (Status skipped = skipElement(xml); !skipped)
                return skipped;
        } else if (xml.name() == u"images") {
            while (xml.readNextStartElement()) {
                if (xml.name() != u"image") {
                    xml.skipCurrentElement();
                    continue;
                }
                const QString id = xml.attributes().value(QLatin1String("id")).toString();
                QString text;
                if (Status read = elementText(xml, text); !read)
                    return read;
                const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
                embedded += bytes.size();
                if (embedded > limits.maxTotalBytes)
                    return unreadableFile(QStringLiteral("the pictures held in it come to more than %1 MB")
                                              .arg(limits.maxTotalBytes >> 20));
                if (!bytes.isEmpty())
                    m_embedded.insert(id, bytes);
            }
        } else if (xml.name() == u"borrowers") {
            if (Status read = surveyLoans(xml); !read)
                return read;
        } else {
            xml.skipCurrentElement();
        }
    }
    // The loans may also follow the collection, at the top of the file.
    while (xml.readNextStartElement()) {
        if (xml.name() != u"borrowers") {
            xml.skipCurrentElement();
            continue;
        }
        if (Status read = surveyLoans(xml); !read)
            return read;
    }
    if (xml.hasError())
        return xmlFailure(xml);
    return Status::success();
}

// Who has which comic: <borrower name="..."> holding <loan entryRef="..."
// loanDate="..." dueDate="...">note</loan>, kept with the entry it names.
Status TellicoReader::surveyLoans(QXmlStreamReader& xml)
{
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

Status TellicoReader::next(ForeignEntry& entry)
{
    entry.clear();
    if (Status found = nextElementNamed(m_source->xml, u"entry"); !found)
        return found;
    return readEntry(entry);
}

// A field is one element holding its text, or a plural element ("writers")
// holding one element per value ("writer"), a table's value holding columns,
// or a date holding its parts.
Status TellicoReader::readEntry(ForeignEntry& entry)
{
    const QString id = m_source->xml.attributes().value(QLatin1String("id")).toString();
    const QList<Lending> loans = m_loans.value(id);
    m_entryLent = !loans.isEmpty() && !loans.first().borrower.isEmpty();
    qsizetype cut = 0;
    QStringList entities;
    while (m_source->xml.readNextStartElement()) {
        QString name = m_source->xml.name().toString();
        QStringList values;
        if (name == u"cdate" || name == u"mdate" || m_declared.value(name).type == DateType) {
            QString date;
            if (Status read = readDate(m_source->xml, date); !read)
                return read;
            if (!date.isEmpty())
                values << date;
        } else if (Status read = readValues(m_source->xml, values, &name, &cut, &entities); !read) {
            return read;
        }
        if (!values.isEmpty())
            place(entry, name, values);
    }
    if (m_source->xml.hasError())
        return xmlFailure(m_source->xml);
    if (cut > 0)
        m_warnings << valuesCutWarning(entry.fields[cf::Title], cut);
    if (!entities.isEmpty())
        m_warnings << entitiesLeftOutWarning(entry.fields[cf::Title], entities);
    placeLoans(entry, id);
    return Status::success();
}

// The first loan of an entry is its loan; whatever it says beyond who and since
// when, and any further loan, stays in the history text.
void TellicoReader::placeLoans(ForeignEntry& entry, const QString& id)
{
    const QList<Lending> loans = m_loans.value(id);
    for (qsizetype i = 0; i < loans.size(); ++i) {
        const Lending& l = loans[i];
        if (i > 0 || !m_entryLent) {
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
    // The loan says it, with whom and since when.
    if (name == u"loaned" && m_entryLent)
        return;
    if (where == Landing::Cover && entry.coverData.isEmpty() && entry.coverPath.isEmpty()) {
        placeCover(entry, values.first(), title);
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
// in the history text.
void TellicoReader::placeCover(ForeignEntry& entry, const QString& id, const QString& label)
{
    if (const auto held = m_embedded.constFind(id); held != m_embedded.constEnd()) {
        entry.coverName = id;
        entry.coverData = *held;
        return;
    }
    if (placeLinkedCover(entry, id, label))
        return;
    if (!ZipArchive::isPlainName(id) || id.contains(u'/')) {
        m_warnings
            << QStringLiteral("A cover picture named \"%1\" points outside the file; it was not read.").arg(quoted(id));
        entry.unplaced.append({ label, id });
        return;
    }
    entry.coverName = id;
    if (m_zipped) {
        if (const ZipArchive::Entry* picture = m_zip.find(QStringLiteral("images/") + id)) {
            if (Status read = m_zip.read(*picture, entry.coverData); !read)
                m_warnings << QStringLiteral("The cover picture %1 was left out: %2.").arg(quoted(id), read.osText);
            return;
        }
    }
    const QFileInfo file(m_path);
    const QString places[] = { file.dir().filePath(file.completeBaseName() + QStringLiteral("_files/") + id),
        m_dataFolder.isEmpty() ? QString() : QDir(m_dataFolder).filePath(id) };
    for (const QString& place : places) {
        if (!place.isEmpty() && QFileInfo(place).isFile()) {
            entry.coverPath = place;
            entry.coverLabel = label;
            return;
        }
    }
    m_warnings << QStringLiteral("The cover picture %1 is not in the file; it was left out.").arg(quoted(id));
    entry.unplaced.append({ label, id });
}

// "Link only" pictures: Tellico names them by their address. One on this
// computer is copied as a GCstar cover is, if it is a picture; one on the web
// is not fetched. Either way a link that gives no cover stays in the history.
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
