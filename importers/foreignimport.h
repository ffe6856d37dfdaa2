// SPDX-License-Identifier: GPL-3.0-or-later
// A new catalogue from the entries of another program's file, without any
// window: the File menu's import command runs this with a reader for the file.
#pragma once

#include "catalog/app.h"
#include "exchange/conversion.h"
#include "importers/entrywriter.h"
#include "importers/foreignentry.h"

namespace panelry {

// How an import went, for the message at its end.
struct ImportSummary {
    quint32 entries = 0;
    int covers = 0;
    QString coverFolder; // empty when no cover was copied
    ImportWarnings warnings; // the reader's and the writer's
};

// Writes every entry of `reader` into a new catalogue at `catalogPath`, its
// covers into a new folder beside it, with what conversions promise: built
// beside the target and renamed into place when complete (callers ask before
// replacing a file), one transaction, keys built at the end; on a failure or a
// cancel the target is left as it was and the covers copied are removed again.
// Labels of values moved into the history text come from `captions`.
Status importForeign(ForeignReader& reader, const QString& catalogPath, const Captions& captions,
    const QDateTime& moment, ConversionObserver& observer, ImportSummary& summary);

} // namespace panelry
