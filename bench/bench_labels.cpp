// SPDX-License-Identifier: GPL-3.0-or-later
// Labels and the custom report's range lists against same-run baselines:
//   Labels/N              N address labels (5160, 30 to a sheet) laid out into page
//                         image files, against Labels/baseline/N writing the same
//                         bytes plainly; counter cpu_ms_per_sheet.
//   RangeList/N           the options dialog's rebuild of its range lists (the
//                         title of every record, the distinct ones sorted), against
//                         RangeList/baseline/N, a plain SQLite query of the non-blank
//                         titles; RangeListFullRows/baseline/N scans every full row,
//                         what reading whole records would cost at the least.
#include "bench/generator/catalogsynth.h"
#include "print/customreport.h"
#include "print/labels.h"
#include "report/report.h"
#include "store/sqliteschema.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <map>
#include <sqlite3.h>

using namespace panelry;

namespace {

// Processor time used so far by the whole process, all its threads together. Only the difference
// of two calls means anything. Time spent waiting, for instance on the disk, is not in it, unlike
// the wall-clock time the benchmarks report through UseRealTime.
double cpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Generates the entries for a count on the first call and keeps them until the process ends, so
// the benchmark and its baseline share one set. A std::map never moves its nodes, so a reference
// handed out stays good when another count is added. Callers fetch it before their timed loop.
const std::vector<CatalogRecord>& records(int count)
{
    static std::map<int, std::vector<CatalogRecord>> made;
    auto it = made.find(count);
    if (it == made.end())
        it = made.emplace(count, bench::generateRecords(count, bench::StandardSeed)).first;
    return it->second;
}

// Keeps zero sheets and no files when any step of the layout fails; BM_Labels reads zero sheets as
// failure.
struct Laid {
    int sheets = 0;
    QStringList files;
};

// Sends each record through the report's band 0 and takes the page count and file names out before
// the report goes out of scope. The first failing step returns the empty result, even if some
// pages were already made.
Laid layOutLabels(const std::vector<CatalogRecord>& entries, const QString& folder)
{
    ReportOptions options;
    options.folder = folder;
    Report report(labelLayout(labelStock(LabelStockId::Avery5160)), options);
    Laid laid;
    if (!report.open().ok())
        return laid;
    for (const CatalogRecord& record : entries) {
        if (!report.printBand(0, recordValues(record)).ok())
            return laid;
    }
    // The last sheet is usually part full: 10000 labels at 30 a sheet fill 333 sheets and leave 10
    // for a 334th. It is ended here, before the count and file names are read.
    if (!report.endPage().ok())
        return laid;
    laid.sheets = report.pageCount();
    laid.files = report.pageFiles();
    return laid;
}

void BM_Labels(benchmark::State& state)
{
    const auto& entries = records(int(state.range(0)));
    QTemporaryDir dir;
    double cpu = 0;
    int sheets = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        const Laid laid = layOutLabels(entries, dir.filePath(QStringLiteral("sheets")));
        cpu += cpuSeconds() - start;
        sheets += laid.sheets;
        if (laid.sheets == 0)
            state.SkipWithError("the labels could not be laid out");
    }
    state.counters["sheets"] = sheets / double(state.iterations());
    // Divides by the sheets of all iterations together: two runs of 334 sheets taking 1.336 s of
    // processor time give 1336 / 668 = 2 ms. Zero sheets give 0 instead of a division by zero.
    state.counters["cpu_ms_per_sheet"] = sheets ? cpu * 1000.0 / sheets : 0;
}

// Lays the labels out once, untimed, and holds the page files in memory, so the loop measures
// nothing but writing the same bytes again.
void BM_LabelsBaseline(benchmark::State& state)
{
    const auto& entries = records(int(state.range(0)));
    QTemporaryDir dir;
    const Laid made = layOutLabels(entries, dir.filePath(QStringLiteral("made")));
    std::vector<QByteArray> bytes;
    for (const QString& file : made.files) {
        QFile f(file);
        // A file that cannot be read is left out of both the writing and the divisor below.
        if (f.open(QIODevice::ReadOnly))
            bytes.push_back(f.readAll());
    }
    const QDir out(dir.filePath(QStringLiteral("plain")));
    // QFile does not create missing folders, so without this every open in the loop would fail and
    // nothing be written.
    QDir().mkpath(out.path());
    double cpu = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Numbers are padded to five digits from 1, so i = 0 gives sheet00001. Each iteration
            // reuses the names and truncates the files of the one before.
            QFile f(out.filePath(QStringLiteral("sheet%1").arg(i + 1, 5, 10, QLatin1Char('0'))));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(bytes[i]);
        }
        cpu += cpuSeconds() - start;
    }
    state.counters["cpu_ms_per_sheet"] = bytes.empty() ? 0 : cpu * 1000.0 / double(bytes.size() * state.iterations());
}

void BM_RangeList(benchmark::State& state)
{
    // The catalogue is opened once, before the loop, so opening it is not part of the measured
    // time.
    const QString path = bench::standardCatalog(int(state.range(0)));
    CatalogFile file;
    file.setName(path);
    if (path.isEmpty() || !file.open().ok()) {
        state.SkipWithError("no catalogue");
        return;
    }
    // The baseline reads cf::Title, so the two are comparable only while the first sort field is
    // the title.
    const CustomSortField* byTitle = &customSortFields()[0];
    qint64 values = 0;
    for (auto _ : state)
        values += buildCustomQueue(file, byTitle).size();
    state.counters["values"] = double(values) / double(state.iterations());
}

// A read-only connection of its own, or null after marking the run skipped.
sqlite3* openPlain(benchmark::State& state, const QString& path)
{
    sqlite3* db = nullptr;
    // The empty path is tested first because SQLite would accept it and open a temporary database.
    if (path.isEmpty() || sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        state.SkipWithError("no catalogue");
        return nullptr;
    }
    return db;
}

void BM_RangeListBaseline(benchmark::State& state)
{
    sqlite3* db = openPlain(state, bench::standardCatalog(int(state.range(0))));
    if (!db)
        return;
    const QString title = recordsql::quoted(catalogSchema().fields[cf::Title].name);
    // Both %1 places take the title column. A NULL title fails the comparison too, so it is
    // dropped along with the blank ones. Nothing is sorted or made distinct here.
    const QByteArray sql = QStringLiteral("SELECT position, %1 FROM %2 WHERE %1 <> ''")
                               .arg(title, recordsql::quoted(catalogSchema().table))
                               .toUtf8();
    for (auto _ : state) {
        // Prepared anew in each iteration, so compiling the query counts towards the time.
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        qint64 bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The text is asked for before its length, so the byte count is that of the UTF-8 form
            // just fetched.
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
            bytes += sqlite3_column_bytes(stmt, 1);
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
}

void BM_RangeListFullRowsBaseline(benchmark::State& state)
{
    sqlite3* db = openPlain(state, bench::standardCatalog(int(state.range(0))));
    if (!db)
        return;
    const QByteArray sql = (recordsql::selectFrom(catalogSchema()) + QStringLiteral(" ORDER BY position")).toUtf8();
    const int titleColumn = 1 + cf::Title; // the position column comes first
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        qint64 bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Asking for the length makes SQLite produce each value; for a number that includes
            // writing it out as text.
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                bytes += sqlite3_column_bytes(stmt, c);
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, titleColumn));
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
}

} // namespace

// The "/baseline" part of a name comes before the size, so Labels/10000 is set against
// Labels/baseline/10000. Both sides need the same sizes to pair up.
BENCHMARK(BM_Labels)->Name("Labels")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LabelsBaseline)
    ->Name("Labels/baseline")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RangeList)
    ->Name("RangeList")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RangeListBaseline)
    ->Name("RangeList/baseline")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RangeListFullRowsBaseline)
    ->Name("RangeListFullRows/baseline")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed. Setting
    // either variable beforehand keeps the user's own choice.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the layout measures text with Qt's fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
