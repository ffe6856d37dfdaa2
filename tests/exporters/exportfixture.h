// SPDX-License-Identifier: GPL-3.0-or-later
// What the export tests share: a catalogue written in the test, the way back
// in through the importers, and a comparison of two catalogues field by field.
// What they share with the import tests comes from there.
#pragma once

#include "catalog/captions.h"
#include "catalog/loan.h"
#include "exporters/gcstarwriter.h"
#include "exporters/tellicowriter.h"
#include "importers/foreignimport.h"
#include "importers/gcstarreader.h"
#include "importers/importfixture.h" // defaultCaptions, readCatalogue, CancelAfter
#include "importers/tellicoreader.h"
#include "values/daynumber.h"
#include "files/imageload.h"
#include "user/userdriver.h" // PrintTo for texts

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>
#include <vector>

namespace panelry::test {

inline QDateTime exportMoment()
{
    return QDateTime(QDate(2026, 6, 1), QTime(10, 0));
}

inline QString dayDigits(int year, int month, int day)
{
    return QString::number(*dayNumber(QDate(year, month, day)));
}

// A catalogue at `path`: the placeholder first, then `entries` as they are
// (their Deleted flags included), with their keys built.
inline void writeCatalogue(const QString& path, std::vector<Record> entries)
{
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    file.buffer().clear();
    ASSERT_TRUE(file.add().ok());
    for (Record& entry : entries) {
        BuildKeys(entry);
        file.buffer() = entry;
        ASSERT_TRUE(file.add().ok());
    }
    file.close();
}

// The live entries of a catalogue in physical order, as the main window lists them.
inline std::vector<Record> liveEntries(const QString& path)
{
    std::vector<Record> out;
    for (Record& record : readCatalogue(path))
        if (record.number(cf::Deleted) == 0 && !record.isBlank(cf::Title))
            out.push_back(std::move(record));
    return out;
}

// Reads `foreign` with `Reader` into a new catalogue at `catalogue`.
template <class Reader>
Status importInto(const QString& foreign, const QString& catalogue, ImportSummary& summary,
    const Captions& captions = defaultCaptions())
{
    // Tellico's user fields are matched by their titles against the captions in force.
    std::unique_ptr<Reader> reader;
    if constexpr (std::is_constructible_v<Reader, const Captions&>)
        reader = std::make_unique<Reader>(captions);
    else
        reader = std::make_unique<Reader>();
    if (Status opened = reader->open(foreign); !opened)
        return opened;
    ConversionObserver quiet;
    summary = {};
    return importForeign(*reader, catalogue, captions, exportMoment(), quiet, summary);
}

inline QString pictureOf(const QString& catalogue, const Record& record)
{
    const QString stored = record.text(cf::GraphicFile);
    if (stored.isEmpty())
        return {};
    return QFileInfo(stored).isAbsolute() ? stored : QFileInfo(catalogue).absoluteDir().filePath(stored);
}

// The fields an import sets of its own: the stamps of the moment it ran, and
// the cover's path, which names the new catalogue's own copy (the pictures
// themselves are compared).
inline QString withoutTrailingSpace(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

inline bool comparedField(int field)
{
    switch (field) {
    case cf::GraphicFile:
    case cf::CreatedDate:
    case cf::CreatedTime:
    case cf::ChangedDate:
    case cf::ChangedTime:
        return false;
    default:
        return true;
    }
}

// Every entry of `before` against `after`, field by field; `skip` names the
// fields the export cannot carry.
inline void expectSameEntries(const QString& beforePath, const QString& afterPath,
    const std::vector<cf::Field>& skip = {})
{
    const std::vector<Record> before = liveEntries(beforePath);
    const std::vector<Record> after = liveEntries(afterPath);
    ASSERT_EQ(after.size(), before.size());
    const Schema& schema = catalogSchema();
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].text(cf::Title).toStdString());
        for (int field = 0; field < cf::Count; ++field) {
            if (!comparedField(field) || std::find(skip.begin(), skip.end(), field) != skip.end())
                continue;
            const FieldDef& def = schema.fields[size_t(field)];
            // An import trims the end of the history and story texts, so a
            // line break that ended them (where a long text was cut) is gone.
            if (field == cf::Contents || field == cf::Songs)
                EXPECT_EQ(withoutTrailingSpace(after[i].text(field)), withoutTrailingSpace(before[i].text(field))) << def.name.toStdString();
            else if (def.type == FieldType::Text)
                EXPECT_EQ(after[i].text(field), before[i].text(field)) << def.name.toStdString();
            else
                EXPECT_EQ(after[i].number(field), before[i].number(field)) << def.name.toStdString();
        }
        const QString picture = pictureOf(beforePath, before[i]);
        const QString back = pictureOf(afterPath, after[i]);
        EXPECT_EQ(back.isEmpty(), picture.isEmpty()) << "cover";
        if (!picture.isEmpty() && !back.isEmpty()) {
            const QImage a = loadPicture(picture), b = loadPicture(back);
            EXPECT_FALSE(a.isNull());
            EXPECT_EQ(b.convertToFormat(QImage::Format_RGB32), a.convertToFormat(QImage::Format_RGB32)) << "cover";
        }
    }
}

} // namespace panelry::test
