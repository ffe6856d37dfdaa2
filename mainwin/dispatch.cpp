// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/dispatch.h"

#include "catalog/captions.h"
#include "mainwin/customnames.h"
#include "catalog/weblinks.h"
#include "exchange/csvconvert.h"
#include "exporters/exportcommand.h"
#include "importers/importcommand.h"
#include "mainwin/auxwindows.h"
#include "mainwin/browse.h"
#include "mainwin/catalogcommands.h"
#include "mainwin/editfields.h"
#include "mainwin/entryediting.h"
#include "mainwin/findcommand.h"
#include "mainwin/mainwindow.h"
#include "mainwin/mainwindowdef.h"
#include "print/customreport.h"
#include "print/labels.h"
#include "print/sortedreports.h"
#include "widgets/uniformlist.h"
#include "stats/statswindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QMouseEvent>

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

Dispatch::Dispatch(MainWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_procedures(Procedures::standard())
{
    connectMenus();
    connectControls();
    m_window.fields().pressAdd = [this] { run(m_procedures.pressAdd); };
}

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
    m_window.state().openStart = outcome.catalogue;
    if (outcome.openNow && prepare(Before::Keep))
        m_window.files().openChosen(outcome.catalogue);
}

void Dispatch::runThenSave(const Procedures::Procedure& procedure)
{
    if (!m_window.requireOpenFile())
        return;
    run(procedure);
    (void)m_window.editing().saveRecord();
}

bool Dispatch::prepare(Before before)
{
    if (!m_window.fields().commitFocused())
        return false;
    if (before == Before::Keep)
        m_window.editing().keepTypedEntry();
    return true;
}

void Dispatch::onAction(const char* name, std::function<void()> handler, Before before)
{
    if (QAction* action = m_window.action(QString::fromLatin1(name)))
        connect(action, &QAction::triggered, this, [this, before, handler = std::move(handler)] {
            if (prepare(before))
                handler();
        });
}

void Dispatch::onButton(const char* name, std::function<void()> handler, Before before)
{
    if (auto* button = qobject_cast<QAbstractButton*>(m_window.control(QString::fromLatin1(name))))
        connect(button, &QAbstractButton::clicked, this, [this, before, handler = std::move(handler)] {
            if (prepare(before))
                handler();
        });
}

void Dispatch::connectMenus()
{
    CatalogCommands& files = m_window.files();
    onAction("FileNew", [&files] { files.newFile(); }, Before::Keep);
    onAction("FileOpen", [&files] { files.openFile(); }, Before::Keep);
    onAction("FileSaveAs", [&files] { files.saveAs(); }, Before::Keep);
    onAction("ConvertToCSV", [this] { run(m_procedures.toCsv); }, Before::Keep);
    onAction("ConvertFromCSV", [this] { run(m_procedures.fromCsv); }, Before::Keep);
    onAction("ImportForeign", [this] { runImport(); }, Before::Keep);
    // What is written is the file: a changed entry is kept first.
    onAction("ExportForeign", [this] { run(m_procedures.exportForeign); }, Before::Keep);
    onAction("FileExit", [this] { emit m_window.exitRequested(); });

    EntryEditing& editing = m_window.editing();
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
        [this] { m_window.find().findCommand(); },
    };
    // New clears the fields and Find shows another entry; the others read the
    // entry as typed (Duplicate copies it, unsaved edits and all).
    const Before before[] = { Before::Keep, Before::Commit, Before::Commit, Before::Commit, Before::Commit,
        Before::Keep };
    for (size_t i = 0; i < std::size(pairs); ++i) {
        onAction(pairs[i].first, commands[i], before[i]);
        onButton(pairs[i].second, commands[i], before[i]);
    }

    onAction("GraphicView", [this] { runThenSave(m_procedures.viewGraphic); });
    onButton("ImageButton", [this] { run(m_procedures.viewGraphic); });
    const auto pickPicture = [this, &editing] {
        if (m_window.requireOpenFile())
            editing.pickPicture();
    };
    onAction("GraphicNew", pickPicture);
    onButton("AddButton", pickPicture);
    onButton("Comment", [this] { runThenSave(m_procedures.commentWindow); });
    onButton("SongsWindow", [this] { runThenSave(m_procedures.songsWindow); });

    for (auto it = m_procedures.reports.cbegin(); it != m_procedures.reports.cend(); ++it) {
        const QString name = it.key();
        if (QAction* action = m_window.action(name))
            connect(action, &QAction::triggered, this, [this, name] {
                if (prepare(Before::Keep))
                    runReport(name);
            });
    }
    onAction("CustomReport", [this] { runCustomReport(); }, Before::Keep);
    // The statistics count what is in the file: a changed entry is kept first.
    onAction("CollectionStatistics", [this] { runStatistics(); }, Before::Keep);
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
    connect(m_window.sheet(), &QTabWidget::currentChanged, this, [&browse] { browse.tabSelected(); });
    // The changed entry is kept before the tab bar acts on a press or key, as
    // the tabs may move when the save adds a category.
    m_window.sheet()->tabBar()->installEventFilter(this);
    for (int letter = 1; letter <= 26; ++letter)
        onButton(letterName(letter).toLatin1().constData(), [&browse, letter] { browse.letterChosen(letter); },
            Before::Keep);
    UniformListView* list = m_window.entryList();
    // A click on a row moves the focus first, which completes the field left.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [&browse] { browse.rowSelected(); });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [&browse] { browse.selectionMoved(); });
    // The model is rebound, never replaced, so the selection model stays the same.
    list->installEventFilter(this);
    if (auto* order = qobject_cast<QCheckBox*>(m_window.control(QStringLiteral("ListByStars"))))
        connect(order, &QCheckBox::clicked, this, [this, order, &browse](bool checked) {
            // The entry is kept in the order it was shown in.
            if (!prepare(Before::Keep)) {
                const QSignalBlocker quiet(order);
                order->setChecked(!checked);
                return;
            }
            browse.orderToggled(checked);
        });
}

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
    const QStringList before = tabTexts();
    if (!prepare(Before::Keep))
        return true;
    if (!press || tabTexts() == before)
        return false;
    // The save moved the tabs: the press meant the tab that showed `text`.
    const int now = tabTexts().indexOf(text);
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

bool Dispatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.sheet()->tabBar())
        return keepBeforeTabBar(event);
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

void Dispatch::runReport(const QString& name)
{
    run(m_procedures.reports.value(name));
    // Reports share the file and the buffer; the list comes back on "ALL" by title.
    m_window.files().openCatalog();
}

void Dispatch::runCustomReport()
{
    App& app = m_window.app();
    app.custom.cancelPrint = false;
    run(m_procedures.customOptions);
    if (!app.custom.cancelPrint)
        m_window.files().openCatalog();
}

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
    m_procedures.collectionStatistics(m_window.app(),
        [&find](const QString& tabText, const std::vector<qint64>& positions, qint64 selected) {
            find.showResults(tabText, positions, selected);
        });
}

void Dispatch::runCustomNames()
{
    run(m_procedures.customNames);
    App& app = m_window.app();
    FieldComma(app);
    showPrompts();
    fieldPrintMenu();
    BuildFieldQueue(app);
}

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
            prompt->resize(prompt->sizeHint().width(), std::max(prompt->height(), prompt->sizeHint().height()));
        }
    }
}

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

void Dispatch::showSplash()
{
    run(m_procedures.splashWindow);
}

void Dispatch::showNewFileNotice()
{
    run(m_procedures.newFileOpened);
}

} // namespace panelry
