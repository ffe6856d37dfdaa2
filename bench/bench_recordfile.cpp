// SPDX-License-Identifier: GPL-3.0-or-later
// The record layer against bare SQLite on the same data and the same statements:
// adding generated entries in one transaction (against loading them and building
// the keys in bulk), reading them back in physical order and in TitleKeyKey order. Each baseline is registered beside its
// benchmark ("RecordAdd/baseline/N" for "RecordAdd/N"); bench/run prints the ratios.
#include "bench/benchsupport.h"
#include "bench/generator/catalogsynth.h"
#include "store/sqliterecordfile.h"
#include "store/sqliteschema.h"
#include "store/sqlitedb.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

using namespace panelry;

namespace {

// Generated entries handed out in chunks, so that no run holds them all (at
// 300,000 entries with their long texts they come to about 2 GB); making them is
// never timed.
class RecordChunks {
public:
    RecordChunks(benchmark::State& state, int count)
        : m_state(state)
        , m_left(count)
        , m_stream(bench::StandardSeed)
    {
    }
    // The next chunk, or null after the last.
    const std::vector<CatalogRecord>* next()
    {
        if (m_left <= 0)
            return nullptr;
        m_state.PauseTiming();
        m_chunk.resize(size_t(std::min(m_left, ChunkSize)), CatalogRecord(catalogSchema()));
        for (CatalogRecord& r : m_chunk)
            m_stream.next(r);
        m_left -= int(m_chunk.size());
        m_state.ResumeTiming();
        return &m_chunk;
    }

private:
    static constexpr int ChunkSize = 5000;
    benchmark::State& m_state;
    int m_left;
    bench::RecordStream m_stream;
    std::vector<CatalogRecord> m_chunk;
};

QString scratchFile(const char* name)
{
    QString dir = qEnvironmentVariable("PANELRY_BENCH_DATA");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return QDir(dir).absoluteFilePath(QString::fromLatin1(name));
}

void freshFile(benchmark::State& state, const QString& path)
{
    CatalogFile f;
    f.setName(path);
    if (!f.create().ok())
        state.SkipWithError("cannot create the scratch catalogue");
}

void bindRecord(sqlite3_stmt* st, const CatalogRecord& r)
{
    const Schema& s = catalogSchema();
    for (int i = 0; i < int(s.fields.size()); ++i) {
        if (s.fields[size_t(i)].type == FieldType::Text)
            sqlite3_bind_text16(st, i + 1, r.text(i).utf16(), int(r.text(i).size() * 2), SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(st, i + 1, r.number(i));
    }
}

// Reads every column of every row, as any caller of the bare API must.
qint64 drain(sqlite3_stmt* st)
{
    qint64 bytes = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                bytes += QString::fromUtf8(text, sqlite3_column_bytes(st, c)).size();
            } else {
                bytes += sqlite3_column_int64(st, c) & 1;
            }
        }
    }
    return bytes;
}

// ---- adding -------------------------------------------------------------------

void BM_Add(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString path = scratchFile("add-ours.pnl");
    for (auto _ : state) {
        state.PauseTiming();
        freshFile(state, path);
        CatalogFile f;
        f.setName(path);
        if (!f.open().ok())
            state.SkipWithError("open failed");
        state.ResumeTiming();
        (void)f.begin();
        RecordChunks chunks(state, count);
        bool added = true;
        while (const auto* chunk = added ? chunks.next() : nullptr) {
            for (const CatalogRecord& r : *chunk) {
                f.buffer().copyFrom(r);
                if (!f.add().ok()) {
                    state.SkipWithError("add failed");
                    added = false;
                    break;
                }
            }
        }
        (void)f.commit();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The index definitions of a freshly created file, to drop and build again.
QStringList indexSqlOf(sqlite3* db)
{
    QStringList sql;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        sql << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return sql;
}

// A fresh scratch catalogue on a bare connection that knows the keys' collation.
sqlite3* freshBareFile(benchmark::State& state, const QString& path)
{
    freshFile(state, path);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite::addNoCaseCollation(db); // the keys' own order, as the record file keeps it
    // Pages read through a memory map, as every connection of the record layer
    // reads them: building an index reads the whole table back.
    sqlite3_exec(db, "PRAGMA mmap_size=1099511627776", nullptr, nullptr, nullptr);
    return db;
}

// Every record bound and inserted with one prepared statement.
void insertAll(benchmark::State& state, sqlite3* db, int count)
{
    const QByteArray insert = recordsql::insert(catalogSchema()).toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr);
    RecordChunks chunks(state, count);
    bool inserted = true;
    while (const auto* chunk = inserted ? chunks.next() : nullptr) {
        for (const CatalogRecord& r : *chunk) {
            bindRecord(st, r);
            if (sqlite3_step(st) != SQLITE_DONE) {
                state.SkipWithError("insert failed");
                inserted = false;
                break;
            }
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
}

// The least that adding many records costs: in one transaction, the rows
// loaded without any index, then every index of the file built in bulk in a
// page cache the index sorts fit in.
void BM_AddBulkBaseline(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString path = scratchFile("add-bulk.pnl");
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = freshBareFile(state, path);
        const QStringList indexes = indexSqlOf(db);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const QString& index : indexes) {
            const QString name = index.section(u' ', 2, 2); // CREATE INDEX "name" ON ...
            sqlite3_exec(db, QStringLiteral("DROP INDEX %1").arg(name).toUtf8().constData(), nullptr, nullptr, nullptr);
        }
        insertAll(state, db, count);
        // The large cache only for the sorts: during the inserts it would only
        // hold dirty pages longer.
        sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
        for (const QString& index : indexes)
            sqlite3_exec(db, index.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same rows added with every index kept up to date row by row, in SQLite's
// default page cache: what the record layer once paid.
void BM_AddBaseline(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString path = scratchFile("add-bare.pnl");
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = freshBareFile(state, path);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        insertAll(state, db, count);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// ---- reading ------------------------------------------------------------------

// The standard catalogue of the run's size, open for reading; false, and the run
// skipped, when there is none.
bool openStandard(benchmark::State& state, CatalogFile& f)
{
    const QString path = bench::standardCatalog(int(state.range(0)));
    f.setName(path);
    if (path.isEmpty() || !f.open(Access::ReadOnly).ok()) {
        state.SkipWithError("no catalogue");
        return false;
    }
    return true;
}

void BM_ReadPhysical(benchmark::State& state)
{
    CatalogFile f;
    if (!openStandard(state, f))
        return;
    for (auto _ : state) {
        qint64 n = 0;
        (void)f.setToStart();
        while (f.next().ok())
            n += f.buffer().text(cf::Title).size();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void readBare(benchmark::State& state, const QString& sql)
{
    const QString path = bench::standardCatalog(int(state.range(0)));
    sqlite3* db = nullptr;
    if (path.isEmpty() || sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite::addNoCaseCollation(db) != SQLITE_OK) { // a key view orders by it
        state.SkipWithError("no catalogue");
        return;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, 0);
        benchmark::DoNotOptimize(drain(st));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReadPhysicalBaseline(benchmark::State& state)
{
    const Schema& s = catalogSchema();
    readBare(state, recordsql::selectFrom(s) + QStringLiteral(" WHERE position > ?1 ORDER BY position"));
}

void BM_ReadTitleKey(benchmark::State& state)
{
    CatalogFile f;
    if (!openStandard(state, f))
        return;
    for (auto _ : state) {
        RecordView view(f, ck::TitleKeyKey);
        (void)view.open();
        qint64 n = 0;
        while (view.next().ok())
            n += f.buffer().text(cf::Title).size();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReadTitleKeyBaseline(benchmark::State& state)
{
    const Schema& s = catalogSchema();
    readBare(state, recordsql::selectFrom(s) + QStringLiteral(" WHERE ") + recordsql::keyPresence(s, ck::TitleKeyKey)
                        + QStringLiteral(" ORDER BY ") + recordsql::orderBy(s, ck::TitleKeyKey));
}

} // namespace

BENCHMARK(BM_Add)->Name("RecordAdd")->Apply(bench::sized)->Iterations(1);
BENCHMARK(BM_AddBulkBaseline)->Name("RecordAdd/baseline")->Apply(bench::sized)->Iterations(1);
// Row by row at 300,000 entries takes minutes: the extra row stops at 100,000.
BENCHMARK(BM_AddBaseline)
    ->Name("RecordAddRowByRow/baseline")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_ReadPhysical)->Name("RecordReadPhysical")->Apply(bench::sized);
BENCHMARK(BM_ReadPhysicalBaseline)->Name("RecordReadPhysical/baseline")->Apply(bench::sized);
BENCHMARK(BM_ReadTitleKey)->Name("RecordReadTitleKey")->Apply(bench::sized);
BENCHMARK(BM_ReadTitleKeyBaseline)->Name("RecordReadTitleKey/baseline")->Apply(bench::sized);

BENCHMARK_MAIN();
