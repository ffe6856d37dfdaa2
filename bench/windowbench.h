// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the window benchmarks start it.
#pragma once

#include "bench/benchsupport.h"
#include "catalog/settings.h"
#include "mainwin/dispatch.h"
#include "mainwin/mainwindow.h"

#include <QApplication>
#include <QSize>
#include <memory>

namespace panelry::bench {

// A main window over the catalogue at `path`, started as the program starts but
// with no splash and no notices; none when the path cannot be stored in the
// settings.
inline std::unique_ptr<MainWindow> startedWindow(App& app, const QString& path)
{
    if (path.isEmpty() || !storeCatalogPath(app, path).ok())
        return nullptr;
    auto window = std::make_unique<MainWindow>(app);
    window->dispatch().procedures() = Procedures {};
    window->start(StartOptions { QSize(1200, 800) });
    return window;
}

inline bool hasEntries(MainWindow* window)
{
    return window && window->lists().all().size() > 0;
}

// The main of a window benchmark program: offscreen unless told otherwise, and
// the windows of its fixtures closed before the application goes.
template <class Fixture> int windowBenchmarkMain(int argc, char** argv, void (*registerAll)())
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtures<Fixture>().clear();
    return 0;
}

} // namespace panelry::bench
