// SPDX-License-Identifier: GPL-3.0-or-later
// The filter above the list and the wall of covers, in the started main window
// offscreen. Filter: one keystroke of a typed script per iteration, through the
// box's own key events, against a floor that seeks the typed words with memmem
// in every entry's folded text held in one block of memory (the least an
// in-memory filter holds), narrowing from the last result when the text grew
// and it is short; the memory before and after the filter is reported beside it.
// Wall: the first screen of covers once their thumbnails are on disk, against
// a floor that reads those entries' picture paths by position and decodes
// their thumbnails one after the other.
#include "bench/benchsupport.h"
#include "bench/generator/catalogsynth.h"
#include "bench/windowbench.h"
#include "catalog/catalogrecord.h"
#include "mainwin/coverwall.h"
#include "mainwin/filterbox.h"
#include "mainwin/filterindex.h"
#include "mainwin/thumbnails.h"
#include "widgets/uniformlist.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThreadPool>
#include <fstream>
#include <sqlite3.h>
#include <string.h>
#include <unistd.h>

using namespace panelry;

namespace {

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The process's own memory, without the catalogue's pages mapped from the
// file cache (which RSS counts too).
double anonymousMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "RssAnon:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// What the user types, one key at a time; Escape empties the box.
struct Key {
    Qt::Key key;
    QChar text;
};
std::vector<Key> script()
{
    std::vector<Key> keys;
    for (const char* typed : { "star", " ni", "\x1b", "shadow k", "\x1b", "tide", "\x1b", "myst", "\x1b" }) {
        for (const char* c = typed; *c; ++c) {
            if (*c == '\x1b')
                keys.push_back({ Qt::Key_Escape, QChar() });
            else if (*c == ' ')
                keys.push_back({ Qt::Key_Space, QChar(u' ') });
            else
                keys.push_back({ Qt::Key(Qt::Key_A + (*c - 'a')), QChar(QLatin1Char(*c)) });
        }
    }
    return keys;
}

struct FilterBench {
    explicit FilterBench(int count)
        : app(desktop)
    {
        app.settingsPath = QDir(settings.path()).filePath(QStringLiteral("Panelry.ini"));
        window = bench::startedWindow(app, bench::standardCatalog(count));
        if (!bench::hasEntries(window.get()))
            return;
        QApplication::processEvents();
        before = residentMiB();
        beforeOwn = anonymousMiB();
    }
    bool ready() const { return bench::hasEntries(window.get()); }

    QTemporaryDir settings;
    bench::SilentDesktop desktop;
    App app;
    std::unique_ptr<MainWindow> window;
    double before = 0;
    double beforeOwn = 0;
};

void press(QWidget* to, const Key& k)
{
    const QString text = k.text.isNull() ? QString() : QString(k.text);
    QKeyEvent down(QEvent::KeyPress, k.key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &down);
    QKeyEvent up(QEvent::KeyRelease, k.key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &up);
    QApplication::processEvents();
}

void BM_FilterKeystroke(benchmark::State& state)
{
    FilterBench& b = bench::fixtureOf<FilterBench>(int(state.range(0)));
    if (!b.ready()) {
        state.SkipWithError("no catalogue");
        return;
    }
    QLineEdit* box = b.window->filter().edit();
    box->setFocus();
    const std::vector<Key> keys = script();
    // The first letter typed after opening reads the fields of every entry once.
    QElapsedTimer build;
    build.start();
    press(box, keys[0]);
    const double buildMs = double(build.nsecsElapsed()) / 1e6;
    press(box, { Qt::Key_Escape, QChar() });
    size_t i = 0;
    double peak = 0;
    for (auto _ : state) {
        press(box, keys[i++ % keys.size()]);
        benchmark::DoNotOptimize(b.window->lists().active().size());
        state.PauseTiming();
        peak = std::max(peak, anonymousMiB()); // while the list is narrowed
        state.ResumeTiming();
    }
    press(box, { Qt::Key_Escape, QChar() });
    state.counters["tokens"] = double(b.window->filter().index().tokens());
    state.counters["indexMiB"] = double(b.window->filter().index().bytes()) / (1024.0 * 1024.0);
    state.counters["firstKeyMs"] = buildMs;
    state.counters["rssBeforeMiB"] = b.before;
    state.counters["rssAfterMiB"] = residentMiB();
    state.counters["growth"] = residentMiB() / b.before;
    state.counters["ownBeforeMiB"] = b.beforeOwn;
    state.counters["ownAfterMiB"] = anonymousMiB();
    state.counters["ownGrowth"] = anonymousMiB() / b.beforeOwn;
    state.counters["ownPeakMiB"] = peak;
}

// The floor: every entry's folded shown text in one block, each typed word
// sought once through the block, or in each of the last matches when the text
// grew and they are few.
struct FilterFloor {
    explicit FilterFloor(int count)
    {
        CatalogFile file;
        file.setName(bench::standardCatalog(count));
        if (!file.open(Access::ReadOnly).ok())
            return;
        (void)scanFilteredText(file, [this](qint64, QByteArrayView text) {
            starts.push_back(block.size());
            block.insert(block.end(), text.begin(), text.end());
        });
        starts.push_back(block.size());
    }
    std::vector<char> block;
    std::vector<size_t> starts;
};

void BM_FilterKeystrokeFloor(benchmark::State& state)
{
    FilterFloor& f = bench::fixtureOf<FilterFloor>(int(state.range(0)));
    const size_t entries = f.starts.empty() ? 0 : f.starts.size() - 1;
    if (entries == 0) {
        state.SkipWithError("no catalogue");
        return;
    }
    const std::vector<Key> keys = script();
    QString typed;
    std::vector<QByteArray> words;
    std::vector<int> matches;
    size_t i = 0;
    for (auto _ : state) {
        const Key& k = keys[i++ % keys.size()];
        if (k.key == Qt::Key_Escape)
            typed.clear();
        else
            typed += k.text;
        std::vector<QByteArray> next = filterWords(typed);
        const bool narrower = !words.empty() && filterNarrows(words, next);
        words = std::move(next);
        if (words.empty()) {
            matches.clear();
            continue;
        }
        const auto admits = [&](size_t e) {
            const char* text = f.block.data() + f.starts[e];
            const size_t size = f.starts[e + 1] - f.starts[e];
            for (const QByteArray& w : words)
                if (!memmem(text, size, w.constData(), size_t(w.size())))
                    return false;
            return true;
        };
        std::vector<int> found;
        if (narrower && matches.size() * 16 < entries) {
            for (int e : matches)
                if (admits(size_t(e)))
                    found.push_back(e);
        } else {
            // Each word once through the whole block, an entry marked at its first hit.
            std::vector<quint8> every(entries, 1), seen(entries);
            for (const QByteArray& w : words) {
                std::fill(seen.begin(), seen.end(), 0);
                size_t from = 0, e = 0;
                while (e < entries) {
                    const void* hit = memmem(f.block.data() + from, f.block.size() - from, w.constData(), size_t(w.size()));
                    if (!hit)
                        break;
                    const size_t at = size_t(static_cast<const char*>(hit) - f.block.data());
                    while (f.starts[e + 1] <= at)
                        ++e;
                    seen[e] = 1;
                    from = f.starts[++e];
                }
                for (size_t i = 0; i < entries; ++i)
                    every[i] &= seen[i];
            }
            for (size_t e = 0; e < entries; ++e)
                if (every[e])
                    found.push_back(int(e));
        }
        matches = std::move(found);
        benchmark::DoNotOptimize(matches.data());
    }
}

// --- the wall of covers ---------------------------------------------------------

QString dataFolder()
{
    QString dir = qEnvironmentVariable("PANELRY_BENCH_DATA");
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

// The generated entries with their long texts left out (the wall reads none of
// them), every tenth with a cover of its own beside the catalogue, and the
// cache holding every cover's thumbnail. Kept between runs.
QString coverCatalog(int count)
{
    const QString dir = QDir(dataFolder()).absoluteFilePath(QStringLiteral("covers-%1").arg(count));
    const QString path = dir + QStringLiteral("/catalog.pnl");
    CatalogFile file;
    file.setName(path);
    if (QFileInfo::exists(dir + QStringLiteral("/complete")))
        return path;
    QDir().mkpath(dir + QStringLiteral("/covers"));
    if (!file.create().ok() || !file.open().ok() || !file.begin().ok())
        return {};
    bench::RecordStream stream(bench::StandardSeed);
    QStringList covers;
    for (int n = 0; n < count; ++n) {
        stream.next(file.buffer());
        CatalogRecord& r = file.buffer();
        r.setText(cf::Contents, QString());
        r.setText(cf::Songs, QString());
        if (!r.isBlank(cf::GraphicFile)) {
            const QString cover = dir + QStringLiteral("/covers/cover%1.png").arg(n);
            r.setText(cf::GraphicFile, cover);
            covers << cover;
        }
        if (!file.add().ok())
            return {};
    }
    if (!file.commit().ok())
        return {};
    file.close();
    QThreadPool pool;
    for (int c = 0; c < covers.size(); ++c)
        pool.start([cover = covers[c], c] {
            QImage image(200, 300, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(c * 37 % 360, 160, 200));
            image.save(cover, "png");
            (void)makeThumbnail(cover);
        });
    pool.waitForDone();
    QFile done(dir + QStringLiteral("/complete"));
    (void)done.open(QIODevice::WriteOnly);
    return path;
}

struct WallBench {
    explicit WallBench(int count)
        : app(desktop)
    {
        qputenv("XDG_CACHE_HOME", QDir(dataFolder()).absoluteFilePath(QStringLiteral("thumbnail-cache")).toLocal8Bit());
        app.settingsPath = QDir(settings.path()).filePath(QStringLiteral("Panelry.ini"));
        path = coverCatalog(count);
        window = bench::startedWindow(app, path);
    }
    bool ready() const { return bench::hasEntries(window.get()); }

    QTemporaryDir settings;
    bench::SilentDesktop desktop;
    App app;
    QString path;
    std::unique_ptr<MainWindow> window;
};

int spread(qint64 i, int rows)
{
    return int((i * 7919) % rows);
}

void BM_WallFirstScreen(benchmark::State& state)
{
    WallBench& b = bench::fixtureOf<WallBench>(int(state.range(0)));
    if (!b.ready()) {
        state.SkipWithError("no catalogue");
        return;
    }
    QAction* toggle = b.window->action(QStringLiteral("ViewCovers"));
    CoverWall& wall = b.window->coverWall();
    UniformListView* list = b.window->entryList();
    const int rows = b.window->lists().model().rowCount();
    qint64 i = 0;
    for (auto _ : state) {
        // Untimed: the list shown somewhere else each time, nothing held in memory.
        if (toggle->isChecked())
            toggle->trigger();
        wall.forget();
        list->setCurrentIndex(list->model()->index(spread(++i, rows), 0));
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        toggle->trigger();
        QApplication::processEvents();
        while (!wall.view()->settled())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        wall.view()->viewport()->repaint();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    const auto [first, last] = wall.view()->rowsInSight();
    state.counters["coversInSight"] = last - first + 1;
}

// The floor: the same first screens' picture paths read by position and their
// thumbnails decoded, one after the other.
void BM_WallFirstScreenFloor(benchmark::State& state)
{
    WallBench& b = bench::fixtureOf<WallBench>(int(state.range(0)));
    if (!b.ready()) {
        state.SkipWithError("no catalogue");
        return;
    }
    const auto [first, last] = b.window->coverWall().view()->rowsInSight();
    const int inSight = std::max(1, last - first + 1);
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(b.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "SELECT GraphicFile FROM Catalog WHERE position = ?1", -1, &st, nullptr)
            != SQLITE_OK) {
        state.SkipWithError("cannot read the catalogue");
        sqlite3_close(db);
        return;
    }
    const RowList& rowsShown = b.window->lists().all().rows();
    const int rows = int(rowsShown.size());
    qint64 i = 0;
    for (auto _ : state) {
        const int top = spread(++i, rows) / 2 * 2;
        for (int r = top; r < std::min(rows, top + inSight); ++r) {
            sqlite3_bind_int64(st, 1, rowsShown[size_t(r)].pointer);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_bytes(st, 0) > 0) {
                const QString picture = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                benchmark::DoNotOptimize(QImage(thumbnailPath(picture), "png").width());
            }
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void registerAll()
{
    for (int n : bench::Sizes) {
        benchmark::RegisterBenchmark("FilterKeystroke", BM_FilterKeystroke)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("FilterKeystroke/baseline", BM_FilterKeystrokeFloor)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("WallFirstScreen", BM_WallFirstScreen)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark("WallFirstScreen/baseline", BM_WallFirstScreenFloor)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Windows go before the application does.
    bench::fixtures<FilterBench>().clear();
    bench::fixtures<WallBench>().clear();
    return 0;
}
