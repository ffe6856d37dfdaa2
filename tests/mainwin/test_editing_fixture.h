// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the editing and find tests: whole stored records, a catalogue that
// refuses writes underneath the open window, and a find dialog answered by hand.
#pragma once

#include "test_mainwindow_fixture.h"

#include "catalog/settings.h"
#include "mainwin/findcommand.h"
#include "widgets/boundentry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <sqlite3.h>

namespace panelry::test {

// Titles of the live entries, placeholder left out, sorted.
inline QStringList liveTitles(const QString& path)
{
    QStringList titles;
    const auto records = storedRecords(path);
    for (size_t i = 1; i < records.size(); ++i)
        if (records[i].live())
            titles << records[i].record.text(cf::Title);
    titles.sort();
    return titles;
}

// A catalogue file that refuses writes under the window: another program holds
// a read transaction open on it, so no write of ours can be committed. Triggers
// cannot stand in for a failing disk: catalogue connections never run them.
class FileFault {
public:
    FileFault(const FileFault&) = delete;
    FileFault& operator=(const FileFault&) = delete;
    ~FileFault() { clear(); }

    static std::unique_ptr<FileFault> holdReadLock(const QString& path)
    {
        auto fault = std::unique_ptr<FileFault>(new FileFault(path));
        fault->m_ok = fault->exec(QStringLiteral("BEGIN; SELECT count(*) FROM \"Catalog\";"));
        fault->m_undo = QStringLiteral("ROLLBACK");
        return fault;
    }

    bool ok() const { return m_ok; }
    // The file works again.
    void clear()
    {
        if (!m_db)
            return;
        if (m_ok)
            exec(m_undo);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    explicit FileFault(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_busy_timeout(m_db, 3000);
    }
    bool exec(const QString& sql)
    {
        return m_db && sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    sqlite3* m_db = nullptr;
    bool m_ok = false;
    QString m_undo;
};

class EditingTest : public MainWindowTest {
protected:
    void startWith(const std::vector<EntrySpec>& entries)
    {
        writeCatalog(catalogPath(), entries);
        start();
    }
    // Starts on a catalogue in a folder other than the working folder.
    void startInFolder(const QString& name, const std::vector<EntrySpec>& entries)
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath(name));
        m_catalog = path(name + QStringLiteral("/Example.pnl"));
        writeCatalog(m_catalog, entries);
        ASSERT_TRUE(storeCatalogPath(app, m_catalog).ok());
        start();
    }
    QString catalogPath() const { return m_catalog.isEmpty() ? path(QStringLiteral("Example.pnl")) : m_catalog; }
    const CatalogRecord& buffer() const { return window->app().catalog.buffer(); }
    QString fieldText(const char* name) const
    {
        if (auto* combo = control<QComboBox>(name))
            return combo->currentText();
        auto* edit = control<QLineEdit>(name);
        return edit ? edit->text() : QString();
    }
    // Types into a drop-down's text as the user would.
    void typeIntoCombo(const char* name, const QString& text)
    {
        auto* combo = control<QComboBox>(name);
        ASSERT_NE(combo, nullptr) << name;
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    }
    bool enabled(const char* name) const
    {
        if (QAction* a = action(name))
            return a->isEnabled();
        QWidget* w = control(name);
        return w && w->isEnabled();
    }
    int rowsWithLine(const QString& line) const { return int(shownLines().count(line)); }

    struct FindAnswer {
        QString text;
        bool ignoreCase = false;
        bool ok = true;
    };
    struct FindSeen {
        bool shown = false;
        QString text;
        bool ignoreCase = false;
    };
    // Runs Comic Book > Find and answers its dialog as a user would: types the
    // text over what it shows, sets the check box with the space bar, presses
    // OK or Cancel. Returns what the dialog showed when it opened.
    FindSeen find(const FindAnswer& answer)
    {
        FindSeen seen;
        // Polls for the dialog; stops once this call has returned.
        auto alive = std::make_shared<bool>(true);
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&, alive, weak = std::weak_ptr(poll)] {
            if (!*alive)
                return;
            auto* dialog = qobject_cast<FindDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (auto again = weak.lock())
                    QTimer::singleShot(10, *again);
                return;
            }
            auto* entry = dialog->controls().get<BoundEntry>(QStringLiteral("FindString"));
            auto* box = dialog->controls().get<QCheckBox>(QStringLiteral("IgnoreCase"));
            seen = { true, entry->text(), box->isChecked() };
            entry->setFocus();
            entry->selectAll();
            QTest::keyClick(entry, Qt::Key_Delete);
            QTest::keyClicks(entry, answer.text);
            if (box->isChecked() != answer.ignoreCase)
                QTest::keyClick(box, Qt::Key_Space);
            const QString button = answer.ok ? QStringLiteral("OK") : QStringLiteral("Cancel");
            QTest::mouseClick(dialog->controls().get<QPushButton>(button), Qt::LeftButton);
        };
        QTimer::singleShot(0, *poll);
        click("Find");
        QApplication::processEvents(); // posted tab events
        *alive = false;
        return seen;
    }
    QString m_catalog;

    int findTabs() const
    {
        int n = 0;
        for (const QString& text : tabTexts())
            n += text.startsWith(QStringLiteral("Has \"")) ? 1 : 0;
        return n;
    }
};

} // namespace panelry::test
