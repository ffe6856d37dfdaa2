// SPDX-License-Identifier: GPL-3.0-or-later
// GCstar collection files (.gcs) of comics (<collection type="GCcomics">): one
// <item> per comic, its fields as attributes and as child elements (a list as
// <line> elements of <col> values), as GCstar writes them and as Tellico's export
// to GCstar does. Covers are named by path, absolute or relative to the .gcs
// file's folder; they are read only as regular files that decode as pictures.
// A loan moves in as a loan. The file is checked whole when it is opened.
#pragma once

#include "importers/fieldmaps.h"
#include "importers/foreignentry.h"

#include "importers/safexml.h"

#include <QDate>
#include <memory>
#include <optional>

namespace panelry {

class GcstarReader : public ForeignReader {
public:
    // `maxBytes` caps the file, which is read whole.
    Status open(const QString& path, qint64 maxBytes = 256LL << 20);

    Status next(ForeignEntry& entry) override;
    qint64 done() const override { return m_source ? m_source->xml.characterOffset() : 0; }
    qint64 total() const override { return std::max<qint64>(1, m_bytes.size()); }
    QStringList warnings() const override { return m_warnings; }
    int itemCount() const { return m_itemCount; }

private:
    Status toItems(QXmlStreamReader& xml);
    Status readItem(ForeignEntry& entry);
    void place(ForeignEntry& entry, const QString& name, const QString& value);
    void placeCover(ForeignEntry& entry, const QString& path);
    void placeLoan(ForeignEntry& entry) const;

    QString m_folder; // of the .gcs file
    QByteArray m_bytes;
    std::unique_ptr<XmlSource> m_source;
    QStringList m_warnings;
    int m_itemCount = 0;
    bool m_named = false; // the item being read has a "name"
    QString m_lendDate; // the item's, as written
};

// A GCstar date ("28/08/2010", day first; or "2010-08-28" as some of Tellico's
// exports write it) as the edit form takes it ("08/28/2010"); anything else, a
// date that is no real date included, exactly as it was.
QString gcstarDate(const QString& value);
// The date itself; nothing when it is none.
std::optional<QDate> gcstarDateOf(const QString& value);

} // namespace panelry
