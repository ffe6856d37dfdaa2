// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/reportrun.h"

#include "convertwin/progresswindow.h"
#include "errors/checkopen.h"
#include "errors/standardwarning.h"
#include "print/preview.h"
#include "print/printpages.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace panelry {

namespace {

const QString CatalogLabel = QStringLiteral("Reelkeep"); // how warnings name the catalogue file

// Shows the finished pages; the user's Print there has them printed when the report closes.
void previewPages(App& app, Report& report, ReportRunResult& result)
{
    // Both ways of running a report clear this shared list again only after the report has closed.
    app.print.printPreviewQueue = report.pageFiles();
    ReportPreview(app, app.print.printPreviewQueue);
    // globalResponse holds the preview's answer only at this point. Both callers write the
    // response of the whole run over it afterwards, so it has to be read here.
    if (app.print.globalResponse == 1) {
        result.printRequested = true;
        report.setPrintOnClose(true);
    }
}

// Closes the report, printing it when the user chose Print: a long print
// shows its pages going and can be stopped.
PrintOutcome closeReport(App& app, Report& report)
{
    WorkWatch watch(app.desktop, app.durations.longWorkMs, printProgressWindow());
    PrintOutcome outcome
        = report.close(app.desktop, [&watch](int done, int total) { return watch(done, total, done + 1); });
    watch.finished();
    return outcome;
}

void tellReportFailed(App& app, const QString& what, const Status& status)
{
    MessageRequest box;
    box.caption = QStringLiteral("Report Error");
    box.text = what + QStringLiteral(": ") + status.describe()
        + QStringLiteral(".  Nothing was printed; check that the temporary folder has room and try again.");
    app.desktop.message(box);
}

// One run of a report procedure: its local state and the progress window's events.
class Runner {
public:
    Runner(App& app, const ReportRun& run)
        : m_app(app)
        , m_run(run)
        , m_report(run.layout)
    {
    }

    // Blocks in the progress window's event loop while onOpened and the timer ticks do the work.
    // What they leave in m_localResponse and m_result decides how the run ends once the loop is
    // over.
    ReportRunResult exec();

private:
    void buildProgressWindow();
    // The first record, the report and the page range, before the progress
    // window shows; false when the run ends there.
    bool position();
    void startGenerating();
    void onTick();
    void onCancel();
    // Reads the next record of the view into the buffer; false at the end.
    bool getNextRecord();
    void showProgress();
    void showWritingPages();
    void finishCompleted();
    void procedureReturn();
    void fail(const QString& what, const Status& status);

    App& m_app;
    // Only a reference: the caller's ReportRun must live until exec returns.
    const ReportRun& m_run;
    Report m_report;
    std::unique_ptr<RecordView> m_view;
    // While this is false, getNextRecord answers as at the end of the view without touching
    // m_view.
    bool m_viewUsable = false;
    QDialog m_window;
    BuiltWindow m_built;
    QTimer m_timer;

    int m_localResponse = 2; // 1 completed, 2 cancelled or not yet finished
    int m_recordsProcessed = 0;
    int m_percent = 0;
    // The percentage last shown; m_percent is the one last computed. The window is updated only
    // when the two differ.
    int m_thermometer = 0;
    // Set while this run holds a use of the catalogue, so that procedureReturn gives back just
    // what exec took.
    bool m_filesOpened = false;
    // True from the moment the page range is accepted. It tells a cancelled run from one that
    // ended before its first tick.
    bool m_generating = false;
    ReportRunResult m_result;
};

ReportRunResult Runner::exec()
{
    PrintState& print = m_app.print;
    print.printPreviewQueue.clear();
    const int localRequest = print.globalRequest; // kept as every procedure keeps it; nothing reads it
    (void)localRequest;
    m_localResponse = 2;
    print.globalRequest = 0;
    print.globalResponse = 0;

    if (print.catalogUsed == 0)
        CheckOpen(m_app.desktop, m_app.catalog, 1);
    ++print.catalogUsed;
    m_filesOpened = true;

    buildProgressWindow();
    (void)m_app.catalog.send(QStringLiteral("QUICKSCAN=on")); // a hint to the driver; its reply tells nothing

    // The progress window shows once the range is chosen: until then there is
    // no progress to show, and a window at 0% behind the range dialog looks stuck.
    if (position()) {
        // Messages of the run stand over its progress window, which stands
        // over the main window: none of them hides it.
        QWidget* mainWindow = m_app.desktop.parentWindow();
        m_app.desktop.setParentWindow(&m_window);
        QTimer::singleShot(0, &m_window, [this] { startGenerating(); });
        m_window.exec();
        m_timer.stop();
        m_app.desktop.setParentWindow(mainWindow);
    }

    (void)m_app.catalog.send(QStringLiteral("QUICKSCAN=off"));
    if (m_localResponse == 1)
        finishCompleted();
    else if (m_generating && m_result.end != RunEnd::Failed)
        m_result.end = RunEnd::Cancelled;
    m_result.pages = m_report.pageCount();
    m_result.print = closeReport(m_app, m_report);
    print.printPreviewQueue.clear();
    procedureReturn();
    return m_result;
}

void Runner::buildProgressWindow()
{
    // The Dialog flag must be given again: setParent replaces the window flags, and without it the
    // window would be embedded in the main window.
    if (QWidget* mainWindow = m_app.desktop.parentWindow())
        m_window.setParent(mainWindow, Qt::Dialog);
    m_built = buildWindow(m_window, progressWindowDef(), [this] { m_app.desktop.beep(); });
    m_window.setWindowTitle(m_run.title);
    for (const char* name : { "Progress:UserString", "Progress:PctText" }) {
        if (auto* label = m_built.get<QLabel>(QString::fromLatin1(name)))
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    if (auto* bar = m_built.get<QProgressBar>(QStringLiteral("Progress:Thermometer"))) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    if (auto* text = m_built.get<QLabel>(QStringLiteral("Progress:PctText")))
        text->setText(QStringLiteral("0% Completed"));
    if (auto* user = m_built.get<QLabel>(QStringLiteral("Progress:UserString")))
        user->clear();
    if (auto* cancel = m_built.get<QPushButton>(QStringLiteral("Progress:Cancel")))
        QObject::connect(cancel, &QPushButton::clicked, &m_window, [this] { onCancel(); });

    m_timer.setInterval(m_app.durations.reportTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_window, [this] { onTick(); });
}

bool Runner::position()
{
    m_view = std::make_unique<RecordView>(m_app.catalog, m_run.key, m_run.filter);
    if (const Status opened = m_view->open(); !opened.ok()) {
        StandardWarning(m_app.desktop, warning::ViewOpenError, opened);
        m_viewUsable = false;
    } else {
        m_viewUsable = true;
    }

    if (!getNextRecord()) {
        m_result.end = RunEnd::Empty;
        return false;
    }
    if (const Status opened = m_report.open(); !opened.ok()) {
        fail(QStringLiteral("The report could not be started"), opened);
        return false;
    }
    PrintPages(m_app);
    if (!m_app.print.printOK) {
        m_result.end = RunEnd::RangeCancelled;
        return false;
    }
    m_report.setPrintRange(m_app.print.printPropFrom, m_app.print.printPropTo);
    m_generating = true;
    return true;
}

void Runner::startGenerating()
{
    // The range is chosen: the progress window is where the user looks now.
    m_window.raise();
    m_window.activateWindow();
    m_timer.start();
}

// Prints the record already in the buffer, then reads the next one, up to 25 times. With 60
// records the ticks print 25, 25 and 10, and the read after the 60th ends the run. Between ticks
// the event loop can handle a click on Cancel.
void Runner::onTick()
{
    for (int i = 0; i < RecordsPerCycle; ++i) {
        if (const Status printed = m_run.printRecord(m_report, m_app.catalog.buffer()); !printed.ok()) {
            fail(QStringLiteral("A page of the report could not be written"), printed);
            return;
        }
        ++m_result.recordsPrinted;
        if (!getNextRecord()) {
            m_localResponse = 1;
            break;
        }
        m_localResponse = 2;
    }
    if (m_localResponse == 1) {
        m_timer.stop();
        m_window.accept();
    } else if (m_percent >= 100) {
        showWritingPages();
    }
}

void Runner::showWritingPages()
{
    // The percentage counts the first 500 records only; a longer report goes on
    // writing its pages, and says which page it is at.
    auto* bar = m_built.get<QProgressBar>(QStringLiteral("Progress:Thermometer"));
    // A maximum of 0 shows that the bar is busy already, so the range is changed once and not at
    // every tick.
    if (bar && bar->maximum() != 0)
        bar->setRange(0, 0); // busy
    if (auto* user = m_built.get<QLabel>(QStringLiteral("Progress:UserString")))
        user->setText(QStringLiteral("Writing page images: page %1").arg(m_report.pageCount() + 1));
}

void Runner::onCancel()
{
    m_timer.stop();
    m_localResponse = 2;
    m_window.reject();
}

bool Runner::getNextRecord()
{
    if (!m_viewUsable)
        return false;
    const Status read = m_view->next();
    if (!read.ok()) {
        // RecordNotAvailable is the ordinary end of the view and needs no warning.
        if (read.code != err::RecordNotAvailable)
            StandardWarning(m_app.desktop, warning::RecordRetrievalError, read, CatalogLabel);
        return false;
    }
    ++m_recordsProcessed;
    // From 100 on nothing is recomputed or redrawn, so showProgress cannot disturb the busy bar
    // that showWritingPages sets.
    if (m_percent >= 100)
        return true;
    m_percent = percentProgress(m_recordsProcessed);
    if (m_percent != m_thermometer) {
        m_thermometer = m_percent;
        showProgress();
    }
    return true;
}

void Runner::showProgress()
{
    // The text before the bar: whoever follows the bar's changes reads the text that goes with it.
    if (auto* text = m_built.get<QLabel>(QStringLiteral("Progress:PctText")))
        text->setText(percentText(m_thermometer));
    if (auto* bar = m_built.get<QProgressBar>(QStringLiteral("Progress:Thermometer")))
        bar->setValue(m_thermometer);
}

void Runner::finishCompleted()
{
    m_result.end = RunEnd::Completed;
    Status status = m_run.afterRecords ? m_run.afterRecords(m_report) : Status::success();
    // The totals band goes before endPage so that it still belongs to the last page, and that page
    // is ended before the preview takes the list of page files.
    if (status.ok())
        status = m_report.endPage();
    if (!status.ok()) {
        // A report with a page missing is not one to hand to the printer.
        fail(QStringLiteral("A page of the report could not be written"), status);
        return;
    }
    previewPages(m_app, m_report, m_result);
}

void Runner::procedureReturn()
{
    PrintState& print = m_app.print;
    if (m_filesOpened) {
        m_filesOpened = false;
        if (--print.catalogUsed == 0)
            m_app.catalog.close();
    }
    print.globalResponse = m_localResponse != 0 ? m_localResponse : 2;
}

void Runner::fail(const QString& what, const Status& status)
{
    // Stopped before the message goes up, or ticks could go on printing behind it.
    m_timer.stop();
    m_localResponse = 2;
    m_result.end = RunEnd::Failed;
    tellReportFailed(m_app, what, status);
    // From onOpened or onTick the window is still up and must be closed to leave the modal loop;
    // from finishCompleted it is closed already.
    if (m_window.isVisible())
        m_window.reject();
}

} // namespace

const WindowDef& progressWindowDef()
{
    static const WindowDef def = [] {
        WindowDef w;
        w.name = QStringLiteral("ProgressWindow");
        w.title = QStringLiteral("Progress...");
        w.width = 142;
        w.height = 59;
        w.modal = true;
        w.controls = {
            control(ControlKind::Progress, QStringLiteral("Progress:Thermometer"), {}, 15, 15, 111, 12),
            control(ControlKind::Text, QStringLiteral("Progress:UserString"), {}, 0, 3, 141, 10),
            control(
                ControlKind::Text, QStringLiteral("Progress:PctText"), QStringLiteral("0% Completed"), 0, 30, 141, 10),
            control(ControlKind::Button, QStringLiteral("Progress:Cancel"), QStringLiteral("Cancel"), 45, 42, 50, 15),
        };
        return w;
    }();
    return def;
}

QString percentText(int percent)
{
    return QString::number(percent).rightJustified(3, QLatin1Char(' ')) + QStringLiteral("% Completed");
}

int percentProgress(int recordsRead)
{
    // Whole percent of RecordsToProcess in integers: exact, no rounding up.
    const qint64 percent = qint64(recordsRead) * 100 / RecordsToProcess;
    // 4 records give 0, 5 give 1, 499 give 99, and 700 give 140, cut to 100. The 64-bit product
    // matters from 21,474,837 records on, where an int would overflow.
    return int(std::min<qint64>(percent, 100));
}

ReportValueSource recordValues(const Record& record)
{
    // Holds a reference to the record, so the source must not outlive it. A name the schema lacks
    // gives an empty value, not an error.
    return [&record](const QString& name) {
        const int field = record.schema().fieldIndex(name);
        if (field < 0)
            return ReportValue {};
        if (record.schema().fields[size_t(field)].type == FieldType::Text)
            return ReportValue::ofText(record.text(field));
        return ReportValue::ofNumber(record.number(field));
    };
}

ReportRunResult runReport(App& app, const ReportRun& run)
{
    Runner runner(app, run);
    return runner.exec();
}

ReportRunResult runBandReport(App& app, const ReportDef& layout, const std::function<Status(Report&)>& printBands)
{
    PrintState& print = app.print;
    print.printPreviewQueue.clear();
    print.globalRequest = 0;
    print.globalResponse = 0;
    ReportRunResult result;
    Report report(layout);
    const auto finish = [&](RunEnd end, int response) {
        result.end = end;
        result.pages = report.pageCount();
        result.print = closeReport(app, report);
        print.printPreviewQueue.clear();
        print.globalResponse = response;
        return result;
    };
    if (const Status opened = report.open(); !opened.ok()) {
        tellReportFailed(app, QStringLiteral("The report could not be started"), opened);
        return finish(RunEnd::Failed, 2);
    }
    PrintPages(app);
    if (!print.printOK)
        return finish(RunEnd::RangeCancelled, 2);
    report.setPrintRange(print.printPropFrom, print.printPropTo);
    Status status = printBands(report);
    if (status.ok())
        status = report.endPage();
    if (!status.ok()) {
        tellReportFailed(app, QStringLiteral("A page of the report could not be written"), status);
        return finish(RunEnd::Failed, 2);
    }
    previewPages(app, report, result);
    return finish(RunEnd::Completed, 1);
}

} // namespace panelry
