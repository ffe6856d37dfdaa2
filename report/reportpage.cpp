// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/reportpage.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QPainter>

namespace panelry {

namespace {

// Writes a finished page to its binary file, reads it back and draws it. PageImage::save puts a
// header and then the operations through writeOp; PageImage::load takes the same fields in the
// same order through readOp, so a change on one side needs the same change on the other.
// replayPage paints the operations in stored order, later ones over earlier ones. Coordinates stay
// in mils from file to painter, which does the scaling.
constexpr quint32 PageMagic = 0x504e5047; // "PNPG"
constexpr quint16 PageVersion = 1;

void writeColor(QDataStream& out, const QColor& color)
{
    // An invalid color means no outline or no fill for a box, and its rgba() alone would read back
    // as opaque black, so validity gets a byte of its own.
    out << quint8(color.isValid()) << quint32(color.rgba());
}

QColor readColor(QDataStream& in)
{
    quint8 valid = 0;
    quint32 rgba = 0;
    in >> valid >> rgba;
    return valid ? QColor::fromRgba(rgba) : QColor();
}

void writeOp(QDataStream& out, const DrawOp& op)
{
    out << quint8(op.kind) << qint32(op.rect.x()) << qint32(op.rect.y()) << qint32(op.rect.width())
        << qint32(op.rect.height()) << qint32(op.penWidth);
    writeColor(out, op.pen);
    writeColor(out, op.fill);
    if (op.kind != DrawOpKind::Text)
        return;
    out << op.text << op.font.family << qint32(op.font.points) << quint8(op.font.bold) << quint8(op.font.italic)
        << quint8(op.align);
    writeColor(out, op.font.color);
}

bool readOp(QDataStream& in, DrawOp& op)
{
    quint8 kind = 0;
    qint32 x = 0, y = 0, w = 0, h = 0, penWidth = 0;
    in >> kind >> x >> y >> w >> h >> penWidth;
    // The byte comes from a file, so it is checked before the cast; Box is the last kind and has
    // to stay last for this test.
    if (kind > quint8(DrawOpKind::Box))
        return false;
    op.kind = DrawOpKind(kind);
    op.rect = QRect(x, y, w, h);
    op.penWidth = penWidth;
    op.pen = readColor(in);
    op.fill = readColor(in);
    if (op.kind == DrawOpKind::Text) {
        qint32 points = 0;
        quint8 bold = 0, italic = 0, align = 0;
        in >> op.text >> op.font.family >> points >> bold >> italic >> align;
        op.font.points = points;
        op.font.bold = bold;
        op.font.italic = italic;
        if (align > quint8(ReportAlign::Right))
            return false;
        op.align = ReportAlign(align);
        op.font.color = readColor(in);
    }
    // One check at the end is enough because a QDataStream keeps its first error: a file cut short
    // anywhere in the operation ends up here as false.
    return in.status() == QDataStream::Ok;
}

Qt::Alignment qtAlign(ReportAlign align)
{
    switch (align) {
    case ReportAlign::Center:
        return Qt::AlignHCenter;
    case ReportAlign::Right:
        return Qt::AlignRight;
    case ReportAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

// The pointers lead into ops, so they hold only while this page lives and its ops are not changed.
std::vector<const DrawOp*> PageImage::texts() const
{
    std::vector<const DrawOp*> result;
    for (const DrawOp& op : ops)
        if (op.kind == DrawOpKind::Text)
            result.push_back(&op);
    return result;
}

const DrawOp* PageImage::findText(const QString& text) const
{
    for (const DrawOp& op : ops)
        if (op.kind == DrawOpKind::Text && op.text == text)
            return &op;
    return nullptr;
}

QString PageImage::plainText() const
{
    QStringList lines;
    for (const DrawOp* op : texts())
        lines << op->text;
    return lines.join(QLatin1Char('\n'));
}

Status PageImage::save(const QString& path) const
{
    // Everything is serialized in memory first, so the file gets one write whose length can be
    // compared with the whole size.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        // load sets the same stream version; it fixes how Qt types such as QString are encoded,
        // whatever Qt the program runs with.
        out.setVersion(QDataStream::Qt_6_4);
        out << PageMagic << PageVersion << qint32(number) << qint32(width) << qint32(height) << quint32(ops.size());
        for (const DrawOp& op : ops)
            writeOp(out, op);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Status::fileSystem(int(file.error()), file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return Status::fileSystem(int(file.error()), file.errorString());
    return Status::success();
}

Status PageImage::load(const QString& path, PageImage& page)
{
    QFile file(path);
    if (!file.exists())
        return Status::error(err::FileNotFound);
    if (!file.open(QIODevice::ReadOnly))
        return Status::fileSystem(int(file.error()), file.errorString());
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, count = 0;
    quint16 version = 0;
    qint32 number = 0, width = 0, height = 0;
    in >> magic >> version >> number >> width >> height >> count;
    const auto notAPage
        = [&] { return Status::fileSystem(0, QStringLiteral("%1 is not a report page image").arg(path)); };
    // Sizes of zero or less are refused too, since replayPage divides by both.
    if (in.status() != QDataStream::Ok || magic != PageMagic || version != PageVersion || width <= 0 || height <= 0)
        return notAPage();
    PageImage result;
    result.number = number;
    result.width = width;
    result.height = height;
    // The count is taken from the file, so at most 4096 entries are reserved ahead; a page with
    // 5000 operations still loads, growing the vector as it goes.
    result.ops.reserve(qMin<quint32>(count, 4096));
    for (quint32 i = 0; i < count; ++i) {
        DrawOp op;
        if (!readOp(in, op))
            return notAPage();
        result.ops.push_back(std::move(op));
    }
    // The caller's page is assigned only once every operation has been read, so a failed load
    // leaves it as it was.
    page = std::move(result);
    return Status::success();
}

QFont reportQFont(const ReportFont& font)
{
    const bool arial = font.family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0
        || font.family.compare(QLatin1String("Ariel"), Qt::CaseInsensitive) == 0;
    QFont qfont(arial ? QStringLiteral("Liberation Sans") : font.family);
    // 12 points give 12 x 1000 / 72 = 166.7, rounded to 167 mils; the lower bound of 1 is there
    // because Qt refuses a pixel size of zero.
    qfont.setPixelSize(qMax(1, qRound(font.points * 1000.0 / 72.0)));
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    // Hinting would snap glyphs to a grid of mils and make the preview and the
    // printer disagree about widths.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return qfont;
}

void replayPage(QPainter& painter, const PageImage& page, const QRectF& target)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(target.topLeft());
    painter.scale(target.width() / page.width, target.height() / page.height);
    for (const DrawOp& op : page.ops) {
        switch (op.kind) {
        case DrawOpKind::Text:
            painter.setFont(reportQFont(op.font));
            painter.setPen(op.font.color);
            painter.drawText(op.rect, int(qtAlign(op.align) | Qt::AlignTop | Qt::TextSingleLine), op.text);
            break;
        case DrawOpKind::Line:
            painter.setPen(QPen(op.pen, op.penWidth, Qt::SolidLine, Qt::FlatCap));
            // QRect::bottomRight() would fall one mil short each way, so the end is added up: x
            // 100 with width 500 ends at 600, not 599.
            painter.drawLine(op.rect.topLeft(), op.rect.topLeft() + QPoint(op.rect.width(), op.rect.height()));
            break;
        case DrawOpKind::Box:
            painter.setPen(op.pen.isValid() ? QPen(op.pen, op.penWidth) : QPen(Qt::NoPen));
            painter.setBrush(op.fill.isValid() ? QBrush(op.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(op.rect);
            break;
        }
    }
    painter.restore();
}

Status replayPage(QPainter& painter, const QString& pageFile, const QRectF& target)
{
    PageImage page;
    if (Status status = PageImage::load(pageFile, page); !status)
        return status;
    replayPage(painter, page, target);
    return Status::success();
}

} // namespace panelry
