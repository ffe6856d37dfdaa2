// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pdftext.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace panelry::test {

namespace {

// Runs a tool to its end and returns what it wrote to standard output. A failure is added to the
// test without stopping it and gives an empty string, so the callers carry on and return an empty
// list.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is also false when the program could not be started, so a missing tool ends
    // up here like one that runs past 30 s. The exit code means something only after a normal
    // exit, hence the order.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed on " << arguments.join(' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

void expectReadable(const QXmlStreamReader& xml, const char* tool)
{
    // Empty output, as after a failed run, ends the reader with PrematureEndOfDocumentError. run
    // has already reported that case, so it is not reported a second time.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        ADD_FAILURE() << tool << " gave no readable text list: " << xml.errorString().toStdString();
}

} // namespace

std::vector<PdfWord> pdfWords(const QString& pdf)
{
    std::vector<PdfWord> words;
    // The last argument, "-", sends the result to standard output, where run collects it.
    const QString html = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    QXmlStreamReader xml(html);
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const QXmlStreamAttributes a = xml.attributes();
            // Braces evaluate from left to right: the box is taken from the attributes first, then
            // readElementText moves the reader on to the word's end tag.
            PdfWord word { page, a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble(),
                a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble(),
                xml.readElementText() };
            words.push_back(std::move(word));
        }
    }
    expectReadable(xml, "pdftotext");
    return words;
}

std::vector<QSizeF> pdfPageSizes(const QString& pdf)
{
    std::vector<QSizeF> sizes;
    // With a page range pdfinfo prints one size line for each page instead of a single "Page
    // size:" line. Pages after 1000 are not listed.
    const QString info = run(QStringLiteral("pdfinfo"), { QStringLiteral("-f"), QStringLiteral("1"),
                                                           QStringLiteral("-l"), QStringLiteral("1000"), pdf });
    // The page number is required: "Page    1 size:  612 x 792 pts" gives 612 by 792, and a line
    // without a number does not match.
    static const QRegularExpression line(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

// Reads fonts and lines in one pass: each fontspec is stored under its id, and each text element
// looks its font up among those read so far.
std::vector<PdfStyledText> pdfStyledTexts(const QString& pdf)
{
    struct Font {
        int points;
        QString family;
    };
    // Kept across pages, so a line can use a font declared on an earlier page.
    QHash<QString, Font> fonts;
    std::vector<PdfStyledText> texts;
    // At zoom 1 sizes are in points; bold and italic text is marked <b> and <i>.
    QXmlStreamReader xml(run(QStringLiteral("pdftohtml"),
        { QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), QStringLiteral("-zoom"),
            QStringLiteral("1"), pdf }));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("fontspec")) {
            fonts.insert(a.value(QLatin1String("id")).toString(),
                { a.value(QLatin1String("size")).toInt(), a.value(QLatin1String("family")).toString() });
        } else if (xml.name() == QLatin1String("text")) {
            // An id not in the table gives 0 points and an empty family.
            const Font font = fonts.value(a.value(QLatin1String("font")).toString());
            PdfStyledText t { page, {}, font.points, font.family };
            // The text element itself is already open, so depth starts at 1: for "a <b>c</b>" it
            // goes 1, 2, 1 and then 0 at the closing text tag. atEnd stops the loop when the
            // output breaks off.
            for (int depth = 1; depth > 0 && !xml.atEnd();) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    ++depth;
                    // One bold or italic stretch marks the whole line.
                    t.bold |= xml.name() == QLatin1String("b");
                    t.italic |= xml.name() == QLatin1String("i");
                } else if (token == QXmlStreamReader::EndElement) {
                    --depth;
                } else if (token == QXmlStreamReader::Characters) {
                    t.text += xml.text();
                }
            }
            texts.push_back(std::move(t));
        }
    }
    expectReadable(xml, "pdftohtml");
    return texts;
}

} // namespace panelry::test
