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

Status elementText(QXmlStreamReader& xml, QString& text)
{
    text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    if (xml.hasError())
        return xmlFailure(xml);
    return Status::success();
}

} // namespace panelry
