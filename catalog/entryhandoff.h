// SPDX-License-Identifier: GPL-3.0-or-later
// Opening reads the live entries' stored bytes on one thread and makes them into
// the lists' lines on a second one (the statistics their figures likewise): decoding, telling distinct values apart and
// filling the rows is a third of an open of many entries, and this way it is done
// while SQLite reads on. The bytes go over in chunks of copies, as SQLite's own
// are good only until its next step.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace panelry {

// The stored texts and numbers of one entry, as the scan found them.
struct ScannedEntry {
    static constexpr int Texts = 4;
    static constexpr int Numbers = 2;
    qint64 position = 0;
    QByteArrayView texts[Texts];
    qint64 numbers[Numbers] = {};
};

class EntryHandoff {
public:
    // `make` runs on the second thread for every entry, in the order given; when
    // no thread can be started it runs on this one.
    explicit EntryHandoff(std::function<void(const ScannedEntry&)> make);
    EntryHandoff(const EntryHandoff&) = delete;
    EntryHandoff& operator=(const EntryHandoff&) = delete;
    ~EntryHandoff(); // waits for the second thread

    void add(const ScannedEntry& entry);
    // Waits until every entry added is made; rethrows what `make` threw.
    void finish();

private:
    struct Chunk;
    void send(Chunk* chunk); // null: no more
    Chunk* freeChunk();
    void run();

    std::function<void(const ScannedEntry&)> m_make;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    Chunk* m_filling = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Chunk*> m_full, m_free;
    bool m_failed = false;
    bool m_finished = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

} // namespace panelry
