// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/delimitedimport.h"

#include "importers/delimiteddialog.h"
#include "importers/importcommand.h"

#include <QApplication>

namespace panelry {

// Runs the open, the problem check and the dialog in that order, as the dialog needs a reader
// whose format is known. `reader` is assigned only after OK, so otherwise it stays as passed in.
Status openDelimited(App& app, const QString& path, std::unique_ptr<ForeignReader>& reader)
{
    auto delimited = std::make_unique<DelimitedReader>();
    if (Status opened = delimited->open(path); !opened)
        return opened;
    if (!delimited->problem().isEmpty())
        return unreadableFile(delimited->problem());
    if (chooseDelimitedColumns(app.captions, *delimited, QApplication::activeWindow()))
        reader = std::move(delimited);
    return Status::success();
}

} // namespace panelry
