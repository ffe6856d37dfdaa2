// SPDX-License-Identifier: GPL-3.0-or-later
// Editing on a generated catalogue, driven through the main window offscreen:
// find (every record read and searched, the results listed under their tab) for
// a phrase held by about half the entries, by about 1 in 1,000 and by none, each
// against its floor, a search of each text column the user sees in its bytes in
// place with the line of each record found decoded (read as the catalogue reads
// its pages; the same through a memory map, and the sqlite3 shell joining every
// text column, are kept as extra rows), and
// one Save, Undo, Delete, New and Duplicate (file, lists and selection) against
// the bare SQLite writes they cannot do without.
#include "bench/benchsupport.h"
#include "bench/generator/catalogsynth.h"
#include "bench/windowbench.h"
#include "mainwin/entryediting.h"
#include "mainwin/findcommand.h"
#include "mainwin/mainwindow.h"
#include "store/sqliteschema.h"
#include "store/sqlitedb.h"
#include "widgets/uniformlist.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <chrono>
#include <string.h> // memmem
#include <map>
#include <memory>
#include <sqlite3.h>

using namespace panelry;

namespace {

// What the finds look for: a phrase about half the entries hold, one about 1
// in 1,000 holds, and one none holds, so that the rows show the reading of the
// matches as well as the search.
struct Phrase {
    const char* name;
    const char* text;
};
const Phrase Phrases[] = {
    { "FindHalf", "siege while" },
    { "FindRare", "old friends turn against" },
    { "FindNone", "Zyzzyva" },
};

// A copy of the standard catalogue of `count` entries: saves add versions, and
// the shared file must stay as generated for the other programs.
struct EditCopy {
    explicit EditCopy(int count)
    {
        const QString source = bench::standardCatalog(count);
        path = QDir(folder.path()).filePath(QStringLiteral("edit.pnl"));
        if (source.isEmpty() || !QFile::copy(source, path))
            path.clear();
    }
    QTemporaryDir folder;
    QString path;
};

// A find floor's own connection to the same copy, kept for the whole run as the
// window keeps its own: a connection opened per run would start with an empty
// page cache (and, mapped, would pay for mapping the file's pages afresh),
// which the window's long-open one has long left behind.
struct FloorConnection {
    explicit FloorConnection(bool mapped)
        : mapped(mapped)
    {
    }
    FloorConnection(const FloorConnection&) = delete;
    FloorConnection& operator=(const FloorConnection&) = delete;
    ~FloorConnection() { sqlite3_close(db); }
    const bool mapped;
    sqlite3* db = nullptr;
};

// A started main window over its own copy of the catalogue.
struct Bench {
    explicit Bench(int count)
        : copy(count)
        , app(desktop)
    {
        app.settingsPath = QDir(copy.folder.path()).filePath(QStringLiteral("Panelry.ini"));
        window = bench::startedWindow(app, copy.path);
        if (!window)
            return;
        window->find().getFindString = [this] {
            window->state().findString = sought;
            window->state().ignoreCase = false;
        };
    }
    bool ready() const { return bench::hasEntries(window.get()); }

    EditCopy copy;
    FloorConnection floor { false };
    FloorConnection mappedFloor { true };
    QString sought; // by the find being run
    bench::SilentDesktop desktop;
    App app;
    std::unique_ptr<MainWindow> window;
};

Bench& benchOf(int count)
{
    return bench::fixtureOf<Bench>(count);
}

qint64 findFloor(Bench& b, FloorConnection& connection);

// Each find is paired with a run of each floor, taking turns at going first, so
// that all meet the same state of a page cache too small for the whole file:
// the ratio counters are their quotients over the run ("ratio" against the
// floor that reads pages as the catalogue must, "mapped_ratio" against the one
// that maps them).
void BM_Find(benchmark::State& state, const Phrase* phrase)
{
    Bench& b = benchOf(int(state.range(0)));
    if (!b.ready()) {
        state.SkipWithError("no catalogue");
        return;
    }
    b.sought = QString::fromUtf8(phrase->text);
    using Clock = std::chrono::steady_clock;
    Clock::duration found {}, floor {}, mappedFloor {};
    bool floorsFirst = false;
    const auto timedFloors = [&] {
        Clock::time_point start = Clock::now();
        (void)findFloor(b, floorsFirst ? b.floor : b.mappedFloor);
        (floorsFirst ? floor : mappedFloor) += Clock::now() - start;
        start = Clock::now();
        (void)findFloor(b, floorsFirst ? b.mappedFloor : b.floor);
        (floorsFirst ? mappedFloor : floor) += Clock::now() - start;
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (floorsFirst)
            timedFloors();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        b.window->find().findCommand();
        QCoreApplication::processEvents();
        found += Clock::now() - start;
        state.PauseTiming();
        if (!floorsFirst)
            timedFloors();
        floorsFirst = !floorsFirst;
        state.ResumeTiming();
    }
    state.counters["matches"] = b.window->state().pendingFind != 0 ? double(b.window->lists().active().size()) : 0.0;
    if (floor.count() > 0)
        state.counters["ratio"] = double(found.count()) / double(floor.count());
    if (mappedFloor.count() > 0)
        state.counters["mapped_ratio"] = double(found.count()) / double(mappedFloor.count());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor of a find: in one connection to the same file, read the text
// columns Find searches of every record and search each one's bytes in place
// for the same text; for each record found, decode the line its list shows
// (its title line, its publisher line when that is blank) into one buffer,
// beside its position. The placeholder and superseded versions are left out.
// No joining, nothing else decoded, nothing ordered; glibc's memmem, the
// quickest search of bytes at hand. Unmapped, the connection reads its pages
// with read() as the catalogue's own does (a mapped page another program has
// cut off the file kills the process); mapped, it shows what that guard costs.
// The number of matches, or -1 when the file cannot be read.
qint64 findFloor(Bench& b, FloorConnection& connection)
{
    if (!connection.db) {
        if (b.copy.path.isEmpty()
            || sqlite3_open_v2(
                b.copy.path.toUtf8().constData(), &connection.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr))
            return -1;
        sqlite3_exec(connection.db, connection.mapped ? "PRAGMA mmap_size=1099511627776" : "PRAGMA mmap_size=0",
            nullptr, nullptr, nullptr);
    }
    enum { Position, Deleted, TitleLine, PublisherLine, FirstSearched };
    static const auto [sql, columnCount] = [] {
        QStringList columns { QStringLiteral("position"), QStringLiteral("\"Deleted\""),
            recordsql::quoted(catalogSchema().fields[size_t(cf::TitleKey)].name),
            recordsql::quoted(catalogSchema().fields[size_t(cf::ArtistKey)].name) };
        for (const RecordFile::ShownField& f : findSearchedFields()) {
            const FieldDef& def = catalogSchema().fields[size_t(f.field)];
            if (def.type == FieldType::Text && f.picture.kind() == Picture::Kind::Text)
                columns << recordsql::quoted(def.name);
        }
        return std::pair { QStringLiteral("SELECT %1 FROM %2 ORDER BY position")
                               .arg(columns.join(QStringLiteral(", ")), recordsql::quoted(catalogSchema().table))
                               .toUtf8(),
            int(columns.size()) };
    }();
    const QByteArray sought = b.sought.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(connection.db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return -1;
    struct Found {
        qint64 position;
        qsizetype lineEnd; // in `lines`
    };
    std::vector<Found> found;
    std::vector<char16_t> lines;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const auto keepLine = [&](qint64 position, int column) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        const QByteArrayView bytes(p, p ? sqlite3_column_bytes(st, column) : 0);
        const size_t used = lines.size();
        lines.resize(used + size_t(utf8.requiredSpace(bytes.size())));
        auto* end
            = reinterpret_cast<char16_t*>(utf8.appendToBuffer(reinterpret_cast<QChar*>(lines.data() + used), bytes));
        lines.resize(size_t(end - lines.data()));
        found.push_back({ position, qsizetype(lines.size()) });
    };
    for (bool first = true; sqlite3_step(st) == SQLITE_ROW; first = false) {
        if (first || sqlite3_column_int64(st, Deleted) != 0)
            continue;
        for (int c = FirstSearched; c < columnCount; ++c) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            const int n = sqlite3_column_bytes(st, c);
            if (p && memmem(p, size_t(n), sought.constData(), size_t(sought.size()))) {
                keepLine(sqlite3_column_int64(st, Position),
                    sqlite3_column_bytes(st, TitleLine) > 0 ? TitleLine : PublisherLine);
                break;
            }
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(lines.data());
    return qint64(found.size());
}

void BM_FindFloor(benchmark::State& state, const Phrase* phrase, bool mapped)
{
    Bench& b = benchOf(int(state.range(0)));
    b.sought = QString::fromUtf8(phrase->text);
    FloorConnection& connection = mapped ? b.mappedFloor : b.floor;
    qint64 matches = 0;
    for (auto _ : state) {
        matches = findFloor(b, connection);
        if (matches < 0) {
            state.SkipWithError("no catalogue");
            return;
        }
    }
    state.counters["matches"] = double(matches);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The sqlite3 shell over the same file: every text column joined, searched with
// instr for the same text, which is bound as a parameter. An extra row: the
// process, the joining and the columns nobody sees make it no floor.
void BM_FindShell(benchmark::State& state, const Phrase* phrase)
{
    const QString path = bench::standardCatalog(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("no catalogue");
        return;
    }
    QStringList columns;
    for (const FieldDef& f : catalogSchema().fields)
        if (f.type == FieldType::Text)
            columns << recordsql::quoted(f.name);
    const QByteArray script = (QStringLiteral(".parameter set @sought \"'%1'\"\n").arg(QString::fromUtf8(phrase->text))
        + QStringLiteral("SELECT count(*) FROM %1 WHERE \"Deleted\" = 0 AND instr(%2, @sought) > 0;\n")
              .arg(recordsql::quoted(catalogSchema().table), columns.join(QStringLiteral(" || ' ' || "))))
                                  .toUtf8();
    qint64 matches = 0;
    for (auto _ : state) {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), { QStringLiteral("-readonly"), path });
        shell.write(script);
        shell.closeWriteChannel();
        if (!shell.waitForFinished(120000) || shell.exitCode() != 0) {
            state.SkipWithError("the sqlite3 shell failed");
            return;
        }
        matches = shell.readAllStandardOutput().trimmed().toLongLong();
    }
    state.counters["matches"] = double(matches);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Shows the row of the list's middle, touched as a field taking the focus would.
void showTouchedEntry(MainWindow& window)
{
    window.entryList()->setCurrentIndex(window.lists().model().index(window.lists().model().rowCount() / 2, 0));
    QCoreApplication::processEvents();
    window.shownEntry().recordChanged = true;
}

// The window of the run's size on "ALL", as after a find the tab would be
// dropped; null, and the run skipped, when there is none.
Bench* benchOnAllTab(benchmark::State& state)
{
    Bench& b = benchOf(int(state.range(0)));
    if (!b.ready()) {
        state.SkipWithError("no catalogue");
        return nullptr;
    }
    b.window->sheet()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    return &b;
}

void BM_Save(benchmark::State& state)
{
    Bench* found = benchOnAllTab(state);
    if (!found)
        return;
    Bench& b = *found;
    for (auto _ : state) {
        state.PauseTiming();
        showTouchedEntry(*b.window);
        state.ResumeTiming();
        b.window->editing().saveEntry();
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = b.window->lists().all().size();
}

void BM_Undo(benchmark::State& state)
{
    Bench* found = benchOnAllTab(state);
    if (!found)
        return;
    Bench& b = *found;
    for (auto _ : state) {
        state.PauseTiming();
        showTouchedEntry(*b.window);
        b.window->editing().saveEntry();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        b.window->editing().undo();
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = b.window->lists().all().size();
}

// Shows the row of the list's middle, untouched: what Delete, New and
// Duplicate start from.
void showMiddleEntry(MainWindow& window)
{
    window.entryList()->setCurrentIndex(window.lists().model().index(window.lists().model().rowCount() / 2, 0));
    QCoreApplication::processEvents();
    window.shownEntry().recordChanged = false;
}

// One command on the shown entry, timed, then undone untimed so every round
// starts from the same list.
void commandThenUndo(benchmark::State& state, void (EntryEditing::*command)())
{
    Bench* found = benchOnAllTab(state);
    if (!found)
        return;
    Bench& b = *found;
    for (auto _ : state) {
        state.PauseTiming();
        showMiddleEntry(*b.window);
        state.ResumeTiming();
        (b.window->editing().*command)();
        QCoreApplication::processEvents();
        state.PauseTiming();
        b.window->editing().undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["entries"] = b.window->lists().all().size();
}

void BM_Delete(benchmark::State& state)
{
    commandThenUndo(state, &EntryEditing::deleteEntry);
}

void BM_New(benchmark::State& state)
{
    commandThenUndo(state, &EntryEditing::newEntry);
}

void BM_Duplicate(benchmark::State& state)
{
    commandThenUndo(state, &EntryEditing::duplicateEntry);
}

// The copy opened for the baselines' bare writes; none (and the benchmark
// skipped) when it cannot be.
sqlite3* openForWriting(const EditCopy& copy, benchmark::State& state)
{
    sqlite3* db = nullptr;
    if (copy.path.isEmpty() || sqlite3_open_v2(copy.path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr)) {
        state.SkipWithError("no catalogue");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite::addNoCaseCollation(db); // the keys' own order, as the record file keeps it
    return db;
}

// The writes a save cannot do without, on a copy of the same file: in one
// transaction, flag one record and add a copy of it.
void BM_SaveBaseline(benchmark::State& state)
{
    EditCopy copy(int(state.range(0)));
    sqlite3* db = openForWriting(copy, state);
    if (!db)
        return;
    const QString table = recordsql::quoted(catalogSchema().table);
    QStringList columns;
    for (const FieldDef& f : catalogSchema().fields)
        columns << recordsql::quoted(f.name);
    const QByteArray flag = QStringLiteral("UPDATE %1 SET \"Deleted\" = 1 WHERE position = ?1").arg(table).toUtf8();
    const QByteArray add = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE position = ?1")
                               .arg(table, columns.join(QStringLiteral(", ")))
                               .toUtf8();
    sqlite3_stmt* flagSt = nullptr;
    sqlite3_stmt* addSt = nullptr;
    sqlite3_prepare_v2(db, flag.constData(), -1, &flagSt, nullptr);
    sqlite3_prepare_v2(db, add.constData(), -1, &addSt, nullptr);
    qint64 position = state.range(0) / 2;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (sqlite3_stmt* st : { flagSt, addSt }) {
            sqlite3_bind_int64(st, 1, position);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        position = sqlite3_last_insert_rowid(db);
    }
    sqlite3_finalize(flagSt);
    sqlite3_finalize(addSt);
    sqlite3_close(db);
}

// One bare write in its own transaction per round, with an untimed write that
// undoes it.
void bareWrite(benchmark::State& state, const QString& timedSql, const QString& undoSql)
{
    EditCopy copy(int(state.range(0)));
    sqlite3* db = openForWriting(copy, state);
    if (!db)
        return;
    const QString table = recordsql::quoted(catalogSchema().table);
    QStringList columns;
    for (const FieldDef& f : catalogSchema().fields)
        columns << recordsql::quoted(f.name);
    const auto prepare = [&](const QString& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.arg(table, columns.join(QStringLiteral(", "))).toUtf8().constData(), -1, &st,
            nullptr);
        return st;
    };
    sqlite3_stmt* timed = prepare(timedSql);
    sqlite3_stmt* undo = prepare(undoSql);
    const qint64 position = state.range(0) / 2;
    for (auto _ : state) {
        sqlite3_bind_int64(timed, 1, position);
        sqlite3_step(timed);
        sqlite3_reset(timed);
        state.PauseTiming();
        sqlite3_bind_int64(undo, 1, position);
        sqlite3_step(undo);
        sqlite3_reset(undo);
        state.ResumeTiming();
    }
    sqlite3_finalize(timed);
    sqlite3_finalize(undo);
    sqlite3_close(db);
}

// What a delete cannot do without: one flag set.
void BM_DeleteBaseline(benchmark::State& state)
{
    bareWrite(state, QStringLiteral("UPDATE %1 SET \"Deleted\" = 1 WHERE position = ?1"),
        QStringLiteral("UPDATE %1 SET \"Deleted\" = 0 WHERE position = ?1"));
}

// What a new entry cannot do without: one blank record added.
void BM_NewBaseline(benchmark::State& state)
{
    bareWrite(state, QStringLiteral("INSERT INTO %1 (\"Deleted\") VALUES (1)"),
        QStringLiteral("DELETE FROM %1 WHERE position = last_insert_rowid()"));
}

// What a duplicate cannot do without: one record added as a copy of another.
void BM_DuplicateBaseline(benchmark::State& state)
{
    bareWrite(state, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE position = ?1"),
        QStringLiteral("DELETE FROM %1 WHERE position = last_insert_rowid()"));
}

// The writes an undo of a save cannot do without: two flags flipped, in one
// transaction so the undo is all or nothing (and one commit, not two).
void BM_UndoBaseline(benchmark::State& state)
{
    EditCopy copy(int(state.range(0)));
    sqlite3* db = openForWriting(copy, state);
    if (!db)
        return;
    const QByteArray sql = QStringLiteral("UPDATE %1 SET \"Deleted\" = ?2 WHERE position = ?1")
                               .arg(recordsql::quoted(catalogSchema().table))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    const qint64 a = state.range(0) / 2, b = a + 1;
    qint64 flip = 0;
    for (auto _ : state) {
        const std::pair<qint64, qint64> writes[] = { { a, 1 - flip }, { b, flip } };
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& [position, deleted] : writes) {
            sqlite3_bind_int64(st, 1, position);
            sqlite3_bind_int64(st, 2, deleted);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        flip = 1 - flip;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void registerAll()
{
    for (int n : bench::Sizes) {
        for (const Phrase& p : Phrases) {
            const std::string name = p.name;
            benchmark::RegisterBenchmark(name.c_str(), BM_Find, &p)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
            for (const bool mapped : { false, true })
                benchmark::RegisterBenchmark((name + (mapped ? "/mapped/baseline" : "/baseline")).c_str(), BM_FindFloor,
                    &p, mapped)
                    ->Arg(n)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
        }
        benchmark::RegisterBenchmark("FindHalf/shell", BM_FindShell, &Phrases[0])
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        const struct {
            const char* name;
            void (*run)(benchmark::State&);
        } benchmarks[] = {
            { "Save", BM_Save },
            { "Save/baseline", BM_SaveBaseline },
            { "Undo", BM_Undo },
            { "Undo/baseline", BM_UndoBaseline },
            { "Delete", BM_Delete },
            { "Delete/baseline", BM_DeleteBaseline },
            { "New", BM_New },
            { "New/baseline", BM_NewBaseline },
            { "Duplicate", BM_Duplicate },
            { "Duplicate/baseline", BM_DuplicateBaseline },
        };
        for (const auto& b : benchmarks)
            benchmark::RegisterBenchmark(b.name, b.run)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::windowBenchmarkMain<Bench>(argc, argv, registerAll);
}
