// SPDX-License-Identifier: GPL-3.0-or-later
// XML from another program is hostile. QXmlStreamReader resolves no external
// entity and keeps its limit on entity expansion; on top of that a document
// whose DTD declares entities at all ("billion laughs") is refused before its
// first element, and every parse error is told with its line.
#pragma once

#include "runtime/status.h"

#include <QXmlStreamReader>

namespace panelry {

// Reads up to the root element; refuses a DTD that declares entities.
Status toRootElement(QXmlStreamReader& xml);
// What a reader returns for the parse error `xml` has stopped at.
Status xmlFailure(const QXmlStreamReader& xml);
// The text of the element the reader is at, with that of its children, or a
// failure; leaves the reader at its end element.
Status elementText(QXmlStreamReader& xml, QString& text);
// Moves to the next child element called `name` of the element the reader is
// in, passing over others; err::RecordNotAvailable at that element's end.
Status nextElementNamed(QXmlStreamReader& xml, QStringView name);
// The values of the element the reader is at: its own text when it holds no
// elements, else one value per child element (its text, or the texts of its
// own children, a table's columns, joined with " - "). Empty values are left
// out; `childName`, when given, is the name of the last child read. Leaves the
// reader at the element's end.
Status readValues(QXmlStreamReader& xml, QStringList& values, QString* childName = nullptr);

} // namespace panelry
