// SPDX-License-Identifier: GPL-3.0-or-later
// The small window that counts the records of a running conversion.
#pragma once

#include "exchange/conversion.h"
#include "runtime/desktop.h"
#include "runtime/picture.h"
#include "runtime/windowdef.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>

namespace panelry {

const WindowDef& toCsvProgressWindow(); // "Converting File"
const WindowDef& fromCsvProgressWindow(); // "Converting File from .CSV"

// Built when a conversion is prepared, shown once both files are open, closed
// when it goes out of scope.
class ProgressWindow : public ConversionObserver {
public:
    enum class Sound { None, BeepPerRecord };
    ProgressWindow(DesktopServices& desktop, const WindowDef& def, Sound sound);

    void started() override;
    void recordRead() override;
    void converted(quint32 count) override;

    QDialog& dialog() { return m_dialog; }

private:
    DesktopServices& m_desktop;
    Sound m_sound;
    QDialog m_dialog;
    QLabel* m_counter = nullptr;
    Picture m_counterPicture;
    QElapsedTimer m_sincePaint;
};

} // namespace panelry
