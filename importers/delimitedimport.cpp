// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/delimitedimport.h"

#include "importers/delimitedreader.h"

namespace panelry {

Status openDelimited(App&, ImportWindows& windows, const QString& path, std::unique_ptr<ForeignReader>& reader)
{
    auto delimited = std::make_unique<DelimitedReader>();
    if (Status opened = delimited->open(path); !opened)
        return opened;
    // A file can open without error and still be unusable; its problem becomes the error before
    // any dialog is shown.
    if (!delimited->problem().isEmpty())
        return unreadableFile(delimited->problem());
    // On cancel `reader` is not touched, so it should be empty when passed in.
    if (windows.chooseColumns(*delimited))
        reader = std::move(delimited);
    return Status::success();
}

} // namespace panelry
