// SPDX-License-Identifier: GPL-3.0-or-later
// Where each field of another program's comic collection lands in Panelry: one
// table per program, shown the same way in the manual ("Moving in"). A field
// with no place of its own goes into the history text, labelled with the
// program's own name for it; a field the table does not know does the same
// under the name its file declares.
#pragma once

#include "catalog/catalogrecord.h"

#include <QString>
#include <vector>

namespace panelry {

enum class Landing {
    Field, // into `field`
    History, // "Title: value" in the history text
    Cover, // the picture, copied beside the catalogue
    Skipped, // the program's own bookkeeping, which means nothing outside it
    Loan, // who has the comic (`field` GivenTo) or since when (DateGiven): see catalog/loan.h
};

struct FieldMapping {
    QString name; // as the program's file names it: "pur_price"
    QString title; // as the program shows it: "Purchase Price"
    Landing landing = Landing::History;
    cf::Field field = cf::Count;
};

// The comic book collection of Tellico's documented XML format (type 6).
const std::vector<FieldMapping>& tellicoComicFields();
// GCstar's comics collection (GCcomics).
const std::vector<FieldMapping>& gcstarComicFields();

// The row of `name` in `table`; nothing when the table does not know it.
const FieldMapping* findMapping(const std::vector<FieldMapping>& table, const QString& name);

} // namespace panelry
