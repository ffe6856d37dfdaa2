// SPDX-License-Identifier: GPL-3.0-or-later
#include "exporters/exportentries.h"

#include "files/imageload.h"
#include "files/outsidefile.h"
#include "values/daynumber.h"
#include "values/picture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cerrno>

namespace panelry {

// Walks a catalogue's entries and puts their pictures and values into forms other programs read.
// writeLiveEntries drives the walk: it opens a LiveEntries, pulls records with next(), resolves
// each named cover through coverPicture and the caller's out.cover, and hands the record to
// out.entry. open() has to succeed before next() is called, and buffer() changes with each next().
// A failure of the catalogue or of out.cover ends the walk, whereas an unreadable picture only
// adds a warning.
Status LiveEntries::open(const QString& catalogPath)
{
    m_file.setName(catalogPath);
    if (Status status = m_file.open(Access::ReadOnly); !status)
        return status;
    return m_file.setToStart();
}

Status LiveEntries::next()
{
    for (;;) {
        if (Status status = m_file.next(); !status)
            return status;
        // Counts skipped records too, so read() can be set against records() as a measure of
        // progress through the file.
        ++m_read;
        const Record& record = m_file.buffer();
        if (record.number(cf::Deleted) == 0 && !record.isBlank(cf::Title))
            return Status::success();
    }
}

std::optional<CoverPicture> coverPicture(const QString& catalogPath, const QString& stored, QString& why)
{
    const QString path
        = QFileInfo(stored).isAbsolute() ? stored : QFileInfo(catalogPath).absoluteDir().filePath(stored);
    const PictureLimits limits;
    QByteArray bytes;
    if (Status read = readOutsideFile(path, limits.maxFileBytes, bytes); !read) {
        why = read.osText.isEmpty() ? read.describe() : read.osText;
        return std::nullopt;
    }
    // Decoded even when the bytes are passed on unchanged: this proves that they are a picture and
    // gives its size in pixels.
    const QImage image = decodePicture(bytes, path, limits);
    if (image.isNull()) {
        why = QStringLiteral("it is no picture Panelry can read");
        return std::nullopt;
    }
    const QString suffix = pictureSuffix(bytes);
    static const QStringList shownEverywhere { QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("bmp") };
    // These kinds keep their original bytes, which avoids the loss of compressing a JPEG again.
    // Others, such as PCX, are saved anew as PNG, and the suffix changes with them.
    if (shownEverywhere.contains(suffix))
        return CoverPicture { bytes, suffix, image.size() };
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        why = QStringLiteral("it could not be turned into a PNG picture");
        return std::nullopt;
    }
    return CoverPicture { png, QStringLiteral("png"), image.size() };
}

Status writeLiveEntries(const QString& catalogPath, quint32 total, const EntryOut& out, ConversionObserver& observer,
    ExportSummary& summary, quint32& written)
{
    written = 0;
    LiveEntries entries;
    if (Status status = entries.open(catalogPath); !status)
        return status;
    struct Stored {
        QString reference; // empty: left out, for the reason `why`
        QString why;
    };
    // Failures are remembered as well, so a missing picture named by 50 entries is looked for once
    // but still gives 50 warnings, one for each entry's title.
    QHash<QString, Stored> storedOf; // by the name entries give the picture
    observer.started();
    for (;;) {
        Status status = entries.next();
        // The end of the catalogue arrives as a failing status, so it has to be told apart before
        // the general test, or every export would end as an error.
        if (status.code == err::RecordNotAvailable)
            break;
        if (!status)
            return status;
        observer.recordRead();
        const Record& record = entries.buffer();
        QString cover;
        if (const QString named = record.text(cf::GraphicFile).trimmed(); !named.isEmpty()) {
            auto known = storedOf.constFind(named);
            if (known == storedOf.constEnd()) {
                Stored stored;
                std::optional<QString> reference;
                // Either step may leave the picture out and write the reason to the same `why`:
                // coverPicture by giving no picture, out.cover by giving no reference. Only a
                // failing status from out.cover stops the export.
                if (const std::optional<CoverPicture> picture = coverPicture(catalogPath, named, stored.why))
                    if (Status kept = out.cover(*picture, named, reference, stored.why); !kept)
                        return kept;
                stored.reference = reference.value_or(QString());
                known = storedOf.insert(named, stored);
            }
            cover = known->reference;
            if (cover.isEmpty())
                summary.warnings << QStringLiteral("\"%1\": the cover picture %2 was left out: %3.")
                                        .arg(record.text(cf::Title), named, known->why);
        }
        // Incremented before the call, so entries are numbered 1, 2, 3 without gaps for the
        // deleted or untitled records that were skipped.
        out.entry(record, ++written, cover);
        observer.advanced(written, total, true);
        observer.converted(written);
        if (observer.cancelled())
            return conversionCancelled();
    }
    return Status::success();
}

QString exportAmount(qint64 hundredths)
{
    return hundredths == 0 ? QString() : plainAmount(hundredths);
}

QString isoDate(qint64 day)
{
    const QDate date = dateOfDay(day);
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// Three kinds of text come back trimmed but otherwise unchanged: what is not a whole number, a
// number of 0 or less, and one for which isoDate finds no valid date.
QString isoDateOf(const QString& dayDigits)
{
    QString digits = dayDigits.trimmed();
    bool ok = false;
    const qint64 day = digits.toLongLong(&ok);
    if (!ok || day <= 0)
        return digits;
    const QString iso = isoDate(day);
    return iso.isEmpty() ? digits : iso;
}

// Splits at a semicolon followed by a space and drops empty parts: "Goscinny; ; Uderzo" gives two
// values, while "Goscinny;Uderzo" stays one.
QStringList listValues(const QString& text)
{
    QStringList values;
    for (const QString& part : text.split(QStringLiteral("; ")))
        if (!part.trimmed().isEmpty())
            values << part.trimmed();
    return values;
}

QString xmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is copied whole and both halves are stepped over. Testing the halves singly
        // would drop characters beyond U+FFFF, such as emoji.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r'))
            continue;
        out += c;
    }
    return out;
}

Status fileFailure(const QFileDevice& file)
{
    // Copied first, because later calls can change errno. Callers set errno to 0 before the
    // operation; otherwise a value left by an earlier call would be reported as the cause.
    const int e = errno;
    return e != 0 ? Status::fromErrno(e) : Status::fileSystem(EIO, file.errorString());
}

Status writeBesideAndRename(const QString& target, const std::function<Status(const QString& built)>& build)
{
    return replaceFileWhole(target, build);
}

} // namespace panelry
