// SPDX-License-Identifier: GPL-3.0-or-later
// What the import tests share: a reader over entries made in the test, a
// catalogue read back whole, and small pictures written as real files.
#pragma once

#include "catalog/app.h"
#include "catalog/captions.h"
#include "importers/foreignimport.h"
#include "support/scripteddesktop.h"
#include "user/userdriver.h" // PrintTo for texts

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace panelry::test {

// Hands on the entries it was given, in order.
class ListReader : public ForeignReader {
public:
    explicit ListReader(std::vector<ForeignEntry> entries)
        : m_entries(std::move(entries))
    {
    }
    Status next(ForeignEntry& entry) override
    {
        if (m_at >= m_entries.size())
            return Status::error(err::RecordNotAvailable);
        entry = m_entries[m_at++];
        return Status::success();
    }
    qint64 done() const override { return qint64(m_at); }
    qint64 total() const override { return std::max<qint64>(1, qint64(m_entries.size())); }

private:
    std::vector<ForeignEntry> m_entries;
    size_t m_at = 0;
};

// Stops an import or export once `after` records are written.
class CancelAfter : public ConversionObserver {
public:
    explicit CancelAfter(quint32 after)
        : m_after(after)
    {
    }
    void converted(quint32 count) override { m_count = count; }
    bool cancelled() const override { return m_count >= m_after; }

private:
    quint32 m_after;
    quint32 m_count = 0;
};

// Every record of a catalogue in physical order, the placeholder first.
inline std::vector<Record> readCatalogue(const QString& path)
{
    CatalogFile file;
    file.setName(path);
    std::vector<Record> out;
    const Status opened = file.open(Access::ReadOnly);
    EXPECT_TRUE(opened.ok()) << opened.describe().toStdString();
    if (!opened.ok() || !file.setToStart().ok())
        return out;
    while (file.next().ok())
        out.push_back(file.buffer());
    return out;
}

// The default captions, as a fresh start has them.
inline Captions defaultCaptions()
{
    Captions captions;
    for (int slot = 1; slot <= CaptionSlots; ++slot)
        captions.field[size_t(slot)] = defaultCaption(slot);
    return captions;
}

inline QDateTime importMoment()
{
    return QDateTime(QDate(2026, 3, 14), QTime(9, 30));
}

// Imports `reader` into a new catalogue at `target`, into `records` without the
// placeholder; how the import went.
inline Status importTried(ForeignReader& reader, const QString& target, ImportSummary& summary,
    std::vector<Record>& records, const Captions& captions = defaultCaptions())
{
    ConversionObserver quiet;
    summary = {};
    records.clear();
    const Status status = importForeign(reader, target, captions, importMoment(), quiet, summary);
    if (!status.ok())
        return status;
    records = readCatalogue(target);
    EXPECT_FALSE(records.empty()) << "no placeholder first";
    if (!records.empty()) {
        EXPECT_TRUE(records.front().isBlank(cf::Title)) << "the first record is the placeholder";
        records.erase(records.begin());
    }
    return status;
}

// Imports `reader` into a new catalogue at `target`; the records without the placeholder.
inline std::vector<Record> importAll(ForeignReader& reader, const QString& target, ImportSummary& summary,
    const Captions& captions = defaultCaptions())
{
    std::vector<Record> records;
    const Status status = importTried(reader, target, summary, records, captions);
    EXPECT_TRUE(status.ok()) << status.describe().toStdString();
    return records;
}

// A catalogue of the user's own at `path`, with one entry, to be replaced.
inline void writeOldCatalogue(const QString& path)
{
    CatalogFile old;
    old.setName(path);
    ASSERT_TRUE(old.create().ok());
    ASSERT_TRUE(old.open().ok());
    old.buffer().setText(cf::Title, QStringLiteral("Precious"));
    ASSERT_TRUE(old.add().ok());
    old.close();
}

inline QByteArray pictureBytes(const char* format, QColor colour = Qt::red, QSize size = { 12, 16 })
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The colour at the centre of the cover picture the main window shows.
inline QColor shownCoverCentre(UserDriver& user)
{
    auto* image = user.window().findChild<QLabel*>(QStringLiteral("Image"));
    if (!image)
        return {};
    const QImage shown = image->pixmap().toImage();
    return shown.pixelColor(shown.rect().center());
}

} // namespace panelry::test
