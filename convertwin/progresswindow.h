// SPDX-License-Identifier: GPL-3.0-or-later
// The small window that counts the records of a running conversion, shows how
// far through the source it is, and stops it on Cancel or its close box.
#pragma once

#include "desktop/desktop.h"
#include "exchange/conversion.h"
#include "values/picture.h"
#include "widgets/windowdef.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <memory>

namespace panelry {

const WindowDef& toCsvProgressWindow(); // "Converting File"
const WindowDef& fromCsvProgressWindow(); // "Converting File from .CSV"
const WindowDef& importProgressWindow(); // "Importing File": another program's file
const WindowDef& exportProgressWindow(); // "Exporting File": to another program
const WindowDef& findProgressWindow(); // "Finding Matching Entries"
const WindowDef& statisticsProgressWindow(); // "Reading the Collection"
const WindowDef& printProgressWindow(); // "Printing": pages sent to the printer or a PDF file

// Built when a conversion is prepared, shown once both files are open, closed
// when it goes out of scope.
class ProgressWindow : public ConversionObserver {
public:
    enum class Sound { None, BeepPerRecord };
    ProgressWindow(DesktopServices& desktop, const WindowDef& def, Sound sound);
    ~ProgressWindow() override;

    void started() override;
    void recordRead() override;
    void advanced(qint64 done, qint64 total, bool inRecords) override;
    void converted(quint32 count) override;
    bool cancelled() const override { return m_cancelled; }
    void stillWorking() override;
    // Closed before the message that tells how the conversion ended.
    void finished() override;

    QDialog& dialog() { return *m_dialog; }

private:
    void showNow();

    DesktopServices& m_desktop;
    Sound m_sound;
    QDialog* m_dialog = nullptr; // owned; its close box cancels
    QLabel* m_counter = nullptr;
    QLabel* m_total = nullptr;
    QProgressBar* m_bar = nullptr;
    Picture m_counterPicture;
    QElapsedTimer m_sincePaint;
    qint64 m_done = 0, m_sourceTotal = 0;
    bool m_inRecords = false;
    bool m_cancelled = false;
};

// Keeps the window answering through work that says how far it is: events are
// handled every few dozen milliseconds, and once the work looks like lasting
// longer than `longWorkMs`, a progress window with Cancel shows. Until then
// the user's input waits (a click would act on what is being worked on); the
// window is application modal, so afterwards its own is all that is heard.
class WorkWatch {
public:
    WorkWatch(DesktopServices& desktop, int longWorkMs, const WindowDef& window);
    ~WorkWatch();

    // Told how far the work is (`passed` of about `total`, and `counted` so
    // far: what the window's counter shows); false when the user cancelled.
    bool operator()(qint64 passed, qint64 total, qint64 counted);
    bool cancelled() const { return m_window && m_window->cancelled(); }
    // Closes the progress window, if it showed, before what follows the work.
    void finished();

private:
    static constexpr qint64 EventsEveryMs = 40;
    static constexpr qint64 FirstLookMs = 100; // enough done to tell how long the rest takes

    DesktopServices& m_desktop;
    int m_longWorkMs;
    const WindowDef& m_def;
    QElapsedTimer m_clock;
    qint64 m_lastEvents = 0;
    std::unique_ptr<ProgressWindow> m_window;
};

} // namespace panelry
