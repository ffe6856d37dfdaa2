// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/mainwindow.h"

#include "catalog/lifecycle.h"
#include "errors/checkerror.h"
#include "mainwin/browse.h"
#include "mainwin/catalogcommands.h"
#include "mainwin/coverwall.h"
#include "mainwin/dispatch.h"
#include "mainwin/editfields.h"
#include "mainwin/entryediting.h"
#include "mainwin/filterbox.h"
#include "mainwin/findcommand.h"
#include "mainwin/formfit.h"
#include "mainwin/lending.h"
#include "mainwin/mainwindowdef.h"
#include "mainwin/resolution.h"
#include "mainwin/shownentry.h"
#include "widgets/uniformlist.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <cmath>

namespace panelry {

namespace {
constexpr int FocusTimerMs = 200;
}

MainWindow::MainWindow(App& app, QWidget* parent)
    : QMainWindow(parent)
    , m_app(app)
{
    const WindowDef def = mainWindowDef();
    // The form is at least the size of its layout; on a screen too small for it
    // (a small screen, a large scale factor) it scrolls. Scaling it down instead
    // would undo the text size the user chose, and below a point no text is
    // legible, while a scroll area reaches every control at any size. On a
    // larger screen it grows once it is settled.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("FormScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_central = new QWidget;
    m_central->setObjectName(QStringLiteral("Form"));
    setCentralWidget(m_scroll);
    m_built = buildWindow(*m_central, def, [this] { m_app.desktop.beep(); });
    setObjectName(def.name);
    setFont(m_central->font());
    setWindowIcon(QIcon(def.icon));
    setWindowTitle(def.title);
    // The builder puts frames at the bottom; the sheet is the backdrop of all.
    sheet()->lower();
    // The tab pages are empty: every control stands above the sheet. With the
    // page stack hidden, choosing a tab repaints the tab bar and what changes,
    // not the whole pane and every control over it.
    if (auto* pages = sheet()->findChild<QStackedWidget*>())
        pages->hide();
    m_scroll->setWidget(m_central);
    buildMenus();
    sizeIcons();

    auto* list = entryList();
    list->setModel(&m_lists.model());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setTextElideMode(Qt::ElideNone);
    // Controls without a text of their own still need a name a screen reader speaks.
    list->setAccessibleName(QStringLiteral("Comic Books"));
    if (QWidget* image = control(QStringLiteral("Image")))
        image->setAccessibleName(QStringLiteral("Cover Picture"));
    sheet()->setAccessibleName(QStringLiteral("Categories"));

    m_focusTimer.setInterval(FocusTimerMs);
    m_browse = std::make_unique<BrowseController>(*this);
    m_files = std::make_unique<CatalogCommands>(*this);
    m_fields = std::make_unique<EditFields>(*this);
    m_editing = std::make_unique<EntryEditing>(*this);
    m_shown = std::make_unique<ShownEntry>(*m_editing, m_app.catalog, m_app.desktop, m_state);
    m_find = std::make_unique<FindCommand>(*this);
    m_browse->highlightFind = [this] { m_find->highlight(); };
    m_browse->dropFindTab = [this] { m_find->dropFindTab(); };
    m_dispatch = std::make_unique<Dispatch>(*this);
    m_filter = new FilterBox(*this);
    m_coverWall = new CoverWall(*this);
    m_lending = new Lending(*this);
    m_app.desktop.setParentWindow(this);
}

MainWindow::~MainWindow()
{
    if (m_app.desktop.parentWindow() == this)
        m_app.desktop.setParentWindow(nullptr);
}

void MainWindow::sizeIcons()
{
    // Icons fill their buttons, leaving room for the frame.
    for (const ToolButtonDef& def : toolButtons())
        if (auto* button = qobject_cast<QAbstractButton*>(control(def.name)))
            button->setIconSize(button->size() * 3 / 4);
    for (int letter = 1; letter <= 26; ++letter)
        if (auto* button = qobject_cast<QAbstractButton*>(control(letterName(letter))))
            button->setIconSize(button->size() - QSize(2, 2));
}

void MainWindow::buildMenus()
{
    for (const MenuDef& menuDef : mainMenus()) {
        QMenu* menu = menuBar()->addMenu(menuDef.title);
        menu->setObjectName(menuDef.name);
        for (const MenuItemDef& item : menuDef.items) {
            if (item.name.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.text);
            action->setObjectName(item.name);
            if (!item.key.isEmpty())
                action->setShortcut(item.key);
            m_actions.insert(item.name, action);
        }
    }
}

QTabWidget* MainWindow::sheet() const
{
    return m_built.get<QTabWidget>(QStringLiteral("Sheet"));
}

UniformListView* MainWindow::entryList() const
{
    return m_built.get<UniformListView>(QStringLiteral("EntryList"));
}

void MainWindow::setEnabled(std::initializer_list<const char*> names, bool enabled)
{
    for (const char* name : names) {
        const QString n = QString::fromLatin1(name);
        if (QAction* a = action(n))
            a->setEnabled(enabled);
        else if (QWidget* w = control(n))
            w->setEnabled(enabled);
    }
}

void MainWindow::enableNewAndDuplicate()
{
    setEnabled({ "New", "Duplicate", "EntryNew", "EntryDuplicate" }, true);
}

int MainWindow::widthInUnits() const
{
    return int(std::floor(m_built.units.fromPixelsX(width()) + 1e-6));
}

void MainWindow::start(const StartOptions& options)
{
    m_app.desktop.beep();
    m_dispatch->loadCaptions();
    m_dispatch->showSplash();
    // Painted once, when laid out for its screen: the layout it opens with is
    // about to change, and painting that one too cost a start two paints of the
    // whole window. (What the window system asks for meanwhile is not painted
    // either; the window still learns that it is shown.)
    setUpdatesEnabled(false);
    if (options.windowSize) {
        resize(*options.windowSize);
        show();
    } else {
        // Without a window manager, maximising does nothing: take the screen ourselves.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        showMaximized();
    }
    QApplication::processEvents(); // let the window take its opened size
    if (wantsLargerLayout(widthInUnits())) {
        m_layoutMissing = applyResolution(m_built);
        if (m_layoutMissing.isEmpty())
            m_app.desktop.beep();
        else
            qCritical("The larger layout names controls the main window lacks: %s",
                qPrintable(m_layoutMissing.join(QStringLiteral(", "))));
    }
    setEnabled({ "Undo", "EntryUndo" }, false);
    m_dispatch->refreshCaptions();
    m_pictureArea = settleForm(m_built, *m_central, { PictureMaxWidth, PictureMaxHeight });
    new FormGrowth(m_built, *m_central);
    m_scroll->setWidgetResizable(true);
    m_browse->selectAllTab();
    // Before a message can stand over the window: it must not stand over a blank one.
    setUpdatesEnabled(true);
    const StartUpNotice notice = m_files->startUp(options.catalogPath);
    m_files->openCatalog();
    const bool opened = m_state.fileOpen;
    if (QWidget* newButton = control(QStringLiteral("New")))
        newButton->setFocus();
    redisplay();
    if (options.shown)
        options.shown();
    if (notice == StartUpNotice::NewFile)
        m_dispatch->showNewFileNotice();
    else if (notice == StartUpNotice::ExampleCopy && opened)
        m_app.desktop.message({ exampleCopyNotice(m_state.catalogPath), QStringLiteral("Example Collection"),
            MessageIcon::Information, button::Ok, button::Ok });
}

void MainWindow::finish()
{
    m_app.catalog.close();
    m_state.fileOpen = false;
}

void MainWindow::redisplay()
{
    m_fields->redisplay();
    showTotal();
    if (m_lending)
        m_lending->showShownEntry();
}

void MainWindow::showTotal()
{
    if (auto* total = m_built.get<QLabel>(QStringLiteral("TotalEntries"))) {
        // Narrowed by the filter, the total says how many of how many are listed.
        const QString filtered = m_filter ? m_filter->totalText() : QString();
        total->setText(filtered.isEmpty() ? QString::number(m_state.totalEntries).left(10) : filtered);
        total->adjustSize(); // a display without a size takes its text's
    }
}

bool MainWindow::requireOpenFile()
{
    if (m_state.fileOpen && m_app.catalog.isOpen())
        return true;
    m_app.desktop.message({ QStringLiteral("No catalogue file is open, so nothing can be changed.\n\n"
                                           "Use File > Open Panelry File to choose a file, or File > New "
                                           "Panelry File to start a new one."),
        QStringLiteral("No Catalogue File"), MessageIcon::Warning, button::Ok, button::Ok });
    return false;
}

void MainWindow::checkError(const Status& status, const QString& caption)
{
    CheckError(m_app.desktop, status, caption);
}

void MainWindow::setDisplayedLetter(int letter)
{
    m_state.letter = letter;
    for (int n = 1; n <= 26; ++n) {
        auto* radio = qobject_cast<QAbstractButton*>(control(letterName(n)));
        if (!radio)
            continue;
        // Exclusive buttons refuse to be unchecked one by one.
        const bool exclusive = radio->autoExclusive();
        radio->setAutoExclusive(false);
        radio->setChecked(n == letter);
        radio->setAutoExclusive(exclusive);
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            m_focusTimer.start();
        else
            m_focusTimer.stop();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_fields->commitFocused() || !m_shown->leave(Leave::Exit)) {
        event->ignore();
        return;
    }
    event->accept();
    emit exitRequested();
}

int runMainWindow(App& app, const StartOptions& options)
{
    MainWindow window(app);
    QEventLoop loop;
    QObject::connect(&window, &MainWindow::exitRequested, &loop, &QEventLoop::quit);
    window.start(options);
    loop.exec();
    window.finish();
    window.close();
    return 0;
}

} // namespace panelry
