// SPDX-License-Identifier: GPL-3.0-or-later
// A foreign entry into a catalogue record. Values arrive as text a user would
// type into the edit form and are read with the form's own pictures; whatever
// does not fit its field (an amount that does not parse, a date that is no date,
// text longer than the field) goes whole into the history text, labelled, with
// every value that has no field of its own. Nothing the user had is dropped.
#pragma once

#include "catalog/app.h"
#include "importers/coverfolder.h"
#include "importers/fieldnames.h" // fieldLabel: the label of a value moved into the history
#include "importers/foreignentry.h"

#include <QDateTime>
#include <QStringList>

namespace panelry {

// What an import could not keep as it was given, for the message at its end.
class ImportWarnings {
public:
    void add(const QString& text);
    void add(const QStringList& texts);
    const QStringList& shown() const { return m_shown; }
    int total() const { return m_total; }

private:
    static constexpr int Kept = 200;
    QStringList m_shown; // the first Kept
    int m_total = 0;
};

class EntryWriter {
public:
    // Labels come from `captions` (the captions in force); the entries are
    // stamped with `moment`; covers go into `covers`.
    EntryWriter(const Captions& captions, const QDateTime& moment, CoverFolder& covers, ImportWarnings& warnings);

    // Fills `record`, which is cleared first.
    void write(const ForeignEntry& entry, Record& record);
    // Adds the loan and the unplaced values of `entry` to `record`, written before.
    void add(const ForeignEntry& entry, Record& record);
    // The placeholder every catalogue holds first, which is never listed.
    void writePlaceholder(Record& record) const;

private:
    void stamp(Record& record) const;
    // The history and story texts into `record`, what the history cannot hold
    // continued after the story.
    void placeTexts(Record& record, QString history, QString story);
    void placeLoan(const ForeignEntry& entry, Record& record, QStringList& moved) const;
    // A cover that cannot be kept is named in `moved` when the entry asks for it.
    void placeCover(const ForeignEntry& entry, Record& record, QStringList& moved);

    const Captions& m_captions;
    qint64 m_day = 0, m_time = 0;
    CoverFolder& m_covers;
    ImportWarnings& m_warnings;
};

// The text the edit form would store for `typed` in `field`: a number field's
// hundredths or a date's day-number digits; nothing when it does not parse.
std::optional<qint64> typedNumber(cf::Field field, const QString& typed);

} // namespace panelry
