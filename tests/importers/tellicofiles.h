// SPDX-License-Identifier: GPL-3.0-or-later
// Tellico collection files written by the tests from the format's description:
// <tellico> holding one <collection type="N">, its <fields>, its <entry>
// elements (a multi-valued field as a plural element around one element per
// value) and <images> holding pictures as base64; zipped with tellico.xml first
// and the pictures in images/.
#pragma once

#include "zipbuilder.h"

#include <QString>

namespace panelry::test {

inline QByteArray tellicoXml(const QByteArray& entries, int type = 6, const QByteArray& extra = {},
    const QByteArray& fields = "<field name=\"_default\"/>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE tellico PUBLIC \"-//Robby Stephenson/DTD Tellico V11.0//EN\" "
           "\"http://periapsis.org/tellico/dtd/v11/tellico.dtd\">\n"
           "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
           " <collection title=\"My Comics\" type=\""
        + QByteArray::number(type) + "\">\n  <fields>" + fields + "</fields>\n" + entries + extra
        + " </collection>\n</tellico>\n";
}

inline QByteArray tellicoFile(const QByteArray& xml, std::vector<ZipPart> pictures = {})
{
    std::vector<ZipPart> parts { { "tellico.xml", xml } };
    for (ZipPart& p : pictures)
        parts.push_back(std::move(p));
    return makeZip(parts);
}

} // namespace panelry::test
