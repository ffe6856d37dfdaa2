// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the statistics window on a generated catalogue: the one pass that
// gathers every figure, the tables and the chart, shown and painted once,
// against the least any program must do for the same figures: a bare SQLite
// scan of the columns they come from, read from the same index through the same
// memory map.
#include "bench/benchsupport.h"
#include "bench/generator/catalogsynth.h"
#include "bench/windowbench.h"
#include "catalog/app.h"
#include "stats/statswindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <set>
#include <sqlite3.h>

using namespace panelry;

namespace {

// The sizes bench/run asks for; run by hand, the usual sizes and 300,000
// entries, the size the window must open within 300 ms at.
std::set<int> sizes()
{
    std::set<int> out;
    for (const QString& size : qEnvironmentVariable("PANELRY_BENCH_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.insert(size.toInt());
    if (out.empty()) {
        out.insert(std::begin(bench::Sizes), std::end(bench::Sizes));
        out.insert(300000);
    }
    return out;
}

struct Bench {
    explicit Bench(int count)
        : app(desktop)
    {
        path = bench::standardCatalog(count);
        app.catalog.setName(path);
        opened = !path.isEmpty() && app.catalog.open().ok();
        // The main window has read every record by the time the user asks for
        // statistics, so the file's pages are mapped already.
        CollectionFigures warm;
        opened = opened && gatherFigures(app.catalog, warm).ok();
    }
    ~Bench() { app.catalog.close(); }

    bench::SilentDesktop desktop;
    App app;
    QString path;
    bool opened = false;
};

void BM_OpenStatistics(benchmark::State& state)
{
    Bench& b = bench::fixtureOf<Bench>(int(state.range(0)));
    if (!b.opened) {
        state.SkipWithError("no catalogue");
        return;
    }
    qint64 entries = 0;
    for (auto _ : state) {
        CollectionFigures figures;
        if (!gatherFigures(b.app.catalog, figures).ok()) {
            state.SkipWithError("the figures could not be read");
            return;
        }
        entries = figures.totals.entries;
        StatisticsWindow window(b.app, std::move(figures), {});
        window.show();
        QCoreApplication::processEvents(); // laid out and painted once
        benchmark::DoNotOptimize(window.bars().size());
    }
    state.counters["entries"] = double(entries);
}

// The figures alone, without the window.
void BM_GatherFigures(benchmark::State& state)
{
    Bench& b = bench::fixtureOf<Bench>(int(state.range(0)));
    if (!b.opened) {
        state.SkipWithError("no catalogue");
        return;
    }
    for (auto _ : state) {
        CollectionFigures figures;
        if (!gatherFigures(b.app.catalog, figures).ok()) {
            state.SkipWithError("the figures could not be read");
            return;
        }
        benchmark::DoNotOptimize(figures.totals.value);
    }
}

// The columns the figures come from, read from the narrow index that holds
// them, every value touched, nothing more.
void BM_ScanBaseline(benchmark::State& state)
{
    Bench& b = bench::fixtureOf<Bench>(int(state.range(0)));
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    const QByteArray mmap = QStringLiteral("PRAGMA mmap_size=%1").arg(QFileInfo(b.path).size()).toUtf8();
    if (sqlite3_open_v2(b.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || sqlite3_exec(db, mmap.constData(), nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db,
               "SELECT position, Title, Category, Artist, Condition, LendDate, Value, BuyPrice, Length "
               "FROM Catalog INDEXED BY FigureLines WHERE position <> ?1 AND Deleted = ?2 ORDER BY Deleted, position",
               -1, &st, nullptr)
            != SQLITE_OK) {
        state.SkipWithError("cannot read the catalogue");
        sqlite3_close(db);
        return;
    }
    const auto scan = [st] {
        sqlite3_bind_int64(st, 1, 1);
        sqlite3_bind_int64(st, 2, 0);
        qint64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 6) + sqlite3_column_int64(st, 7);
            for (int c : { 1, 2, 3, 4, 5, 8 })
                sum += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
        }
        sqlite3_reset(st);
        return sum;
    };
    scan(); // mapped, as the program's own connection is
    for (auto _ : state)
        benchmark::DoNotOptimize(scan());
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void registerAll()
{
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } benchmarks[] = {
        { "OpenStatistics", BM_OpenStatistics },
        { "OpenStatistics/baseline", BM_ScanBaseline },
        { "StatisticsFigures", BM_GatherFigures },
        { "StatisticsFigures/baseline", BM_ScanBaseline },
    };
    for (int n : sizes())
        for (const auto& b : benchmarks)
            benchmark::RegisterBenchmark(b.name, b.run)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::windowBenchmarkMain<Bench>(argc, argv, registerAll);
}
