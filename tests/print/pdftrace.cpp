// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdftrace.h"

#include <QLineF>
#include <QProcess>
#include <QTransform>
#include <QXmlStreamReader>
#include <cmath>
#include <gtest/gtest.h>

namespace panelry::test {

namespace {

// Runs `mutool trace` on a PDF and turns the XML it prints into text runs and paths measured in
// mils. tracePdf waits for the process to end, then hands its whole output to a TraceReader, which
// goes through it once, forwards. The reader's methods share one XML cursor: read() stops at each
// start tag, and readText and readPath move the cursor to the end of their element before they
// return. Pages are numbered by counting page tags, so a drawing belongs to the last page opened
// before it.
constexpr double MilsPerPoint = 1000.0 / 72.0;

// Repeated spaces are skipped, and a part that is no number becomes 0, so the count callers check
// still holds.
QList<double> numbers(QStringView text)
{
    QList<double> values;
    for (QStringView part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        values << part.toDouble();
    return values;
}

// mutool's device space is in points, top-down; ours is mils.
QTransform deviceTransform(QStringView attribute)
{
    const QList<double> m = numbers(attribute);
    // Anything but six numbers, such as a missing attribute, counts as the identity.
    const QTransform toDevice = m.size() == 6 ? QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) : QTransform();
    // QTransform applies the left factor first, so the matrix's own offsets are scaled too: 72
    // points become 1000 mils.
    return toDevice * QTransform::fromScale(MilsPerPoint, MilsPerPoint);
}

QColor colorOf(const QXmlStreamAttributes& a)
{
    // Three components are RGB and one is a grey level; any other count gives an invalid QColor.
    const QList<double> c = numbers(a.value(QLatin1String("color")));
    if (c.size() == 3)
        return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]));
    if (c.size() == 1)
        return QColor::fromRgbF(float(c[0]), float(c[0]), float(c[0]));
    return {};
}

QString withoutSubsetPrefix(const QString& font)
{
    // A subset prefix is six characters and a plus, as in "ABCDEF+LiberationSans"; a plus
    // elsewhere is part of the name.
    const qsizetype plus = font.indexOf(QLatin1Char('+'));
    return plus == 6 ? font.mid(7) : font;
}

class TraceReader {
public:
    explicit TraceReader(const QByteArray& xml)
        : m_xml(xml)
    {
    }

    PdfTrace read()
    {
        while (!m_xml.atEnd()) {
            // Unknown elements are entered, not skipped, so drawings nested inside them are still
            // found.
            if (m_xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = m_xml.name();
            if (name == QLatin1String("page"))
                ++m_trace.pages;
            else if (name == QLatin1String("fill_text"))
                readText();
            else if (name == QLatin1String("fill_path") || name == QLatin1String("stroke_path"))
                readPath(name == QLatin1String("stroke_path"));
        }
        if (m_xml.hasError())
            ADD_FAILURE() << "mutool trace gave no readable trace: " << m_xml.errorString().toStdString();
        // Moving the trace out makes a reader good for one read().
        return std::move(m_trace);
    }

private:
    // One text drawing: its spans (one per font) joined into one run.
    void readText()
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        const QTransform toMils = deviceTransform(a.value(QLatin1String("transform")));
        PdfText text { m_trace.pages, {}, {}, 0, colorOf(a), 0, 0, 0, 0 };
        bool first = true;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("span")) {
                m_xml.skipCurrentElement();
                continue;
            }
            const QList<double> trm = numbers(m_xml.attributes().value(QLatin1String("trm")));
            // The length of the matrix's first row is the em size, so text turned by 90 degrees (0
            // 12 -12 0) still gives 12.
            const double emUser = trm.isEmpty() ? 0 : std::hypot(trm[0], trm.size() > 1 ? trm[1] : 0.0);
            // Font and size stay those of the first span that names a font; later spans only add
            // glyphs.
            if (text.font.isEmpty()) {
                text.font = withoutSubsetPrefix(m_xml.attributes().value(QLatin1String("font")).toString());
                text.size = toMils.map(QLineF(0, 0, emUser, 0)).length();
            }
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == QLatin1String("g"))
                    addGlyph(text, toMils, emUser, first);
                // addGlyph reads attributes only; without this skip the glyph's own end tag would
                // end the loop after one glyph.
                m_xml.skipCurrentElement();
            }
        }
        // A drawing without glyphs leaves no text entry.
        if (!first)
            m_trace.texts.push_back(std::move(text));
    }

    void addGlyph(PdfText& text, const QTransform& toMils, double emUser, bool& first)
    {
        const QXmlStreamAttributes g = m_xml.attributes();
        const QString unicode = g.value(QLatin1String("unicode")).toString();
        // The writer maps the space glyph to a tab in its character table.
        text.text += unicode == QLatin1String("\t") ? QStringLiteral(" ") : unicode;
        const QPointF origin
            = toMils.map(QPointF(g.value(QLatin1String("x")).toDouble(), g.value(QLatin1String("y")).toDouble()));
        // The advance is a fraction of the em: 0.5 at 12 points is 6 points, about 83.3 mils.
        const double advance = toMils.map(QLineF(0, 0, g.value(QLatin1String("adv")).toDouble() * emUser, 0)).length();
        if (first) {
            text.left = origin.x();
            text.baseline = origin.y();
            first = false;
        }
        // Overwritten by every glyph, so the last one decides.
        text.right = origin.x() + advance;
        text.advanceOfLast = advance;
    }

    void readPath(bool stroked)
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        const QTransform toMils = deviceTransform(a.value(QLatin1String("transform")));
        PdfPath path { m_trace.pages, stroked, colorOf(a), {} };
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("moveto") || m_xml.name() == QLatin1String("lineto")) {
                const QXmlStreamAttributes p = m_xml.attributes();
                path.points.push_back(
                    toMils.map(QPointF(p.value(QLatin1String("x")).toDouble(), p.value(QLatin1String("y")).toDouble())));
            }
            // Curves and other path elements are passed over and add no points.
            m_xml.skipCurrentElement();
        }
        m_trace.paths.push_back(std::move(path));
    }

    QXmlStreamReader m_xml;
    PdfTrace m_trace;
};

} // namespace

PdfTrace tracePdf(const QString& pdf)
{
    QProcess mutool;
    mutool.start(QStringLiteral("mutool"), { QStringLiteral("trace"), pdf });
    // A program that cannot be started also makes waitForFinished return false.
    if (!mutool.waitForFinished(60000) || mutool.exitStatus() != QProcess::NormalExit || mutool.exitCode() != 0) {
        ADD_FAILURE() << "mutool trace could not read " << pdf.toStdString() << " (is mupdf-tools installed?): "
                      << mutool.errorString().toStdString() << " " << mutool.readAllStandardError().toStdString();
        return {};
    }
    return TraceReader(mutool.readAllStandardOutput()).read();
}

} // namespace panelry::test
