// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/foreignimport.h"

#include "importers/importcommand.h"

namespace panelry {

namespace {

// The placeholder record first, then one record per foreign entry.
class ForeignSource : public RecordSource {
public:
    ForeignSource(ForeignReader& reader, EntryWriter& writer, CoverFolder& covers)
        : m_reader(reader)
        , m_writer(writer)
        , m_covers(covers)
    {
    }
    Status finish() override { return m_covers.place(); }
    Status open() override { return Status::success(); }
    bool leadingRecord(Record& record) override
    {
        m_writer.writePlaceholder(record);
        return true;
    }
    Status read(Record& record) override
    {
        m_entry.clear();
        if (Status status = m_reader.next(m_entry); !status) {
            // A file that yields nothing replaces no catalogue with an empty one.
            if (status.code == err::RecordNotAvailable && m_entries == 0)
                return unreadableFile(QStringLiteral("no entry could be read from it, so no catalogue was made"));
            return status;
        }
        m_writer.write(m_entry, record);
        // Counted only once written; the check above needs the count to tell an empty file from
        // the end of a full one.
        ++m_entries;
        return Status::success();
    }
    Status nextAmended(qint64& index) override
    {
        // The entry filled here waits in m_entry for amend(), so no read() may come between the
        // two: it would clear it.
        m_entry.clear();
        return m_reader.amended(index, m_entry);
    }
    Status amend(Record& record) override
    {
        // An entry that only adds has nothing but its loan and unplaced values, so it must not be
        // written as if it were the whole entry.
        if (m_entry.addsOnly)
            m_writer.add(m_entry, record);
        else
            m_writer.write(m_entry, record);
        return Status::success();
    }
    qint64 done() const override { return m_reader.done(); }
    qint64 total() const override { return m_reader.total(); }
    quint32 entries() const { return m_entries; }

private:
    ForeignReader& m_reader;
    EntryWriter& m_writer;
    CoverFolder& m_covers;
    ForeignEntry m_entry;
    quint32 m_entries = 0;
};

} // namespace

Status importForeign(ForeignReader& reader, const QString& catalogPath, const Captions& captions,
    const QDateTime& moment, ConversionObserver& observer, ImportSummary& summary)
{
    CoverFolder covers(catalogPath);
    EntryWriter writer(captions, moment, covers, summary.warnings);
    // The source holds references to the writer and the covers, so both are declared before it and
    // outlive it.
    ForeignSource source(reader, writer, covers);
    Status written = writeNewCatalogue(source, catalogPath, observer);
    // Asked for after the run, since a reader collects warnings while it reads, and before the
    // check, so that a failed import has them too.
    summary.warnings.add(reader.warnings());
    if (!written) {
        covers.discard();
        return written;
    }
    // Set on success alone; after a failure these keep the values the caller gave.
    summary.entries = source.entries();
    summary.covers = covers.copies();
    summary.coverFolder = covers.path();
    return written;
}

} // namespace panelry
