// SPDX-License-Identifier: GPL-3.0-or-later
// Moving out to another collection program: what every writer shares. The
// entries of a catalogue as the main window lists them, its cover pictures as
// bytes another program can show, and values in the plain forms other programs
// read. No windows here; the File menu's command (exportcommand.h) runs the writers.
#pragma once

#include "catalog/catalogrecord.h"
#include "exchange/conversion.h"
#include "values/status.h"

#include <QByteArray>
#include <QFileDevice>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace panelry {

// The live entries of a catalogue, read in physical order from a read-only
// open (the catalogue open in the main window may be exported): neither a
// superseded or deleted version nor the placeholder, which are never listed.
class LiveEntries {
public:
    ~LiveEntries() { m_file.close(); }
    Status open(const QString& catalogPath);
    // The next live entry, in buffer(); err::RecordNotAvailable after the last.
    Status next();
    const Record& buffer() { return m_file.buffer(); }
    qint64 records() const { return m_file.records(); }
    qint64 read() const { return m_read; }

private:
    CatalogFile m_file;
    qint64 m_read = 0;
};

// How an export went, for the message at its end.
struct ExportSummary {
    quint32 entries = 0;
    int covers = 0;
    QString coverFolder; // GCstar's pictures beside the file; empty when none
    QStringList warnings; // what could not be carried, one line each
};

// An entry's cover picture as bytes another program reads: JPEG, PNG, GIF and
// BMP as they are, any other kind Panelry shows (PCX, WMF, ICO) as PNG.
struct CoverPicture {
    QByteArray bytes;
    QString suffix; // "jpg", "png", ...
    QSize size; // in pixels
};
// The picture `stored` names (GraphicFile: absolute, or relative to the
// catalogue's folder); nothing, with the reason in `why`, when it cannot be read.
std::optional<CoverPicture> coverPicture(const QString& catalogPath, const QString& stored, QString& why);

// Values in the forms the other programs read back.
// An amount as plainAmount() gives it ("12.50", "-3.00"); empty for 0, which
// the edit form shows blank.
QString exportAmount(qint64 hundredths);
QString isoDate(qint64 day); // "2023-05-14"; empty for no date
// The purchase date a record holds (the digits of a day number) as an ISO
// date; text that is no day number as it is.
QString isoDateOf(const QString& dayDigits);
// Several values of one field ("Goscinny; Uderzo") as the list they are.
QStringList listValues(const QString& text);
// Text without the characters XML 1.0 cannot hold (control characters but tab
// and line breaks, lone surrogates, U+FFFE and U+FFFF).
QString xmlText(const QString& text);

// What an export writes of each entry.
struct EntryOut {
    // Stores an entry's cover picture, named `named` in its GraphicFile, and
    // gives what the entry then refers to it by; nothing, with the reason in
    // `why`, to leave it out. A failure ends the export.
    std::function<Status(
        const CoverPicture& picture, const QString& named, std::optional<QString>& reference, QString& why)>
        cover;
    // Writes the entry numbered `number` (from 1) with its cover's reference,
    // empty for none.
    std::function<void(const Record& record, quint32 number, const QString& cover)> entry;
};

// Writes every live entry of the catalogue through `out`, in the catalogue's
// order. A picture named by several entries is read and stored once; each entry
// whose picture is left out is named in `summary.warnings`. The observer counts
// up to `total` and may cancel; `written` is how many entries were written.
Status writeLiveEntries(const QString& catalogPath, quint32 total, const EntryOut& out, ConversionObserver& observer,
    ExportSummary& summary, quint32& written);

// What went wrong with `file`, read from errno just after its failed call: the
// system's reason where there is one, so that the message can say what to do
// (a full disk, one that can only be read); the device's own text otherwise.
Status fileFailure(const QFileDevice& file);

// Builds the file that replaces `target` beside it and renames it into place
// only when `build` succeeded, as every export does.
Status writeBesideAndRename(const QString& target, const std::function<Status(const QString& built)>& build);

} // namespace panelry
