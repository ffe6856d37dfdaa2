// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue written as a GCstar collection of comics (.gcs, GCcomics): one
// <item> per entry, short fields as attributes and the long texts as elements,
// the covers copied into a new folder beside the file and named relative to
// it. GCcomics has no field for a condition, an editor, a value, a storage
// place or Panelry's two custom fields, nor for a loan's due date: those go
// into the item's comment, one "caption: value" line each, after the history.
#pragma once

#include "catalog/app.h"
#include "exporters/exportentries.h"

#include <vector>

namespace panelry {

// One attribute or element of a written item.
struct GcstarFieldOut {
    QString name; // "series"
    cf::Field field = cf::Count;
    bool element = false; // a long text, written as a child element
};

// The GCcomics fields Panelry fills, in the order written.
const std::vector<GcstarFieldOut>& gcstarFieldsOut();
// The catalogue fields GCcomics has no place for, written into the comment.
const std::vector<cf::Field>& gcstarCommentFields();

// Writes the live entries of the catalogue at `catalogPath` to `target` (built
// beside it and renamed into place; callers ask before replacing a file), the
// covers into a new folder "<name> covers" beside it, which is removed again
// when the export fails or is cancelled.
Status exportGcstar(const QString& catalogPath, const QString& target, const Captions& captions,
    ConversionObserver& observer, ExportSummary& summary);

} // namespace panelry
