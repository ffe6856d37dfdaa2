// SPDX-License-Identifier: GPL-3.0-or-later
// XML from another program is hostile. QXmlStreamReader resolves no external
// entity and keeps its limit on entity expansion; on top of that a document
// whose DTD declares entities at all ("billion laughs") is refused before its
// first element, and every parse error is told with its line.
#pragma once

#include "values/status.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace panelry {

// A reader over bytes held in memory, fed to it a block at a time: given the
// bytes whole, QXmlStreamReader decodes them whole, twice their size again.
// Or over a device the caller keeps, a file or a part of a zip read as it comes.
struct XmlSource {
    explicit XmlSource(const QByteArray& bytes)
    {
        buffer.setData(bytes); // shared, not copied
        buffer.open(QIODevice::ReadOnly);
        xml.setDevice(&buffer);
    }
    explicit XmlSource(QIODevice& device) { xml.setDevice(&device); }
    XmlSource(const XmlSource&) = delete;
    XmlSource& operator=(const XmlSource&) = delete;

    QBuffer buffer;
    QXmlStreamReader xml;
};

// Reads up to the root element; refuses a DTD that declares entities.
Status toRootElement(QXmlStreamReader& xml);
// What a reader returns for the parse error `xml` has stopped at.
Status xmlFailure(const QXmlStreamReader& xml);
// How deep elements may nest inside one entry or one value.
inline constexpr int MaxValueDepth = 256;
// Passes over the element the reader is at, to its end; a failure for a parse
// error or children nested deeper than MaxValueDepth.
Status skipElement(QXmlStreamReader& xml);
// The text of the element the reader is at, with that of its children, or a
// failure (also for children nested deeper than MaxValueDepth); leaves the
// reader at its end element. The names of entities it could not resolve (an
// undeclared "&foo;", which leaves nothing in the text) go to `entities`.
Status elementText(QXmlStreamReader& xml, QString& text, QStringList* entities = nullptr);
// Moves to the next child element called `name` of the element the reader is
// in, passing over others; err::RecordNotAvailable at that element's end.
Status nextElementNamed(QXmlStreamReader& xml, QStringView name);
// The values of the element the reader is at: its own text when it holds no
// elements, else one value per child element (its text, or the texts of its
// own children, a table's columns, joined with " - "). Empty values are left
// out; `childName`, when given, is the name of the last child read. Leaves the
// reader at the element's end.
// Each value is kept up to MaxValueCharacters; the characters beyond are added
// to `*cut` when it is given; entities left out go to `*entities` as in elementText.
Status readValues(QXmlStreamReader& xml, QStringList& values, QString* childName = nullptr, qsizetype* cut = nullptr,
    QStringList* entities = nullptr);

// More than the longest text a catalogue entry holds: of a longer value the
// rest is counted, never kept, so a file of a few huge values stays small in memory.
inline constexpr qsizetype MaxValueCharacters = 20000;
// Appends `text` to `to` while `to` holds at most MaxValueCharacters; what does
// not fit is added to `cut`.
void appendCapped(QString& to, QStringView text, qsizetype& cut);
// What a reader tells when values were cut, `characters` in all.
QString valuesCutWarning(const QString& title, qsizetype characters);
// What a reader tells when undeclared entities were left out of an entry's values.
QString entitiesLeftOutWarning(const QString& title, const QStringList& entities);

} // namespace panelry
