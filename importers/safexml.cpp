// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/safexml.h"

#include "importers/importcommand.h"

namespace panelry {

// Helpers that walk a QXmlStreamReader forwards once and turn whatever stops it into a Status the
// user can read. A caller first brings the reader to the root element, then steps among child
// elements and takes their text or values. The functions that read or skip an element start on its
// start tag and, on success, stop on its matching end tag, so the caller can go straight on to the
// next sibling. Nesting is counted in loops, and long values are cut while a running total of the
// lost characters is kept.
Status xmlFailure(const QXmlStreamReader& xml)
{
    // The reader gives this error when its input runs out before the root element is closed, so
    // the line told is where the input stopped.
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return unreadableFile(QStringLiteral("it ends before its XML does (line %1); it was cut short or is damaged")
                                  .arg(xml.lineNumber()));
    return unreadableFile(QStringLiteral("its XML is damaged at line %1, column %2 (%3)")
                              .arg(xml.lineNumber())
                              .arg(xml.columnNumber())
                              .arg(xml.errorString()));
}

Status toRootElement(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The DTD token comes before the root's start tag, so this check runs before any content
        // could use a declared entity. A DTD that declares none is let through.
        if (token == QXmlStreamReader::DTD && !xml.entityDeclarations().isEmpty())
            return unreadableFile(QStringLiteral("its XML declares entities (line %1), which can make a small file "
                                                 "expand without end; Panelry does not read such files")
                                      .arg(xml.lineNumber()));
        // The reader stays on the root's start tag, where its name and attributes can still be
        // read.
        if (token == QXmlStreamReader::StartElement)
            return Status::success();
    }
    if (xml.hasError())
        return xmlFailure(xml);
    return unreadableFile(QStringLiteral("it holds no XML elements"));
}

Status nextElementNamed(QXmlStreamReader& xml, QStringView name)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == name)
            return Status::success();
        // Without this the next step would go down into the children of the element passed over.
        // For the same reason a caller must read or skip a match before asking for the next one.
        xml.skipCurrentElement();
    }
    // The loop ends both at the parent's end tag and at a parse error; only the error state tells
    // them apart.
    if (xml.hasError())
        return xmlFailure(xml);
    return Status::error(err::RecordNotAvailable);
}

namespace {

// An entity reference the reader reports is one it could not resolve: its
// replacement, if any, is kept, and its name noted when it left nothing.
void noteEntity(const QXmlStreamReader& xml, QString& text, QStringList* entities)
{
    text += xml.text();
    // A name is noted once however often it occurs: two "&foo;" give one "foo".
    if (entities && xml.text().isEmpty() && !entities->contains(xml.name()))
        entities->append(xml.name().toString());
}

Status tooDeep(const QXmlStreamReader& xml)
{
    return unreadableFile(QStringLiteral("its XML is nested more than %1 levels deep (line %2); it is damaged or made "
                                         "to bring programs down")
                              .arg(MaxValueDepth)
                              .arg(xml.lineNumber()));
}

} // namespace

Status skipElement(QXmlStreamReader& xml)
{
    // The element itself is level 1, its start tag being read already: <a><b/></a> counts 1, 2, 1,
    // 0.
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The depth rises inside the condition, for start tags only. The 257th open element,
        // counting the one being skipped, is refused.
        if (token == QXmlStreamReader::StartElement && ++depth > MaxValueDepth)
            return tooDeep(xml);
        if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::Invalid)
            return xmlFailure(xml);
    }
    return Status::success();
}

// Qt's readElementText calls itself for each child element, so a file nested
// a few hundred thousand deep overflows the stack; this counts the depth instead.
Status elementText(QXmlStreamReader& xml, QString& text, QStringList* entities)
{
    text.clear();
    for (int depth = 1; depth > 0;) {
        switch (xml.readNext()) {
        // Text can arrive in several pieces, around children for one, so it is appended:
        // <a>x<b>y</b>z</a> gives "xyz".
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::EntityReference:
            noteEntity(xml, text, entities);
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > MaxValueDepth)
                return tooDeep(xml);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        // A failed reader gives no more end tags, so the depth would never reach 0 and the loop
        // must be left here.
        case QXmlStreamReader::Invalid:
            return xmlFailure(xml);
        default:
            break;
        }
    }
    return Status::success();
}

namespace {

// One value: its text, or its child elements' texts joined.
Status readValue(QXmlStreamReader& xml, QString& value, qsizetype& cut, QStringList* entities)
{
    QString own;
    QStringList columns;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            appendCapped(own, xml.text(), cut);
        } else if (token == QXmlStreamReader::EntityReference) {
            QString replaced;
            noteEntity(xml, replaced, entities);
            appendCapped(own, replaced, cut);
        } else if (token == QXmlStreamReader::StartElement) {
            QString column;
            // This takes the child's end tag too, so an end tag met by this loop is the value's
            // own and no depth need be counted here.
            if (Status read = elementText(xml, column, entities); !read)
                return read;
            QString kept;
            appendCapped(kept, QStringView(column).trimmed(), cut);
            // An empty column leaves no stray separator: "Ann", "" and "ink" become "Ann - ink".
            if (!kept.isEmpty())
                columns << kept;
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        } else if (token == QXmlStreamReader::Invalid) {
            return xmlFailure(xml);
        }
    }
    // Text standing beside filled columns is dropped; it counts only when no column holds any.
    value = columns.isEmpty() ? own.trimmed() : columns.join(QStringLiteral(" - "));
    return Status::success();
}

} // namespace

void appendCapped(QString& to, QStringView text, qsizetype& cut)
{
    // With 19990 characters held and 25 more coming, room is 10 and 15 are added to `cut`. Below
    // zero, room would make `cut` grow by more than `text` holds.
    const qsizetype room = std::max<qsizetype>(0, MaxValueCharacters - to.size());
    to += text.left(room);
    cut += std::max<qsizetype>(0, text.size() - room);
}

Status readValues(QXmlStreamReader& xml, QStringList& values, QString* childName, qsizetype* cut, QStringList* entities)
{
    qsizetype ignored = 0;
    // The caller's count is added to and never reset here, so one counter can total several
    // fields, as readEntry's does for an entry.
    qsizetype& dropped = cut ? *cut : ignored;
    values.clear();
    QString own;
    bool children = false;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            appendCapped(own, xml.text(), dropped);
        } else if (token == QXmlStreamReader::EntityReference) {
            QString replaced;
            noteEntity(xml, replaced, entities);
            appendCapped(own, replaced, dropped);
        } else if (token == QXmlStreamReader::StartElement) {
            children = true;
            // Untouched when there are no children, so a caller that passes in the element's own
            // name keeps it for a plain text field, while "writers" becomes "writer".
            if (childName)
                *childName = xml.name().toString();
            QString value;
            if (Status read = readValue(xml, value, dropped, entities); !read)
                return read;
            values << value;
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        } else if (token == QXmlStreamReader::Invalid) {
            return xmlFailure(xml);
        }
    }
    if (!children)
        values << own.trimmed();
    // Qt holds a null string equal to an empty one, so this removes every empty value. A blank
    // element thus gives an empty list, not a list of one blank.
    values.removeAll(QString());
    return Status::success();
}

QString valuesCutWarning(const QString& title, qsizetype characters)
{
    return QStringLiteral("\"%1\": values longer than %2 characters, more than any field holds, were cut; %3 "
                          "characters were left out.")
        .arg(title)
        .arg(MaxValueCharacters)
        .arg(characters);
}

QString entitiesLeftOutWarning(const QString& title, const QStringList& entities)
{
    QStringList named;
    for (const QString& name : entities)
        named << QLatin1Char('&') + name + QLatin1Char(';');
    // The three texts go in through one call, so a "%2" inside a title is not taken for a
    // placeholder.
    return QStringLiteral("\"%1\": the file uses %2, which it does not declare; %3 left out of the entry's values.")
        .arg(title, named.join(QStringLiteral(", ")),
            entities.size() == 1 ? QStringLiteral("it was") : QStringLiteral("they were"));
}

} // namespace panelry
