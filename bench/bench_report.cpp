// SPDX-License-Identifier: GPL-3.0-or-later
// The report engine and the preview against same-run baselines:
//   Layout/N           a title list of N entries laid out into page image files,
//                      against Layout/baseline/N writing the same bytes plainly;
//   PreviewGrid/4000   opening the preview of a 4,000-page report on a 10 x 10 grid
//                      and painting it, against painting as many empty framed boxes;
//   PreviewPaging/4000 one Next step of that grid, painted, against the same boxes.
// Painting is measured with grab(), which paints every visible child whether or
// not a screen shows the window.
// Counters: cpu_ms_per_page (process CPU time per page) and peak_MB (maximum
// resident set so far).
#include "print/preview.h"
#include "desktop/qtdesktop.h"
#include "report/report.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <ctime>
#include <memory>
#include <random>
#include <sys/resource.h>

using namespace panelry;

namespace {

// The process clock adds up the time of every thread and leaves out time spent waiting, for
// instance on the disk. Only the difference between two readings means anything.
double cpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Linux gives ru_maxrss in kilobytes, hence the division. The figure is a high-water mark that
// never falls, so a benchmark run after a hungrier one in the same process reports at least that
// one's peak.
double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Titles of 5 to 60 characters from a word list, the same on every run.
std::vector<QString> syntheticTitles(int count)
{
    static const char* const words[] = { "Amazing", "Spider", "Tales", "of", "the", "Uncanny", "Dark", "Knight",
        "Return", "Legion", "Super", "Heroes", "Strange", "Adventures", "Weird", "War", "Journey", "into", "Mystery",
        "Fantastic", "Four", "Iron", "Fist", "Swamp", "Thing", "Sandman", "Watchmen", "Astro", "City", "Saga" };
    // The fixed seed, with plain remainders instead of a library distribution, gives the same
    // titles under any standard library.
    std::mt19937 random(1801);
    std::vector<QString> titles;
    titles.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // The remainder is 0 to 55, so the length is 5 to 60.
        const int length = 5 + int(random() % 56);
        QString title;
        while (title.size() < length) {
            if (!title.isEmpty())
                title += QLatin1Char(' ');
            title += QLatin1String(words[random() % (sizeof words / sizeof *words)]);
        }
        // The last word may overshoot and is cut. With length 8, "Amazing of" becomes "Amazing ",
        // and trimming the space left at the cut gives a title one character shorter.
        title.truncate(length);
        titles.push_back(title.trimmed());
    }
    return titles;
}

// The shape of the one-line title list: header with title and heading box,
// footer with the page number, a 302-high band with a line and the title.
ReportDef titleListDef()
{
    ReportDef def;
    def.hasHeader = def.hasFooter = true;
    def.header = { 1000, 600, 6000, 833,
        { reportText({ 677, 125, 3604, 323 }, "Panelry sorted by -", arial(16, true, true)),
            reportText({ 4344, 125, 1188, 323 }, "Comic", arial(16, true, true)),
            reportBox({ 10, 521, 5979, 271 }, QColor(255, 255, 128)), reportText({ 63, 563 }, "Comic", arial(10)) } };
    def.footer = { 1000, 10005, 6000, 167,
        { reportText({ 5177, 21 }, "Page #", arial(8)),
            reportPageNumber({ 5552, 10, 375, 208 }, "s5", arial(9), ReportAlign::Right) } };
    // This is the only detail band, so layOut() prints it as band 0. The field's name "Title" must
    // match the key under which layOut() stores each value.
    def.details.push_back({ 0, 0, 0, 302,
        { reportLine(10, 10, 5979), reportField({ 52, 63, 5865, 208 }, "Title", "s100", arial(10, true, true)) } });
    return def;
}

// A result left at zero pages with no files stands for a layout that failed.
struct LayoutResult {
    int pages = 0;
    QStringList files;
};

// Opens the report, prints one band per title and ends the last page before asking for the count
// and the files. A failure at any step returns the empty result, which BM_Layout recognises by its
// zero pages.
LayoutResult layOut(const std::vector<QString>& titles, const QString& folder)
{
    ReportOptions options;
    options.folder = folder;
    Report report(titleListDef(), options);
    LayoutResult result;
    if (!report.open().ok())
        return result;
    ReportValues values;
    for (const QString& title : titles) {
        values.insert(QStringLiteral("Title"), ReportValue::ofText(title));
        if (!report.printBand(0, values).ok())
            return result;
    }
    if (!report.endPage().ok())
        return result;
    result.pages = report.pageCount();
    result.files = report.pageFiles();
    return result;
}

void BM_Layout(benchmark::State& state)
{
    const std::vector<QString> titles = syntheticTitles(int(state.range(0)));
    QTemporaryDir dir;
    double cpu = 0;
    int pages = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        const LayoutResult result = layOut(titles, dir.filePath("pages"));
        cpu += cpuSeconds() - start;
        pages += result.pages;
        if (result.pages == 0)
            state.SkipWithError("the report could not be laid out");
    }
    // Both sums run over all iterations: three runs of 40 pages add up to 120, shown as 40 pages,
    // while the CPU time is divided by the full 120.
    state.counters["pages"] = pages / double(state.iterations());
    state.counters["cpu_ms_per_page"] = pages ? cpu * 1000.0 / pages : 0;
    state.counters["peak_MB"] = peakMegabytes();
}

// The same page files' bytes, written plainly one file per page.
void BM_LayoutBaseline(benchmark::State& state)
{
    const std::vector<QString> titles = syntheticTitles(int(state.range(0)));
    QTemporaryDir dir;
    // The layout and the reading back happen once, before the loop, so the timed part only writes
    // bytes already in memory.
    const LayoutResult made = layOut(titles, dir.filePath("made"));
    std::vector<QByteArray> bytes;
    for (const QString& file : made.files) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        bytes.push_back(f.readAll());
    }
    const QDir out(dir.filePath("plain"));
    // QFile does not create missing folders, so this one must exist before the first write.
    QDir().mkpath(out.path());
    double cpu = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Numbers start at 1 and are padded to five digits: the first file is
            // page00001.pnlpage. Later iterations overwrite the same files.
            QFile f(out.filePath(QStringLiteral("page%1.pnlpage").arg(i + 1, 5, 10, QLatin1Char('0'))));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes[i]);
        }
        cpu += cpuSeconds() - start;
    }
    state.counters["cpu_ms_per_page"] = bytes.empty() ? 0 : cpu * 1000.0 / (bytes.size() * state.iterations());
    state.counters["peak_MB"] = peakMegabytes();
}

// A 4,000-page report made once per process (26 entries a page).
const QStringList& fourThousandPages()
{
    // Being static, the folder outlives every benchmark that reads the page files and is removed
    // when the process exits.
    static QTemporaryDir dir;
    static const QStringList files = layOut(syntheticTitles(4000 * 26), dir.filePath("pages")).files;
    return files;
}

constexpr QSize WindowSize(1280, 960);

// The spin boxes are looked up by object name and used unchecked, so a renamed one would give a
// null pointer here. The closing grab() makes the first painting part of what BM_PreviewGrid
// times.
std::unique_ptr<ReportPreviewWindow> gridPreview(App& app)
{
    auto window = std::make_unique<ReportPreviewWindow>(app, fourThousandPages());
    window->resize(WindowSize);
    window->show();
    window->findChild<QSpinBox*>("PagesAcross")->setValue(10);
    window->findChild<QSpinBox*>("PagesDown")->setValue(10);
    benchmark::DoNotOptimize(window->grab());
    return window;
}

void BM_PreviewGrid(benchmark::State& state)
{
    // Makes the report before the loop; otherwise the first iteration would also time laying out
    // 104,000 titles.
    fourThousandPages();
    QtDesktop desktop;
    App app(desktop);
    for (auto _ : state) {
        auto window = gridPreview(app);
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        window.reset();
        // No event loop runs here, so objects given to deleteLater() would pile up from one
        // iteration to the next unless their deletion is forced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_PreviewPaging(benchmark::State& state)
{
    fourThousandPages();
    QtDesktop desktop;
    App app(desktop);
    auto window = gridPreview(app);
    QAction* next = window->findChild<QAction*>("Next");
    QAction* previous = window->findChild<QAction*>("Previous");
    // Paging turns round at either end of the report, because triggering a disabled action does
    // nothing and the iteration would time only a repaint.
    bool forward = true;
    for (auto _ : state) {
        if (!next->isEnabled())
            forward = false;
        if (!previous->isEnabled())
            forward = true;
        (forward ? next : previous)->trigger();
        benchmark::DoNotOptimize(window->grab());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["peak_MB"] = peakMegabytes();
}

// What the preview's painting is compared with: as many framed white boxes.
class Box : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so without the
        // adjustment the right and bottom edges would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

std::unique_ptr<QWidget> boxes()
{
    auto window = std::make_unique<QWidget>();
    window->resize(WindowSize);
    // Leaves a gap of 3 pixels: 1280 / 10 - 3 = 125 wide and 960 / 10 - 3 = 93 high.
    const int w = WindowSize.width() / 10 - 3, h = WindowSize.height() / 10 - 3;
    for (int k = 0; k < 100; ++k) {
        auto* box = new Box(window.get());
        // Box 57 is in column 7, row 5, at x = 7 * 128 = 896 and y = 5 * 96 = 480.
        box->setGeometry((k % 10) * (w + 3), (k / 10) * (h + 3), w, h);
    }
    window->show();
    benchmark::DoNotOptimize(window->grab());
    return window;
}

void BM_BoxesOpen(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = boxes();
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        // The window owns its boxes as child widgets, so this deletes them all, outside the timing
        // as in BM_PreviewGrid.
        window.reset();
        state.ResumeTiming();
    }
}

void BM_BoxesRepaint(benchmark::State& state)
{
    auto window = boxes();
    for (auto _ : state)
        benchmark::DoNotOptimize(window->grab());
}

} // namespace

BENCHMARK(BM_Layout)->Name("Layout")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayoutBaseline)
    ->Name("Layout/baseline")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The 4000 here and below only labels the result; these functions never read the argument, and the
// report's size is set in fourThousandPages().
BENCHMARK(BM_PreviewGrid)->Name("PreviewGrid")->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxesOpen)->Name("PreviewGrid/baseline")->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewPaging)->Name("PreviewPaging")->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxesRepaint)->Name("PreviewPaging/baseline")->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Must come before QApplication, whose constructor chooses the platform plugin. A platform
    // already set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
