// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's "Import From Another Program...": asks for a collection file
// of another program (known by what it holds, else by its suffix), makes a new
// catalogue of it beside it (asking before it replaces a file), shows its
// progress with Cancel, and says at the end what was imported and what could not
// be kept as it was, asking whether to open the new catalogue now. The catalogue
// open in the main window is not touched here: the main window opens the new one.
#pragma once

#include "catalog/app.h"
#include "exchange/conversion.h"
#include "importers/foreignentry.h"

#include <functional>
#include <memory>
#include <vector>

namespace panelry {

// What became of an import, for the main window.
struct ImportOutcome {
    QString catalogue; // the new catalogue's path; empty when none was written
    bool openNow = false; // the user chose to open it at once
};

class DelimitedReader;

// The windows an import shows, made by the window that runs it (convertwin/).
class ImportWindows {
public:
    virtual ~ImportWindows() = default;
    virtual ConversionObserver& progress() = 0;
    // The user says where a delimited file's columns go; false when cancelled.
    virtual bool chooseColumns(DelimitedReader& reader) = 0;
};

// The command's work once its windows are made.
ImportOutcome importFromAnotherProgram(App& app, ImportWindows& windows);

// One kind of file the command reads.
struct ForeignFormat {
    QString name; // "Tellico collection"
    QStringList suffixes; // lower case, without the dot: "tc"
    // Opens `path` and makes its reader. A reader may ask the user first (a
    // dialog): success with no reader means the user cancelled.
    std::function<Status(App& app, ImportWindows& windows, const QString& path, std::unique_ptr<ForeignReader>& reader)>
        open;
};

// The formats in the order the file dialog offers them.
const std::vector<ForeignFormat>& foreignFormats();
// The format of the file at `path`: by what it holds (a zip with tellico.xml,
// XML whose root is Tellico's or GCstar's), else by its suffix; null when neither
// tells.
const ForeignFormat* formatOf(const QString& path);

// What a reader returns when the file is not what it reads, or is damaged: 47
// with `why` ("it holds a book collection, not comic books") as the reason the
// message gives.
Status unreadableFile(const QString& why);

// Words of a foreign file quoted in a message (a name, a kind, a path): the file
// chooses them, so they are cut to a length a message box shows at once.
QString quoted(QStringView words);

} // namespace panelry
