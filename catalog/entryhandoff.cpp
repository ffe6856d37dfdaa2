// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/entryhandoff.h"

#include <algorithm>
#include <system_error>

namespace panelry {

namespace {

// Enough entries a chunk that the threads seldom meet at the lock; few enough
// chunks that the reader never runs far ahead of what is made.
constexpr size_t ChunkEntries = 2048;
// Together the chunks hold at most 4 * 2048 = 8192 entries; when none is free, the reader waits in
// freeChunk().
constexpr int ChunkCount = 4;

} // namespace

// Copies of a run of entries, their texts laid end to end in one buffer. Entries keep offsets
// rather than pointers, since `bytes` may move as it grows.
struct EntryHandoff::Chunk {
    struct Entry {
        qint64 position;
        qsizetype at[ScannedEntry::Texts];
        qsizetype size[ScannedEntry::Texts]; // -1: no value (SQL NULL)
        qint64 numbers[ScannedEntry::Numbers];
    };
    std::vector<Entry> entries;
    std::vector<char> bytes;

    void add(const ScannedEntry& stored)
    {
        Entry& entry = entries.emplace_back();
        entry.position = stored.position;
        std::copy(std::begin(stored.numbers), std::end(stored.numbers), std::begin(entry.numbers));
        for (int i = 0; i < ScannedEntry::Texts; ++i) {
            const QByteArrayView text = stored.texts[i];
            entry.at[i] = qsizetype(bytes.size());
            // NULL and empty text stay distinct: "abc", NULL, "", "de" in a fresh chunk get
            // offsets 0, 3, 3, 3 and sizes 3, -1, 0, 2.
            entry.size[i] = text.isNull() ? -1 : text.size();
            bytes.insert(bytes.end(), text.begin(), text.end());
        }
    }

    // The views returned point into `bytes`, so they hold only until the chunk is cleared. A NULL
    // text keeps its default null view.
    ScannedEntry stored(const Entry& entry) const
    {
        ScannedEntry out;
        out.position = entry.position;
        std::copy(std::begin(entry.numbers), std::end(entry.numbers), std::begin(out.numbers));
        for (int i = 0; i < ScannedEntry::Texts; ++i) {
            if (entry.size[i] >= 0)
                out.texts[i] = QByteArrayView(bytes.data() + entry.at[i], entry.size[i]);
        }
        return out;
    }

    // Clearing a vector keeps its capacity, so a reused chunk seldom allocates again.
    void clear()
    {
        entries.clear();
        bytes.clear();
    }
};

EntryHandoff::EntryHandoff(std::function<void(const ScannedEntry&)> make)
    : m_make(std::move(make))
{
    for (int i = 0; i < ChunkCount; ++i) {
        m_chunks.push_back(std::make_unique<Chunk>());
        m_chunks.back()->entries.reserve(ChunkEntries);
        m_free.push_back(m_chunks.back().get());
    }
    // Started last, when the chunks and the free list that run() works on are ready.
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the entries are made as they come.
    }
}

// Without a prior finish(), chunks already sent are still made, but a partly filled one is dropped
// and an error goes unreported.
EntryHandoff::~EntryHandoff()
{
    if (m_thread.joinable()) {
        send(nullptr);
        m_thread.join();
    }
}

void EntryHandoff::add(const ScannedEntry& entry)
{
    if (!m_thread.joinable()) {
        m_make(entry);
        return;
    }
    if (!m_filling) {
        m_filling = freeChunk();
        if (!m_filling)
            return; // the second thread failed: finish() tells
    }
    m_filling->add(entry);
    // The 2048th entry sends the chunk; the exchange clears m_filling, so the next entry fetches
    // another.
    if (m_filling->entries.size() == ChunkEntries)
        send(std::exchange(m_filling, nullptr));
}

void EntryHandoff::finish()
{
    if (m_thread.joinable()) {
        // The partly filled chunk must go before the end marker, as send() ignores whatever comes
        // after it.
        if (m_filling)
            send(std::exchange(m_filling, nullptr));
        send(nullptr);
        m_thread.join();
    }
    // Read without the lock because the thread has been joined. The exchange makes a second
    // finish() throw nothing.
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void EntryHandoff::send(Chunk* chunk)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        if (!chunk)
            m_finished = true;
        // After a failure a chunk goes straight back to the free list, but the end marker is still
        // queued, since run() returns only on it.
        if (m_failed) {
            if (chunk)
                m_free.push_back(chunk);
            if (!m_finished)
                return;
        }
        m_full.push_back(chunk);
    }
    // Both sides wait on this one condition, each for a different list.
    m_changed.notify_all();
}

EntryHandoff::Chunk* EntryHandoff::freeChunk()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failed || !m_free.empty(); });
    if (m_failed)
        return nullptr;
    Chunk* chunk = m_free.front();
    m_free.pop_front();
    return chunk;
}

void EntryHandoff::run()
{
    for (;;) {
        Chunk* chunk = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_full.empty(); });
            // Taking chunks from the front, on a single thread, keeps the entries in the order
            // they were added.
            chunk = m_full.front();
            m_full.pop_front();
        }
        if (!chunk)
            return;
        // An exception leaving the thread would terminate the program, so it is kept for finish().
        // `make` runs without the lock, letting the reader fill another chunk meanwhile.
        try {
            for (const Chunk::Entry& entry : chunk->entries)
                m_make(chunk->stored(entry));
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            m_error = std::current_exception();
            m_failed = true;
        }
        chunk->clear();
        {
            const std::lock_guard lock(m_mutex);
            m_free.push_back(chunk);
            if (m_failed) {
                // Whatever still comes is dropped; only the end is waited for.
                for (Chunk* waiting : m_full)
                    if (waiting)
                        m_free.push_back(waiting);
                // The marker can only be last in the queue. It is put back after the clearing, or
                // this loop would wait forever and the join with it.
                const bool ended = !m_full.empty() && m_full.back() == nullptr;
                m_full.clear();
                if (ended)
                    m_full.push_back(nullptr);
            }
        }
        // Wakes a reader waiting in freeChunk(), for a returned chunk or for the failure.
        m_changed.notify_all();
    }
}

} // namespace panelry
