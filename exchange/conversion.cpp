// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/conversion.h"

#include "exchange/csvreader.h"
#include "exchange/csvwriter.h"
#include "files/outsidefilewrite.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <vector>

namespace panelry {

namespace {

// Everything but GivenTo, DateGiven and ListByStars, in both directions.
constexpr std::array CopiedFields = {
    cf::Title,
    cf::LendDate,
    cf::BuyPrice,
    cf::Category,
    cf::Artist,
    cf::LentTo,
    cf::Location,
    cf::Length,
    cf::Media,
    cf::Value,
    cf::Label,
    cf::CopyDate,
    cf::Engineer,
    cf::Custom1,
    cf::Producer,
    cf::Custom2,
    cf::Condition,
    cf::GraphicFile,
    cf::Deleted,
    cf::CreatedDate,
    cf::CreatedTime,
    cf::ChangedDate,
    cf::ChangedTime,
    cf::ArtistKey,
    cf::TitleKey,
    cf::Contents,
    cf::Rating,
    cf::Songs,
};

// The end of the records arrives as a failed status, so the loops must test for it before treating
// a status as an error.
bool isEnd(const Status& status)
{
    return status.code == err::RecordNotAvailable;
}

// Runs `work` on a thread of its own while this one keeps telling `observer`,
// whose window answers meanwhile: a sync to the disk may wait for seconds when
// the disk is busy. `work` touches files only, never a window.
Status aside(ConversionObserver& observer, const std::function<Status()>& work)
{
    Status result;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        result = work();
        done = true;
    });
    while (!done) {
        observer.stillWorking();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    return result;
}

} // namespace

void AssignRecord(Record& to, const Record& from)
{
    // Callers reuse one record for many rows. Clearing it removes the previous row's values and is
    // what leaves the fields outside CopiedFields blank or 0.
    to.clear();
    for (const cf::Field field : CopiedFields) {
        // Both records are addressed by the catalogue's field numbers and types, so they must
        // share that schema.
        if (catalogSchema().fields[size_t(field)].type == FieldType::Text)
            to.setText(field, from.text(field));
        else
            to.setNumber(field, from.number(field));
    }
}

// A cancel travels as an ordinary failure, so it takes the same way out as an error and the
// half-built file is discarded.
Status conversionCancelled()
{
    return Status::fromErrno(ECANCELED);
}

bool isCancelled(const Status& status)
{
    return status.code == err::FileSystemError && status.osCode == ECANCELED;
}

namespace {

Status writeCsv(const QString& catalogPath, const QString& csvPath, ConversionObserver& observer)
{
    CatalogFile source;
    CsvWriter target(catalogSchema());
    Record comma(catalogSchema());
    struct Closer {
        CatalogFile& source;
        CsvWriter& target;
        ~Closer()
        {
            target.close();
            source.close();
        }
    } closer { source, target };

    source.setName(catalogPath);
    if (Status status = source.open(Access::ReadOnly); !status)
        return status;
    if (Status status = source.setToStart(); !status)
        return status;
    if (Status status = target.create(csvPath); !status)
        return status;
    // A read-only source has nothing to bracket; whatever stream() answers changes nothing.
    (void)source.stream();
    const qint64 total = source.records();
    observer.started();

    quint32 count = 0;
    for (;;) {
        Status status = source.next();
        if (isEnd(status))
            break;
        if (!status)
            return status;
        observer.recordRead();
        AssignRecord(comma, source.buffer());
        if (status = target.write(comma); !status)
            return status;
        observer.advanced(qint64(count) + 1, total, true);
        observer.converted(++count);
        if (observer.cancelled())
            return conversionCancelled();
    }
    (void)source.flush();
    // The last block is written and synced here: a full disk shows now, and must
    // not pass as success.
    return aside(observer, [&target] { return target.sync(); });
}

Status buildCatalogue(RecordSource& source, FileReplacement& built, ConversionObserver& observer)
{
    CatalogFile target;
    struct Closer {
        CatalogFile& target;
        ~Closer() { target.close(); }
    } closer { target };

    if (Status status = source.open(); !status)
        return status;
    target.setName(built.temporaryPath());
    if (Status status = target.create(); !status)
        return status;
    // Marked as in use before the long part, which a kill may cut short.
    if (Status status = built.adopt(); !status)
        return status;
    if (Status status = target.open(); !status)
        return status;
    // Building the keys of many records takes a while, and so may the commit.
    target.setWhileBusy([&observer] {
        observer.stillWorking();
        return !observer.cancelled();
    });
    if (Status status = target.stream(); !status)
        return status;
    target.buffer().clear();
    if (source.leadingRecord(target.buffer()))
        if (Status status = target.append(); !status)
            return status;
    observer.started();

    quint32 count = 0;
    std::vector<qint64> positions; // of the records read, for those amended at the end
    for (;;) {
        target.buffer().clear();
        Status status = source.read(target.buffer());
        if (isEnd(status))
            break;
        if (!status)
            return status;
        observer.recordRead();
        if (status = target.append(); !status)
            return status;
        positions.push_back(target.position());
        observer.advanced(source.done(), source.total(), source.countsRecords());
        observer.converted(++count);
        if (observer.cancelled())
            return conversionCancelled();
    }
    for (qint64 index = 0;;) {
        Status status = source.nextAmended(index);
        if (isEnd(status))
            break;
        if (!status)
            return status;
        if (index < 0 || index >= qint64(positions.size()))
            continue;
        if (status = target.get(positions[size_t(index)]); !status)
            return status;
        if (status = source.amend(target.buffer()); !status)
            return status;
        if (status = target.put(); !status)
            return status;
        if (observer.cancelled())
            return conversionCancelled();
    }
    // The keys are built inside the stream's transaction: the whole import is
    // one transaction.
    Status status = target.buildKeys();
    // The commit syncs the whole file: no window may be answered from its thread.
    target.setWhileBusy({});
    if (status)
        status = aside(observer, [&target] { return target.flush(); });
    return observer.cancelled() ? conversionCancelled() : status;
}

// The lines of a comma-delimited file in the exchange layout, as records.
class CsvSource : public RecordSource {
public:
    explicit CsvSource(const QString& path)
        : m_path(path)
        , m_reader(catalogSchema())
        , m_comma(catalogSchema())
    {
    }
    Status open() override { return m_reader.open(m_path); }
    // The reader fills every column of the schema, so the line goes into m_comma first and
    // AssignRecord passes on only the copied fields. On an error or at the end, `record` is left
    // as it was.
    Status read(Record& record) override
    {
        if (Status status = m_reader.read(m_comma); !status)
            return status;
        AssignRecord(record, m_comma);
        return Status::success();
    }
    qint64 done() const override { return m_reader.bytesRead(); }
    qint64 total() const override { return m_reader.size(); }

private:
    QString m_path;
    CsvReader m_reader;
    Record m_comma;
};

// Builds the file that replaces `target` beside it, under a name of its own, and
// puts it in place only when `build` succeeded; nothing is left beside it otherwise.
template <class Build, class Place> Status replaceWhole(FileReplacement& built, Build build, Place place)
{
    if (Status status = build(built); !status) {
        built.discard();
        return status;
    }
    return place(built);
}

// Tells `observer` when the conversion is over, on every way out.
struct FinishedOnExit {
    ConversionObserver& observer;
    ~FinishedOnExit() { observer.finished(); }
};

} // namespace

Status exportToCsv(const QString& catalogPath, const QString& csvPath, ConversionObserver& observer)
{
    const FinishedOnExit finished { observer };
    FileReplacement built(csvPath);
    if (Status status = built.begin(); !status)
        return status;
    return replaceWhole(
        built, [&](FileReplacement& csv) { return writeCsv(catalogPath, csv.temporaryPath(), observer); },
        [&observer](FileReplacement& csv) { return aside(observer, [&csv] { return csv.commit(); }); });
}

Status writeNewCatalogue(RecordSource& source, const QString& catalogPath, ConversionObserver& observer)
{
    const FinishedOnExit finished { observer };
    FileReplacement built(catalogPath);
    if (Status status = built.beginNamed(); !status)
        return status;
    return replaceWhole(
        built, [&](FileReplacement& catalogue) { return buildCatalogue(source, catalogue, observer); },
        [&](FileReplacement& catalogue) {
            if (Status status = source.finish(); !status) {
                catalogue.discard();
                return status;
            }
            return aside(observer, [&] { return replaceRecordFile(catalogue, catalogPath); });
        });
}

Status importFromCsv(const QString& csvPath, const QString& catalogPath, ConversionObserver& observer)
{
    // This only stores the path. The file is opened later by buildCatalogue, after the target has
    // been checked.
    CsvSource source(csvPath);
    return writeNewCatalogue(source, catalogPath, observer);
}

Status replaceFileWhole(const QString& target, const std::function<Status(const QString& built)>& build)
{
    // `build` makes the file by name, so it is adopted (and marked as ours) after.
    FileReplacement built(target);
    if (Status status = built.beginNamed(); !status)
        return status;
    return replaceWhole(
        built, [&](FileReplacement& file) { return build(file.temporaryPath()); },
        [](FileReplacement& file) {
            if (Status adopted = file.adopt(); !adopted) {
                file.discard();
                return adopted;
            }
            return file.commit();
        });
}

} // namespace panelry
