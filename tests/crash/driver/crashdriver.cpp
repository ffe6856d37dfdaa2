// SPDX-License-Identifier: GPL-3.0-or-later
// The process the crash tests kill. It never ends by itself unless something
// failed (exit code 3 and above, with the reason on stderr).
//
//   crashdriver edit <catalogue> <journal> <settings file> <seed> <run> all|no-undo-save
//     starts the main window (on whatever Qt platform is set, offscreen in the
//     tests) over the catalogue and creates, saves, deletes and undoes entries
//     through the window's own editing routines, in a random order, journalling
//     each operation (crashjournal.h).
//   crashdriver import <csv> <catalogue>
//   crashdriver export <catalogue> <csv>
//     converts the comma-delimited file into the catalogue, over and over.
//   crashdriver tellico <collection file> <catalogue>
//     imports another program's collection file, covers included, over and over.
#include "crash/crashjournal.h"

#include "catalog/app.h"
#include "catalog/settings.h"
#include "exchange/conversion.h"
#include "importers/foreignimport.h"
#include "importers/tellicoreader.h"
#include "mainwin/browse.h"
#include "mainwin/dispatch.h"
#include "mainwin/entryediting.h"
#include "mainwin/mainwindow.h"
#include "support/scripteddesktop.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <random>
#include <unordered_map>

namespace panelry::crash {
namespace {

// Writes the reason to stderr and ends the process at once. The callers use 3 for bad arguments or
// a failed start, 4 for a journal that cannot be written, 5 for an error reported by the window or
// a conversion, and 6 for a window state the edit loop did not expect. An exit through here is a
// normal one, so the test sees a driver that was not killed and prints this text.
[[noreturn]] void fail(int code, const QString& why)
{
    std::fprintf(stderr, "crashdriver: %s\n", qPrintable(why));
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers, so the window and the catalogue are not closed
    // in an orderly way, just as under a kill.
    std::_Exit(code);
}

struct Version {
    QString id; // blank for a version that belongs to no entry (a pending new one)
    EntryState state;
};

// A deleted record and one with a blank title both count as absent. The checker's stateOf applies
// the same rule, and the two must stay alike or the journal and the file would be compared by
// different measures.
EntryState stateOf(const CatalogRecord& record)
{
    if (record.number(cf::Deleted) != 0 || record.isBlank(cf::Title))
        return {};
    return { true, record.text(cf::Title), record.number(cf::Value), record.text(cf::Custom2) };
}

// Each operation follows one pattern: work out the expected state, journal the intent, call the
// window's routine, check the undo queue, journal the result. m_known remembers what stood at each
// position, which is how undo() can tell the outcome before it happens.
class EditLoop {
public:
    EditLoop(MainWindow& window, test::ScriptedDesktop& desktop, JournalWriter& journal, quint32 seed, int run,
        bool undoSaves)
        : m_window(window)
        , m_desktop(desktop)
        , m_journal(journal)
        , m_random(seed)
        , m_run(run)
        , m_undoSaves(undoSaves)
    {
    }

    // Of ten picks, two create, four edit, two remove and two undo on average. Messages are looked
    // at after the operation, when its "done" line may already be in the journal.
    [[noreturn]] void run()
    {
        for (;;) {
            switch (pick(10)) {
            case 0:
            case 1:
                create();
                break;
            case 2:
            case 3:
            case 4:
            case 5:
                edit();
                break;
            case 6:
            case 7:
                remove();
                break;
            default:
                undo();
                break;
            }
            if (m_desktop.messages.size() != 0)
                fail(5,
                    QStringLiteral("the window reported \"%1\": %2")
                        .arg(m_desktop.messages.back().caption, m_desktop.messages.back().text));
        }
    }

private:
    // The distribution includes both ends, so pick(10) gives 0 to 9; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    CatalogRecord& buffer() { return m_window.app().catalog.buffer(); }

    // The version counter runs over all entries, so no two states of one run share a title and the
    // checker can tell old from new: the third state made, for r2n1, is titled "Entry r2n1 v3".
    // The note has up to 19 characters, letters and spaces without tabs or line ends, which would
    // break the journal's format.
    EntryState randomState(const QString& id)
    {
        static const QString letters = QStringLiteral("abcdefghij klmnopqrstuvwxyz");
        QString note;
        for (int i = pick(20); i > 0; --i)
            note += letters[pick(int(letters.size()))];
        return { true, QStringLiteral("Entry %1 v%2").arg(id).arg(++m_versions), qint64(pick(10'000'000)),
            note.trimmed() };
    }
    // Leaves Custom1 alone: an edit keeps the entry's id, and create() has to set it itself.
    void fill(const EntryState& state)
    {
        buffer().setText(cf::Title, state.title);
        buffer().setNumber(cf::Value, state.value);
        buffer().setText(cf::Custom2, state.note);
    }
    void journal(bool done, const QString& id, const EntryState& state)
    {
        if (!m_journal.write({ done, id, state }))
            fail(4, QStringLiteral("the journal could not be written"));
    }

    // Shows a random entry of the list, as a click on its row would; nothing when
    // the list has no entry of ours.
    std::optional<Version> showRandomEntry()
    {
        const int rows = int(m_window.lists().active().size());
        if (rows == 0)
            return std::nullopt;
        m_window.browse().selectRow(pick(rows));
        m_window.browse().displaySelection();
        Version shown { buffer().text(cf::Custom1), stateOf(buffer()) };
        // Stored before the id is checked, and needed by a later undo: the version a save replaces
        // may come from an earlier run, and this is the only place where such a version becomes
        // known.
        m_known[m_window.state().currentPointer] = shown;
        if (shown.id.isEmpty())
            return std::nullopt;
        return shown;
    }

    // Expects exactly one more undo row, and a save on top; that row also gives the position of
    // the new version. The "done" line comes last, so it is written only for a save that passed
    // the check.
    void afterSave(const QString& id, const EntryState& state, size_t undoRowsBefore)
    {
        const UndoQueue& rows = m_window.undo();
        if (rows.size() != undoRowsBefore + 1 || rows.back().action != UndoRow::Save)
            fail(6, QStringLiteral("a save of %1 left no undo row").arg(id));
        m_known[rows.back().pointer] = { id, state };
        journal(true, id, state);
    }

    void create()
    {
        // The run number keeps ids apart between processes, since m_created starts at 0 in each:
        // the second new entry of run 3 is r3n2.
        const QString id = QStringLiteral("r%1n%2").arg(m_run).arg(++m_created);
        const EntryState state = randomState(id);
        journal(false, id, state);
        m_window.editing().newEntry();
        const qint64 pending = m_window.shownEntry().pendingAdd;
        if (pending == 0)
            fail(6, QStringLiteral("New made no pending entry"));
        // The blank id marks this position as nobody's. When the save is undone, undo() finds it
        // as the old version, sees that the ids differ and expects the entry to be absent.
        m_known[pending] = { QString(), EntryState {} };
        fill(state);
        buffer().setText(cf::Custom1, id);
        const size_t before = m_window.undo().size();
        m_window.editing().saveEntry();
        afterSave(id, state, before);
    }

    // Falls back to create() when the list is empty or the row shown has no id, so the turn still
    // does some work.
    void edit()
    {
        const std::optional<Version> shown = showRandomEntry();
        if (!shown)
            return create();
        const EntryState state = randomState(shown->id);
        journal(false, shown->id, state);
        fill(state);
        const size_t before = m_window.undo().size();
        m_window.editing().saveEntry();
        afterSave(shown->id, state, before);
    }

    // The deleted version stays in m_known, because undoing the delete has to bring back exactly
    // that state.
    void remove()
    {
        const std::optional<Version> shown = showRandomEntry();
        if (!shown)
            return;
        journal(false, shown->id, EntryState {});
        const size_t before = m_window.undo().size();
        m_window.editing().deleteEntry();
        if (m_window.undo().size() != before + 1 || m_window.undo().back().action != UndoRow::Delete)
            fail(6, QStringLiteral("a delete of %1 left no undo row").arg(shown->id));
        journal(true, shown->id, EntryState {});
    }

    // The reference stays valid when more versions are added, as an unordered_map does not move
    // its elements.
    const Version& known(qint64 position)
    {
        const auto found = m_known.find(position);
        if (found == m_known.end())
            fail(6, QStringLiteral("an undo row names the unknown position %1").arg(position));
        return found->second;
    }

    // The outcome is worked out from the last row before the window's undo runs, because the
    // intent must be on disk first and the undo takes the row away.
    void undo()
    {
        const UndoQueue& rows = m_window.undo();
        if (rows.empty())
            return;
        const UndoRow row = rows.back();
        QString id;
        EntryState after;
        // The save stays on top of the queue, so further undos do nothing either until a delete
        // puts its own row above it.
        if (row.action == UndoRow::Save && !m_undoSaves)
            return;
        if (row.action == UndoRow::Save) {
            // The version the save replaced comes back; for a new entry that is
            // the pending one, which belongs to no entry.
            id = known(row.pointer).id;
            // If s1 went from "Seed 1" to "Entry s1 v4", both positions carry the id s1 and the
            // expected state is "Seed 1" again.
            const Version& old = known(row.oldPointer);
            after = old.id == id ? old.state : EntryState {};
        } else if (row.action == UndoRow::Delete) {
            id = known(row.pointer).id;
            after = known(row.pointer).state;
        }
        // Without an id there is nothing the checker could match, so such an undo runs
        // unjournalled.
        if (!id.isEmpty())
            journal(false, id, after);
        const size_t before = rows.size();
        m_window.editing().undo();
        if (m_window.undo().size() != before - 1)
            fail(6, QStringLiteral("Undo kept its row"));
        if (!id.isEmpty())
            journal(true, id, after);
    }

    MainWindow& m_window;
    test::ScriptedDesktop& m_desktop;
    JournalWriter& m_journal;
    std::mt19937 m_random;
    int m_run;
    bool m_undoSaves;
    int m_created = 0;
    int m_versions = 0;
    std::unordered_map<qint64, Version> m_known; // every version seen, by position
};

// The catalogue's path goes into the settings before the window is built, because start() is given
// no path.
int runEdit(const QStringList& args)
{
    if (args.size() != 6 || (args[5] != u"all" && args[5] != u"no-undo-save"))
        fail(3, QStringLiteral("edit wants <catalogue> <journal> <settings file> <seed> <run> all|no-undo-save"));
    test::ScriptedDesktop desktop;
    App app(desktop);
    app.settingsPath = QDir(args[2]).absolutePath();
    app.durations.splashMs = 0;
    if (Status s = storeCatalogPath(app, QDir(args[0]).absolutePath()); !s)
        fail(3, QStringLiteral("the settings file could not be written: ") + s.describe());
    JournalWriter journal;
    if (!journal.open(args[1]))
        fail(3, QStringLiteral("the journal could not be opened"));

    MainWindow window(app);
    Procedures& procedures = window.dispatch().procedures();
    procedures = Procedures {}; // no splash, notices or other windows
    try {
        window.start(StartOptions { QSize(900, 650) });
    } catch (const ProgramHalted& halted) {
        fail(3, QStringLiteral("the window halted: ") + halted.text);
    }
    if (!window.state().fileOpen)
        fail(3, QStringLiteral("the catalogue did not open"));
    // A message left over from the start would otherwise be blamed on the first operation by
    // run().
    if (!desktop.messages.empty())
        fail(5, QStringLiteral("starting reported \"%1\"").arg(desktop.messages.back().text));
    // Does not return. The test passes the number of the kill as the run, which keeps the ids of
    // new entries unique over the whole test.
    EditLoop(window, desktop, journal, args[3].toUInt(), args[4].toInt(), args[5] == u"all").run();
}

class Quiet : public ConversionObserver { };

// Runs one conversion again and again until the test kills the process.
using Conversion = Status (*)(const QString&, const QString&, ConversionObserver&);
// Never returns, in spite of its type. From the second pass on, the target being replaced is the
// one the previous pass made, so a late kill can also hit a replacement of new by new.
int convertForEver(const QStringList& args, Conversion convert, const char* what)
{
    if (args.size() != 2)
        fail(3, QStringLiteral("%1 wants a source and a target").arg(QLatin1String(what)));
    Quiet quiet;
    for (;;) {
        if (Status s = convert(args[0], args[1], quiet); !s)
            fail(5, QStringLiteral("the %1 failed: ").arg(QLatin1String(what)) + s.describe());
    }
}

// Gives the foreign import the signature of Conversion, with a fresh reader for each pass. Caption
// slots count from 1, so element 0 is left as it is.
Status importTellico(const QString& source, const QString& target, ConversionObserver& observer)
{
    TellicoReader reader;
    if (Status opened = reader.open(source); !opened)
        return opened;
    Captions captions;
    for (int slot = 1; slot <= CaptionSlots; ++slot)
        captions.field[size_t(slot)] = defaultCaption(slot);
    ImportSummary summary;
    return importForeign(reader, target, captions, QDateTime::currentDateTime(), observer, summary);
}

} // namespace
} // namespace panelry::crash

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed. A
    // platform that is already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // Taking the mode off the list makes args[0] the first file name for the routines below.
    const QString mode = args.isEmpty() ? QString() : args.takeFirst();
    if (mode == u"edit")
        return panelry::crash::runEdit(args);
    if (mode == u"import")
        return panelry::crash::convertForEver(args, panelry::importFromCsv, "import");
    if (mode == u"tellico")
        return panelry::crash::convertForEver(args, panelry::crash::importTellico, "tellico");
    if (mode == u"export")
        return panelry::crash::convertForEver(args, panelry::exportToCsv, "export");
    panelry::crash::fail(3, QStringLiteral("usage: crashdriver edit|import|export|tellico ..."));
}
