// SPDX-License-Identifier: GPL-3.0-or-later
// Tellico collection files (.tc): a zip archive holding tellico.xml and the
// pictures in its images/ folder, or the XML alone (also as Tellico's XML
// export); pictures may also be held in the XML as base64, in a "<file>_files"
// folder beside it, in Tellico's own data folder, or be only linked to. Files of
// Bookcase, as Tellico was first called, are read when they hold comics. Only
// comic book collections (type 6) are read; loans move in as loans. The file is
// checked whole when it is opened, so a damaged one is refused before any
// catalogue is made.
#pragma once

#include "catalog/app.h" // Captions
#include "importers/fieldmaps.h"
#include "importers/foreignentry.h"
#include "importers/safexml.h"
#include "importers/zipreader.h"

#include <QHash>
#include <QXmlStreamReader>
#include <memory>

namespace panelry {

// Where Tellico keeps pictures when it is set to keep them in its own folder:
// $XDG_DATA_HOME/tellico/data.
QString tellicoDataFolder();

class TellicoReader : public ForeignReader {
public:
    // User fields are matched by their titles against `captions` (the captions
    // in force) as the delimited import matches column headers.
    explicit TellicoReader(const Captions& captions = {}, const QString& dataFolder = tellicoDataFolder());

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
    struct Lending {
        QString borrower, since, due, note; // the dates as the file gives them
    };
    Status readXml(const QString& path, const ZipLimits& limits);
    Status survey(const ZipLimits& limits);
    Status surveyLoans(QXmlStreamReader& xml);
    Status toCollection(QXmlStreamReader& xml);
    Status readEntry(ForeignEntry& entry);
    void matchTitles();
    void place(ForeignEntry& entry, const QString& name, const QStringList& values);
    void placeLoans(ForeignEntry& entry, const QString& id);
    void placeCover(ForeignEntry& entry, const QString& id, const QString& label);
    bool placeLinkedCover(ForeignEntry& entry, const QString& id, const QString& label);

    Captions m_captions;
    QString m_dataFolder;
    QString m_path;
    bool m_zipped = false;
    bool m_bookcase = false; // the root is <bookcase>
    ZipArchive m_zip;
    QByteArray m_bytes; // tellico.xml
    std::unique_ptr<XmlSource> m_source;
    QHash<QString, Declared> m_declared;
    QStringList m_declaredOrder;
    QHash<QString, cf::Field> m_byTitle; // user field name -> the field its title names
    QHash<QString, QByteArray> m_embedded; // picture id -> bytes held in the XML
    QHash<QString, QList<Lending>> m_loans; // by entry id, in the file's order
    bool m_entryLent = false; // the entry being read has a loan to someone
    QStringList m_warnings;
    int m_entryCount = 0;
};

// A Tellico date ("2003-05-17") as the edit form takes it ("05/17/2003");
// anything else, a date that is no real date included, exactly as it was.
QString tellicoDate(const QString& value);

} // namespace panelry
