// SPDX-License-Identifier: GPL-3.0-or-later
// The main window over a catalogue written for the test, started as the program
// starts it, and what a user sees of its form: each control's place, whether it
// can be reached, and a click delivered to the window at a control's position
// (so that whatever lies on top there receives it, as for a real mouse).
#pragma once

#include "catalog/app.h"
#include "catalog/catalogrecord.h"
#include "mainwin/dispatch.h"
#include "mainwin/mainwindow.h"
#include "mainwin/test_mainwindow_fixture.h"
#include "widgets/uniformlist.h"
#include "support/scripteddesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace panelry::test {

struct ScreenEntry {
    QString title;
    QString cover; // file name in the test's folder, or empty
};

class ScreenTest : public MainWindowTest {
protected:
    // A cover of `width` x `height` pixels, one colour.
    void writeCover(const QString& name, int width, int height) const
    {
        QImage cover(width, height, QImage::Format_RGB32);
        cover.fill(QColor(200, 40, 40));
        ASSERT_TRUE(cover.save(path(name), "PNG"));
    }

    // The catalogue the program finds at its first start in the working folder.
    void writeExample(const std::vector<ScreenEntry>& entries) const
    {
        std::vector<EntrySpec> specs;
        for (const ScreenEntry& e : entries)
            specs.push_back({ e.title, {}, {}, 0, e.cover.isEmpty() ? QString() : path(e.cover) });
        writeCatalog(path(QStringLiteral("Example.pnl")), specs);
    }

    // Starts the window maximised on the screen, as the program does.
    void startMaximised()
    {
        window = std::make_unique<MainWindow>(app);
        Procedures& p = window->dispatch().procedures();
        p.splashWindow = [](App&) {};
        p.newFileOpened = [](App&) {};
        p.pressAdd = [](App&) {};
        window->start();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QWidget* control(const char* name) const { return window->control(QString::fromLatin1(name)); }
    QWidget* form() const { return control("Sheet")->parentWidget(); }
    QScrollArea* scroll() const { return window->findChild<QScrollArea*>(QStringLiteral("FormScroll")); }

    // Presses and releases the left button on the window at the centre of
    // `target`: the widget that lies uppermost there gets the click.
    void clickOnWindowAt(QWidget* target)
    {
        QWindow* handle = window->windowHandle();
        ASSERT_NE(handle, nullptr);
        const QPoint at = handle->mapFromGlobal(target->mapToGlobal(target->rect().center()));
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }


    // Every control the user may see or use, by name, with its rectangle on the
    // form; the sheet's tab bar is one of them, the frames under the controls
    // (the sheet's pane and the edit panel) are not.
    std::vector<std::pair<QString, QRect>> formControls() const
    {
        std::vector<std::pair<QString, QRect>> out;
        for (QWidget* w : window->built().inOrder()) {
            if (!w || !w->isVisibleTo(window.get()) || w->property("panelryTab").toBool())
                continue;
            const QString name = w->objectName();
            if (name == QLatin1String("Sheet")) {
                QTabBar* bar = static_cast<QTabWidget*>(w)->tabBar();
                out.push_back({ QStringLiteral("Sheet tabs"), QRect(bar->mapTo(form(), QPoint()), bar->size()) });
                continue;
            }
            if (name == QLatin1String("PanelUse"))
                continue;
            out.push_back({ name, w->geometry() });
        }
        return out;
    }

    // What keeps the user from a control: one lying over another or outside the
    // form, or one that scrolling cannot bring into view.
    QStringList layoutFaults()
    {
        QStringList faults;
        const auto controls = formControls();
        const QRect whole = form()->rect();
        for (size_t i = 0; i < controls.size(); ++i) {
            const auto& [name, r] = controls[i];
            if (!whole.contains(r))
                faults << QStringLiteral("%1 lies outside the form").arg(name);
            for (size_t j = i + 1; j < controls.size(); ++j)
                if (r.intersects(controls[j].second))
                    faults << QStringLiteral("%1 and %2 overlap").arg(name, controls[j].first);
        }
        QScrollArea* area = scroll();
        for (const auto& [name, r] : controls) {
            area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
            const QRect inViewport(form()->mapTo(area->viewport(), r.topLeft()), r.size());
            if (!area->viewport()->rect().contains(inViewport))
                faults << QStringLiteral("%1 cannot be scrolled into view").arg(name);
        }
        area->ensureVisible(0, 0);
        return faults;
    }
};

} // namespace panelry::test
