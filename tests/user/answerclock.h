// SPDX-License-Identifier: GPL-3.0-or-later
// How long the program keeps the user waiting while it works. A thread of the
// clock's own stands for the window system: every few dozen milliseconds it
// posts an event to the window's thread, whatever that thread is doing, and
// notes how long the event waited before the window's event loop took it up.
// A program that blocks its loop for a second shows a wait of a second.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <atomic>
#include <chrono>
#include <thread>

namespace panelry::test {

class AnswerClock : public QObject {
public:
    explicit AnswerClock(std::chrono::milliseconds every = std::chrono::milliseconds(20))
        : m_every(every)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~AnswerClock() override { stop(); }
    AnswerClock(const AnswerClock&) = delete;
    AnswerClock& operator=(const AnswerClock&) = delete;

    // Ends the watch; an event still waiting counts with the wait it has had.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_thread.join();
        if (m_waiting)
            note(sinceMs(m_postedAt.load()));
    }

    // The longest any event waited, in milliseconds.
    qint64 longestWaitMs() const { return m_longest; }
    // Events taken up: the watch saw the loop run this often.
    int answered() const { return m_answered; }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != PingType)
            return QObject::event(event);
        note(sinceMs(m_postedAt.load()));
        ++m_answered;
        m_waiting = false;
        return true;
    }

private:
    static inline const QEvent::Type PingType = QEvent::Type(QEvent::registerEventType());
    using Clock = std::chrono::steady_clock;

    static qint64 sinceMs(Clock::rep postedAt)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            Clock::now() - Clock::time_point(Clock::duration(postedAt)))
            .count();
    }
    void note(qint64 waitedMs) { m_longest = std::max(m_longest, waitedMs); }

    void run()
    {
        while (!m_stop) {
            // One event at a time: the wait of the first one held up is the one that counts.
            if (!m_waiting) {
                m_postedAt = Clock::now().time_since_epoch().count();
                m_waiting = true;
                QCoreApplication::postEvent(this, new QEvent(PingType));
            }
            std::this_thread::sleep_for(m_every);
        }
    }

    std::chrono::milliseconds m_every;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_waiting = false;
    std::atomic<Clock::rep> m_postedAt = 0;
    qint64 m_longest = 0; // the window's thread only, and after the join
    int m_answered = 0;
};

} // namespace panelry::test
