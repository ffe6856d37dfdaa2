// SPDX-License-Identifier: GPL-3.0-or-later
// Moving in from another collection program: what each reader of a foreign file
// hands on. An entry is text per catalogue field, as a user would type it into the
// edit form; every value that has no field of its own goes along labelled, so the
// writer can keep it in the history text and nothing the user had is dropped.
#pragma once

#include "catalog/catalogrecord.h"
#include "catalog/loan.h"
#include "values/status.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <map>

namespace panelry {

struct ForeignEntry {
    std::map<cf::Field, QString> fields; // "12.50", "03/04/2001", plain text
    QList<QPair<QString, QString>> unplaced; // label, value
    QString coverPath; // a picture already on disk to copy beside the catalogue; empty: none
    // A picture held inside the foreign file itself (coverPath then empty), and its
    // name there, which only says in messages which picture was meant.
    QByteArray coverData;
    QString coverName;
    // When set, a cover that cannot be copied is kept in the history text under
    // this label, by the name or link the file gave it.
    QString coverLabel;
    // Who has the comic, when the file says so; borrowers' names longer than the
    // field go whole into the history text.
    Loan loan;
    // The foreign program's own name for a field, for a value that does not fit
    // it ("Purchase Price: about ten"); without one, the field's caption is used.
    std::map<cf::Field, QString> labels;
    // An amendment that only adds to the entry as it was written: its loan and
    // its unplaced values; every other part of it is empty.
    bool addsOnly = false;

    void clear() { *this = {}; }
};

// Reads a foreign file one entry at a time, so a large one never sits whole in memory.
class ForeignReader {
public:
    virtual ~ForeignReader() = default;
    // The next entry into `entry`; err::RecordNotAvailable after the last.
    virtual Status next(ForeignEntry& entry) = 0;
    // How far the reading is, for the progress window; any unit, total() > 0.
    virtual qint64 done() const = 0;
    virtual qint64 total() const = 0;
    // After the last entry: one handed on before that the end of the file
    // completed (a loan, a picture held after the entries); `index` counts from
    // 0 the entries next() handed on. err::RecordNotAvailable when none is left.
    virtual Status amended(qint64& /*index*/, ForeignEntry& /*entry*/)
    {
        return Status::error(err::RecordNotAvailable);
    }
    // What the reader skipped or could not read (a damaged picture, an encrypted
    // part), told to the user when the import is done.
    virtual QStringList warnings() const { return {}; }
};

} // namespace panelry
