// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a generated catalogue, driven offscreen: OpenCatalog (open,
// purge, every list and tab, the first entry shown) against a bare SQLite open
// and read of the list's columns from the file's covering list index (with three
// more reads as extra rows: the same on a connection kept open, the same columns
// from the table, every column), and the user's three ways of moving about the
// list (a row, a tab, a letter) against a bare read of one row by its position.
#include "bench/benchsupport.h"
#include "bench/generator/catalogsynth.h"
#include "bench/windowbench.h"
#include "catalog/settings.h"
#include "mainwin/browse.h"
#include "mainwin/catalogcommands.h"
#include "mainwin/dispatch.h"
#include "mainwin/mainwindow.h"
#include "mainwin/mainwindowdef.h"
#include "catalog/catalogrecord.h"
#include "store/sqliteschema.h"
#include "store/sqlitedb.h"
#include "widgets/uniformlist.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <sqlite3.h>

using namespace panelry;

namespace {

// One started main window over the standard catalogue of `count` entries.
struct Bench {
    explicit Bench(int count)
        : app(desktop)
    {
        app.settingsPath = QDir(settings.path()).filePath(QStringLiteral("Panelry.ini"));
        path = bench::standardCatalog(count);
        window = bench::startedWindow(app, path);
    }
    bool ready() const { return bench::hasEntries(window.get()); }

    QTemporaryDir settings;
    bench::SilentDesktop desktop;
    App app;
    QString path;
    std::unique_ptr<MainWindow> window;
};

Bench& benchOf(int count)
{
    return bench::fixtureOf<Bench>(count);
}

void BM_OpenCatalog(benchmark::State& state)
{
    Bench& b = benchOf(int(state.range(0)));
    if (!b.ready()) {
        state.SkipWithError("no catalogue");
        return;
    }
    for (auto _ : state) {
        b.window->files().openCatalog();
        benchmark::DoNotOptimize(b.window->lists().all().size());
    }
    state.counters["entries"] = b.window->lists().all().size();
    state.counters["tabs"] = b.window->sheet()->count();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A bare connection to the catalogue, or null after marking the run skipped.
sqlite3* openBare(benchmark::State& state, const QString& path, int flags)
{
    sqlite3* db = nullptr;
    if (path.isEmpty() || sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK
        || sqlite::addNoCaseCollation(db) != SQLITE_OK) {
        state.SkipWithError("cannot read the catalogue");
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Steps through a statement touching every column's bytes, as any caller of
// the bare API must to use them; returns a sum so nothing is optimised away.
// The first column is the record's position, read as the number it is: asking
// for its text would make SQLite write it out first.
qint64 drainBytes(sqlite3_stmt* st)
{
    qint64 sum = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int64(st, 0);
        for (int c = 1; c < columns; ++c) {
            const auto* text = sqlite3_column_text(st, c);
            const int bytes = sqlite3_column_bytes(st, c);
            sum += bytes ? text[0] + bytes : 0;
        }
    }
    return sum;
}

// The columns the list is built from (the list index's), optionally read from
// the table rows instead of the index.
QByteArray listColumnsSql(bool fromIndex)
{
    const Schema& schema = catalogSchema();
    const ListIndexDef& lines = schema.listIndexes[ListLinesIndex];
    QStringList columns { QLatin1String(recordsql::PositionColumn) };
    for (int f : lines.order)
        columns << recordsql::quoted(schema.fields[size_t(f)].name);
    for (int f : lines.carried)
        columns << recordsql::quoted(schema.fields[size_t(f)].name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u", "), recordsql::quoted(schema.table));
    // The index's own order, collation included: any other and SQLite sorts.
    sql += fromIndex ? QStringLiteral(" INDEXED BY %1 ORDER BY %2")
                           .arg(recordsql::quoted(lines.name), recordsql::listIndexOrder(schema, ListLinesIndex))
                     : QStringLiteral(" NOT INDEXED ORDER BY position");
    return sql.toUtf8();
}

// A bare connection to the catalogue, read-only and without mutexes,
// memory-mapped as the catalogue's own connection is.
struct BareConnection {
    BareConnection(benchmark::State& state, const QString& path)
        : db(openBare(state, path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX))
    {
        if (db)
            sqlite3_exec(db, "PRAGMA mmap_size=1099511627776", nullptr, nullptr, nullptr);
    }
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;
    ~BareConnection() { sqlite3_close(db); }
    sqlite3* db;
};

// In one read transaction, the list's columns of every record (from the covering
// index in the list's order, or from the table's rows) and the one entry shown,
// read whole, through statements prepared once on `db`.
class ListRead {
public:
    ListRead(sqlite3* db, bool fromIndex) : m_db(db)
    {
        const QByteArray sql = listColumnsSql(fromIndex);
        const QByteArray shown
            = (recordsql::selectFrom(catalogSchema()) + QStringLiteral(" WHERE position = 2")).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_list, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(db, shown.constData(), -1, &m_entry, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_list);
            m_list = nullptr;
        }
    }
    ListRead(const ListRead&) = delete;
    ListRead& operator=(const ListRead&) = delete;
    ~ListRead()
    {
        sqlite3_finalize(m_entry);
        sqlite3_finalize(m_list);
    }
    bool ready() const { return m_list != nullptr; }

    qint64 read()
    {
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        const qint64 sum = drainBytes(m_list) + drainBytes(m_entry);
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_reset(m_list);
        sqlite3_reset(m_entry);
        return sum;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_list = nullptr;
    sqlite3_stmt* m_entry = nullptr;
};

// Whether each read opens the file anew, as opening a catalogue must, or reads
// again on a connection kept open and warm.
enum class Connection { Opened, Kept };

// The list's columns read bare: the least an open must do for the same list is
// to open the file (memory-mapped, as the catalogue's own connection is), read
// them in the list's order and the entry shown, and close it again. An untimed
// first read leaves the file's pages in the system's cache for both kinds.
void readListColumns(benchmark::State& state, bool fromIndex, Connection connection)
{
    const QString path = bench::standardCatalog(int(state.range(0)));
    const BareConnection kept(state, path);
    if (!kept.db)
        return;
    ListRead keptRead(kept.db, fromIndex);
    if (!keptRead.ready()) {
        state.SkipWithError("the catalogue has no list index");
        return;
    }
    benchmark::DoNotOptimize(keptRead.read());
    for (auto _ : state) {
        if (connection == Connection::Kept) {
            benchmark::DoNotOptimize(keptRead.read());
            continue;
        }
        const BareConnection opened(state, path);
        if (!opened.db)
            break;
        ListRead read(opened.db, fromIndex);
        benchmark::DoNotOptimize(read.read());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenCatalogBaseline(benchmark::State& state)
{
    readListColumns(state, true, Connection::Opened);
}

// The same read on a connection kept open: what the read alone costs.
void BM_OpenCatalogWarmRead(benchmark::State& state)
{
    readListColumns(state, true, Connection::Kept);
}

// The same columns from the table's rows, which hold the long texts too.
void BM_OpenCatalogNarrowRead(benchmark::State& state)
{
    readListColumns(state, false, Connection::Opened);
}

// Every column of every row, read the way any caller of the bare API must: what
// an open reading whole records costs at the least.
void BM_OpenCatalogAllColumns(benchmark::State& state)
{
    const QString path = bench::standardCatalog(int(state.range(0)));
    const QByteArray sql = (recordsql::selectFrom(catalogSchema()) + QStringLiteral(" ORDER BY position")).toUtf8();
    for (auto _ : state) {
        sqlite3* db = openBare(state, path, SQLITE_OPEN_READWRITE);
        if (!db)
            return;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError("cannot read the catalogue");
            sqlite3_close(db);
            return;
        }
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        qint64 chars = 0;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    chars += QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c))
                                 .size();
                else
                    chars += sqlite3_column_int64(st, c) & 1;
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Rows spread over the list, so no selection is a repeat of the last.
int spreadRow(qint64 iteration, int rows)
{
    return int((iteration * 7919) % rows);
}

void BM_SelectRow(benchmark::State& state)
{
    Bench& b = benchOf(int(state.range(0)));
    if (!b.ready()) {
        state.SkipWithError("no catalogue");
        return;
    }
    UniformListView* list = b.window->entryList();
    const int rows = b.window->lists().model().rowCount();
    qint64 i = 0;
    for (auto _ : state) {
        // What a click does: the list's current row changes, the entry is shown.
        list->setCurrentIndex(list->model()->index(spreadRow(++i, rows), 0));
        QCoreApplication::processEvents();
    }
}

void BM_SelectTab(benchmark::State& state)
{
    Bench& b = benchOf(int(state.range(0)));
    if (!b.ready()) {
        state.SkipWithError("no catalogue");
        return;
    }
    QTabWidget* sheet = b.window->sheet();
    const int tabs = sheet->count();
    qint64 i = 0;
    for (auto _ : state) {
        ++i;
        sheet->setCurrentIndex(i % 2 ? int(1 + (i / 2) % (tabs - 1)) : 0); // a category, then "ALL"
        QCoreApplication::processEvents();
    }
}

void BM_SelectLetter(benchmark::State& state)
{
    Bench& b = benchOf(int(state.range(0)));
    if (!b.ready()) {
        state.SkipWithError("no catalogue");
        return;
    }
    qint64 i = 0;
    for (auto _ : state) {
        // Z walks the whole list before it settles on the last rows.
        const int letter = int(++i % 2 ? 26 : 1 + (i / 2) % 25);
        if (auto* button = qobject_cast<QAbstractButton*>(b.window->control(letterName(letter))))
            button->click();
        QCoreApplication::processEvents();
    }
}

// Reading one record by its position: the least that showing an entry costs.
void BM_SelectBaseline(benchmark::State& state)
{
    const QString path = bench::standardCatalog(int(state.range(0)));
    const QByteArray sql = (recordsql::selectFrom(catalogSchema()) + QStringLiteral(" WHERE position = ?1")).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot read the catalogue");
        sqlite3_close(db);
        return;
    }
    qint64 i = 0;
    const int rows = int(state.range(0));
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, 1 + spreadRow(++i, rows));
        qint64 chars = 0;
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    chars += QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c))
                                 .size();
        sqlite3_reset(st);
        benchmark::DoNotOptimize(chars);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void registerAll()
{
    for (int n : bench::Sizes) {
        benchmark::RegisterBenchmark("OpenCatalog", BM_OpenCatalog)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("OpenCatalog/baseline", BM_OpenCatalogBaseline)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("OpenCatalogWarmRead/baseline", BM_OpenCatalogWarmRead)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("OpenCatalogNarrowRead/baseline", BM_OpenCatalogNarrowRead)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("OpenCatalogAllColumns/baseline", BM_OpenCatalogAllColumns)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        const struct {
            const char* name;
            void (*run)(benchmark::State&);
        } moves[]
            = { { "SelectRow", BM_SelectRow }, { "SelectTab", BM_SelectTab }, { "SelectLetter", BM_SelectLetter } };
        for (const auto& move : moves) {
            benchmark::RegisterBenchmark(move.name, move.run)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark((std::string(move.name) + "/baseline").c_str(), BM_SelectBaseline)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::windowBenchmarkMain<Bench>(argc, argv, registerAll);
}
