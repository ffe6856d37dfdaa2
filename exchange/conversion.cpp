// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/conversion.h"

#include "exchange/csvreader.h"
#include "exchange/csvwriter.h"
#include "files/outsidefile.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <unistd.h>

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

bool isEnd(const Status& status)
{
    return status.code == err::RecordNotAvailable;
}

} // namespace

void AssignRecord(Record& to, const Record& from)
{
    to.clear();
    for (const cf::Field field : CopiedFields) {
        if (catalogSchema().fields[size_t(field)].type == FieldType::Text)
            to.setText(field, from.text(field));
        else
            to.setNumber(field, from.number(field));
    }
}

Status conversionCancelled()
{
    return Status::fromErrno(ECANCELED);
}

bool isCancelled(const Status& status)
{
    return status.code == err::FileSystemError && status.osCode == ECANCELED;
}

namespace {

// Replacing a file that is no file (a FIFO, a device, a folder) is refused: the
// user named something else than they meant.
Status replaceable(const QString& target)
{
    if (!QFileInfo::exists(target))
        return Status::success();
    return checkRegularPath(target);
}

void discard(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
    ::unlink(QFile::encodeName(path + QStringLiteral("-journal")).constData());
}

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
    return target.sync();
}

Status buildCatalogue(RecordSource& source, const QString& built, ConversionObserver& observer)
{
    CatalogFile target;
    struct Closer {
        CatalogFile& target;
        ~Closer() { target.close(); }
    } closer { target };

    if (Status status = source.open(); !status)
        return status;
    target.setName(built);
    if (Status status = target.create(); !status)
        return status;
    if (Status status = target.open(); !status)
        return status;
    if (Status status = target.stream(); !status)
        return status;
    target.buffer().clear();
    if (source.leadingRecord(target.buffer()))
        if (Status status = target.append(); !status)
            return status;
    observer.started();

    quint32 count = 0;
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
        observer.advanced(source.done(), source.total(), source.countsRecords());
        observer.converted(++count);
        if (observer.cancelled())
            return conversionCancelled();
    }
    // The keys are built inside the stream's transaction: the whole import is
    // one transaction.
    if (Status status = target.buildKeys(); !status)
        return status;
    return target.flush();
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

Status renameIntoPlace(const QString& built, const QString& target)
{
    if (::rename(QFile::encodeName(built).constData(), QFile::encodeName(target).constData()) != 0) {
        const int e = errno;
        discard(built);
        return Status::fromErrno(e);
    }
    (void)syncFileAndFolder(target, QFileInfo(target).absolutePath());
    return Status::success();
}

// Builds the file that replaces `target` beside it, under a name of its own, and
// puts it in place only when `build` succeeded; nothing is left beside it otherwise.
template <class Build, class Place>
Status replaceWhole(const QString& target, Build build, Place place)
{
    if (Status status = replaceable(target); !status)
        return status;
    const QString built = replacementNameFor(target);
    if (Status status = build(built); !status) {
        discard(built);
        return status;
    }
    return place(built, target);
}

} // namespace

Status exportToCsv(const QString& catalogPath, const QString& csvPath, ConversionObserver& observer)
{
    return replaceWhole(
        csvPath, [&](const QString& built) { return writeCsv(catalogPath, built, observer); }, renameIntoPlace);
}

Status writeNewCatalogue(RecordSource& source, const QString& catalogPath, ConversionObserver& observer)
{
    return replaceWhole(
        catalogPath, [&](const QString& built) { return buildCatalogue(source, built, observer); },
        replaceRecordFile);
}

Status importFromCsv(const QString& csvPath, const QString& catalogPath, ConversionObserver& observer)
{
    CsvSource source(csvPath);
    return writeNewCatalogue(source, catalogPath, observer);
}

} // namespace panelry
