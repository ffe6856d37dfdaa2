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

namespace panelry {

const WindowDef& toCsvProgressWindow(); // "Converting File"
const WindowDef& fromCsvProgressWindow(); // "Converting File from .CSV"
const WindowDef& importProgressWindow(); // "Importing File": another program's file
const WindowDef& exportProgressWindow(); // "Exporting File": to another program
const WindowDef& findProgressWindow(); // "Finding Matching Entries"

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

} // namespace panelry
