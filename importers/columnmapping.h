// SPDX-License-Identifier: GPL-3.0-or-later
// Where each column of a delimited file goes: one of Panelry's fields, the history
// text (labelled with the column's header), or nowhere (the user's explicit choice).
// The first guess comes from the header: a caption in force, or a common column
// name from the table in columnmapping.cpp; a column it cannot place starts in the
// history text, so nothing is dropped unless the user says so.
#pragma once

#include "catalog/catalogrecord.h"
#include "importers/delimitedrows.h"
#include "importers/fieldnames.h"
#include "importers/foreignentry.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace panelry {

struct Captions;

struct ColumnTarget {
    enum class Kind { Field, History, LeftOut };
    Kind kind = Kind::History;
    cf::Field field = cf::Title; // for Kind::Field

    static ColumnTarget toField(cf::Field field) { return { Kind::Field, field }; }
    static ColumnTarget history() { return { Kind::History, cf::Title }; }
    static ColumnTarget leftOut() { return { Kind::LeftOut, cf::Title }; }
    friend bool operator==(const ColumnTarget&, const ColumnTarget&) = default;
};

// The fields a column can go to, in the order the dialog offers them: the eighteen
// captioned fields in slot order, then the history, story and cover picture.
const std::vector<cf::Field>& mappableFields();
inline const QString HistoryTextChoice = QStringLiteral("History text");
inline const QString LeftOutChoice = QStringLiteral("(left out)");

ColumnTarget guessTarget(const QString& header, const Captions& captions);

struct ColumnMapping {
    QStringList headers;
    std::vector<ColumnTarget> targets; // one per header

    static ColumnMapping guess(const QStringList& headers, const Captions& captions);
    // The column whose value a field takes: the first one mapped to it; -1 when none.
    int columnOf(cf::Field field) const;
    // Columns mapped to a field that an earlier column already takes.
    bool isSecondFor(int column) const;
    // What a column is called: its header, or "Column 3" when the header is blank
    // or the line has more columns than the header.
    QString nameOf(qsizetype column) const;
};

// One row as the writer takes it: each field's text as a user would type it into
// the edit form (dates and amounts in the forms the form reads), every other value
// labelled, with the value of a second column mapped to one field under its header.
// `folder` is where a relative cover picture path is looked for.
void fillEntry(const ColumnMapping& mapping, const DelimitedRow& row, const QString& folder, ForeignEntry& entry);

// True for an entry of nothing but blanks and zero amounts: no comic. Panelry's
// own export writes its catalogue's placeholder so; it is not imported.
bool holdsNothing(const ForeignEntry& entry);

// Dates from other programs in the form the edit form reads: "2001-03-04",
// "20010304" or a day number as Panelry's own export writes it -> "03/04/2001".
// Anything else is left as it is. Amounts: importers/amountreader.h.
QString typedDate(const QString& text);

} // namespace panelry
