// SPDX-License-Identifier: GPL-3.0-or-later
// A seeded random walk of what a user does in the main window, checked after
// every step against the model of the collection (walkmodel.h) and the file as
// SQLite reads it. A failing walk prints its seed and its steps; see README.md
// for running one walk as long as wanted.
#include "reportflow.h"
#include "userdriver.h"
#include "walkmodel.h"

#include "mainwin/coverwall.h"
#include "mainwin/filterbox.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QImage>
#include <QLineEdit>

#include <QElapsedTimer>
#include <algorithm>
#include <random>

using namespace panelry;
using namespace panelry::test;
using namespace panelry::test::walk;

namespace {

// One word for each letter of the alphabet, so a click on a letter can have an entry of its own to
// go to.
const QStringList Words = { "Amber", "Blue", "Comet", "Dusk", "Ember", "Frost", "Gale", "Harbor", "Iris", "Jade",
    "Knight", "Lunar", "Mist", "Nova", "Orbit", "Pike", "Quill", "Raven", "Storm", "Tide", "Umber", "Vale", "Wren",
    "Xeno", "Yarrow", "Zephyr" };
// No choice is the start of another, so a drop-down's completion never changes what is typed.
const QStringList Publishers = { "", "Marvel", "Dark Horse", "Image", "Valiant" };
// The empty choice, here and in the other lists, lets a step clear a field as well as fill it.
const QStringList Categories = { "", "Horror", "Western", "Humor", "Space" };
const QStringList Conditions = { "", "Mint", "Fine", "Good", "Poor" };
const QStringList Fields = { "Title", "Artist", "Category", "Condition" };

// Returns a reference into `v`, so that typeIntoField() can assign through it. The window's field
// "Artist" holds what the model calls the publisher, and a name that is none of the first three
// means the condition.
QString& fieldOf(Values& v, const QString& field)
{
    return field == "Title" ? v.title : field == "Artist" ? v.publisher : field == "Category" ? v.category : v.condition;
}

QString describe(const Values& v)
{
    return QStringLiteral("[%1 | %2 | %3 | %4]").arg(v.title, v.publisher, v.category, v.condition);
}

// Sorted, so that two collections compare equal whatever order their entries come in. Duplicates
// stay: two equal entries in the file need two in the model.
QStringList describeAll(const std::vector<Values>& values)
{
    QStringList out;
    for (const Values& v : values)
        out << describe(v);
    out.sort();
    return out;
}

// How a command is started: its tool button, its shortcut, its menu item by
// mouse or by keys.
enum class Way { Button, Shortcut, MenuMouse, MenuKeys };
const char* wayName(Way way)
{
    // There is no default label, so a compiler can warn when a Way is added without its name.
    switch (way) {
    case Way::Button:
        return "button";
    case Way::Shortcut:
        return "shortcut";
    case Way::MenuMouse:
        return "menu by mouse";
    case Way::MenuKeys:
        return "menu by keys";
    }
    return "";
}

// The three names by which start() reaches one command: the button to click, the menu action to
// choose and the key sequence to press.
struct Command {
    const char* button;
    const char* action;
    const char* shortcut;
};
const Command SaveCommand { "Save", "EntrySave", "Ctrl+S" };
const Command CopyCommand { "Duplicate", "EntryDuplicate", "Ctrl+M" };
const Command AddCommand { "New", "EntryNew", "Ctrl+N" };
const Command DeleteCommand { "Delete", "EntryDelete", "Ctrl+D" };
const Command UndoCommand { "Undo", "EntryUndo", "Ctrl+U" };
const Command FindCommand { "Find", "EntryFind", "Ctrl+F" };

// Each step acts on the window and makes the same change in m_model; resolveShown() then finds
// which of the model's entries the window shows, and checkAll() compares the two. Choices come
// from m_random alone, so a seed can be replayed. Adding, removing or reordering a draw changes
// what every seed walks.
class Walk {
public:
    Walk(UserDriver& user, quint64 seed)
        : m_user(user)
        , m_seed(seed)
        , m_random(seed)
    {
    }

    // Runs until `steps` are done or `seconds` have passed (when > 0); false on the first fault.
    bool run(int steps, double seconds)
    {
        // The catalogue is checked before the first step, so a fault in merely opening it is
        // reported as step 0.
        startCatalogue();
        if (!checkAll())
            return report();
        QElapsedTimer clock;
        clock.start();
        // With `seconds` above 0 the clock alone decides and `steps` is ignored.
        for (m_step = 1; seconds > 0 ? clock.elapsed() < seconds * 1000 : m_step <= steps; ++m_step) {
            // Taken before the step, so that checkAll() looks only at the messages this step
            // brings up.
            m_messagesBefore = m_user.desktop().messages.size();
            m_expectedMessages.clear();
            takeStep();
            // HasFailure() catches what googletest recorded inside the driver, which m_failure
            // does not hold.
            if (::testing::Test::HasFailure() || !checkAll())
                return report();
            if (qEnvironmentVariableIsSet("PANELRY_WALK_TRACE"))
                std::fprintf(stderr, "    rows (%d) %s; fields %s; filter \"%s\"; model: shown %d, pending %d, kept %d\n",
                    int(m_user.rows().size()), qPrintable(m_user.rows().join(" / ")), qPrintable(describe(fieldsShown())),
                    qPrintable(m_model.filter), m_model.shown.value_or(0), m_model.pending ? m_model.pending->uid : 0,
                    m_model.kept.value_or(0));
        }
        return true;
    }

    // The loop counts from 1 and ends one too far: after 1000 good steps m_step is 1001. After a
    // failure in step 5 the answer is 4, the steps that passed.
    int stepsTaken() const { return m_step - 1; }

private:
    // `n` must be above 0. The engine's sequence is laid down by the standard, while that of
    // std::uniform_int_distribution differs between libraries; the plain remainder keeps a seed's
    // numbers the same.
    int pick(int n) { return int(m_random() % quint64(n)); }
    // pick(100) gives 0 to 99, so chance(35) is true for 0 to 34 and chance(0) is never true.
    bool chance(int percent) { return pick(100) < percent; }
    // The list must not be empty, and the reference is good only as long as the list is.
    template <class T> const T& oneOf(const QList<T>& items) { return items[pick(int(items.size()))]; }
    // The 4 is the number of values in Way and must grow with it.
    Way anyWay() { return Way(pick(4)); }

    QString newTitle()
    {
        // Now and then an empty title, which is what leads save() to its branch for a new entry
        // that is discarded instead of stored.
        if (chance(3))
            return {};
        QString title = oneOf(Words);
        if (chance(60))
            title += QLatin1Char(' ') + oneOf(Words);
        return title;
    }
    QString valueFor(const QString& field)
    {
        if (field == "Title")
            return newTitle();
        if (field == "Artist")
            return oneOf(Publishers);
        if (field == "Category")
            return oneOf(Categories);
        return oneOf(Conditions);
    }

    void log(const QString& step)
    {
        // The step's text goes in with the last arg(), so a percent sign in it is not taken for a
        // placeholder.
        m_log << QStringLiteral("%1: %2").arg(m_step).arg(step);
        // Steps log themselves before they act, so with the trace on, the last line printed names
        // the step that hung or crashed.
        if (qEnvironmentVariableIsSet("PANELRY_WALK_TRACE"))
            std::fprintf(stderr, "%s\n", qPrintable(m_log.last()));
    }

    void startCatalogue()
    {
        std::vector<EntrySpec> entries;
        // 3 to 8 entries.
        const int count = 3 + pick(6);
        for (int i = 0; i < count; ++i) {
            // The condition is left empty in the model because the EntrySpec below carries only
            // title, publisher and category.
            Values v { oneOf(Words) + (chance(50) ? QLatin1Char(' ') + oneOf(Words) : QString()), oneOf(Publishers),
                oneOf(Categories), QString() };
            entries.push_back({ v.title, v.publisher, v.category });
            m_model.add(v);
            log(QStringLiteral("catalogue holds ") + describe(v));
        }
        m_user.writeCatalog(entries);
        m_user.start();
        watchListModel();
        // The model does not foretell which entry the window opens on; it takes over the one
        // shown, provided that fields and highlighted line belong together.
        resolveShown();
    }

    // The list's model, which the wall of covers shows too, checked through
    // every change the walk makes of it: tabs, letters, filter, saves, undos.
    void watchListModel()
    {
        // Fatal ends the process at the first broken rule, before report() can print anything. The
        // trace then is the way to see which step did it.
        m_modelTester = std::make_unique<QAbstractItemModelTester>(
            &m_user.window().lists().model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // --- steps -----------------------------------------------------------------------

    void takeStep()
    {
        // On the find tab the steps that type, save, copy, add or change the order get weight 0.
        const bool find = m_model.findShown();
        const bool entry = m_model.shown.has_value();
        // While a copy is pending the menu's New and Duplicate stay on.
        const bool menuNew = !m_model.pending || m_model.pendingIsCopy;
        // Each step with its weight. The table is built anew for every step because the weights
        // depend on the model's state; weight 0 rules a step out. Changing a weight or the order
        // of the rows gives every seed another walk.
        std::vector<std::pair<int, std::function<void()>>> steps = {
            { 16, [this] { clickRow(); } },
            { find || !entry ? 0 : 22, [this] { typeIntoField(); } },
            { find ? 0 : 10, [this] { save(); } },
            { find || !entry || !menuNew ? 0 : 4, [this] { copy(); } },
            { find || !menuNew ? 0 : 5, [this] { add(); } },
            { find || !entry || !menuNew ? 0 : 6, [this] { newThenAway(); } },
            { 5, [this] { remove(); } },
            { find ? 1 : 7, [this] { undo(); } },
            { 7, [this] { clickTab(); } },
            { 5, [this] { clickLetter(); } },
            { find ? 0 : 3, [this] { toggleOrder(); } },
            { 5, [this] { findText(); } },
            { 2, [this] { findCancelled(); } },
            { 2, [this] { reportCancelled(); } },
            { 1, [this] { reportCompleted(); } },
            { 1, [this] { openCancelled(); } },
            { 1, [this] { exitCancelled(); } },
            { !find && m_model.pending ? 3 : 0, [this] { pickPicture(); } },
            { 1, [this] { reopen(); } },
            { 6, [this] { typeFilter(); } },
            { 2, [this] { toggleWall(); } },
            { m_model.wallShown ? 5 : 0, [this] { arrowInWall(); } },
        };
        int total = 0;
        for (const auto& s : steps)
            total += s.first;
        // Picks in proportion to weight. With weights 16, 22 and 10 in front, at = 20 is not below
        // 16 and becomes 4; 4 is below 22, so the second step runs. The total is never 0, as
        // clickRow() has a fixed weight.
        int at = pick(total);
        for (const auto& s : steps) {
            if (at < s.first) {
                s.second();
                return;
            }
            at -= s.first;
        }
    }

    // Does the window's half only. The caller changes the model, and adds the expected messages or
    // prepared answers where the command needs them.
    void start(const Command& command, Way way)
    {
        switch (way) {
        case Way::Button:
            m_user.click(QString::fromLatin1(command.button));
            break;
        case Way::Shortcut:
            m_user.press(QKeySequence(QString::fromLatin1(command.shortcut)));
            break;
        case Way::MenuMouse:
            m_user.chooseMenu(QString::fromLatin1(command.action));
            break;
        case Way::MenuKeys:
            m_user.chooseMenu(QString::fromLatin1(command.action), UserDriver::Via::Keys);
            break;
        }
    }

    void clickRow()
    {
        // Read before the click: keeping the typed entry may reorder the list, so what must end up
        // highlighted is the text of the row clicked, not its number.
        const QStringList rows = m_user.rows();
        if (rows.isEmpty()) {
            log(QStringLiteral("(no row to click)"));
            return;
        }
        const int row = pick(int(rows.size()));
        log(QStringLiteral("click row %1 \"%2\"").arg(row).arg(rows[row]));
        // A click on the highlighted row leaves nothing, so the model stays as it is and
        // checkAll() finds out if the typing was lost.
        if (row == m_user.highlightedRow()) {
            if (m_model.wallShown)
                clickCover(row);
            else
                m_user.clickRow(row); // the shown entry stays, edits and all
            return;
        }
        // A pending entry is listed last. This has to be worked out before leave(), which may
        // discard the entry and so clear `pending`.
        const bool clickedPending = m_model.pending && row == rows.size() - 1;
        m_model.leave({ false, Model::Answer::Yes, true });
        if (m_model.wallShown)
            clickCover(row);
        else
            m_user.clickRow(row);
        m_model.touched = false;
        if (clickedPending && !m_model.pending)
            resolveShown(); // the row clicked went with the discarded entry
        else
            resolveShown(rows[row]);
    }

    void typeIntoField()
    {
        const QString field = oneOf(Fields);
        const QString text = valueFor(field);
        const bool leave = chance(35);
        log(QStringLiteral("type \"%1\" into %2%3").arg(text, field, leave ? " and press Tab" : ""));
        // Focus and old text are both read before typeInto() changes them; the rule for `touched`
        // below needs them.
        const bool hadFocus = m_user.focusedName() == field;
        const QString before = m_user.field(field);
        m_user.typeInto(field, text);
        fieldOf(m_model.onScreen, field) = text;
        // Entering a field or changing its text turns SAVE on. The one case that does not is an
        // empty text typed into an empty field that already had the focus. Typing "Mint" over
        // "Mint" does count.
        if (!hadFocus || !(before.isEmpty() && text.isEmpty()))
            m_model.touched = true;
        if (leave) {
            m_user.press(Qt::Key_Tab);
            m_model.touched = true; // the next field takes the focus
        }
    }

    void save()
    {
        const Way way = anyWay();
        log(QStringLiteral("save by %1").arg(wayName(way)));
        // State and typed values are copied before the command, since the model is changed below
        // and the checks at the end need what was there before.
        const bool enabled = m_model.touched;
        const Values typed = m_model.onScreen;
        // Started even when SAVE is off: that nothing happens then is checked as well.
        start(SaveCommand, way);
        if (!enabled)
            return; // SAVE is off: nothing happens
        // A new entry without a title is dropped by SAVE. An entry already stored may lose its
        // title and is saved all the same.
        if (m_model.pending && typed.title.isEmpty()) {
            m_model.discardPending();
            m_model.touched = false;
            resolveShown();
            return;
        }
        // Read here because dropEmptyTab() may move the model to "ALL", and the check below is
        // meant for a save made there.
        const bool onAll = m_model.tab == AllTab;
        m_model.saveShown();
        m_model.touched = false;
        m_model.dropEmptyTab();
        resolveShown();
        expectInFile(typed);
        if (onAll) // elsewhere the saved entry may have left the tab
            expect(m_user.highlightedLine() == m_model.lineOf(typed) && fieldsShown() == typed,
                QStringLiteral("after the save the window shows %1, not what was typed %2")
                    .arg(describe(fieldsShown()), describe(typed)));
    }

    // The buttons are off while an entry is pending.
    Way wayWhilePending()
    {
        // The way is drawn first in either case, so the number of draws does not depend on the
        // state. While an entry is pending, a drawn Button becomes the shortcut.
        const Way way = anyWay();
        return m_model.pending && way == Way::Button ? Way::Shortcut : way;
    }

    void copy()
    {
        const Way way = wayWhilePending();
        log(QStringLiteral("copy by %1").arg(wayName(way)));
        if (!m_model.shown)
            return; // nothing shown to copy
        start(CopyCommand, way);
        if (m_model.pending && !m_model.pendingIsCopy)
            return; // off after ADD
        if (m_model.pending) // a copy of a pending copy: kept or discarded first, the fields as they are
            m_model.leave({ false, Model::Answer::Yes, true });
        // Without a pending entry nothing is kept first: the typed text goes into the copy and the
        // entry copied from stays as stored. add() differs here, as it calls keepTyped() before it
        // starts the new entry.
        m_model.startNew(true);
    }

    // COPY or ADD, and at once one of the ways of moving away.
    void newThenAway()
    {
        if (chance(50) && m_model.shown)
            copy();
        else
            add();
        // The new entry is a step of its own and is checked before the next one covers its traces.
        // checkAll() also clears the expected messages, so the second half starts afresh. After a
        // fault this just returns, and run() reports it.
        if (::testing::Test::HasFailure() || !checkAll())
            return;
        const std::function<void()> away[] = {
            [this] { clickRow(); },
            [this] { clickTab(); },
            [this] { clickLetter(); },
            [this] { toggleOrder(); },
            [this] { findText(); },
            [this] { findCancelled(); },
            [this] { reportCancelled(); },
            [this] { reportCompleted(); },
            [this] { openCancelled(); },
            [this] { add(); },
            [this] { copy(); },
            [this] { pickPicture(); },
            [this] { save(); },
            [this] { undo(); },
            [this] { remove(); },
        };
        // These steps run without the weights of takeStep(), so each must cope by itself with a
        // state that does not suit it.
        away[pick(int(std::size(away)))]();
    }

    Model::Answer anyAnswer()
    {
        // 0 to 3 is Yes, 4 to 6 No and 7 to 9 Cancel: four, three and three in ten.
        const int n = pick(10);
        return n < 4 ? Model::Answer::Yes : n < 7 ? Model::Answer::No : Model::Answer::Cancel;
    }
    static const char* answerName(Model::Answer answer)
    {
        return answer == Model::Answer::Yes ? "Yes" : answer == Model::Answer::No ? "No" : "Cancel";
    }
    // The save question before a command that purges the file, answered `answer`.
    Model::Left leaveForPurge(Model::Answer answer)
    {
        // The question comes only when something was typed. It must be prepared before the command
        // is started, so call this first. The text is also listed as expected, so a question that
        // does not come fails the step just as an unexpected one does.
        if (m_model.hasTyping()) {
            m_expectedMessages << QStringLiteral("Save the changes to %1?").arg(m_model.questionTitle());
            m_user.desktop().messageAnswers.push_back(answer == Model::Answer::Yes ? button::Yes
                    : answer == Model::Answer::No                                  ? button::No
                                                                                   : button::Cancel);
            log(QStringLiteral("  the save question is answered %1").arg(answerName(answer)));
        }
        // Callers look at `goAhead` to see whether the command runs on, and at `displayed` to see
        // whether the entry was shown afresh.
        return m_model.leave({ true, answer, false });
    }

    void add()
    {
        // Way(-1) is none of the four ways and stands for the Insert key, which is tried only when
        // the list has the focus.
        const Way way = chance(20) && m_user.focusedName() == "EntryList" ? Way(-1) : wayWhilePending();
        if (way == Way(-1)) {
            log(QStringLiteral("add by Insert in the list"));
            m_user.press(Qt::Key_Insert);
        } else {
            log(QStringLiteral("add by %1").arg(wayName(way)));
            start(AddCommand, way);
        }
        if (m_model.pending && !m_model.pendingIsCopy)
            return; // off after ADD
        // The typed text belongs to the entry it was typed into, so it is kept before the fields
        // are given to the new one.
        m_model.keepTyped();
        m_model.startNew(false);
    }

    void remove()
    {
        const bool byKey = chance(20) && m_user.focusedName() == "EntryList";
        const Way way = anyWay();
        log(byKey ? QStringLiteral("delete by Delete in the list") : QStringLiteral("delete by %1").arg(wayName(way)));
        // Read before the command, which may itself empty the list.
        const bool listed = !m_user.rows().isEmpty();
        if (byKey)
            m_user.press(Qt::Key_Delete);
        else
            start(DeleteCommand, way);
        if (!listed && !m_model.pending)
            return; // the filter lists nothing: no row is there to delete
        m_model.deleteShown();
        // Results whose entry is gone are taken out, so that an empty list below means the find
        // tab has nothing left to show.
        std::erase_if(m_model.findResults, [this](int uid) { return !m_model.find(uid); });
        if (m_model.findShown() && m_model.findResults.empty()) {
            // Nothing found is left: the find tab goes and "ALL" is shown.
            m_model.findTab.reset();
            m_model.tab = AllTab;
        }
        m_model.dropEmptyTab();
        m_model.touched = false;
        resolveShown();
    }

    void undo()
    {
        Way way = anyWay();
        // With no live entry left this variant is not tried, and undo is started in one of the
        // four plain ways.
        if (chance(30) && !m_model.live.empty()) {
            // Ctrl+U with the cursor in a field: the menu's key, not the field's.
            const QString field = oneOf(Fields);
            log(QStringLiteral("click %1, then undo by Ctrl+U").arg(field));
            // Clicking into a field that did not have the focus is enough to turn SAVE on, as in
            // typeIntoField().
            if (m_user.focusedName() != field) {
                m_user.click(field);
                if (!m_model.findShown() && m_model.shown) // with no entry shown there is none to save
                    m_model.touched = true;
            }
            way = Way::Shortcut;
        } else {
            log(QStringLiteral("undo by %1").arg(wayName(way)));
        }
        // Worked out before the command. Undo is off on the find tab even when there are steps to
        // undo.
        const bool enabled = !m_model.undo.empty() && !m_model.findShown();
        start(UndoCommand, way);
        if (!enabled)
            return;
        // A copy, because `op` is still read after undoLast() has changed the list of steps.
        const UndoOp op = m_model.undo.back();
        m_model.undoLast();
        // The entry brought back is shown, listed or not.
        if (op.kind != UndoOp::New && m_model.find(op.uid))
            m_model.shown = op.uid;
        m_model.dropEmptyTab();
        m_model.touched = false;
        resolveShown();
    }

    void clickTab()
    {
        const QStringList tabs = m_user.tabs();
        const int index = pick(int(tabs.size()));
        const QString text = tabs[index];
        log(QStringLiteral("click tab \"%1\"").arg(text));
        const bool wasFind = m_model.findShown();
        // Keeping the typing may change the tabs, but index and text were read before, as the user
        // saw them. `displayed` matters only for a click on the tab already shown, where nothing
        // else would bring up an entry anew.
        const bool displayed = m_model.keepTyped();
        m_user.clickTab(index);
        if (wasFind && text == *m_model.findTab)
            return;
        // Leaving the find tab does away with it, together with its results.
        if (wasFind) {
            m_model.findTab.reset();
            m_model.findResults.clear();
        }
        if (text == m_model.tab) {
            if (displayed) {
                m_model.dropEmptyTab();
                resolveShown();
            }
            return;
        }
        m_model.tab = text;
        m_model.dropEmptyTab(); // a tab whose entries all went gives way to "ALL"
        m_model.touched = false;
        resolveShown();
        expectFirstRowShown();
    }

    void clickLetter()
    {
        const int letter = 1 + pick(26);
        // Letters count from 1, so 11 is K; its button goes by the name KA, the others by their
        // letter.
        const QString name = letter == 11 ? QStringLiteral("KA") : QString(QChar('A' + letter - 1));
        log(QStringLiteral("click letter %1").arg(QChar('A' + letter - 1)));
        m_model.keepTyped();
        m_user.click(name);
        m_model.dropEmptyTab();
        // Taken after keepTyped(), so a title just typed already stands at its new place.
        const QStringList rows = m_model.expectedRows();
        if (rows.isEmpty())
            return;
        // The first line at or after the letter is chosen, or the last line if there is none. With
        // lines of the letters 1, 3 and 19, a click on B (2) goes to the second line and a click
        // on Z (26) to the third.
        QString expected = rows.last();
        for (const QString& line : rows)
            if (letterOf(line) >= letter) {
                expected = line;
                break;
            }
        m_model.touched = false;
        resolveShown(expected);
    }

    void toggleOrder()
    {
        log(QStringLiteral("click Sort by Publisher"));
        const Model::Left left = leaveForPurge(anyAnswer());
        m_user.click(QStringLiteral("ListByStars"));
        // Answered with Cancel, the command stops before it changes anything, so order, tab and
        // undo steps stay.
        if (!left.goAhead) {
            resolveShown(std::nullopt, false); // nothing changed, the typing still there
            return;
        }
        // What was still pending goes first, then the deleted entries are purged and the order
        // turns round. The undo steps go as well, so checkAll() expects Undo to be off afterwards.
        m_model.discardPending();
        m_model.purge();
        m_model.byPublisher = !m_model.byPublisher;
        m_model.undo.clear();
        m_model.dropEmptyTab();
        m_model.touched = false;
        resolveShown();
        expectFirstRowShown();
    }

    QString findWord()
    {
        // "Qqz" occurs in none of the words and publishers, so it is the search that finds
        // nothing.
        if (m_model.live.empty() || chance(15))
            return QStringLiteral("Qqz");
        const Values& v = m_model.live[size_t(pick(int(m_model.live.size())))].values;
        const QStringList words = (v.title + QLatin1Char(' ') + v.publisher).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return QStringLiteral("Qqz");
        const QString word = oneOf(words);
        const int from = pick(int(word.size()));
        // A piece of 2 to 5 letters, shorter at the end of the word: "Raven" from 3 with 4 asked
        // gives "en", and from 4 only "n". findText() replaces a single letter; the filter takes
        // it as it is.
        return word.mid(from, 2 + pick(4));
    }

    void findText()
    {
        const bool ignoreCase = chance(40);
        QString text = findWord();
        if (text.size() < 2)
            text = QStringLiteral("Qqz");
        // Lower case only when the case is ignored; otherwise most pieces taken from the start of
        // a word would find nothing.
        if (ignoreCase && chance(50))
            text = text.toLower();
        const Way way = anyWay();
        log(QStringLiteral("find \"%1\"%2 by %3").arg(text, ignoreCase ? " ignoring case" : "", wayName(way)));
        // The typing is kept before the search, so matches() below must see the model with the new
        // values.
        const bool displayed = m_model.keepTyped();
        UserDriver::answerFind(text, ignoreCase);
        start(FindCommand, way);
        const std::vector<int> found = m_model.matches(text, ignoreCase);
        if (found.empty()) {
            // The message is expected in both branches below; without it checkAll() would report
            // it as unexpected.
            m_expectedMessages << QStringLiteral("No Matching Comics Were Found");
            if (m_model.findShown()) {
                m_model.findTab.reset();
                m_model.findResults.clear();
                // The list follows the tab the sheet selects once the find tab is gone.
                m_model.tab = m_user.tabs().value(m_user.currentTab());
                m_model.dropEmptyTab();
                resolveShown();
            } else if (displayed) {
                m_model.dropEmptyTab();
                resolveShown();
            }
            return;
        }
        m_model.touched = false;
        m_model.findTab = QStringLiteral("Has \"%1\"").arg(text);
        // The find tab becomes the current tab as well, which is why the places that leave it must
        // set `tab` anew.
        m_model.tab = *m_model.findTab;
        m_model.findResults = found;
        resolveShown();
        expectFirstRowShown();
    }

    void findCancelled()
    {
        const Way way = anyWay();
        log(QStringLiteral("find cancelled by %1").arg(wayName(way)));
        // Cancelled, the find changes nothing: the typing stays in the fields, unsaved.
        UserDriver::answerFind(QStringLiteral("Nova"), false, true);
        start(FindCommand, way);
        if (!m_model.findShown())
            resolveShown(std::nullopt, false);
    }

    void reportCancelled()
    {
        log(QStringLiteral("Print Comic List, its run cancelled"));
        const Model::Left left = leaveForPurge(anyAnswer());
        // The answer is prepared only when the run gets as far as asking. Otherwise no window
        // would come to take it.
        if (left.goAhead && somethingToPrint())
            UserDriver::answerCancel(); // the run's first window
        m_user.chooseMenu(QStringLiteral("PrintTitleList"));
        if (m_model.findShown())
            return;
        // If leaving showed the entry afresh, it is read as stored; if not, the fields must still
        // hold exactly what was typed.
        resolveShown(std::nullopt, left.displayed);
    }

    // The list prints the entries with a title, a category or a publisher.
    bool somethingToPrint() const
    {
        return std::any_of(m_model.live.begin(), m_model.live.end(), [](const Entry& e) {
            return !e.values.title.isEmpty() || !e.values.category.isEmpty() || !e.values.publisher.isEmpty();
        });
    }

    void reportCompleted()
    {
        // With nothing to print the windows awaited below would not come, so the step is passed
        // over.
        if (!somethingToPrint()) {
            log(QStringLiteral("(no entry to print)"));
            return;
        }
        log(QStringLiteral("Print Comic List, all pages, preview closed"));
        const Model::Left left = leaveForPurge(anyAnswer());
        if (!left.goAhead) {
            // The command is chosen even though the question will be cancelled: the check is that
            // nothing changes.
            m_user.chooseMenu(QStringLiteral("PrintTitleList"));
            resolveShown(std::nullopt, false);
            return;
        }
        {
            // Must be set up before the menu is chosen, because the windows come while
            // chooseMenu() is still running. First all pages are asked for, then the preview is
            // closed by its button.
            WindowAnswers run;
            run.allPages().then([](QWidget* w) { return isWindowNamed(w, "ReportPreview"); },
                [](QWidget* w) { UserDriver::clickWidget(w->findChild<QAbstractButton*>(QStringLiteral("ExitButton"))); });
            m_user.chooseMenu(QStringLiteral("PrintTitleList"));
            expect(run.done(), QStringLiteral("the report's windows did not all come"));
        }
        m_model.reopen(); // the file is opened afresh, purged
        resolveShown();
        expectFirstRowShown();
    }

    void openCancelled()
    {
        log(QStringLiteral("Open Panelry File by Ctrl+O, the dialog cancelled"));
        // No file is put into fileAnswers, which makes the dialog a cancelled one. No message is
        // expected either, even with typing in the fields: the typing just stays.
        m_user.press(QKeySequence(QStringLiteral("Ctrl+O")));
        if (!m_model.findShown())
            resolveShown(std::nullopt, false);
    }

    void exitCancelled()
    {
        // Without typing no question would hold the exit back, the window would close and the walk
        // would have nothing to go on with.
        if (!m_model.hasTyping()) {
            log(QStringLiteral("(nothing typed: no exit tried)"));
            return;
        }
        log(QStringLiteral("Exit by Ctrl+Q"));
        // Always Cancel, for the same reason. What it returns is known beforehand and not needed.
        const Model::Left left = leaveForPurge(Model::Answer::Cancel);
        (void)left;
        m_user.press(QKeySequence(QStringLiteral("Ctrl+Q")));
        resolveShown(std::nullopt, false);
    }

    void pickPicture()
    {
        if (!m_model.pending || m_model.findShown()) {
            log(QStringLiteral("(no new entry to give a picture)"));
            return;
        }
        log(QStringLiteral("Add Graphic for the new entry"));
        // A picture of its own each time: choosing one always changes the entry.
        const QString picture = m_user.path(QStringLiteral("cover%1.png").arg(++m_pictures));
        // A real image is written, so that the program has a file to load when it is given the
        // path.
        QImage cover(30, 40, QImage::Format_RGB32);
        cover.fill(Qt::darkRed);
        cover.save(picture);
        // The answer to the file dialog has to be waiting before the button is clicked.
        m_user.desktop().fileAnswers.push_back(picture);
        m_user.click(QStringLiteral("AddButton"));
        // A picture counts as a change by itself: SAVE must be on even if no field was typed into.
        m_model.pendingPictured = true;
        m_model.touched = true;
    }

    void reopen()
    {
        log(QStringLiteral("close and reopen the catalogue"));
        m_modelTester.reset(); // the window and its model go
        m_user.reopen();
        watchListModel();
        m_model.reopen();
        m_model.wallShown = false; // a new window shows the list
        resolveShown();
        expectFirstRowShown();
    }

    // --- the filter and the wall of covers ---------------------------------------

    QLineEdit* filterBox() { return m_user.window().filter().edit(); }
    // The tab has entries, and the filter lists none of them.
    bool filterHidesAll() const { return m_model.filterTyped() && m_model.expectedRows().isEmpty() && !m_model.expectedRows(false).isEmpty(); }
    // Fetched from the window at each call and not stored, since reopen() puts another window in
    // its place.
    CoverWallView* wall() { return m_user.window().coverWall().view(); }

    void typeFilter()
    {
        // The box as the user sees it: its text, and whether all of it is selected.
        QString text = m_model.filter;
        // Whether the next key replaces the whole text or works at its end. If the box already has
        // the focus, nothing is selected and the typing goes on where it stopped.
        bool selected = false;
        if (QApplication::focusWidget() != filterBox()) {
            if (chance(50)) {
                log(QStringLiteral("Ctrl+Shift+F"));
                m_user.press(QKeySequence(QStringLiteral("Ctrl+Shift+F"))); // selects what the box holds
                expect(QApplication::focusWidget() == filterBox(),
                    QStringLiteral("Ctrl+Shift+F left the focus on %1").arg(m_user.focusedName()));
                selected = !text.isEmpty();
            } else {
                log(QStringLiteral("click the filter box"));
                // The click may put the cursor anywhere in the text. End moves it behind the last
                // character, so that what follows appends or deletes there, as the model assumes.
                UserDriver::clickWidget(filterBox(), QPoint(filterBox()->width() - 30, filterBox()->height() / 2));
                m_user.press(Qt::Key_End);
            }
        }
        // One in ten is Escape and two in ten are Backspace, if there is text to delete; the rest
        // types.
        const int kind = pick(10);
        if (kind == 0) {
            log(QStringLiteral("Escape in the filter"));
            m_user.press(Qt::Key_Escape);
            filterTyped(QString());
        } else if (kind <= 2 && !text.isEmpty()) {
            const int n = 1 + pick(3);
            log(QStringLiteral("%1 Backspace in the filter").arg(n));
            // The model follows key by key, since the list changes with each one. From "Nova", two
            // keys leave "Nov" and "No"; if all of it was selected, the first key empties the box
            // and the second changes nothing.
            for (int i = 0; i < n; ++i) {
                m_user.press(Qt::Key_Backspace);
                if (selected)
                    text.clear();
                else
                    text.chop(1);
                selected = false;
                filterTyped(text);
            }
        } else {
            QString typed = findWord();
            if (chance(50))
                typed = typed.toLower();
            // A space in front makes the filter hold two words, or a word and a piece of another.
            if (!text.isEmpty() && chance(30))
                typed.prepend(QLatin1Char(' '));
            log(QStringLiteral("type \"%1\" into the filter").arg(typed));
            for (const QChar c : typed) {
                UserDriver::type(QString(c));
                // The first character replaces a selected text, the others are added to it.
                text = selected ? QString(c) : text + c;
                selected = false;
                filterTyped(text);
            }
        }
    }

    // One keystroke's change of the filter: the list narrows or widens, and
    // the shown entry, if filtered away, gives way to the first row.
    void filterTyped(const QString& text)
    {
        // Must be read before the new text is stored, as the model's answer depends on it.
        const bool wasTyped = m_model.filterTyped();
        const bool changed = text != m_model.filter;
        m_model.filter = text;
        // The second case is a text that changed although neither the old nor the new one narrows
        // the list.
        if (!changed || (!wasTyped && !m_model.filterTyped()))
            return; // nothing narrows
        m_model.kept.reset();
        const QStringList rows = m_model.expectedRows();
        // Either there is no row to go to or the shown entry is still listed; in both cases the
        // typing stays unsaved in the fields.
        if (rows.isEmpty() || (m_model.shown && m_model.listed(*m_model.shown)))
            return; // the fields keep their entry
        // As a click on the first row would.
        const QString first = rows.front();
        // The first row's text was copied above, because leaving may store the typed entry and so
        // reorder the rows.
        m_model.leave({ false, Model::Answer::Yes, true });
        m_model.touched = false;
        resolveShown(first);
    }

    void toggleWall()
    {
        const bool byMenu = chance(50);
        log(QStringLiteral("%1 the wall of covers by %2")
                .arg(m_model.wallShown ? "hide" : "show", byMenu ? "the menu" : "Ctrl+T"));
        if (byMenu)
            m_user.chooseMenu(QStringLiteral("ViewCovers"));
        else
            m_user.press(QKeySequence(QStringLiteral("Ctrl+T")));
        m_model.wallShown = !m_model.wallShown;
        // Just one of wall and list is visible at a time. The shown entry is not worked out again,
        // so checkAll() insists that switching changed neither fields nor highlight.
        expect(wall()->isVisible() == m_model.wallShown && m_user.window().entryList()->isVisible() != m_model.wallShown,
            QStringLiteral("the wall is %1").arg(wall()->isVisible() ? "shown" : "hidden"));
    }

    void clickCover(int row)
    {
        const QModelIndex index = wall()->model()->index(row, 0);
        // Scrolled into view first: visualRect() is relative to the viewport, and a cover outside
        // it could not be clicked. Rows count as in the list, since both show the same model.
        wall()->scrollTo(index);
        UserDriver::clickWidget(wall()->viewport(), wall()->visualRect(index).center());
    }

    // An arrow key on the wall moves to the cover beside, above or below.
    void arrowInWall()
    {
        const QStringList rows = m_user.rows();
        const int current = m_user.highlightedRow();
        // Arrow keys reach the wall only when it has the focus, so the first step there is a click
        // and a later one moves.
        if (QApplication::focusWidget() != wall()) {
            if (current < 0 || current >= rows.size()) {
                log(QStringLiteral("(no cover highlighted to click)"));
                return;
            }
            log(QStringLiteral("click the highlighted cover %1").arg(current));
            clickCover(current); // the shown entry stays, edits and all
            return;
        }
        if (rows.isEmpty() || current < 0) {
            log(QStringLiteral("(no cover to move from)"));
            return;
        }
        // Asked of the wall each time, as the layout decides how many covers stand side by side.
        const int columns = wall()->columns();
        const struct {
            Qt::Key key;
            const char* name;
            int to;
        } moves[] = {
            { Qt::Key_Right, "Right", current + 1 },
            { Qt::Key_Left, "Left", current - 1 },
            { Qt::Key_Down, "Down", current + columns < rows.size() ? current + columns : current },
            { Qt::Key_Up, "Up", current >= columns ? current - columns : current },
        };
        const auto& move = moves[pick(4)];
        // With 7 covers in 3 columns: Down from 2 goes to 5, Down from 5 would be 8 and stays, Up
        // from 2 stays, and Right from 6 is brought back from 7 to 6. Right from 2 goes on to 3 in
        // the next line.
        const int to = std::clamp(move.to, 0, int(rows.size()) - 1);
        log(QStringLiteral("%1 on the wall, to cover %2").arg(QString::fromLatin1(move.name)).arg(to));
        if (to == current) {
            m_user.press(move.key);
            return;
        }
        // The same rule as in clickRow(): the last cover is the pending entry, and leaving may
        // discard it.
        const bool toPending = m_model.pending && to == rows.size() - 1;
        m_model.leave({ false, Model::Answer::Yes, true });
        m_user.press(move.key);
        m_model.touched = false;
        if (toPending && !m_model.pending)
            resolveShown();
        else
            resolveShown(rows[to]);
    }

    // --- what the window shows -------------------------------------------------------

    Values fieldsShown() const
    {
        return { m_user.field("Title"), m_user.field("Artist"), m_user.field("Category"), m_user.field("Condition") };
    }

    // After the window showed an entry: which of the model's entries it is. The
    // fields must show an entry whose line is the highlighted one (`line`, when
    // the step says which line that must be).
    void resolveShown(std::optional<QString> line = std::nullopt, bool fresh = true)
    {
        const QStringList rows = m_user.rows();
        const int row = m_user.highlightedRow();
        if (rows.isEmpty()) {
            // A filter that lets nothing through leaves the fields on their
            // entry while it is there; one deleted or discarded leaves them blank.
            if (!filterHidesAll()) {
                // An empty tab with no filter to blame shows no entry at all.
                m_model.shown.reset();
                return;
            }
            // A pending entry keeps its fields whatever the filter lists, so there is nothing to
            // read again.
            if (m_model.shown && m_model.isPending(*m_model.shown))
                return;
            if (m_model.shown && m_model.find(*m_model.shown)) {
                if (fresh) // read again as stored (an undo may have changed it)
                    m_model.showAfterDisplay(*m_model.shown);
                return;
            }
            // The entry went: the fields show none, unless the command showed
            // another on its way while rows were listed (a discarded new entry
            // gives way to the row then selected).
            m_model.shown.reset();
            m_model.onScreen = {};
            // Blank fields agree with no entry shown. Otherwise an entry with the same values is
            // looked for; if there is none, `shown` stays empty and checkAll() reports the fields
            // that are not blank.
            if (fieldsShown() == Values {})
                return;
            for (const Entry& e : m_model.live)
                if (e.values == fieldsShown()) {
                    m_model.showAfterDisplay(e.uid);
                    break;
                }
            return;
        }
        const QString highlighted = m_user.highlightedLine();
        if (line)
            expect(highlighted == *line,
                QStringLiteral("the highlighted line is \"%1\", not \"%2\"").arg(highlighted, *line));
        const Values shown = fieldsShown();
        // Not `fresh` means the command should have left the fields alone, so they are compared
        // with the typed values and `shown` stays as it is.
        if (!fresh) {
            expect(shown == m_model.onScreen, QStringLiteral("the fields changed to %1").arg(describe(shown)));
            return;
        }
        // A pending entry has a blank line at the end of the list. Its values alone would not do,
        // because a copy equals the entry it was made from.
        if (m_model.pending && row == rows.size() - 1 && highlighted.isEmpty() && shown == m_model.pending->values) {
            m_model.showAfterDisplay(m_model.pending->uid);
            return;
        }
        for (const Entry& e : m_model.live) {
            // All three must agree: listed under the present tab and filter, same values, same
            // line. Entries equal in all four fields cannot be told apart from outside; the first
            // one is taken.
            if (m_model.listed(e.uid) && e.values == shown && m_model.lineOf(e.values) == highlighted) {
                m_model.showAfterDisplay(e.uid);
                return;
            }
        }
        expect(false,
            QStringLiteral("row %1 \"%2\" is highlighted but the fields show %3, no entry of that line")
                .arg(row)
                .arg(highlighted, describe(shown)));
    }

    // For commands that list the entries anew and start at the top. An empty list has no first row
    // and passes.
    void expectFirstRowShown()
    {
        if (!m_user.rows().isEmpty())
            expect(m_user.highlightedRow() == 0,
                QStringLiteral("row %1 is highlighted, not the first").arg(m_user.highlightedRow()));
    }

    // checkAll() would notice the missing entry too, but only as a difference between two long
    // lists. As the first failure is the one kept, this one names the entry.
    void expectInFile(const Values& typed)
    {
        for (const FileRecord& r : m_user.liveRecords())
            if (valuesOf(r) == typed)
                return;
        expect(false, QStringLiteral("the file holds no live entry %1 after the save").arg(describe(typed)));
    }

    static Values valuesOf(const FileRecord& r)
    {
        return { r.value("Title"), r.value("Artist"), r.value("Category"), r.value("Condition") };
    }

    // --- checks after every step -------------------------------------------------

    bool checkAll()
    {
        // A fault noted during the step is reported as it is, without further checks.
        if (!m_failure.isEmpty())
            return false;
        const QStringList rows = m_user.rows();
        // Compared in order, so a wrong sorting fails as well as a missing row.
        const QStringList expectedRows = m_model.expectedRows();
        expect(rows == expectedRows,
            QStringLiteral("the list shows\n    %1\n  where the model lists\n    %2")
                .arg(rows.join(" / "), expectedRows.join(" / ")));

        // value() gives an empty text for an index out of range, so a window with no tab selected
        // fails the check instead of crashing.
        const QString tab = m_user.tabs().value(m_user.currentTab());
        expect(tab == m_model.tab, QStringLiteral("tab \"%1\" is selected, the model is on \"%2\"").arg(tab, m_model.tab));
        const QStringList tabs = m_user.tabs();
        // Every category needs its tab, but a tab without entries is allowed to linger.
        for (const QString& category : m_model.categories())
            expect(tabs.contains(category), QStringLiteral("no tab for the category \"%1\"").arg(category));
        if (m_model.findShown())
            expect(tabs.last() == *m_model.findTab, QStringLiteral("the find tab is \"%1\"").arg(tabs.last()));

        expect(filterBox()->text() == m_model.filter,
            QStringLiteral("the filter box holds \"%1\", the model \"%2\"").arg(filterBox()->text(), m_model.filter));
        // While a filter is typed the total reads like "3 of 8": the rows listed out of those the
        // tab would list without it. Otherwise it counts all live entries, whichever tab is shown.
        if (m_model.filterTyped()) {
            const QString total = QStringLiteral("%1 of %2").arg(rows.size()).arg(m_model.expectedRows(false).size());
            expect(m_user.total() == total, QStringLiteral("the total shows %1, not %2").arg(m_user.total(), total));
        } else {
            expect(m_user.total() == QString::number(m_model.liveCount()),
                QStringLiteral("the total shows %1 for %2 entries").arg(m_user.total()).arg(m_model.liveCount()));
        }
        // A pending entry has a row but is not counted yet: 7 rows with one pending make a total
        // of 6.
        if (m_model.tab == AllTab && !m_model.filterTyped())
            expect(m_user.total() == QString::number(rows.size() - (m_model.pending ? 1 : 0)),
                QStringLiteral("the total shows %1 while %2 rows are listed").arg(m_user.total()).arg(rows.size()));

        // The file is read again after each step, so a change that reached the window but not the
        // disk is noticed at once.
        std::vector<Values> inFile, inModel;
        for (const FileRecord& r : m_user.liveRecords())
            inFile.push_back(valuesOf(r));
        for (const Entry& e : m_model.live)
            inModel.push_back(e.values);
        const QStringList fileList = describeAll(inFile), modelList = describeAll(inModel);
        expect(fileList == modelList,
            QStringLiteral("the file's live entries are\n    %1\n  where the model has\n    %2")
                .arg(fileList.join(" "), modelList.join(" ")));

        if (!m_model.shown && rows.isEmpty() && filterHidesAll())
            expect(fieldsShown() == Values {},
                QStringLiteral("the fields show %1 where no entry is left to show").arg(describe(fieldsShown())));
        if (m_model.shown) {
            expect(fieldsShown() == m_model.onScreen,
                QStringLiteral("the fields show %1, the model %2")
                    .arg(describe(fieldsShown()), describe(m_model.onScreen)));
            // The line is made from the saved values: the list must not follow the typing until it
            // is saved. A pending entry's line is blank.
            const QString line = m_model.isPending(*m_model.shown) ? QString()
                                                                   : m_model.lineOf(m_model.savedValuesOfShown());
            // A filter that lets nothing through leaves the fields on their entry, no row highlighted.
            expect(rows.isEmpty() || m_user.highlightedLine() == line,
                QStringLiteral("the highlighted line is \"%1\" while the fields are those of \"%2\"")
                    .arg(m_user.highlightedLine(), line));
        }

        // Button and menu item are asked separately, as one could be left on when the other goes
        // off.
        const bool undoOn = !m_model.undo.empty() && !m_model.findShown();
        expect(m_user.isEnabled("Undo") == undoOn && m_user.isEnabled("EntryUndo") == undoOn,
            QStringLiteral("Undo is %1 with %2 steps to undo")
                .arg(m_user.isEnabled("Undo") ? "on" : "off")
                .arg(m_model.undo.size()));
        const bool saveOn = m_model.touched && !m_model.findShown();
        expect(m_user.isEnabled("Save") == saveOn,
            QStringLiteral("SAVE is %1, the entry is %2").arg(m_user.isEnabled("Save") ? "on" : "off",
                m_model.touched ? "touched" : "as shown"));

        const auto& messages = m_user.desktop().messages;
        // Each message uses up one expected text, so a question that comes twice fails the second
        // time. What remains in the list was expected and did not come.
        QStringList expected = m_expectedMessages;
        for (size_t i = m_messagesBefore; i < messages.size(); ++i) {
            if (expected.contains(messages[i].text))
                expected.removeOne(messages[i].text);
            else
                expect(false, QStringLiteral("unexpected message \"%1\": %2").arg(messages[i].caption, messages[i].text));
        }
        expect(expected.isEmpty(), QStringLiteral("no message \"%1\"").arg(expected.join(", ")));
        // The messages seen are ticked off here too, since newThenAway() has a check in the middle
        // of a step.
        m_messagesBefore = messages.size();
        m_expectedMessages.clear();
        return m_failure.isEmpty();
    }

    void expect(bool ok, const QString& what)
    {
        // Only the first fault is kept; those after it are mostly its consequences.
        if (!ok && m_failure.isEmpty())
            m_failure = what;
    }

    bool report()
    {
        // The last 80 lines of the log at most: of 200 lines, those from 120 on are printed and
        // the rest only counted.
        const qsizetype from = std::max<qsizetype>(0, m_log.size() - 80);
        QString steps = from > 0 ? QStringLiteral("  ... %1 earlier steps\n").arg(from) : QString();
        for (qsizetype i = from; i < m_log.size(); ++i)
            steps += QStringLiteral("  ") + m_log[i] + QLatin1Char('\n');
        QString window = QStringLiteral("Window: tabs %1 (on %2); rows %3 (row %4 highlighted); fields %5\n")
                             .arg(m_user.tabs().join(" / "))
                             .arg(m_user.currentTab())
                             .arg(m_user.rows().join(" / "))
                             .arg(m_user.highlightedRow())
                             .arg(describe(fieldsShown()));
        for (size_t i = m_messagesBefore; i < m_user.desktop().messages.size(); ++i)
            window += QStringLiteral("Message: %1: %2\n")
                          .arg(m_user.desktop().messages[i].caption, m_user.desktop().messages[i].text);
        // The step number is given as PANELRY_WALK_STEPS, so the replay ends with the very step
        // that failed. ADD_FAILURE does not throw or return, and run() passes the false on.
        ADD_FAILURE() << "The walk with seed " << m_seed << " failed at step " << m_step << ": "
                      << m_failure.toStdString() << "\n"
                      << window.toStdString() << "Replay: PANELRY_WALK_SEED=" << m_seed
                      << " PANELRY_WALK_STEPS=" << m_step << " build/tests/test_user --gtest_filter='UserWalk.*'\n"
                      << "Steps:\n"
                      << steps.toStdString();
        return false;
    }

    UserDriver& m_user;
    // Watches the window's model, so it is let go before the window is closed in reopen().
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
    // Counts on through a reopen, so no file name is used twice in a walk.
    int m_pictures = 0;
    quint64 m_seed;
    std::mt19937_64 m_random;
    Model m_model;
    QStringList m_log;
    // Empty as long as nothing has failed.
    QString m_failure;
    QStringList m_expectedMessages;
    // Index of the first message in the desktop's list that no check has looked at yet.
    size_t m_messagesBefore = 0;
    int m_step = 0;
};

quint64 environmentNumber(const char* name, quint64 fallback)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    // Unset, empty or not a number gives the fallback.
    return ok ? value : fallback;
}

} // namespace

namespace {

// Walks `seed`; false when the walk failed (it has said why).
bool walkSeed(quint64 seed, int steps, double seconds)
{
    // Declared before the walk, which keeps a reference to it and whose model tester must be gone
    // before the window is.
    UserDriver user;
    Walk walk(user, seed);
    const bool ok = walk.run(steps, seconds);
    std::printf("walk seed %llu: %d steps%s\n", static_cast<unsigned long long>(seed), walk.stepsTaken(),
        ok ? "" : " (failed)");
    // Written out at once, so the line is not lost in the buffer if a later test crashes.
    std::fflush(stdout);
    return ok;
}

class UserWalkSeed : public ::testing::TestWithParam<quint64> {};

} // namespace

// The seeds ./test.sh walks, each a test of its own so that they run side by side.
TEST_P(UserWalkSeed, EveryStepKeepsTheWindowTheFileAndTheModelInStep)
{
    // The result is not needed here, as report() has already failed the test. 0 seconds leaves the
    // number of steps to decide.
    walkSeed(GetParam(), int(environmentNumber("PANELRY_WALK_STEPS", 1000)), 0);
}

// Range() leaves out its end, so these are the seeds 1 to 20.
INSTANTIATE_TEST_SUITE_P(Seeds, UserWalkSeed, ::testing::Range<quint64>(1, 21));

// One seed as long as asked: PANELRY_WALK_SEED with PANELRY_WALK_STEPS or PANELRY_WALK_SECONDS.
TEST(UserWalk, OneSeedAsLongAsAsked)
{
    // Skipped in an ordinary run, which has no seed to ask for.
    if (!qEnvironmentVariableIsSet("PANELRY_WALK_SEED"))
        GTEST_SKIP() << "PANELRY_WALK_SEED names the seed to walk";
    walkSeed(environmentNumber("PANELRY_WALK_SEED", 1), int(environmentNumber("PANELRY_WALK_STEPS", 1000)),
        double(environmentNumber("PANELRY_WALK_SECONDS", 0)));
}
