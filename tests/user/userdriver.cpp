// SPDX-License-Identifier: GPL-3.0-or-later
#include "userdriver.h"

#include "catalog/settings.h"
#include "mainwin/dispatch.h"
#include "mainwin/mainwindowdef.h"
#include "widgets/uniformlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <sqlite3.h>

namespace panelry::test {

namespace {

// How long a queued dialog answer waits for its dialog before it gives up, and
// how long a dialog that nobody answers may stay open before it is closed (the
// test fails instead of waiting for ever). Generous: sanitizers and a busy
// machine slow everything down.
constexpr int DialogWaitMs = 30000;
// Measured from the watchdog's first sight of the dialog, not from its opening.
constexpr int StrayDialogMs = 20000;

// The deepest visible child of `widget` under `pos`, and `pos` in its terms:
// where the application would deliver a real click.
std::pair<QWidget*, QPoint> targetAt(QWidget* widget, QPoint pos)
{
    // childAt() gives null where no child lies under the point; the click then belongs to the
    // widget itself, with the position unchanged.
    QWidget* child = widget->childAt(pos);
    if (!child)
        return { widget, pos };
    return { child, child->mapFrom(widget, pos) };
}

// The letter after the first single '&', in upper case, or a null QChar when there is none. The
// loop stops one character early so that text[i + 1] exists; a lone '&' at the end therefore
// counts for nothing.
QChar mnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&'))
                return text[i + 1].toUpper();
            // Steps over both halves of an escaped ampersand. Without it "R&&D" would give 'D',
            // because the second '&' would be read as a marker.
            ++i;
        }
    return {};
}

Qt::Key keyOf(QChar letter)
{
    // Qt's key codes for A to Z and 0 to 9 equal the characters' own upper-case codes, so 'c'
    // becomes 0x43, which is Qt::Key_C.
    return Qt::Key(letter.toUpper().unicode());
}

} // namespace

UserDriver::UserDriver()
{
    m_watchdog.setInterval(500);
    // A modal dialog runs its own event loop while the test's step is blocked inside it. The timer
    // still fires there, which is what lets this check end a wait the test could not leave by
    // itself.
    QObject::connect(&m_watchdog, &QTimer::timeout, [this] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A progress window waits for the work, not for the user: a slow run
        // (a sanitized build on a busy machine) keeps it up for long.
        if (dialog && dialog->findChild<QProgressBar*>())
            dialog = nullptr;
        // The clock belongs to one dialog: when another takes its place, or none is open, timing
        // starts afresh. A run of short dialogs thus never adds up to a stray one.
        if (!dialog || dialog != m_strayCandidate) {
            m_strayCandidate = dialog;
            m_strayDialog.invalidate();
            if (dialog)
                m_strayDialog.start();
            return;
        }
        // Checked every 500 ms, so a dialog left alone is closed at the first tick past 20
        // seconds. Rejecting it lets the blocked step go on, with the failure already recorded.
        if (m_strayDialog.elapsed() > StrayDialogMs) {
            ADD_FAILURE() << "the dialog \"" << dialog->windowTitle().toStdString() << "\" was left open unanswered";
            m_strayDialog.invalidate();
            dialog->reject();
        }
    });
    m_watchdog.start();
    if (!m_folder.isValid())
        ADD_FAILURE() << "no temporary folder";
    // The working folder belongs to the whole process, so it is remembered here and put back by
    // the destructor for the tests that follow.
    m_previousFolder = QDir::currentPath();
    QDir::setCurrent(m_folder.path());
    QDir(m_folder.path()).mkpath(QStringLiteral("config"));
    m_catalog = m_folder.filePath(QStringLiteral("Comics.pnl"));
}

UserDriver::~UserDriver()
{
    // Done in the body because m_folder, a member, is removed only afterwards: the window and its
    // App are gone, and the process has left the folder, before it is deleted.
    close();
    QDir::setCurrent(m_previousFolder);
}

void UserDriver::writeCatalog(const std::vector<EntrySpec>& entries) const
{
    // The qualifier is needed: the member function of the same name hides the free one.
    test::writeCatalog(m_catalog, entries);
}

// The order matters: the settings path is set and the catalogue's path stored before the window is
// built, and the splash procedure is replaced before the window starts. The size is kept for
// reopen().
void UserDriver::start(QSize size)
{
    m_size = size;
    m_app = std::make_unique<App>(m_desktop);
    m_app->settingsPath = m_folder.filePath(QStringLiteral("config/Panelry.ini"));
    if (!storeCatalogPath(*m_app, m_catalog))
        ADD_FAILURE() << "the catalogue path could not be stored";
    m_window = std::make_unique<MainWindow>(*m_app);
    // The splash window only greets (it closes itself or on a click); waiting
    // for it at every start would only slow the flows down.
    m_window->dispatch().procedures().splashWindow = [this](App&) { ++m_splashes; };
    StartOptions options { size };
    options.catalogPath = m_commandLineFile;
    m_window->start(options);
    m_window->activateWindow();
    // Keys are sent to the application's focus widget, and there is none until a window is active.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        ADD_FAILURE() << "the main window did not become active";
    settle();
}

void UserDriver::startNaming(const QString& commandLineFile)
{
    // Passed through a member that start() reads, then cleared, so that a later start() or
    // reopen() names no file.
    m_commandLineFile = commandLineFile;
    start();
    m_commandLineFile.clear();
}

void UserDriver::close()
{
    // Makes a second call harmless: the destructor calls close() even when the test has already
    // done so.
    if (!m_window)
        return;
    m_window->finish();
    m_window->close();
    // The window was built on a reference to the App, so it has to go first.
    m_window.reset();
    m_app.reset();
    settle();
}

// A new App and a new window on the same folder, so whatever carries over has come through the
// settings file and the catalogue on disk.
void UserDriver::reopen()
{
    close();
    start(m_size);
}

void UserDriver::settle()
{
    // The second round handles what the first one queued. Timers that are not yet due are not
    // waited for.
    QApplication::processEvents();
    QApplication::processEvents();
}

// --- input -----------------------------------------------------------------------

void UserDriver::clickWidget(QWidget* widget, std::optional<QPoint> pos)
{
    if (!widget) {
        ADD_FAILURE() << "no widget to click";
        return;
    }
    // A given position is in the widget's own coordinates; without one the centre is clicked.
    const auto [target, at] = targetAt(widget, pos.value_or(widget->rect().center()));
    // If the click opens a dialog that runs its own event loop, this call returns only when that
    // dialog closes. Its answer must therefore be queued with whenDialogOpens() beforehand.
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    settle();
}

void UserDriver::click(const QString& name)
{
    QWidget* widget = m_window->control(name);
    // A control that is hidden, say on another tab, is refused, since a user could not click it. A
    // disabled one passes this check and is sent the click.
    if (!widget || !widget->isVisible()) {
        ADD_FAILURE() << "no visible control " << name.toStdString();
        return;
    }
    clickWidget(widget);
}

void UserDriver::clickRow(int row)
{
    UniformListView* list = m_window->entryList();
    const QModelIndex index = list->model()->index(row, 0);
    // Also catches the -1 that indexOf() returns when a caller's search for a line found nothing.
    if (!index.isValid()) {
        ADD_FAILURE() << "no row " << row;
        return;
    }
    // Out of sight: the scroll bar's arrows bring it in, as the user would.
    QScrollBar* bar = list->verticalScrollBar();
    // The whole row must lie inside the viewport, and its place is worked out again after every
    // click. The limit of 1000 ends the loop for a row that can never fit.
    for (int tries = 0; tries < 1000 && !list->viewport()->rect().contains(list->visualRect(index)); ++tries) {
        const bool down = list->visualRect(index).top() >= list->viewport()->height();
        // On a bar 16 pixels wide and 200 high this is (8, 197) for the lower arrow and (8, 2) for
        // the upper one.
        const QPoint arrow(bar->width() / 2, down ? bar->height() - 3 : 2);
        QTest::mouseClick(bar, Qt::LeftButton, {}, arrow);
    }
    // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not to
    // the list around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    settle();
}

void UserDriver::clickTab(int index)
{
    QTabBar* bar = m_window->sheet()->tabBar();
    if (index < 0 || index >= bar->count()) {
        ADD_FAILURE() << "no tab " << index;
        return;
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    settle();
}

void UserDriver::clickTab(const QString& text)
{
    // Compared with the text as shown, so a caller passes "Tom&Jerry", not "Tom&&Jerry". Positions
    // in tabs() are the tab indexes; of two tabs with equal text the first is taken.
    const int index = tabs().indexOf(text);
    if (index < 0) {
        ADD_FAILURE() << "no tab " << text.toStdString();
        return;
    }
    clickTab(index);
}

void UserDriver::type(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        ADD_FAILURE() << "nothing has the focus to type into";
        return;
    }
    // QTest's key table knows ASCII only; other letters come as a keyboard
    // layout sends them, as text without a key of their own.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(focus, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // A key may move the focus, so the next character goes to whatever holds it now, or to the
        // last widget if nothing does.
        focus = QApplication::focusWidget() ? QApplication::focusWidget() : focus;
    }
    settle();
}

void UserDriver::typeInto(const QString& field, const QString& text)
{
    // The click gives the field the focus; Home and Shift+End then select its whole line for
    // Backspace to delete. An empty text leaves the field cleared.
    click(field);
    press(Qt::Key_Home);
    press(Qt::Key_End, Qt::ShiftModifier);
    press(Qt::Key_Backspace);
    if (!text.isEmpty())
        type(text);
}

void UserDriver::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        focus = QApplication::activeWindow();
    if (!focus) {
        ADD_FAILURE() << "no window takes the key";
        return;
    }
    QTest::keyClick(focus, key, modifiers);
    settle();
}

void UserDriver::press(const QKeySequence& shortcut)
{
    // Only the first chord is pressed: of "Ctrl+K, Ctrl+C" just Ctrl+K would be sent.
    const QKeyCombination combination = shortcut[0];
    press(combination.key(), combination.keyboardModifiers());
}

void UserDriver::chooseMenu(const QString& actionName, Via via)
{
    chooseMenu(*m_window, actionName, via);
}

void UserDriver::chooseMenu(MainWindow& window, const QString& actionName, Via via)
{
    // The action is looked up by name, and the menu is then found as the one that lists it. An
    // unknown name leaves both null and ends in the failure below.
    QAction* action = window.action(actionName);
    QMenu* menu = nullptr;
    for (QMenu* candidate : window.menuBar()->findChildren<QMenu*>())
        if (candidate->actions().contains(action))
            menu = candidate;
    if (!action || !menu) {
        ADD_FAILURE() << "no menu item " << actionName.toStdString();
        return;
    }
    QMenuBar* bar = window.menuBar();
    if (via == Via::Mouse) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QApplication::processEvents();
        if (!menu->isVisible()) {
            ADD_FAILURE() << "the menu did not open";
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    } else {
        // Menus sharing a mnemonic ("&Comic Book", "&Custom Fields") take turns;
        // from the one that opened, Right walks along the bar to the one wanted.
        press(keyOf(mnemonicOf(menu->title())), Qt::AltModifier);
        // One step for each entry of the bar at most, so a menu that cannot be reached ends in the
        // failure below and not in an endless walk. It also stops once no popup is left to take
        // the key.
        for (int n = 0; n < bar->actions().size() && !menu->isVisible() && QApplication::activePopupWidget(); ++n) {
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
            QApplication::processEvents();
        }
        if (!menu->isVisible()) {
            ADD_FAILURE() << "the menu did not open by its key";
            return;
        }
        // An item with a mnemonic is triggered by that key alone; one without is reached with Down
        // and confirmed with Return.
        if (const QChar m = mnemonicOf(action->text()); !m.isNull()) {
            QTest::keyClick(menu, keyOf(m));
        } else {
            for (int n = 0; n < menu->actions().size() && menu->activeAction() != action; ++n)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    }
    settle();
    // A disabled item leaves the menu open; the user closes it with Escape.
    for (int n = 0; n < 3 && QApplication::activePopupWidget(); ++n)
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    if (QApplication::activePopupWidget() == nullptr && bar->activeAction())
        QTest::keyClick(bar, Qt::Key_Escape); // the bar may keep its keyboard mode
    settle();
}

// Call this before the step that opens the dialog: it only starts a timer and returns, and the
// answer runs later, inside the dialog's event loop. Whichever visible modal dialog is found first
// gets the answer.
void UserDriver::whenDialogOpens(std::function<void(QDialog&)> answer)
{
    // Owned by the application, since the timer must live on after this function returns. It
    // deletes itself on both ways out.
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    const QDeadlineTimer deadline(DialogWaitMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, answer = std::move(answer)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            // Stopped before the answer runs, because the answer processes events itself and
            // another tick would answer a second time.
            poll->stop();
            poll->deleteLater();
            // A click before the window is exposed lands on what is under it.
            if (!QTest::qWaitForWindowExposed(dialog))
                ADD_FAILURE() << "the dialog " << dialog->windowTitle().toStdString() << " was never exposed";
            answer(*dialog);
            return;
        }
        if (deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the dialog the step expected did not open";
        }
    });
    poll->start();
}

void UserDriver::clickButton(QDialog& dialog, const QString& text)
{
    // The mnemonic marks are dropped before comparing, so "Cancel" finds a button labelled
    // "&Cancel". The first visible match is clicked.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text) {
            clickWidget(button);
            return;
        }
    ADD_FAILURE() << "the dialog " << dialog.windowTitle().toStdString() << " has no button " << text.toStdString();
    // Closes the dialog so that the step waiting on it can return and the test can fail.
    dialog.reject();
}

void UserDriver::answerCancel()
{
    whenDialogOpens([](QDialog& dialog) { clickButton(dialog, QStringLiteral("Cancel")); });
}

void UserDriver::answerFind(const QString& text, bool ignoreCase, bool cancel)
{
    // Captured by value, as the answer runs after this function has returned.
    whenDialogOpens([text, ignoreCase, cancel](QDialog& dialog) {
        auto* entry = dialog.findChild<QLineEdit*>(QStringLiteral("FindString"));
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("IgnoreCase"));
        if (!entry || !box) {
            ADD_FAILURE() << "the dialog is not the Find dialog";
            dialog.reject();
            return;
        }
        clickWidget(entry);
        // Selects the old search text so that typing replaces it. With an empty text nothing is
        // typed and the entry keeps what it held.
        QTest::keyClick(entry, Qt::Key_Home);
        QTest::keyClick(entry, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(entry, text);
        // A click toggles the box, so it is clicked only when its state differs from the one
        // wanted.
        if (box->isChecked() != ignoreCase)
            clickWidget(box, QPoint(8, box->height() / 2)); // on the box itself
        clickWidget(dialog.findChild<QWidget*>(cancel ? QStringLiteral("Cancel") : QStringLiteral("OK")));
    });
}

// --- what the user sees -----------------------------------------------------------

QString UserDriver::field(const QString& name) const
{
    // A missing control fails all the casts below, so it ends in the same failure as a control of
    // another kind.
    QWidget* widget = m_window->control(name);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    ADD_FAILURE() << "no field " << name.toStdString();
    return {};
}

QStringList UserDriver::rows() const
{
    QStringList lines;
    // Read from the model, so rows scrolled out of sight are included.
    const QAbstractItemModel* model = m_window->entryList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    return lines;
}

int UserDriver::highlightedRow() const
{
    const QModelIndexList selected = m_window->entryList()->selectionModel()->selectedIndexes();
    // -1 stands both for no selection and for more than one selected index.
    return selected.size() == 1 ? selected.front().row() : -1;
}

QString UserDriver::highlightedLine() const
{
    const int row = highlightedRow();
    return row < 0 ? QString() : rows().value(row);
}

QString UserDriver::total() const
{
    return field(QStringLiteral("TotalEntries"));
}

QStringList UserDriver::tabs() const
{
    QStringList texts;
    const QTabWidget* sheet = m_window->sheet();
    for (int i = 0; i < sheet->count(); ++i)
        texts << shownText(sheet->tabText(i)); // "Tom&&Jerry" shows as "Tom&Jerry"
    return texts;
}

int UserDriver::currentTab() const
{
    return m_window->sheet()->currentIndex();
}

QString UserDriver::focusedName() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return {};
    // In an editable combo box the focus sits on its inner line edit; the name wanted is that of
    // the combo box around it.
    if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget()))
        return combo->objectName();
    return focus->objectName();
}

bool UserDriver::isEnabled(const QString& name) const
{
    // An action takes precedence over a control of the same name. A name that is neither gives
    // false, without a failure.
    if (QAction* action = m_window->action(name))
        return action->isEnabled();
    QWidget* widget = m_window->control(name);
    return widget && widget->isEnabled();
}

// --- what the file holds ----------------------------------------------------------

std::vector<FileRecord> UserDriver::fileRecords() const
{
    std::vector<FileRecord> out;
    sqlite3* db = nullptr;
    // Opened on a connection of its own and read-only, so it sees what has been committed to the
    // file, not what the window still holds.
    if (sqlite3_open_v2(m_catalog.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "SQLite cannot open " << m_catalog.toStdString() << ": " << sqlite3_errmsg(db);
        // SQLite usually hands out a handle even when opening fails; it supplies the message above
        // and still has to be closed.
        sqlite3_close(db);
        return out;
    }
    // If the application holds a lock, SQLite retries for up to three seconds before it reports
    // the file as busy.
    sqlite3_busy_timeout(db, 3000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM \"Catalog\" ORDER BY position", -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "SQLite cannot read the catalogue: " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        FileRecord record;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const QString column = QString::fromUtf8(sqlite3_column_name(statement, c));
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            QString value = text ? QString::fromUtf8(text) : QString();
            // Trailing spaces are dropped, so "Kid Comet  " compares equal to "Kid Comet"; leading
            // ones stay. A NULL column has already become an empty string.
            while (value.endsWith(QLatin1Char(' ')))
                value.chop(1);
            if (column == QLatin1String("position"))
                record.position = value.toLongLong();
            else
                record.values.insert(column, value);
        }
        out.push_back(std::move(record));
    }
    // The loop ends on an error as well as at the last row; only SQLITE_DONE means that everything
    // was read. Rows read before an error are still returned.
    if (step != SQLITE_DONE)
        ADD_FAILURE() << "SQLite stopped reading the catalogue: " << sqlite3_errmsg(db);
    // The statement goes first: sqlite3_close() refuses to close a connection that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

std::vector<FileRecord> UserDriver::liveRecords() const
{
    std::vector<FileRecord> live;
    std::vector<FileRecord> all = fileRecords();
    // The records come ordered by position, so index 0 is the lowest. With no records, or just
    // that one, the result is empty.
    for (size_t i = 1; i < all.size(); ++i) // the placeholder first
        if (all[i].live())
            live.push_back(std::move(all[i]));
    return live;
}

QStringList UserDriver::liveTitles() const
{
    QStringList titles;
    for (const FileRecord& r : liveRecords())
        titles << r.value(QStringLiteral("Title"));
    // Sorted, so tests can compare titles whatever their order in the file; duplicates are kept.
    titles.sort();
    return titles;
}

} // namespace panelry::test
