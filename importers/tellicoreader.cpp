// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/tellicoreader.h"

#include "importers/importcommand.h"
#include "importers/safexml.h"
#include "files/outsidefile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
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
    if (!m.hasMatch())
        return value;
    return QStringLiteral("%1/%2/%3").arg(m.captured(2), m.captured(3), m.captured(1));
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
    const ZipArchive::Entry* xml = m_zip.find(QStringLiteral("tellico.xml"));
    if (!xml)
        return unreadableFile(QStringLiteral("it holds no tellico.xml, so it is no Tellico collection file"));
    return m_zip.read(*xml, m_bytes);
}

Status TellicoReader::toCollection(QXmlStreamReader& xml)
{
    if (xml.name() != u"tellico" && xml.name() != u"bookcase")
        return unreadableFile(
            QStringLiteral("it is no Tellico collection (its XML begins with <%1>)").arg(quoted(xml.name())));
    while (xml.readNextStartElement()) {
        if (xml.name() != u"collection") {
            xml.skipCurrentElement();
            continue;
        }
        bool ok = false;
        const int type = xml.attributes().value(QLatin1String("type")).toInt(&ok);
        if (!ok || type != ComicBookCollection)
            return unreadableFile(QStringLiteral("it holds %1 (Tellico collection type %2); Panelry imports only comic "
                                                 "book collections (type 6)")
                    .arg(collectionKind(type), quoted(xml.attributes().value(QLatin1String("type")))));
        return Status::success();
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
                    m_declared.insert(
                        a.value(QLatin1String("name")).toString(), { a.value(QLatin1String("title")).toString(), a.value(QLatin1String("type")).toInt() });
                }
                xml.skipCurrentElement();
            }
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
            const QString entryId = a.value(QLatin1String("entryRef")).toString();
            QStringList parts { borrower.isEmpty() ? QStringLiteral("someone") : borrower };
            if (const QString since = a.value(QLatin1String("loanDate")).toString(); !since.isEmpty())
                parts << QStringLiteral("since ") + since;
            if (const QString due = a.value(QLatin1String("dueDate")).toString(); !due.isEmpty())
                parts << QStringLiteral("due ") + due;
            QString note;
            if (Status read = elementText(xml, note); !read)
                return read;
            if (!note.trimmed().isEmpty())
                parts << note.trimmed();
            m_loans[entryId] << parts.join(QStringLiteral(", "));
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
    qsizetype cut = 0;
    while (m_source->xml.readNextStartElement()) {
        QString name = m_source->xml.name().toString();
        QStringList values;
        if (name == u"cdate" || name == u"mdate" || m_declared.value(name).type == DateType) {
            QString date;
            if (Status read = readDate(m_source->xml, date); !read)
                return read;
            if (!date.isEmpty())
                values << date;
        } else if (Status read = readValues(m_source->xml, values, &name, &cut); !read) {
            return read;
        }
        if (!values.isEmpty())
            place(entry, name, values);
    }
    if (m_source->xml.hasError())
        return xmlFailure(m_source->xml);
    if (cut > 0)
        m_warnings << valuesCutWarning(entry.fields[cf::Title], cut);
    for (const QString& loan : m_loans.value(id))
        entry.unplaced.append({ QStringLiteral("Lent to"), loan });
    return Status::success();
}

void TellicoReader::place(ForeignEntry& entry, const QString& name, const QStringList& values)
{
    const FieldMapping* row = findMapping(tellicoComicFields(), name);
    const Declared declared = m_declared.value(name);
    const QString title = !declared.title.isEmpty() ? declared.title : row ? row->title : name;
    const Landing where = row ? row->landing : declared.type == PictureType ? Landing::Cover : Landing::History;
    if (where == Landing::Skipped)
        return;
    if (where == Landing::Cover && entry.coverData.isEmpty() && entry.coverPath.isEmpty()) {
        placeCover(entry, values.first());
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

void TellicoReader::placeCover(ForeignEntry& entry, const QString& id)
{
    // The id names a picture; it is looked up, never followed as a path.
    if (!ZipArchive::isPlainName(id) || id.contains(u'/')) {
        m_warnings << QStringLiteral("A cover picture named \"%1\" points outside the file; it was not read.").arg(quoted(id));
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
    if (const auto held = m_embedded.constFind(id); held != m_embedded.constEnd()) {
        entry.coverData = *held;
        return;
    }
    const QFileInfo file(m_path);
    const QString beside = file.dir().filePath(file.completeBaseName() + QStringLiteral("_files/") + id);
    if (QFileInfo(beside).isFile()) {
        entry.coverPath = beside;
        return;
    }
    m_warnings << QStringLiteral("The cover picture %1 is not in the file; it was left out.").arg(quoted(id));
}

} // namespace panelry
