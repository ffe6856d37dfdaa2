// SPDX-License-Identifier: GPL-3.0-or-later
// Tellico collection files (.tc): a zip archive holding tellico.xml and the
// pictures in its images/ folder, or the XML alone (also as Tellico's XML
// export); pictures may also be held in the XML as base64, in a "<file>_files"
// folder beside it, in Tellico's own data folder, or be only linked to. Files of
// Bookcase, as Tellico was first called, are read when they hold comics. Only
// comic book collections (type 6) are read; loans move in as loans.
// The XML is read once, as it is unpacked, so a collection of any size moves in
// in little memory. What Tellico writes after the entries (the loans, pictures
// held in the XML) completes the few entries that need it at the end; a file
// damaged half way fails the import, and no catalogue is made of it.
#pragma once

#include "catalog/app.h" // Captions
#include "importers/fieldmaps.h"
#include "importers/foreignentry.h"
#include "importers/safexml.h"
#include "importers/zipreader.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <memory>
#include <optional>

namespace panelry {

// Where Tellico keeps pictures when it is set to keep them in its own folder:
// $XDG_DATA_HOME/tellico/data.
QString tellicoDataFolder();

class TellicoReader : public ForeignReader {
public:
    // User fields are matched by their titles against `captions` (the captions
    // in force) as the delimited import matches column headers.
    explicit TellicoReader(const Captions& captions = {}, const QString& dataFolder = tellicoDataFolder());
    ~TellicoReader() override;

    // Reads the file up to its first entry.
    Status open(const QString& path, const ZipLimits& limits = {});

    Status next(ForeignEntry& entry) override;
    Status amended(qint64& index, ForeignEntry& entry) override;
    qint64 done() const override;
    qint64 total() const override { return std::max<qint64>(1, m_total); }
    QStringList warnings() const override { return m_warnings; }

private:
    struct Declared {
        QString title;
        int type = 0; // Tellico's field type: 4 yes/no, 10 picture, 12 date
    };
    struct Lending {
        QString borrower, since, due, note; // the dates as the file gives them
    };
    // An entry handed on blank, to be handed on whole once the file's end is read.
    struct Waiting {
        qint64 index = 0;
        QString id;
        ForeignEntry entry;
        QString coverId, coverLabel; // a picture not found yet
        qsizetype loanedAt = -1; // its "Loaned: yes" among the unplaced values
    };
    Status openXml(const QString& path, const ZipLimits& limits);
    Status toCollection(QXmlStreamReader& xml);
    Status readUntilEntry();
    Status readFields();
    Status readImages();
    Status readLoans();
    Status readTail();
    Status readEntry(ForeignEntry& entry);
    // A parse error that comes of the unpacking is told as the unpacking's.
    Status failure(const Status& status) const;
    void matchTitles();
    void place(ForeignEntry& entry, const QString& name, const QStringList& values);
    void placeLoans(ForeignEntry& entry, const QString& id, bool lent);
    // False when the picture may still come, held in the XML after the entries.
    bool placeCover(ForeignEntry& entry, const QString& id, const QString& label, bool atEnd);
    bool placeLinkedCover(ForeignEntry& entry, const QString& id, const QString& label);
    void complete(Waiting& waiting);
    void rememberHanded(const QString& id, qint64 index);
    std::optional<qint64> handedIndex(const QString& id) const;

    Captions m_captions;
    QString m_dataFolder;
    QString m_path;
    bool m_zipped = false;
    bool m_bookcase = false; // the root is <bookcase>
    ZipArchive m_zip;
    OutsideFile m_plain; // the XML alone
    std::unique_ptr<QIODevice> m_device; // the XML as it is read
    ZipStream* m_unpacked = nullptr; // m_device, when it is a zip's part
    qint64 m_total = 0;
    std::unique_ptr<XmlSource> m_source;
    bool m_atEntry = false; // the reader stands at an entry's start
    bool m_ended = false; // the XML is read to its end
    qint64 m_handed = 0; // entries handed on
    QHash<QString, Declared> m_declared;
    QStringList m_declaredOrder;
    QHash<QString, cf::Field> m_byTitle; // user field name -> the field its title names
    QHash<QString, QByteArray> m_embedded; // picture id -> bytes held in the XML, when an entry waits for it
    qint64 m_embeddedBytes = 0;
    QSet<QString> m_wanted; // picture ids entries wait for
    QHash<QString, QList<Lending>> m_loans; // by entry id, in the file's order
    std::vector<Waiting> m_waiting;
    qint64 m_waitingBytes = 0;
    // Entries handed on whole before the loans were read, by their id.
    QHash<uint, qint64> m_handedNumbers;
    QHash<QString, qint64> m_handedNames;
    size_t m_amended = 0;
    QString m_coverWaits, m_coverWaitsLabel; // of the entry being read: a picture not found yet
    QStringList m_warnings;
};

// The file a "link only" picture names on this computer; empty for a name or
// an address on the web.
QString linkedPath(const QString& id);

// A Tellico date ("2003-05-17") as the edit form takes it ("05/17/2003");
// anything else, a date that is no real date included, exactly as it was.
QString tellicoDate(const QString& value);

} // namespace panelry
