// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/gcstarreader.h"

#include "files/outsidefile.h"
#include "importers/importcommand.h"
#include "importers/safexml.h"
#include "values/daynumber.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace panelry {

namespace {

bool isYesNo(const QString& name)
{
    return name == u"signing" || name == u"favourite" || name == u"gift";
}

} // namespace

std::optional<QDate> gcstarDateOf(const QString& value)
{
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    QDate date;
    if (const QRegularExpressionMatch m = dayFirst.match(value.trimmed()); m.hasMatch())
        date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    else if (const QRegularExpressionMatch m = iso.match(value.trimmed()); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid() || !dayNumber(date))
        return std::nullopt;
    return date;
}

QString gcstarDate(const QString& value)
{
    const std::optional<QDate> date = gcstarDateOf(value);
    return date ? date->toString(QStringLiteral("MM/dd/yyyy")) : value;
}

Status GcstarReader::open(const QString& path, qint64 maxBytes)
{
    // Kept as an absolute path because relative cover paths are resolved against it later, while
    // the items are read.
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
        // The loop ends in the same way at the closing tag and at an XML error; only this check
        // tells them apart.
        if (survey.hasError())
            return xmlFailure(survey);
    }
    // An XML stream reader only moves forward, so the items need a fresh one over the same bytes,
    // taken past the root element again.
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
    QStringList entities;
    m_named = !m_source->xml.attributes().value(QLatin1String("name")).trimmed().isEmpty();
    m_lendDate.clear();
    for (const QXmlStreamAttribute& attribute : m_source->xml.attributes()) {
        QString value;
        appendCapped(value, attribute.value().trimmed(), cut);
        place(entry, attribute.name().toString(), value);
    }
    while (m_source->xml.readNextStartElement()) {
        const QString name = m_source->xml.name().toString();
        // A list: one <line> per value, its <col> elements the value's parts.
        QStringList values;
        if (Status read = readValues(m_source->xml, values, nullptr, &cut, &entities); !read)
            return read;
        place(entry, name, values.join(QStringLiteral("; ")));
    }
    if (m_source->xml.hasError())
        return xmlFailure(m_source->xml);
    if (cut > 0)
        m_warnings << valuesCutWarning(entry.fields[cf::Title], cut);
    if (!entities.isEmpty())
        m_warnings << entitiesLeftOutWarning(entry.fields[cf::Title], entities);
    placeLoan(entry);
    return Status::success();
}

// GCstar says "none" for an item nobody has. The day a loan began is kept with
// it when it is a real date, else in the history text as it was written.
void GcstarReader::placeLoan(ForeignEntry& entry) const
{
    if (m_lendDate.isEmpty())
        return;
    const std::optional<QDate> date = gcstarDateOf(m_lendDate);
    if (entry.loan.isLent() && date)
        entry.loan.since = dayNumber(*date).value_or(0);
    else
        entry.unplaced.append({ QStringLiteral("Out Since"), m_lendDate });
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
    static const FieldMapping untitled { QStringLiteral("title"), QStringLiteral("Title"), Landing::Field, cf::Title };
    const FieldMapping* row = name == u"title" && !m_named ? &untitled : findMapping(gcstarComicFields(), name);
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
    case Landing::Loan:
        if (row->field == cf::DateGiven)
            m_lendDate = value; // read with the borrower, who may come after it
        else if (value.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0)
            entry.loan.borrower = value;
        return;
    case Landing::Field: {
        QString& field = entry.fields[row->field];
        const QString typed = row->field == cf::LendDate ? gcstarDate(value) : value;
        field = field.isEmpty() ? typed : field + QStringLiteral("; ") + typed;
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
    // Tellico's export names its picture folder, "/.../gcstar/images/", for an
    // entry without a cover: no picture, and nothing to warn of.
    if (file.endsWith(u'/') || file.endsWith(u'\\'))
        return;
    entry.coverPath = QFileInfo(file).isAbsolute() ? file : QDir(m_folder).absoluteFilePath(file);
}

} // namespace panelry
