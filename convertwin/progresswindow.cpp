// SPDX-License-Identifier: GPL-3.0-or-later
#include "convertwin/progresswindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>
#include <climits>
#include <cmath>

namespace panelry {

namespace {

constexpr int PaintIntervalMs = 40;
constexpr int BarSteps = 1000;

WindowDef progressWindow(
    const QString& name, const QString& title, const QString& prompt = QStringLiteral("Converting Record #:"))
{
    WindowDef def;
    def.name = name;
    def.title = title;
    // Wider and taller than the counter alone needs: the estimate of the whole,
    // the bar and Cancel stand below and beside it.
    def.width = 170;
    def.height = 62;
    // 24 units wide would cut the last digit of a six-digit count.
    ControlDef counter = control(ControlKind::Display, QStringLiteral("Count"), QStringLiteral("0"), 74, 12, 31, 12);
    counter.picture = QStringLiteral("n8");
    ControlDef bar = control(ControlKind::Progress, QStringLiteral("Bar"), {}, 4, 27, 162, 10);
    bar.minimum = 0;
    bar.maximum = BarSteps;
    def.controls = {
        control(ControlKind::Text, QStringLiteral("CountPrompt"), prompt, 4, 13),
        counter,
        control(ControlKind::Text, QStringLiteral("Total"), {}, 106, 13, 62, 10),
        bar,
        control(ControlKind::Button, QStringLiteral("Cancel"), QStringLiteral("Cancel"), 60, 42, 50, 14),
    };
    return def;
}

// The close box asks for the same as Cancel; the window itself closes when the
// conversion has stopped.
class CancellingDialog : public QDialog {
public:
    CancellingDialog(QWidget* parent, bool& cancelled)
        : QDialog(parent)
        , m_cancelled(cancelled)
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        m_cancelled = true;
        event->ignore();
    }
    void reject() override { m_cancelled = true; } // Escape

private:
    bool& m_cancelled;
};

} // namespace

const WindowDef& toCsvProgressWindow()
{
    static const WindowDef def = progressWindow(QStringLiteral("ToCsvProgress"), QStringLiteral("Converting File"));
    return def;
}

const WindowDef& fromCsvProgressWindow()
{
    static const WindowDef def
        = progressWindow(QStringLiteral("FromCsvProgress"), QStringLiteral("Converting File from .CSV"));
    return def;
}

const WindowDef& findProgressWindow()
{
    static const WindowDef def = [] {
        WindowDef def = progressWindow(QStringLiteral("FindProgress"), QStringLiteral("Finding Matching Entries"),
            QStringLiteral("Entries found:"));
        // The matches are counted; how many there will be is not known.
        std::erase_if(def.controls, [](const ControlDef& c) { return c.name == QLatin1String("Total"); });
        return def;
    }();
    return def;
}

const WindowDef& statisticsProgressWindow()
{
    static const WindowDef def = [] {
        WindowDef def = progressWindow(QStringLiteral("StatisticsProgress"), QStringLiteral("Reading the Collection"),
            QStringLiteral("Entries read:"));
        // The file's records count the deleted ones too: the bar says how far.
        std::erase_if(def.controls, [](const ControlDef& c) { return c.name == QLatin1String("Total"); });
        return def;
    }();
    return def;
}

const WindowDef& printProgressWindow()
{
    static const WindowDef def
        = progressWindow(QStringLiteral("PrintProgress"), QStringLiteral("Printing"), QStringLiteral("Printing page:"));
    return def;
}

const WindowDef& importProgressWindow()
{
    static const WindowDef def = progressWindow(
        QStringLiteral("ImportProgress"), QStringLiteral("Importing File"), QStringLiteral("Importing Entry #:"));
    return def;
}

const WindowDef& exportProgressWindow()
{
    static const WindowDef def = progressWindow(
        QStringLiteral("ExportProgress"), QStringLiteral("Exporting File"), QStringLiteral("Exporting Entry #:"));
    return def;
}

ProgressWindow::ProgressWindow(DesktopServices& desktop, const WindowDef& def, Sound sound)
    : m_desktop(desktop)
    , m_sound(sound)
    , m_dialog(new CancellingDialog(desktop.parentWindow(), m_cancelled))
{
    const BuiltWindow built = buildWindow(*m_dialog, def, [&desktop] { desktop.beep(); });
    m_dialog->setObjectName(def.name);
    m_dialog->setWindowTitle(def.title);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_counter = built.get<QLabel>(QStringLiteral("Count"));
    m_total = built.get<QLabel>(QStringLiteral("Total"));
    m_bar = built.get<QProgressBar>(QStringLiteral("Bar"));
    if (m_bar) {
        m_bar->setValue(0);
        m_bar->setTextVisible(false);
    }
    if (auto* cancel = built.get<QPushButton>(QStringLiteral("Cancel"))) {
        cancel->setAutoDefault(false);
        QObject::connect(cancel, &QPushButton::clicked, m_dialog, [this] { m_cancelled = true; });
    }
    m_counterPicture = Picture::fromString(u"n8").value_or(Picture::text(8));
}

ProgressWindow::~ProgressWindow()
{
    delete m_dialog;
}

void ProgressWindow::started()
{
    m_dialog->show();
    showNow();
    m_sincePaint.start();
}

void ProgressWindow::stillWorking()
{
    if (m_sincePaint.elapsed() < PaintIntervalMs)
        return;
    showNow();
    m_sincePaint.restart();
}

void ProgressWindow::finished()
{
    m_dialog->hide();
}

void ProgressWindow::showNow()
{
    // User input too: Cancel and the close box must be heard while the
    // conversion runs. The window is application modal, so nothing else is.
    QCoreApplication::processEvents();
}

void ProgressWindow::recordRead()
{
    if (m_sound == Sound::BeepPerRecord)
        m_desktop.beep();
}

void ProgressWindow::advanced(qint64 done, qint64 total, bool inRecords)
{
    m_done = done;
    m_sourceTotal = total;
    m_inRecords = inRecords;
}

void ProgressWindow::converted(quint32 count)
{
    if (m_counter)
        // The picture's leading blanks would push a six-digit count out of the narrow field.
        m_counter->setText(m_counterPicture.format(qint64(count)).trimmed());
    // The window is repainted a few dozen times a second, not per record: painting
    // 100,000 times would cost more than the conversion.
    if (m_sincePaint.elapsed() < PaintIntervalMs)
        return;
    if (m_sourceTotal > 0 && m_done > 0) {
        const qint64 done = std::min(m_done, m_sourceTotal);
        if (m_bar)
            m_bar->setValue(int(done * BarSteps / m_sourceTotal));
        if (m_total) {
            // A comma-delimited file's records are estimated from the bytes read.
            const qint64 whole = m_inRecords
                ? m_sourceTotal
                : std::max<qint64>(count, qint64(std::llround(double(count) * double(m_sourceTotal) / double(done))));
            m_total->setText((m_inRecords ? QStringLiteral("of %1") : QStringLiteral("of about %1")).arg(whole));
        }
    }
    showNow();
    m_sincePaint.restart();
}

WorkWatch::WorkWatch(DesktopServices& desktop, int longWorkMs, const WindowDef& window)
    : m_desktop(desktop)
    , m_longWorkMs(longWorkMs)
    , m_def(window)
{
    m_clock.start();
}

WorkWatch::~WorkWatch() = default;

bool WorkWatch::operator()(qint64 passed, qint64 total, qint64 counted)
{
    if (m_window) {
        m_window->advanced(passed, total, true);
        m_window->converted(quint32(std::clamp<qint64>(counted, 0, UINT32_MAX)));
        return !m_window->cancelled();
    }
    const qint64 elapsed = m_clock.elapsed();
    if (elapsed - m_lastEvents < EventsEveryMs)
        return true;
    m_lastEvents = elapsed;
    const qint64 expected = passed > 0 ? elapsed * std::max(total, passed) / passed : elapsed;
    if (elapsed >= m_longWorkMs || (elapsed >= FirstLookMs && expected >= m_longWorkMs) || m_longWorkMs <= 0) {
        m_window = std::make_unique<ProgressWindow>(m_desktop, m_def, ProgressWindow::Sound::None);
        m_window->started();
        return (*this)(passed, total, counted);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void WorkWatch::finished()
{
    if (m_window)
        m_window->finished();
}

} // namespace panelry
