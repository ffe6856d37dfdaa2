// SPDX-License-Identifier: GPL-3.0-or-later
// A main window over a catalogue made for the test, in a folder of its own, with
// scripted desktop services. Catalogues are written through the record layer.
#pragma once

#include "catalog/app.h"
#include "catalog/catalogrecord.h"
#include "mainwin/catalogcommands.h"
#include "mainwin/dispatch.h"
#include "mainwin/mainwindow.h"
#include "widgets/uniformlist.h"
#include "support/scripteddesktop.h"
#include "support/scanbound.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace panelry::test {

struct EntrySpec {
    QString title;
    QString publisher; // the Artist field
    QString category;
    int deleted = 0;
    QString graphic;
};

struct StoredRecord {
    qint64 position;
    CatalogRecord record;
    bool live() const { return record.number(cf::Deleted) == 0; }
};

// Every record of a catalogue in physical order (the placeholder first), read
// without a lock so the window may keep the file open.
inline std::vector<StoredRecord> storedRecords(const QString& path)
{
    std::vector<StoredRecord> out;
    CatalogFile file;
    file.setName(path);
    if (!file.open(Access::ReadOnly))
        return out;
    Status s = file.setToStart();
    ScanBound bound("storedRecords", file.records());
    for (s = s ? file.next() : s; s && bound.more(); s = file.next())
        out.push_back({ file.position(), file.buffer() });
    file.close();
    return out;
}

// Writes a catalogue whose entries are filled field by field: the placeholder,
// then one live entry per filler, keys built.
using Filler = std::function<void(CatalogRecord&)>;
inline void writeFilled(const QString& path, const std::vector<Filler>& entries)
{
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    file.buffer().clear();
    ASSERT_TRUE(file.add().ok());
    ASSERT_TRUE(file.begin().ok()); // one transaction: thousands of entries in a moment
    for (const Filler& fill : entries) {
        file.buffer().clear();
        fill(file.buffer());
        BuildKeys(file.buffer());
        ASSERT_TRUE(file.add().ok());
    }
    ASSERT_TRUE(file.commit().ok());
    file.close();
}

// Writes a catalogue: the placeholder, then the entries in this physical order.
inline void writeCatalog(const QString& path, const std::vector<EntrySpec>& entries)
{
    std::vector<Filler> fillers;
    for (const EntrySpec& e : entries)
        fillers.push_back([e](CatalogRecord& r) {
            r.setText(cf::Title, e.title);
            r.setText(cf::Artist, e.publisher);
            r.setText(cf::Category, e.category);
            r.setText(cf::GraphicFile, e.graphic);
            r.setNumber(cf::Deleted, e.deleted);
        });
    writeFilled(path, fillers);
}

struct StoredEntry {
    qint64 position;
    QString title;
    int deleted;
};

// Every record of a catalogue in physical order, read without a lock.
inline std::vector<StoredEntry> readCatalog(const QString& path)
{
    std::vector<StoredEntry> out;
    for (const StoredRecord& r : storedRecords(path))
        out.push_back({ r.position, r.record.text(cf::Title), int(r.record.number(cf::Deleted)) });
    return out;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());
        app.settingsPath = folder.filePath(QStringLiteral("config/Panelry.ini"));
    }
    void TearDown() override
    {
        if (window)
            window->finish();
        window.reset();
        QDir::setCurrent(previousFolder);
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Starts the main window at a fixed size (wide enough for the larger layout).
    void start(QSize size = QSize(900, 650))
    {
        window = std::make_unique<MainWindow>(app);
        Procedures& p = window->dispatch().procedures();
        p.splashWindow = [this](App&) { ++splashes; };
        p.newFileOpened = [this](App&) { ++newFileNotices; };
        p.pressAdd = [this](App&) { ++pressAddShown; };
        window->start(StartOptions { size });
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QAction* action(const char* name) const { return window->action(QString::fromLatin1(name)); }
    template <class W = QWidget> W* control(const char* name) const
    {
        return qobject_cast<W*>(window->control(QString::fromLatin1(name)));
    }
    UniformListView* list() const { return window->entryList(); }
    QTabWidget* sheet() const { return window->sheet(); }

    QStringList shownLines() const
    {
        QStringList lines;
        auto* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            lines << model->index(row, 0).data().toString();
        return lines;
    }
    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < sheet()->count(); ++i)
            texts << sheet()->tabText(i);
        return texts;
    }
    int currentRow() const { return list()->currentIndex().row(); }
    QString currentLine() const { return list()->currentIndex().data().toString(); }

    // Clicks a row as the user would.
    void clickRow(int row)
    {
        const QRect r = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, r.center());
    }
    void clickTab(int index)
    {
        QTabBar* bar = sheet()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QApplication::processEvents(); // posted tab events
    }
    void click(const char* name)
    {
        auto* button = control<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    // Types into an edit field as the user would: click, replace, Return.
    void typeInto(const char* name, const QString& text)
    {
        auto* edit = control<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QTemporaryDir folder;
    QString previousFolder;
    ScriptedDesktop desktop;
    App app { desktop };
    std::unique_ptr<MainWindow> window;
    int splashes = 0;
    int newFileNotices = 0;
    int pressAddShown = 0;
};

} // namespace panelry::test
