// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the window benchmarks start it.
#pragma once

#include "catalog/settings.h"
#include "mainwin/dispatch.h"
#include "mainwin/mainwindow.h"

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

} // namespace panelry::bench
