// SPDX-License-Identifier: GPL-3.0-or-later
// The two conversions against the sqlite3 shell doing the same work on the same
// data in the same run: ToCSV against `sqlite3 -csv` writing the same 31 columns,
// FromCSV against `.import` of the same file into an equivalent table followed by
// the same indexes built in bulk in a page cache sized for them. bench/run prints the ratios ("ToCSV/N" over
// "ToCSV/baseline/N").
#include "bench/benchsupport.h"
#include "bench/generator/catalogsynth.h"
#include "exchange/conversion.h"
#include "values/textorder.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace panelry;

namespace {

QString dataFile(const QString& name)
{
    QString dir = qEnvironmentVariable("PANELRY_BENCH_DATA");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return QDir(dir).absoluteFilePath(name);
}

// Runs a program without a shell, its output to `stdoutPath`; true when it exits with 0.
bool run(const QStringList& args, const QString& stdoutPath = QStringLiteral("/dev/null"))
{
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = ::open(QFile::encodeName(stdoutPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0)
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Quiet : public ConversionObserver { };

// The standard catalogue of `count` entries exported once, kept beside it.
QString standardCsv(int count)
{
    const QString csv = dataFile(QStringLiteral("catalog-%1.CSV").arg(count));
    if (QFile::exists(csv))
        return csv;
    const QString pnl = bench::standardCatalog(count);
    Quiet quiet;
    const QString partial = csv + QStringLiteral(".part");
    if (pnl.isEmpty() || !exportToCsv(pnl, partial, quiet) || !QFile::rename(partial, csv))
        return {};
    return csv;
}

// The catalogue's table without its position column, and its indexes: what the
// shell imports into and then indexes, as the import builds its keys at the end.
struct EquivalentSchema {
    QByteArray table;
    QByteArray indexes;
};

EquivalentSchema equivalentSchema()
{
    EquivalentSchema out;
    const QString path = dataFile(QStringLiteral("csv-schema.pnl"));
    CatalogFile file;
    file.setName(path);
    if (!file.create())
        return out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
            "SELECT type, sql FROM sqlite_master WHERE sql IS NOT NULL AND name <> 'sqlite_sequence'", -1, &st,
            nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QByteArray type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            QByteArray sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            if (type == "table") {
                const qsizetype from = sql.indexOf("position"), to = sql.indexOf(',', from);
                out.table = sql.remove(from, to + 1 - from).replace("IF NOT EXISTS ", "") + ";";
            } else if (type == "index") {
                // The list index orders by position, which the imported table
                // leaves to its rowid. The shell knows no collation of ours: it
                // builds the same indexes with SQLite's NOCASE, which costs a
                // little less than ours, so the floor errs low.
                out.indexes += sql.replace(", position", "").replace(NoCaseCollation, "NOCASE") + ";\n";
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

void BM_ToCsv(benchmark::State& state)
{
    const QString pnl = bench::standardCatalog(int(state.range(0)));
    const QString csv = dataFile(QStringLiteral("tocsv-ours.CSV"));
    if (pnl.isEmpty()) {
        state.SkipWithError("no catalogue");
        return;
    }
    Quiet quiet;
    for (auto _ : state) {
        if (!exportToCsv(pnl, csv, quiet)) {
            state.SkipWithError("export failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = double(QFile(csv).size());
}

void BM_ToCsvBaseline(benchmark::State& state)
{
    const QString pnl = bench::standardCatalog(int(state.range(0)));
    const QString csv = dataFile(QStringLiteral("tocsv-shell.CSV"));
    QStringList columns;
    for (const FieldDef& f : catalogSchema().fields)
        columns << (f.type == FieldType::Decimal ? QStringLiteral("printf('%.2f', \"%1\" / 100.0)").arg(f.name)
                                                 : QStringLiteral("\"%1\"").arg(f.name));
    const QString select = QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY position")
                               .arg(columns.join(QStringLiteral(", ")), catalogSchema().table);
    for (auto _ : state) {
        if (!run(
                { QStringLiteral("sqlite3"), QStringLiteral("-readonly"), QStringLiteral("-csv"), pnl, select }, csv)) {
            state.SkipWithError("sqlite3 -csv failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = double(QFile(csv).size());
}

void BM_FromCsv(benchmark::State& state)
{
    const QString csv = standardCsv(int(state.range(0)));
    const QString pnl = dataFile(QStringLiteral("fromcsv-ours.PNL"));
    if (csv.isEmpty()) {
        state.SkipWithError("no comma-delimited file");
        return;
    }
    Quiet quiet;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pnl);
        state.ResumeTiming();
        if (!importFromCsv(csv, pnl, quiet)) {
            state.SkipWithError("import failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FromCsvBaseline(benchmark::State& state)
{
    const QString csv = standardCsv(int(state.range(0)));
    const QString db = dataFile(QStringLiteral("fromcsv-shell.db"));
    const EquivalentSchema schema = equivalentSchema();
    if (csv.isEmpty() || schema.table.isEmpty()) {
        state.SkipWithError("no comma-delimited file or schema");
        return;
    }
    const QString table = catalogSchema().table;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(db);
        const bool made = run({ QStringLiteral("sqlite3"), db, QString::fromUtf8(schema.table) });
        state.ResumeTiming();
        // The keys in bulk after the rows, in one transaction, with a page cache
        // the index sorts fit in and the pages read back through a memory map,
        // as the import's own connection reads them.
        if (!made
            || !run({ QStringLiteral("sqlite3"), QStringLiteral("-cmd"), QStringLiteral("PRAGMA cache_size = -65536"),
                QStringLiteral("-cmd"), QStringLiteral("PRAGMA mmap_size = 1099511627776"), QStringLiteral("-cmd"),
                QStringLiteral(".import --csv %1 %2").arg(csv, table), db,
                QStringLiteral("BEGIN; %1 COMMIT;").arg(QString::fromUtf8(schema.indexes)) })) {
            state.SkipWithError("sqlite3 .import failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ToCsv)->Name("ToCSV")->Apply(bench::sized);
BENCHMARK(BM_ToCsvBaseline)->Name("ToCSV/baseline")->Apply(bench::sized);
BENCHMARK(BM_FromCsv)->Name("FromCSV")->Apply(bench::sized)->Iterations(1);
BENCHMARK(BM_FromCsvBaseline)->Name("FromCSV/baseline")->Apply(bench::sized)->Iterations(1);

BENCHMARK_MAIN();
