// SPDX-License-Identifier: GPL-3.0-or-later
// Delimited text as one of the kinds of file Import From Another Program reads:
// the file is opened, its separator and encoding found, and the user says in the
// mapping dialog where its columns go before anything is written.
#pragma once

#include "catalog/app.h"
#include "importers/foreignentry.h"
#include "importers/importcommand.h"

#include <memory>

namespace panelry {

// A reader for `path` once the user chose OK in the mapping dialog; success
// without a reader when they cancelled; an error when the file cannot be read or
// is no delimited text with a header row.
Status openDelimited(App& app, ImportWindows& windows, const QString& path, std::unique_ptr<ForeignReader>& reader);

} // namespace panelry
