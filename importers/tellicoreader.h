// SPDX-License-Identifier: GPL-3.0-or-later
// Tellico collection files (.tc): a zip archive holding tellico.xml and the
// pictures in its images/ folder, or the XML alone; pictures may also be held
// in the XML as base64 or in a "<file>_files" folder beside it. Only comic book
// collections (type 6) are read; loans recorded in it stay with their entries. The file is checked whole when it is opened,
// so a damaged one is refused before any catalogue is made.
#pragma once

#include "importers/fieldmaps.h"
#include "importers/foreignentry.h"
#include "importers/safexml.h"
#include "importers/zipreader.h"

#include <QHash>
#include <QXmlStreamReader>
#include <memory>

namespace panelry {

class TellicoReader : public ForeignReader {
public:
    Status open(const QString& path, const ZipLimits& limits = {});

    Status next(ForeignEntry& entry) override;
    qint64 done() const override { return m_source ? m_source->xml.characterOffset() : 0; }
    qint64 total() const override { return std::max<qint64>(1, m_bytes.size()); }
    QStringList warnings() const override { return m_warnings; }
    int entryCount() const { return m_entryCount; }

private:
    struct Declared {
        QString title;
        int type = 0; // Tellico's field type: 4 yes/no, 10 picture, 12 date
    };
    Status readXml(const QString& path, const ZipLimits& limits);
    Status survey(const ZipLimits& limits);
    Status surveyLoans(QXmlStreamReader& xml);
    Status toCollection(QXmlStreamReader& xml);
    Status readEntry(ForeignEntry& entry);
    void place(ForeignEntry& entry, const QString& name, const QStringList& values);
    void placeCover(ForeignEntry& entry, const QString& id);

    QString m_path;
    bool m_zipped = false;
    ZipArchive m_zip;
    QByteArray m_bytes; // tellico.xml
    std::unique_ptr<XmlSource> m_source;
    QHash<QString, Declared> m_declared;
    QHash<QString, QByteArray> m_embedded; // picture id -> bytes held in the XML
    struct LoanIn {
        QString borrower, since, due, note; // dates as Tellico writes them: "2006-05-01"
    };
    QHash<QString, QList<LoanIn>> m_loans; // by entry id
    bool m_entryLent = false; // the entry read has a loan: its "loaned" box says nothing more
    QStringList m_warnings;
    int m_entryCount = 0;
};

// A Tellico date ("2003-05-17") as the edit form takes it ("05/17/2003");
// anything else as it was.
QString tellicoDate(const QString& value);

} // namespace panelry
