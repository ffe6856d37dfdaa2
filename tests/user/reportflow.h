// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of a report or label run, answered as the user answers them: each
// step waits until its window is the one in front, then clicks and types in it.
// A step runs from its own turn of the event loop, so a click that opens the next
// window (with a loop of its own) leaves the later steps free to answer it.
// What is printed goes to a PDF through the scripted desktop and is read back
// with support/pdftext.h.
#pragma once

#include "support/pdftext.h"
#include "userdriver.h"

#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

namespace panelry::test {

class WindowAnswers {
public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    WindowAnswers();
    ~WindowAnswers();

    // When the window in front is one `match` accepts, `act` on it.
    WindowAnswers& then(Match match, Act act);
    // The page-range dialog: OK ("Print") with every page chosen.
    WindowAnswers& allPages();
    // The preview: its Print button, which sends the pages to the printer.
    WindowAnswers& printFromPreview();
    bool done() const { return m_steps.empty(); }

private:
    void poll();

    struct Step {
        Match match;
        Act act;
    };
    std::deque<Step> m_steps;
    QTimer m_poll;
    int m_idleTicks = 0;
};

bool isWindowNamed(QWidget* window, const char* objectName);

} // namespace panelry::test
