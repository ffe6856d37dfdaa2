// SPDX-License-Identifier: GPL-3.0-or-later
// The splash window shown while the program starts: it closes by itself after
// App::durations.splashMs, or at once on a left, double or right click.
#pragma once

#include "mainwin/auxwindows.h"

#include <QTimer>

namespace panelry {

WindowDef splashWindowDef();

class SplashDialog : public TableDialog {
public:
    explicit SplashDialog(App& app);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QTimer m_timer;
};

} // namespace panelry
