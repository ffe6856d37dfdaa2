// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark programs share: the catalogue sizes they run at, a desktop
// that asks nothing, and fixtures kept per size for the whole run.
#pragma once

#include "desktop/desktop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace panelry::bench {

inline constexpr int Sizes[] = { 1000, 10000, 100000, 300000 };

// One run per catalogue size, in milliseconds of real time.
inline void sized(benchmark::internal::Benchmark* b)
{
    for (int n : Sizes)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Answers every question with its default and shows nothing.
class SilentDesktop : public DesktopServices {
public:
    int message(const MessageRequest& request) override { return request.defaultButton; }
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    int popupMenu(const QStringList&, QPoint) override { return 0; }
    void beep() override { }
    void openUrl(const QUrl&) override { }
    void showHelp(HelpTopic) override { }
    bool choosePrinter(QPrinter&, int, QWidget*) override { return false; }
    [[noreturn]] void halt(const QString&) override { std::abort(); }
};

// Fixtures by catalogue size, made on first use: setting one up costs more than
// the step it measures. Those holding windows must go before the application
// does, so main clears them.
template <class Fixture> std::map<int, std::unique_ptr<Fixture>>& fixtures()
{
    static std::map<int, std::unique_ptr<Fixture>> cache;
    return cache;
}

template <class Fixture> Fixture& fixtureOf(int count)
{
    auto& slot = fixtures<Fixture>()[count];
    if (!slot)
        slot = std::make_unique<Fixture>(count);
    return *slot;
}

} // namespace panelry::bench
