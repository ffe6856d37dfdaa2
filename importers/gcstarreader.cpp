// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/gcstarreader.h"

#include "importers/importcommand.h"
#include "importers/safexml.h"
#include "files/outsidefile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace panelry {

namespace {

bool isYesNo(const QString& name)
{
    return name == u"signing" || name == u"favourite";
}

} // namespace

Status GcstarReader::open(const QString& path, qint64 maxBytes)
{
    m_folder = QFileInfo(path).absolutePath();
    if (Status read = readOutsideFile(path, maxBytes, m_bytes); !read)
        return read;
    // Once through to the end: a damaged file is refused before any catalogue is made.
    {
        XmlSource surveyed(m_bytes);
        QXmlStreamReader& survey = surveyed.xml;
        if (Status items = toItems(survey); !items)
            return items;
        while (survey.readNextStartElement()) {
            if (survey.name() == u"item")
                ++m_itemCount;
            if (Status skipped = skipElement(survey); !skipped)
                return skipped;
        }
        if (survey.hasError())
            return xmlFailure(survey);
    }
    m_source = std::make_unique<XmlSource>(m_bytes);
    return toItems(m_source->xml);
}

Status GcstarReader::toItems(QXmlStreamReader& xml)
{
    if (Status root = toRootElement(xml); !root)
        return root;
    if (xml.name() != u"collection")
        return unreadableFile(
            QStringLiteral("it is no GCstar collection (its XML begins with <%1>)").arg(quoted(xml.name())));
    const QString type = xml.attributes().value(QLatin1String("type")).toString();
    if (type != u"GCcomics")
        return unreadableFile(QStringLiteral("it holds a GCstar collection of the kind \"%1\"; Panelry imports only "
                                             "comics collections (GCcomics)")
                .arg(quoted(type)));
    return Status::success();
}

Status GcstarReader::next(ForeignEntry& entry)
{
    entry.clear();
    if (Status found = nextElementNamed(m_source->xml, u"item"); !found)
        return found;
    return readItem(entry);
}

Status GcstarReader::readItem(ForeignEntry& entry)
{
    qsizetype cut = 0;
    for (const QXmlStreamAttribute& attribute : m_source->xml.attributes()) {
        QString value;
        appendCapped(value, attribute.value().trimmed(), cut);
        place(entry, attribute.name().toString(), value);
    }
    while (m_source->xml.readNextStartElement()) {
        const QString name = m_source->xml.name().toString();
        // A list: one <line> per value, its <col> elements the value's parts.
        QStringList values;
        if (Status read = readValues(m_source->xml, values, nullptr, &cut); !read)
            return read;
        place(entry, name, values.join(QStringLiteral("; ")));
    }
    if (m_source->xml.hasError())
        return xmlFailure(m_source->xml);
    if (cut > 0)
        m_warnings << valuesCutWarning(entry.fields[cf::Title], cut);
    return Status::success();
}

void GcstarReader::place(ForeignEntry& entry, const QString& name, const QString& given)
{
    if (given.isEmpty())
        return;
    QString value = given;
    if (isYesNo(name)) {
        // An unticked box is no value the user gave.
        if (value == u"0")
            return;
        if (value == u"1")
            value = QStringLiteral("yes");
    }
    const FieldMapping* row = findMapping(gcstarComicFields(), name);
    const QString title = row ? row->title : name;
    const Landing where = row ? row->landing : Landing::History;
    switch (where) {
    case Landing::Skipped:
        return;
    case Landing::Cover:
        if (entry.coverPath.isEmpty())
            placeCover(entry, value);
        return;
    case Landing::History:
        entry.unplaced.append({ title, value });
        return;
    case Landing::Field: {
        QString& field = entry.fields[row->field];
        field = field.isEmpty() ? value : field + QStringLiteral("; ") + value;
        entry.labels[row->field] = title;
        return;
    }
    }
}

// The user's own pictures, where GCstar keeps them: any regular file that
// decodes as a picture is copied, whatever folder it is in, since only a
// picture's bytes are ever copied. Addresses on the web are not fetched.
void GcstarReader::placeCover(ForeignEntry& entry, const QString& path)
{
    QString file = path;
    if (file.startsWith(QLatin1String("file://")))
        file = QUrl(file).toLocalFile();
    else if (file.contains(QLatin1String("://"))) {
        m_warnings << QStringLiteral("The cover picture %1 is on the web; it was not fetched.").arg(quoted(path));
        return;
    }
    entry.coverPath = QFileInfo(file).isAbsolute() ? file : QDir(m_folder).absoluteFilePath(file);
}

} // namespace panelry
