// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/dispatch.h"

#include "catalog/captions.h"
#include "catalog/weblinks.h"
#include "convertwin/commands.h"
#include "exporters/exportcommand.h"
#include "mainwin/auxwindows.h"
#include "mainwin/browse.h"
#include "mainwin/catalogcommands.h"
#include "mainwin/customnames.h"
#include "mainwin/editfields.h"
#include "mainwin/entryediting.h"
#include "mainwin/findcommand.h"
#include "mainwin/mainwindow.h"
#include "mainwin/mainwindowdef.h"
#include "print/customreport.h"
#include "print/labels.h"
#include "print/sortedreports.h"
#include "stats/statswindow.h"
#include "widgets/uniformlist.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

namespace panelry {

Procedures Procedures::standard()
{
    Procedures p;
    p.customNames = CustomNames;
    p.customOptions = CustomOptions;
    p.toCsv = ToCSV;
    p.fromCsv = FromCSV;
    p.importForeign = ImportFromAnotherProgram;
    p.exportForeign = ExportToAnotherProgram;
    // Each key doubles as the name of the menu item that connectMenus looks up, so it must match
    // the menu's spelling and not the function's: "JustLentDateReport" runs JustLendDateReport.
    p.reports = {
        { "PrintTitleList", PrintTitleList },
        { "JustTitleReport", JustTitleReport },
        { "JustArtistReport", JustArtistReport },
        { "JustCategoryReport", JustCategoryReport },
        { "JustRatingReport", JustRatingReport },
        { "JustDateReport", JustDateReport },
        { "JustMediaReport", JustMediaReport },
        { "JustLabelReport", JustLabelReport },
        { "JustLocationReport", JustLocationReport },
        { "JustLentDateReport", JustLendDateReport },
        { "JustCustom1Report", JustCustom1Report },
        { "JustCustom2Report", JustCustom2Report },
        { "JustValueReport", JustValueReport },
        { "TitleReport", TitleReport },
        { "TitleReviewReport", TitleReviewReport },
        { "Avery5160", Avery5160 },
        { "AudioCassette5198", AudioCassette5198 },
        { "BusinessCards5371", BusinessCards5371 },
        { "Diskette5196", Diskette5196 },
        { "NoteCard5315", NoteCard5315 },
        { "ReturnAddress5167", ReturnAddress5167 },
        { "FileFolder5066", FileFolder5066 },
    };
    p.splashWindow = SplashWindow;
    p.aboutWindow = AboutWindow;
    p.commentWindow = CommentWindow;
    p.songsWindow = SongsWindow;
    p.viewGraphic = ViewGraphic;
    p.newFileOpened = NewFileOpened;
    p.pressAdd = PressAdd;
    p.collectionStatistics = CollectionStatistics;
    return p;
}

// The procedures are filled before connectMenus, which walks the report keys once. Handlers read
// their slot when they run, so a slot replaced later through procedures() takes effect, but a
// report key added later gets no menu connection.
Dispatch::Dispatch(MainWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_procedures(Procedures::standard())
{
    connectMenus();
    connectControls();
    yieldMenuKeys();
    // EditFields calls this when a field takes the focus while the list is empty. It goes straight
    // to the procedure, without prepare.
    m_window.fields().pressAdd = [this] { run(m_procedures.pressAdd); };
}

// An empty slot is passed over in silence, and the caller is not told; code after a run has to
// make sense when nothing happened.
void Dispatch::run(const Procedures::Procedure& procedure)
{
    if (procedure)
        procedure(m_window.app());
}

// The new catalogue is opened as File > Open opens a file, after the entry shown
// is left as any command that leaves it does; File > Open starts there otherwise.
void Dispatch::runImport()
{
    if (!m_procedures.importForeign)
        return;
    const ImportOutcome outcome = m_procedures.importForeign(m_window.app());
    if (outcome.catalogue.isEmpty())
        return;
    // Set before prepare is asked, so the new file is remembered as the starting point even when
    // the focused field refuses to complete. The empty argument there means that just the field is
    // committed; openChosen deals with the entry.
    m_window.state().openStart = outcome.catalogue;
    // Opening the new catalogue leaves the shown entry as Open does.
    if (outcome.openNow && prepare({}))
        m_window.files().openChosen(outcome.catalogue);
}

// The shown entry hears windowClosed after the procedure has returned and the main window is
// active again. Without an open file neither the procedure nor that call happens.
void Dispatch::runThenSave(const Procedures::Procedure& procedure)
{
    if (!m_window.requireOpenFile())
        return;
    run(procedure);
    m_window.activateWindow();
    m_window.shownEntry().windowClosed();
}

// The field is committed first, because leave must find the typed value already in the buffer. A
// field that will not complete stops the command before leave is asked. Commands without a Leave
// value, such as FileOpen, need just the commit.
bool Dispatch::prepare(std::optional<Leave> leave)
{
    if (!m_window.fields().commitFocused())
        return false;
    return !leave || m_window.shownEntry().leave(*leave);
}

// A name without an action is skipped silently, so a misspelt one shows up as a menu item that
// does nothing. The name is copied into a QString during the call, so callers may pass a
// temporary's characters.
void Dispatch::onAction(const char* name, std::function<void()> handler, std::optional<Leave> leave)
{
    if (QAction* action = m_window.action(QString::fromLatin1(name)))
        connect(action, &QAction::triggered, this, [this, leave, handler = std::move(handler)] {
            if (prepare(leave))
                handler();
        });
}

// The counterpart of onAction for buttons; a missing control, or one that is not a button, is
// skipped. clicked follows the user's press, not a setChecked from code.
void Dispatch::onButton(const char* name, std::function<void()> handler, std::optional<Leave> leave)
{
    if (auto* button = qobject_cast<QAbstractButton*>(m_window.control(QString::fromLatin1(name))))
        connect(button, &QAbstractButton::clicked, this, [this, leave, handler = std::move(handler)] {
            if (prepare(leave))
                handler();
        });
}

void Dispatch::connectMenus()
{
    // The handlers keep this reference, and the one to editing below, after the function has
    // returned. They refer to objects reached through the window, not to locals, and those must
    // last as long as the connections.
    CatalogCommands& files = m_window.files();
    // New, Open and Save As leave the shown entry once their dialog is confirmed.
    onAction("FileNew", [&files] { files.newFile(); });
    onAction("FileOpen", [&files] { files.openFile(); });
    onAction("FileSaveAs", [this, &files] {
        if (m_window.requireOpenFile())
            files.saveAs();
    });
    onAction(
        "ConvertToCSV", [this] { run(m_procedures.toCsv); }, Leave::Conversion);
    onAction(
        "ConvertFromCSV", [this] { run(m_procedures.fromCsv); }, Leave::Conversion);
    onAction(
        "ImportForeign", [this] { runImport(); }, Leave::Conversion);
    // What is written is the file: a changed entry is kept first.
    onAction(
        "ExportForeign", [this] { run(m_procedures.exportForeign); }, Leave::Export);
    // The signal goes out when prepare agrees; a field that does not complete, or an entry that
    // refuses to be left, keeps the program running.
    onAction(
        "FileExit", [this] { emit m_window.exitRequested(); }, Leave::Exit);

    EntryEditing& editing = m_window.editing();
    // This array, commands and leave are read in step by the loop below, so a new command needs
    // its place in each at the same position. Index 1, for example, ties EntryDuplicate and the
    // Duplicate button to duplicateEntry and Leave::Copy.
    const std::pair<const char*, const char*> pairs[] = {
        { "EntryNew", "New" },
        { "EntryDuplicate", "Duplicate" },
        { "EntryDelete", "Delete" },
        { "EntrySave", "Save" },
        { "EntryUndo", "Undo" },
        { "EntryFind", "Find" },
    };
    const std::function<void()> commands[] = {
        [this, &editing] {
            if (m_window.requireOpenFile())
                editing.newEntry();
        },
        [this, &editing] {
            if (m_window.requireOpenFile())
                editing.duplicateEntry();
        },
        [this, &editing] {
            if (m_window.requireOpenFile())
                editing.deleteEntry();
        },
        [this, &editing] {
            if (m_window.requireOpenFile())
                editing.saveEntry();
        },
        [this, &editing] {
            if (m_window.requireOpenFile())
                editing.undo();
        },
        [this] {
            if (m_window.requireOpenFile())
                m_window.find().findCommand();
        },
    };
    // New and Duplicate show another entry; Find does once its dialog is
    // confirmed; the others act on the entry as typed.
    const std::optional<Leave> leave[] = { Leave::Add, Leave::Copy, {}, {}, {}, {} };
    // Menu item and button get copies of the same handler and the same Leave value, so both routes
    // to a command behave alike.
    for (size_t i = 0; i < std::size(pairs); ++i) {
        onAction(pairs[i].first, commands[i], leave[i]);
        onButton(pairs[i].second, commands[i], leave[i]);
    }

    onAction("GraphicView", [this] { runThenSave(m_procedures.viewGraphic); });
    onButton("ImageButton", [this] { run(m_procedures.viewGraphic); });
    const auto pickPicture = [this, &editing] {
        if (m_window.requireOpenFile())
            editing.pickPicture();
    };
    onAction("GraphicNew", pickPicture);
    onButton("AddButton", pickPicture);
    onAction("GraphicRemove", [this, &editing] {
        if (m_window.requireOpenFile())
            editing.removePicture();
    });
    onButton("Comment", [this] { runThenSave(m_procedures.commentWindow); });
    onButton("SongsWindow", [this] { runThenSave(m_procedures.songsWindow); });

    // The handler keeps the name and looks the procedure up when it runs, so a replaced report is
    // picked up. A key removed since then yields an empty procedure, which run passes over.
    for (auto it = m_procedures.reports.cbegin(); it != m_procedures.reports.cend(); ++it) {
        const QString& name = it.key();
        onAction(
            name.toLatin1().constData(),
            [this, name] {
                if (m_window.requireOpenFile())
                    runReport(m_procedures.reports.value(name));
            },
            Leave::Report);
    }
    // Kept out of the report table because its run also has the cancelPrint flag to look at.
    onAction(
        "CustomReport",
        [this] {
            if (m_window.requireOpenFile())
                runCustomReport();
        },
        Leave::CustomReport);
    // The statistics count what is in the file: a changed entry is kept first.
    onAction(
        "CollectionStatistics", [this] { runStatistics(); }, Leave::Statistics);
    // Needs no open file and does not leave the entry, since it changes captions and not the
    // record; the focused field is still committed first.
    onAction("CustomFields", [this] { runCustomNames(); });

    DesktopServices& desktop = m_window.app().desktop;
    onAction("HelpContents", [&desktop] { desktop.showHelp(HelpTopic::Contents); });
    onAction("HelpSearch", [&desktop] { desktop.showHelp(HelpTopic::Search); });
    App& app = m_window.app();
    onAction("HomePage", [&app] { openHomePage(app); });
    onAction("MakerSite", [&app] { openMakerSite(app); });
    onAction("HelpAbout", [this] { run(m_procedures.aboutWindow); });
}

void Dispatch::connectControls()
{
    BrowseController& browse = m_window.browse();
    // currentChanged also fires when code switches the tab, as keepBeforeTabBar does with
    // setCurrentIndex, so that route reaches tabSelected as well.
    connect(m_window.sheet(), &QTabWidget::currentChanged, this, [&browse] { browse.tabSelected(); });
    // The changed entry is kept before the tab bar acts on a press or key, as
    // the tabs may move when the save adds a category.
    m_window.sheet()->tabBar()->installEventFilter(this);
    for (int letter = 1; letter <= 26; ++letter)
        onButton(
            letterName(letter).toLatin1().constData(), [&browse, letter] { browse.letterChosen(letter); },
            Leave::Letter);
    // The current row and the selection can change independently of each other, so each signal has
    // its own routine in browse.
    UniformListView* list = m_window.entryList();
    // A click on a row moves the focus first, which completes the field left.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [&browse] { browse.rowSelected(); });
    connect(
        list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [&browse] { browse.selectionMoved(); });
    // The model is rebound, never replaced, so the selection model stays the same.
    list->installEventFilter(this);
    if (auto* order = qobject_cast<QCheckBox*>(m_window.control(QStringLiteral("ListByStars"))))
        connect(order, &QCheckBox::clicked, this, [this, order, &browse](bool checked) {
            // The entry is kept in the order it was shown in.
            if (!m_window.requireOpenFile() || !prepare(Leave::Order)) {
                // The box has already flipped when clicked arrives, so a refused change must be
                // turned back by hand. The blocker keeps that correction from reaching listeners
                // as another toggle.
                const QSignalBlocker quiet(order);
                order->setChecked(!checked);
                return;
            }
            browse.orderToggled(checked);
        });
}

// Returns true when the tab bar must not see the event. Events other than a mouse or key press,
// and presses beside the tabs, pass through without touching the entry.
bool Dispatch::keepBeforeTabBar(QEvent* event)
{
    QTabBar* bar = m_window.sheet()->tabBar();
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (!press && event->type() != QEvent::KeyPress)
        return false;
    const int under = press ? bar->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint()) : -1;
    if (press && under < 0)
        return false;
    const QString text = under >= 0 ? bar->tabText(under) : QString();
    // Texts are compared because the save may shift positions. With tabs ALL and Jazz, a press on
    // Jazz is at index 1; if the save inserts Folk there, Jazz moves to 2, and the press passed on
    // would select Folk.
    const QStringList before = tabTexts();
    if (!prepare(Leave::Tab))
        return true;
    // A key moves relative to the current tab, not to a point on the screen, so it is passed on
    // even when the tabs moved. A press is passed on when the texts are unchanged.
    if (!press || tabTexts() == before)
        return false;
    // The save moved the tabs: the press meant the tab that showed `text`.
    const int now = tabTexts().indexOf(text);
    // If the pressed tab's text is gone after the save, the press is dropped and the sheet stays
    // on its tab.
    if (now >= 0)
        m_window.sheet()->setCurrentIndex(now);
    return true;
}

QStringList Dispatch::tabTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_window.sheet()->count(); ++i)
        texts << m_window.sheet()->tabText(i);
    return texts;
}

void Dispatch::yieldMenuKeys()
{
    // Wherever the focus is in the window, the menu's keys are the menu's.
    for (const EditFieldDef& def : editFields())
        if (QWidget* field = m_window.control(def.name))
            field->installEventFilter(this);
    // The list already has this filter from connectControls. Qt moves a filter installed again
    // instead of adding it twice, so events are not handled double.
    for (const char* name : { "EntryList", "ListByStars" })
        if (QWidget* control = m_window.control(QString::fromLatin1(name)))
            control->installEventFilter(this);
}

// Compares against the main shortcut of the actions under the window, searched afresh at each key,
// so actions added later count. Whether an action is enabled is not asked: a disabled item still
// claims its key.
bool Dispatch::isMenuKey(const QKeyEvent& key) const
{
    if (key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::ShiftModifier)
        return false; // typing, and the keys that move in a field
    const QKeySequence pressed(key.keyCombination());
    for (QAction* action : m_window.findChildren<QAction*>())
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed)
            return true;
    return false;
}

bool Dispatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.sheet()->tabBar())
        return keepBeforeTabBar(event);
    // Qt offers the key to the focused widget as ShortcutOverride before it tries shortcuts.
    // Returning true hides the offer from the field, and ignoring it leaves the key to the menu. A
    // KeyPress follows when no shortcut took it, and is swallowed so the field does not act on it
    // either.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && isMenuKey(*static_cast<QKeyEvent*>(event))) {
        // A field's own binding of the key (Ctrl+U erasing the line, Ctrl+A
        // selecting all) gives way; a disabled item's key does nothing.
        event->ignore();
        return true;
    }
    // The keys trigger the menu's own actions, so prepare and the open file check run as they do
    // from the menu. With the item disabled the key is still consumed and does not reach the list.
    if (watched == m_window.entryList() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const char* command = key == Qt::Key_Insert ? "EntryNew" : key == Qt::Key_Delete ? "EntryDelete" : nullptr;
        if (command) {
            if (QAction* action = m_window.action(QString::fromLatin1(command)); action && action->isEnabled())
                action->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Dispatch::runReport(const Procedures::Procedure& procedure)
{
    App& app = m_window.app();
    // Reports read into the shared buffer; a cancelled one leaves the fields as they were.
    const CatalogRecord shown = app.catalog.buffer();
    // Cleared first, so that a 1 left by an earlier report is not taken for this run's completion.
    // An empty slot leaves it at 0 and takes the resume branch.
    app.print.globalResponse = 0;
    run(procedure);
    m_window.activateWindow(); // the run's windows are gone: the user is back here
    // Reports share the file and the buffer; the list comes back on "ALL" by title.
    if (app.print.globalResponse == 1)
        m_window.files().openCatalog();
    else
        m_window.files().resumeAfterReport(shown);
}

// Differs from runReport in its second flag: the catalogue is reopened when the response is 1 and
// cancelPrint is still false. Both are reset before the options window runs, and any other result
// hands the saved buffer copy to resumeAfterReport.
void Dispatch::runCustomReport()
{
    App& app = m_window.app();
    app.custom.cancelPrint = false;
    const CatalogRecord shown = app.catalog.buffer();
    app.print.globalResponse = 0;
    run(m_procedures.customOptions);
    m_window.activateWindow();
    if (!app.custom.cancelPrint && app.print.globalResponse == 1)
        m_window.files().openCatalog();
    else
        m_window.files().resumeAfterReport(shown);
}

// Checks both the window's own flag and the catalogue, and gives its own message in place of
// requireOpenFile's.
void Dispatch::runStatistics()
{
    if (!m_window.state().fileOpen || !m_window.app().catalog.isOpen()) {
        m_window.app().desktop.message({ QStringLiteral("No catalogue file is open, so there is nothing to count.\n\n"
                                                        "Use File > Open Panelry File to choose a file."),
            QStringLiteral("Collection Statistics"), MessageIcon::Warning, button::Ok, button::Ok });
        return;
    }
    if (!m_procedures.collectionStatistics)
        return;
    FindCommand& find = m_window.find();
    // The callback is how the statistics window gets entries listed in the main window: it hands
    // the tab text, the positions and the selected one on to the find command.
    m_procedures.collectionStatistics(
        m_window.app(), [&find](const QString& tabText, const std::vector<qint64>& positions, qint64 selected) {
            find.showResults(tabText, positions, selected);
        });
}

// Refreshes however the dialog was closed, since a completed entry counts even after Cancel. The
// dialog writes captions.field while showPrompts reads captions.fc, so FieldComma has to come
// between them, as it does in refreshCaptions.
void Dispatch::runCustomNames()
{
    run(m_procedures.customNames);
    App& app = m_window.app();
    FieldComma(app);
    showPrompts();
    fieldPrintMenu();
    BuildFieldQueue(app);
}

// The map is keyed by action name, and a key without an action is skipped. Captions are free text,
// and Qt reads an ampersand in menu text as a mnemonic mark, so they go through literalText first.
void Dispatch::fieldPrintMenu()
{
    const QMap<QString, QString> texts = FieldPrintMenu(m_window.app());
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        if (QAction* action = m_window.action(it.key()))
            action->setText(literalText(it.value()));
}

void Dispatch::showPrompts()
{
    const App& app = m_window.app();
    for (int slot = 1; slot <= CaptionSlots; ++slot) {
        const QString name = QStringLiteral("FC%1").arg(slot);
        m_window.built().setPromptText(name, literalText(app.captions.fc[size_t(slot)]));
        // The text sets the width; the height stays the layout's (18 units in the
        // larger one), with the text at its top, level with the field's.
        if (auto* prompt = m_window.built().get<QLabel>(name)) {
            prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Runs after the new text is set, because sizeHint depends on it. The height can grow
            // but not shrink: a label 30 high with a hint of 16 stays 30, while a hint of 34
            // raises it.
            prompt->resize(prompt->sizeHint().width(), std::max(prompt->height(), prompt->sizeHint().height()));
        }
    }
}

// Changes nothing on screen by itself; prompts and menu texts follow with refreshCaptions, which
// must come after it.
void Dispatch::loadCaptions()
{
    LoadFieldCaptions(m_window.app());
}

void Dispatch::refreshCaptions()
{
    App& app = m_window.app();
    fieldPrintMenu();
    BuildFieldQueue(app);
    FieldComma(app);
    showPrompts();
}

// Goes through the slot like the menu commands do, so a replaced or emptied splash procedure is
// honoured here too.
void Dispatch::showSplash()
{
    run(m_procedures.splashWindow);
}

void Dispatch::showNewFileNotice()
{
    run(m_procedures.newFileOpened);
}

} // namespace panelry
