// SPDX-License-Identifier: GPL-3.0-or-later
// The user-level driver: the real main window on a catalogue in a folder of its
// own, worked only by the input a user makes. Clicks are mouse presses and
// releases at a control's position, delivered through the application so that the
// focus moves exactly as for a real mouse; keys go to the focused widget; typing
// never ends with Return. The program's message boxes go through the scripted
// desktop: queueing an answer there stands for the user's click on that button.
// Modal Qt dialogs (Find) are answered by `whenDialogOpens`, which works their
// controls with the same clicks and keys once the dialog is up.
//
// Readers report what the user sees (fields, highlighted row, total) and what the
// catalogue file holds, read with SQLite beside the program.
#pragma once

#include "mainwin/test_mainwindow_fixture.h" // EntrySpec, writeCatalog

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QKeySequence>
#include <QMap>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{' << texts.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace panelry::test {

// One record of the catalogue file as SQLite holds it.
struct FileRecord {
    qint64 position = 0;
    QMap<QString, QString> values; // column name -> value, text trimmed on the right
    QString value(const QString& column) const { return values.value(column); }
    bool live() const { return values.value(QStringLiteral("Deleted")) == QLatin1String("0"); }
};

class UserDriver {
public:
    UserDriver();
    ~UserDriver();
    UserDriver(const UserDriver&) = delete;
    UserDriver& operator=(const UserDriver&) = delete;

    // --- before the window opens -------------------------------------------------
    QString catalogPath() const { return m_catalog; }
    // Puts the catalogue elsewhere than the driver's folder (a disk of a test's own).
    void setCatalogPath(const QString& path) { m_catalog = path; }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // Writes the catalogue the window opens (placeholder first, keys built).
    void writeCatalog(const std::vector<EntrySpec>& entries) const;
    // Opens the main window on catalogPath() at a fixed size.
    void start(QSize size = QSize(900, 650));
    // Opens it as `panelry FILE` does, catalogPath() still the remembered file.
    void startNaming(const QString& commandLineFile);
    // Closes the window as File > Exit does, then opens it again on the same file.
    void reopen();
    // Closes the window (nothing is saved: the program saves nothing at exit).
    void close();

    ScriptedDesktop& desktop() { return m_desktop; }
    MainWindow& window() { return *m_window; }
    bool running() const { return bool(m_window); }
    int splashesShown() const { return m_splashes; }

    // --- input -------------------------------------------------------------------
    // Clicks the control named `name` (a tool button, field, check box, letter) at
    // its centre, on whatever child lies there (the edit line of a combo).
    void click(const QString& name);
    // Clicks `widget` at `pos` (its centre when omitted): any widget, a dialog's too.
    static void clickWidget(QWidget* widget, std::optional<QPoint> pos = std::nullopt);
    // Clicks a row of the entry list at its visual rect, scrolling with the
    // scroll bar's arrows first if it is out of sight.
    void clickRow(int row);
    // Clicks a category tab (or "ALL", or the find tab) by its position.
    void clickTab(int index);
    void clickTab(const QString& text);
    // Types into the focused widget, without a closing Return.
    static void type(const QString& text);
    // Clicks the field, selects all it shows with Home and Shift+End, erases it
    // with Backspace, then types.
    void typeInto(const QString& field, const QString& text);
    // A key (with modifiers) or a shortcut to the focused widget.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void press(const QKeySequence& shortcut);
    // Chooses a menu item (by its action's objectName) from the menu bar: a click
    // on the menu's title, then one on the item; or Alt with the menu's
    // mnemonic, then the item's mnemonic (items without one are reached by Down).
    enum class Via { Mouse, Keys };
    void chooseMenu(const QString& actionName, Via via = Via::Mouse);
    // The same in any main window (one started over other desktop services).
    static void chooseMenu(MainWindow& window, const QString& actionName, Via via = Via::Mouse);
    // Runs `answer` on the next modal dialog once it is shown (a queued step: the
    // command that opens it is still running). The answer must close the dialog.
    static void whenDialogOpens(std::function<void(QDialog&)> answer);
    // Works the Find dialog that the next step opens: types `text` into its field
    // (replacing what it shows), sets Ignore Case as asked by a click when it
    // differs, and clicks OK, or Cancel when `cancel`.
    static void answerFind(const QString& text, bool ignoreCase = false, bool cancel = false);
    // Clicks the button of `dialog` whose text (without its '&') is `text`.
    static void clickButton(QDialog& dialog, const QString& text);
    // Answers the next dialog by clicking its Cancel button.
    static void answerCancel();
    // Processes what the last input posted.
    static void settle();

    // --- what the user sees ------------------------------------------------------
    QString field(const QString& name) const; // the text a field shows
    QStringList rows() const; // the lines the list shows
    int highlightedRow() const; // -1 when none
    QString highlightedLine() const;
    QString total() const; // the "Total Comic Books" count
    QStringList tabs() const;
    int currentTab() const;
    QString focusedName() const; // objectName of the focused widget (of its combo)
    bool isEnabled(const QString& name) const; // a control or a menu item
    const MessageRequest* lastMessage() const { return m_desktop.lastMessage(); }

    // --- what the file holds -----------------------------------------------------
    // Every record in position order, the placeholder included; read with SQLite.
    std::vector<FileRecord> fileRecords() const;
    // The live entries, the placeholder left out.
    std::vector<FileRecord> liveRecords() const;
    // The live entries' titles, sorted.
    QStringList liveTitles() const;

private:
    QTemporaryDir m_folder;
    QString m_previousFolder;
    QString m_catalog;
    ScriptedDesktop m_desktop;
    std::unique_ptr<App> m_app; // a new one per start, as a new run of the program has
    std::unique_ptr<MainWindow> m_window;
    QSize m_size;
    QString m_commandLineFile;
    int m_splashes = 0;
    QTimer m_watchdog; // closes a dialog left open without an answer
    QElapsedTimer m_strayDialog;
    QPointer<QWidget> m_strayCandidate;
};

// A test with a driver of its own.
class UserTest : public ::testing::Test {
protected:
    UserDriver user;
};

} // namespace panelry::test
