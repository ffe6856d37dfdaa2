// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/safexml.h"

#include "importers/importcommand.h"

namespace panelry {

Status xmlFailure(const QXmlStreamReader& xml)
{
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
        if (token == QXmlStreamReader::DTD && !xml.entityDeclarations().isEmpty())
            return unreadableFile(QStringLiteral("its XML declares entities (line %1), which can make a small file "
                                                 "expand without end; Panelry does not read such files")
                    .arg(xml.lineNumber()));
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
        xml.skipCurrentElement();
    }
    if (xml.hasError())
        return xmlFailure(xml);
    return Status::error(err::RecordNotAvailable);
}

Status elementText(QXmlStreamReader& xml, QString& text)
{
    text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    if (xml.hasError())
        return xmlFailure(xml);
    return Status::success();
}

namespace {

// One value: its text, or its child elements' texts joined.
Status readValue(QXmlStreamReader& xml, QString& value)
{
    QString own;
    QStringList columns;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            own += xml.text();
        } else if (token == QXmlStreamReader::StartElement) {
            QString column;
            if (Status read = elementText(xml, column); !read)
                return read;
            if (!column.trimmed().isEmpty())
                columns << column.trimmed();
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        } else if (token == QXmlStreamReader::Invalid) {
            return xmlFailure(xml);
        }
    }
    value = columns.isEmpty() ? own.trimmed() : columns.join(QStringLiteral(" - "));
    return Status::success();
}

} // namespace

Status readValues(QXmlStreamReader& xml, QStringList& values, QString* childName)
{
    values.clear();
    QString own;
    bool children = false;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            own += xml.text();
        } else if (token == QXmlStreamReader::StartElement) {
            children = true;
            if (childName)
                *childName = xml.name().toString();
            QString value;
            if (Status read = readValue(xml, value); !read)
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
    values.removeAll(QString());
    return Status::success();
}

} // namespace panelry
