// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/entryhandoff.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

using namespace panelry;

namespace {

struct Made {
    qint64 position;
    std::vector<std::string> texts;
    std::vector<bool> null;
};

// The texts of entry `i`: lengths that differ from entry to entry, an empty
// text and a missing one, and bytes that are not text.
std::vector<QByteArray> textsOf(int i)
{
    return { QByteArray(i % 53, char('a' + i % 26)), QByteArray(""), QByteArray(),
        QByteArray::number(i) + QByteArray("\0\xff", 2) };
}

} // namespace

// Many chunks' worth: every entry is made once, in the order added, with its own
// bytes, though the bytes it was added with are gone by then.
TEST(EntryHandoff, EveryEntryIsMadeInOrderWithItsOwnBytes)
{
    constexpr int Count = 10000;
    std::vector<Made> made;
    {
        EntryHandoff handoff([&made](const ScannedEntry& entry) {
            Made m { entry.position, {}, {} };
            for (const QByteArrayView text : entry.texts) {
                m.texts.emplace_back(text.data() ? std::string(text.data(), size_t(text.size())) : std::string());
                m.null.push_back(text.isNull());
            }
            made.push_back(std::move(m));
        });
        for (int i = 0; i < Count; ++i) {
            const std::vector<QByteArray> texts = textsOf(i); // gone after add()
            ScannedEntry entry;
            entry.position = 1000 + i;
            for (int t = 0; t < ScannedEntry::Texts; ++t)
                entry.texts[t] = texts[size_t(t)];
            handoff.add(entry);
        }
        handoff.finish();
    }
    ASSERT_EQ(made.size(), size_t(Count));
    for (int i = 0; i < Count; ++i) {
        const std::vector<QByteArray> texts = textsOf(i);
        ASSERT_EQ(made[size_t(i)].position, 1000 + i);
        for (int t = 0; t < ScannedEntry::Texts; ++t) {
            ASSERT_EQ(made[size_t(i)].texts[size_t(t)], texts[size_t(t)].toStdString()) << i << " text " << t;
            ASSERT_EQ(made[size_t(i)].null[size_t(t)], texts[size_t(t)].isNull()) << i << " text " << t;
        }
    }
}

// A failure while making entries reaches the reader when it finishes, and the
// reader is never left waiting, however much it still adds.
TEST(EntryHandoff, AFailureWhileMakingIsThrownByFinishAndBlocksNothing)
{
    int made = 0;
    EntryHandoff handoff([&made](const ScannedEntry&) {
        if (++made == 3000)
            throw std::runtime_error("no room");
    });
    const QByteArray bytes("Tomb of Dracula");
    for (int i = 0; i < 50000; ++i) {
        ScannedEntry entry;
        entry.position = i;
        entry.texts[0] = bytes;
        handoff.add(entry);
    }
    EXPECT_THROW(handoff.finish(), std::runtime_error);
    EXPECT_LT(made, 50000);
}

// Left without finish(), as when reading stops with an exception of its own:
// the second thread is done with the entries once the handoff is gone.
TEST(EntryHandoff, AHandoffDroppedUnfinishedWaitsForItsThread)
{
    std::atomic<int> made = 0;
    {
        EntryHandoff handoff([&made](const ScannedEntry&) {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            ++made;
        });
        for (int i = 0; i < 5000; ++i)
            handoff.add(ScannedEntry { i, {} });
    }
    const int atEnd = made;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(made, atEnd);
    EXPECT_LE(atEnd, 5000);
}
