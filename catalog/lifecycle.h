// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue file's life without the window: which file to open at start,
// making a new file with its placeholder record, opening a file and removing its
// dead records in one transaction, and the texts the File commands show.
// Failed steps are handed to the caller's report (the main window's CheckError),
// and the procedure goes on, as each step here is allowed to fail on its own.
#pragma once

#include "catalog/app.h"
#include "values/status.h"

#include <QString>
#include <functional>
#include <vector>

namespace panelry {

class TextPool;

// Called for each step that failed, with the caption naming the step.
using StepReport = std::function<void(const Status& status, const QString& caption)>;

inline const QString ExampleFileName = QStringLiteral("Example.pnl");
inline const QString NewFileName = QStringLiteral("Newfile.pnl");
inline const QString CatalogFilter = QStringLiteral("Panelry|*.pnl|ALL|*.*");
inline const QString NewFileTitle = QStringLiteral("Create a New Panelry File");
inline const QString OpenFileTitle = QStringLiteral("Open a Different Panelry File");
inline const QString SaveAsTitle = QStringLiteral("Save Panelry File As ...");

// The window caption for an open file: "Panelry - name.pnl". The whole path goes
// to the window's file path, for desktops that show one.
QString catalogCaption(const QString& path);

// What the user is told once the file chosen at start is open.
enum class StartUpNotice {
    None,
    NewFile, // "Newfile.pnl" was made
    ExampleCopy, // a copy of the installed example was made in the user's data folder
};

struct StartUpChoice {
    QString catalogPath;
    StartUpNotice notice = StartUpNotice::None;
};
// Finds the file to open at start: the remembered one; else "Example.pnl" in the
// working folder when it opens; else an existing "Newfile.pnl" there (never
// replaced: it may hold entries); else a copy of the installed example in the
// user's data folder (an existing copy is opened as it is); else a new
// "Newfile.pnl". Leaves the catalogue file closed.
StartUpChoice chooseStartUpCatalog(App& app, const StepReport& report);

// The notice after a copy of the example was opened: where it is and what next.
QString exampleCopyNotice(const QString& path);

// Creates `path` empty (replacing a file of that name), adds the placeholder
// record stamped with the current moment, and closes it again.
void createCatalogFile(App& app, const QString& path, const StepReport& report);

// One live entry, as the in-memory lists need it.
struct LiveEntry {
    qint64 position = 0;
    QString titleKey, artistKey, category; // artistKey: see LiveEntrySink
};

struct PurgeResult {
    // Ascending by title line as stored (or by publisher line, as the sink
    // asks), equal lines by position: the order of the file's list index.
    std::vector<LiveEntry> entries;
    std::vector<QString> categories, artists; // of the live entries, each value once, in no order
    qint64 purged = 0; // records removed from the file
};

// In one transaction, removes every record but the placeholder that is flagged
// deleted or has a blank title, and returns the live ones. Only the few fields
// the lists need are read, from the list index when the file has it. Failures
// go to `report`; when the transaction cannot begin or commit, nothing is
// removed.
// Where the live entries go: to `take` one by one when it is set (`entries`
// then stays empty), with their publisher lines only when asked for, since a
// list in title order never shows them (reading them is a fair part of the work).
struct LiveEntrySink {
    std::function<void(LiveEntry&& entry)> take;
    bool publisherLines = true;
    // Told, before the first entry, how many records the file holds (live ones
    // are no more), so that the taker can make room for them at once.
    std::function<void(qint64 records)> expect;
    // Where the lines' text is kept: a pool kept from the last open reuses the
    // room of the lines dropped since. A pool of its own when null.
    TextPool* lines = nullptr;
    // With publisher lines: the entries come in publisher-line order (read from
    // the publisher list index), not in title-line order.
    bool publisherOrder = false;
};
PurgeResult purgeDeadRecords(CatalogFile& file, const StepReport& report, const LiveEntrySink& sink = {});

struct OpenedCatalog : PurgeResult {
    Status open; // the open itself; the file is not open when this failed
};

// Opens `path` for reading and writing (others may only read), purges it
// (purgeDeadRecords) and remembers it; a file that did not open is not
// remembered, so the next start does not try it again.
OpenedCatalog openAndPurge(App& app, const QString& path, const StepReport& report, const LiveEntrySink& sink = {});

// A message for a catalogue file that could not be opened: names the file, the
// reason and what the user can do (`whatNow`; by default the advice for an empty
// window).
QString cannotOpenMessage(const QString& path, const Status& status, const QString& whatNow = {});

} // namespace panelry
