// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportflow.h"

#include <QAbstractButton>
#include <QApplication>

namespace panelry::test {

namespace {

// How long the answers wait for the next window before the test fails: a run
// with nothing in front for this long has gone wrong.
constexpr int PollMs = 5;
constexpr int GiveUpTicks = 10000 / PollMs;

void clickButton(QWidget* window, const QString& name)
{
    auto* button = window->findChild<QAbstractButton*>(name);
    if (!button || !button->isVisible()) {
        ADD_FAILURE() << "no button " << name.toStdString() << " in " << window->objectName().toStdString();
        return;
    }
    UserDriver::clickWidget(button);
}

} // namespace

bool isWindowNamed(QWidget* window, const char* objectName)
{
    return window && window->objectName() == QLatin1String(objectName);
}

WindowAnswers::WindowAnswers()
{
    m_poll.setInterval(PollMs);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
    m_poll.start();
}

WindowAnswers::~WindowAnswers()
{
    if (!m_steps.empty())
        ADD_FAILURE() << m_steps.size() << " window(s) of the run were never answered";
}

WindowAnswers& WindowAnswers::then(Match match, Act act)
{
    m_steps.push_back({ std::move(match), std::move(act) });
    return *this;
}

WindowAnswers& WindowAnswers::allPages()
{
    return then([](QWidget* w) { return w->findChild<QWidget*>(QStringLiteral("AllPages")) != nullptr; },
        [](QWidget* w) { clickButton(w, QStringLiteral("OK")); });
}

WindowAnswers& WindowAnswers::printFromPreview()
{
    return then([](QWidget* w) { return isWindowNamed(w, "ReportPreview"); },
        [](QWidget* w) { clickButton(w, QStringLiteral("PrintButton")); });
}

void WindowAnswers::poll()
{
    if (m_steps.empty()) {
        m_poll.stop();
        return;
    }
    QWidget* front = QApplication::activeModalWidget();
    if (!front || !front->isVisible() || !m_steps.front().match(front)) {
        if (++m_idleTicks > GiveUpTicks) {
            ADD_FAILURE() << "the run's next window did not come; in front: "
                          << (front ? front->objectName().toStdString() : std::string("nothing"));
            m_steps.clear();
            if (front)
                front->close();
        }
        return;
    }
    m_idleTicks = 0;
    Act act = std::move(m_steps.front().act);
    m_steps.pop_front();
    // From a turn of its own: the act may open a window that runs its own loop,
    // and this timer does not fire again until its own call returns.
    QTimer::singleShot(0, qApp, [act = std::move(act), window = QPointer<QWidget>(front)] {
        if (window) {
            window->activateWindow();
            act(window);
        }
    });
}

} // namespace panelry::test
