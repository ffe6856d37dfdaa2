// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/conversion.h"

#include "exchange/csvreader.h"
#include "exchange/csvwriter.h"

#include <array>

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

Status exportToCsv(const QString& catalogPath, const QString& csvPath, ConversionObserver& observer)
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
        observer.converted(++count);
    }
    (void)source.flush();
    // The last block is written here: a full disk shows now, and must not pass as success.
    return target.flush();
}

Status importFromCsv(const QString& csvPath, const QString& catalogPath, ConversionObserver& observer)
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
    target.setName(catalogPath);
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
        observer.converted(++count);
    }
    // The keys are built inside the stream's transaction: the whole import is
    // one transaction.
    if (Status status = target.buildKeys(); !status)
        return status;
    return target.flush();
}

} // namespace panelry
