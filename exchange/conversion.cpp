// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/conversion.h"

#include "exchange/csvreader.h"
#include "exchange/csvwriter.h"
#include "runtime/outsidefile.h"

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

Status buildCatalogue(const QString& csvPath, const QString& built, ConversionObserver& observer)
{
    CsvReader source(catalogSchema());
    CatalogFile target;
    Record comma(catalogSchema());
    struct Closer {
        CsvReader& source;
        CatalogFile& target;
        ~Closer()
        {
            target.close();
            source.close();
        }
    } closer { source, target };

    if (Status status = source.open(csvPath); !status)
        return status;
    target.setName(built);
    if (Status status = target.create(); !status)
        return status;
    if (Status status = target.open(); !status)
        return status;
    if (Status status = target.stream(); !status)
        return status;
    observer.started();

    quint32 count = 0;
    for (;;) {
        Status status = source.read(comma);
        if (isEnd(status))
            break;
        if (!status)
            return status;
        observer.recordRead();
        AssignRecord(target.buffer(), comma);
        if (status = target.append(); !status)
            return status;
        observer.advanced(source.bytesRead(), source.size(), false);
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

} // namespace

Status exportToCsv(const QString& catalogPath, const QString& csvPath, ConversionObserver& observer)
{
    if (Status status = replaceable(csvPath); !status)
        return status;
    const QString built = replacementNameFor(csvPath);
    if (Status status = writeCsv(catalogPath, built, observer); !status) {
        discard(built);
        return status;
    }
    if (::rename(QFile::encodeName(built).constData(), QFile::encodeName(csvPath).constData()) != 0) {
        const int e = errno;
        discard(built);
        return Status::fromErrno(e);
    }
    (void)syncFileAndFolder(csvPath, QFileInfo(csvPath).absolutePath());
    return Status::success();
}

Status importFromCsv(const QString& csvPath, const QString& catalogPath, ConversionObserver& observer)
{
    if (Status status = replaceable(catalogPath); !status)
        return status;
    const QString built = replacementNameFor(catalogPath);
    if (Status status = buildCatalogue(csvPath, built, observer); !status) {
        discard(built);
        return status;
    }
    return replaceRecordFile(built, catalogPath);
}

} // namespace panelry
