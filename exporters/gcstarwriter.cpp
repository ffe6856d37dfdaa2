// SPDX-License-Identifier: GPL-3.0-or-later
#include "exporters/gcstarwriter.h"

#include "catalog/loan.h"
#include "importers/coverfolder.h"
#include "importers/fieldnames.h"
#include "values/daynumber.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <cerrno>
#include <unistd.h>

namespace panelry {

namespace {

// GCstar's own dates are day/month/year.
QString gcstarDate(qint64 day)
{
    const QDate date = dateOfDay(day);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Runs through the whole catalogue once just to count, because the number of items stands in the
// opening tag, ahead of the first item. A return of 0 can mean an empty catalogue or a failure;
// only `status` tells which.
quint32 countEntries(const QString& catalogPath, Status& status)
{
    LiveEntries entries;
    quint32 count = 0;
    if (status = entries.open(catalogPath); !status)
        return 0;
    for (;;) {
        status = entries.next();
        if (status.code == err::RecordNotAvailable) {
            // Reaching the end is the normal way out, so its code must not get back to the caller
            // as a failure.
            status = Status::success();
            return count;
        }
        if (!status)
            return 0;
        ++count;
    }
}

// Gives a field as text for both the attributes and the comment lines. Amounts are stored as
// numbers in hundredths, so 1250 becomes "12.50" and 0 becomes empty.
QString valueOf(const Record& record, cf::Field field)
{
    switch (field) {
    case cf::BuyPrice:
    case cf::Value:
        return exportAmount(record.number(field));
    case cf::LendDate:
        // In the comment, read by people used to either order of day and month.
        return isoDateOf(record.text(field));
    default:
        return record.text(field);
    }
}

// Writes the document strictly forwards: the constructor opens the collection and writes its
// header, writeItem adds one item per call, and finish() closes what is still open. The device and
// the captions are held by pointer and reference, so both must outlive the object.
class GcstarXml {
public:
    GcstarXml(QIODevice& device, const Captions& captions, quint32 items)
        : m_xml(&device)
        , m_captions(captions)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("collection"));
        m_xml.writeAttribute(QStringLiteral("type"), QStringLiteral("GCcomics"));
        m_xml.writeAttribute(QStringLiteral("items"), QString::number(items));
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.7.3"));
        m_xml.writeStartElement(QStringLiteral("information"));
        // Items are numbered from 1 without gaps, so the highest id equals their count: 250 items
        // end at id 250.
        m_xml.writeTextElement(QStringLiteral("maxId"), QString::number(items));
        m_xml.writeEndElement();
    }

    void writeItem(const Record& record, quint32 id, const QString& cover)
    {
        m_xml.writeStartElement(QStringLiteral("item"));
        m_xml.writeAttribute(QStringLiteral("id"), QString::number(id));
        // QXmlStreamWriter takes attributes only until the element gets content. Fields marked as
        // elements are skipped here and written by hand further down, after the last attribute; a
        // new element field in the table therefore needs its own line there.
        for (const GcstarFieldOut& field : gcstarFieldsOut())
            if (!field.element)
                m_xml.writeAttribute(field.name, xmlText(valueOf(record, field.field)));
        m_xml.writeAttribute(QStringLiteral("image"), xmlText(cover));
        const Loan loan = loanOf(record);
        // An entry that is not lent gets the word "none" as borrower but an empty lendDate.
        m_xml.writeAttribute(
            QStringLiteral("borrower"), loan.isLent() ? xmlText(loan.borrower) : QStringLiteral("none"));
        m_xml.writeAttribute(QStringLiteral("lendDate"), loan.isLent() ? gcstarDate(loan.since) : QString());
        m_xml.writeTextElement(QStringLiteral("synopsis"), xmlText(record.text(cf::Songs)));
        m_xml.writeTextElement(QStringLiteral("comment"), xmlText(comment(record, loan)));
        m_xml.writeEndElement();
    }

    bool finish()
    {
        m_xml.writeEndDocument();
        // Write errors are kept by the stream writer and not reported call by call, so they
        // surface here, once, for the whole document.
        return !m_xml.hasError();
    }

private:
    // Gathers what has no attribute of its own. The record's own text comes first, then a "label:
    // value" line for each comment field that is not blank, then the due date of a current loan,
    // all joined by line breaks.
    QString comment(const Record& record, const Loan& loan) const
    {
        QStringList lines;
        if (!record.isBlank(cf::Contents))
            lines << record.text(cf::Contents);
        for (const cf::Field field : gcstarCommentFields()) {
            const QString value = valueOf(record, field);
            if (!value.trimmed().isEmpty())
                lines << fieldLabel(m_captions, field) + QStringLiteral(": ") + value;
        }
        if (loan.isLent() && loan.due > 0)
            lines << QStringLiteral("Due back: ") + isoDate(loan.due);
        return lines.join(u'\n');
    }

    QXmlStreamWriter m_xml;
    const Captions& m_captions;
};

// Fills the temporary file `built`; putting it in place is left to the caller. It connects the
// shared walk to this format by way of two callbacks: one stores pictures in the cover folder, the
// other writes items.
Status writeCollection(const QString& catalogPath, const QString& built, const Captions& captions, quint32 items,
    CoverFolder& covers, ConversionObserver& observer, ExportSummary& summary)
{
    QFile file(built);
    errno = 0;
    // NewOnly makes the open fail if the name is already taken, so an existing file is never
    // overwritten here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fileFailure(file);
    GcstarXml xml(file, captions, items);
    EntryOut out;
    out.cover = [&covers](const CoverPicture& picture, const QString& named, std::optional<QString>& reference,
                    QString& why) {
        // The base name is kept and the suffix follows the actual bytes: "asterix.01.pcx",
        // converted to PNG, is offered as "asterix.01.png". If no reference comes back, the
        // success below still stands, and the walk turns `why` into a warning.
        reference = covers.addData(picture.bytes, QFileInfo(named).completeBaseName() + u'.' + picture.suffix, why);
        return Status::success();
    };
    out.entry
        = [&xml](const Record& record, quint32 number, const QString& cover) { xml.writeItem(record, number, cover); };
    quint32 count = 0;
    if (Status status = writeLiveEntries(catalogPath, items, out, observer, summary, count); !status)
        return status;
    errno = 0;
    // The order matters: finish() writes the closing tags, flush() passes Qt's buffer to the
    // system, and fsync() forces the data to disk. Each runs only if the one before it succeeded,
    // so errno belongs to the step that failed.
    if (!xml.finish() || !file.flush() || ::fsync(file.handle()) != 0)
        return fileFailure(file);
    summary.entries = count;
    return Status::success();
}

} // namespace

const std::vector<GcstarFieldOut>& gcstarFieldsOut()
{
    // GCcomics' name is its title; Panelry's record names differ from what
    // they hold (Artist is the publisher, Label the artist, Location the
    // series, Length the issue, Media the group, Rating the edition).
    static const std::vector<GcstarFieldOut> fields = {
        { QStringLiteral("name"), cf::Title },
        { QStringLiteral("series"), cf::Location },
        { QStringLiteral("volume"), cf::Length },
        { QStringLiteral("writer"), cf::Engineer },
        { QStringLiteral("illustrator"), cf::Label },
        { QStringLiteral("publisher"), cf::Artist },
        { QStringLiteral("collection"), cf::Media },
        { QStringLiteral("publishdate"), cf::CopyDate },
        { QStringLiteral("type"), cf::Rating },
        { QStringLiteral("category"), cf::Category },
        { QStringLiteral("cost"), cf::BuyPrice },
        { QStringLiteral("synopsis"), cf::Songs, true },
        { QStringLiteral("comment"), cf::Contents, true },
    };
    return fields;
}

const std::vector<cf::Field>& gcstarCommentFields()
{
    static const std::vector<cf::Field> fields
        = { cf::Condition, cf::Producer, cf::Value, cf::LentTo, cf::LendDate, cf::Custom1, cf::Custom2 };
    return fields;
}

Status exportGcstar(const QString& catalogPath, const QString& target, const Captions& captions,
    ConversionObserver& observer, ExportSummary& summary)
{
    Status counted;
    const quint32 items = countEntries(catalogPath, counted);
    if (!counted)
        return counted;
    CoverFolder covers(target);
    // The items and the pictures belong together: a failure in either makes the build fail, and
    // the new collection is then not renamed over the target.
    Status written = writeBesideAndRename(target, [&](const QString& built) {
        if (Status status = writeCollection(catalogPath, built, captions, items, covers, observer, summary); !status)
            return status;
        return covers.place(); // before the file that names them is in place
    });
    if (!written) {
        // Gives up the pictures gathered for a collection that was not put in place, after a
        // cancel as well as after an error.
        covers.discard();
        return written;
    }
    // Filled in only after success, so a failed export reports no covers and no folder.
    summary.covers = covers.copies();
    summary.coverFolder = covers.path();
    return written;
}

} // namespace panelry
