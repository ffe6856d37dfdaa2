// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/preview.h"

#include "convertwin/progresswindow.h"
#include "errors/writeover.h"
#include "files/outsidefilewrite.h"

#include "print/previewdialogs.h"
#include "report/reportpage.h"
#include "report/reportprint.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace panelry {

namespace {

ControlDef iconButton(const QString& name, int x, const QString& tip)
{
    ControlDef c = control(ControlKind::Button, name, QString(), x, 2, 14, 14);
    c.icon = QStringLiteral("theme"); // replaced by the desktop theme's icon once built
    c.tip = tip;
    return c;
}

// The range of 1 to 10 suits the two grid spins. For the page spin it is only a start: the
// window's constructor raises the maximum to the page count.
ControlDef spin(const QString& name, const QString& picture, int x, int w, const QString& tip, const QString& label)
{
    ControlDef c = control(ControlKind::Spin, name, QString(), x, 3, w, 12);
    c.picture = picture;
    c.tip = tip;
    c.minimum = 1;
    c.maximum = 10;
    c.label = label;
    return c;
}

// Positions are in dialog units. The control names are the keys by which buildToolbar finds each
// widget, so a rename here has to be made there too. The page spin gets no tip here because its
// text depends on the page count.
WindowDef makeToolbar()
{
    WindowDef def;
    def.name = QStringLiteral("PreviewToolbar");
    def.modal = false;
    def.font.points = 10;
    def.controls = {
        iconButton("PrintButton", 3, "Print this report"),
        iconButton("ExitButton", 19, "Exit without printing the report"),
        iconButton("ZoomButton", 37, "Zoom in on a page of the report"),
        control(ControlKind::Text, "CurrentPagePrompt", "&Page:", 60, 4),
        spin("CurrentPage", "n4", 85, 33, QString(), "CurrentPagePrompt"),
        control(ControlKind::Text, "PagesAcrossPrompt", "&Across:", 123, 4),
        spin("PagesAcross", "N2", 152, 20, "Select the number of thumbnails in a row", "PagesAcrossPrompt"),
        control(ControlKind::Text, "PagesDownPrompt", "&Down:", 177, 4),
        spin("PagesDown", "n2", 202, 20, "Select the number of thumbnails in a column", "PagesDownPrompt"),
    };
    return def;
}

// The style's standard icon is used when the desktop theme has no icon of that name.
QIcon themeIcon(const QString& name, QStyle::StandardPixmap fallback, const QStyle* style)
{
    return QIcon::fromTheme(name, style->standardIcon(fallback));
}

} // namespace

const WindowDef& previewToolbar()
{
    static const WindowDef def = makeToolbar();
    return def;
}

// The order matters: the toolbar, the menus and the status labels must all exist before the
// closing changeDisplay call, which writes to each of them.
ReportPreviewWindow::ReportPreviewWindow(App& app, const QStringList& pageFiles, QWidget* parent)
    : QMainWindow(parent)
    , m_app(app)
    , m_files(pageFiles)
{
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Report Preview"));
    setWindowModality(Qt::ApplicationModal);
    FontDef font;
    font.points = 10;
    setFont(makeFont(font));
    // Dialog units are derived from the font, so this has to follow setFont; every later size and
    // position is converted through it.
    m_units = DialogUnits::of(this->font());

    m_window = new QWidget(this);
    m_window->setObjectName(QStringLiteral("PreviewPane"));
    setCentralWidget(m_window);
    auto* toolbarHolder = new QWidget(m_window);
    toolbarHolder->setObjectName(QStringLiteral("PreviewToolbarHolder"));
    // The holder is made far wider than the toolbar needs, since changeDisplay resizes only the
    // page area below it.
    toolbarHolder->setGeometry(0, 0, 4000, m_units.toPixelsY(PreviewToolbarHeight));
    buildToolbar(toolbarHolder);
    m_area = new QWidget(m_window);
    m_area->setObjectName(QStringLiteral("PageArea"));
    // The pane is watched rather than the window itself, because the page area is laid out from
    // the pane's size, which excludes the menu and status bars.
    m_window->installEventFilter(this);

    buildMenus();
    m_pageStatus = new QLabel(this);
    m_pageStatus->setObjectName(QStringLiteral("PageStatus"));
    m_zoomStatus = new QLabel(this);
    m_zoomStatus->setObjectName(QStringLiteral("ZoomStatus"));
    statusBar()->addPermanentWidget(m_pageStatus);
    statusBar()->addPermanentWidget(m_zoomStatus);

    // The natural size of a page is its size on this screen, in dialog units.
    PageImage first;
    // Only the first page is measured, and its size then stands for all pages. The file gives
    // thousandths of an inch: a width of 8500 at 96 dpi makes 816 pixels, which are then turned
    // into dialog units.
    if (!m_files.isEmpty() && PageImage::load(m_files.first(), first).ok()) {
        m_imageWidth = int(m_units.fromPixelsX(int(first.width * logicalDpiX() / 1000.0)));
        m_imageHeight = int(m_units.fromPixelsY(int(first.height * logicalDpiY() / 1000.0)));
    }
    // Without a readable first page a size of 850 by 1100 is assumed. This also keeps the division
    // below from dividing by zero.
    if (m_imageWidth <= 0 || m_imageHeight <= 0) {
        m_imageWidth = 850;
        m_imageHeight = 1100;
    }
    m_imageAspectRatio = double(m_imageHeight) / m_imageWidth;

    // The count is at least 1 even for an empty list, because the clamps to the range 1 to
    // imageCount need an upper bound no lower than the first.
    m_paging.imageCount = std::max(1, int(m_files.size()));
    m_paging.currentPage = 1;
    if (m_paging.imageCount == 1) {
        m_pageSpin->setEnabled(false);
        m_acrossSpin->setEnabled(false);
        m_downSpin->setEnabled(false);
        m_viewMenu->setEnabled(false);
        // Disabling the menu does not disable its actions, and the Page Up and Page Down shortcuts
        // trigger those actions directly, so each one is disabled as well.
        for (QAction* action : m_viewMenu->actions())
            action->setEnabled(false);
    } else {
        // This must come before the first changeDisplay. With the maximum still at 10,
        // syncControls could not show a later page number.
        m_pageSpin->setMaximum(m_paging.imageCount);
        m_pageSpin->setToolTip(QStringLiteral("Enter a page number from 1 to %1").arg(m_paging.imageCount));
    }
    setMinimumWidth(m_units.toPixelsX(315));
    if (const QScreen* screen = this->screen())
        resize(screen->availableGeometry().size() * 0.8);

    m_paging.mode = ZoomMode::NoZoom;
    changeDisplay();
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

void ReportPreviewWindow::buildToolbar(QWidget* holder)
{
    m_toolbar = buildWindow(*holder, previewToolbar(), [this] { m_app.desktop.beep(); });
    const struct {
        const char* name;
        const char* theme;
        QStyle::StandardPixmap fallback;
    } icons[] = { { "PrintButton", "document-print", QStyle::SP_DialogSaveButton },
        { "ExitButton", "application-exit", QStyle::SP_DialogCloseButton },
        { "ZoomButton", "zoom-in", QStyle::SP_FileDialogContentsView } };
    for (const auto& icon : icons)
        if (auto* button = m_toolbar.get<QToolButton>(QString::fromLatin1(icon.name)))
            button->setIcon(themeIcon(QString::fromLatin1(icon.theme), icon.fallback, style()));

    // The spins built from the definition are replaced here, so the members must be filled, and
    // the signals connected, after the replacement.
    m_pageSpin = replaceWithClampingSpin(m_toolbar, QStringLiteral("CurrentPage"));
    m_acrossSpin = replaceWithClampingSpin(m_toolbar, QStringLiteral("PagesAcross"));
    m_downSpin = replaceWithClampingSpin(m_toolbar, QStringLiteral("PagesDown"));
    m_pageSpin->setAccessibleName(QStringLiteral("Page"));

    connect(m_toolbar.get<QToolButton>("PrintButton"), &QToolButton::clicked, this, [this] {
        // The answer is set before closing, since close ends the loop in run, which then returns
        // this member. Exit closes without touching it.
        m_returnValue = true;
        close();
    });
    connect(m_toolbar.get<QToolButton>("ExitButton"), &QToolButton::clicked, this, &QWidget::close);
    connect(m_toolbar.get<QToolButton>("ZoomButton"), &QToolButton::clicked, this, &ReportPreviewWindow::zoomPopup);
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int value) {
        m_paging.currentPage = std::clamp(value, 1, m_paging.imageCount);
        changeDisplay();
    });
    // The grid exists only in the thumbnail view, so changing either spin while zoomed also leaves
    // the zoom. Both spins are read each time, which relies on syncControls keeping them equal to
    // the members.
    const auto gridChanged = [this] {
        m_pagesAcross = m_acrossSpin->value();
        m_pagesDown = m_downSpin->value();
        setMode(ZoomMode::NoZoom);
    };
    connect(m_acrossSpin, &QSpinBox::valueChanged, this, gridChanged);
    connect(m_downSpin, &QSpinBox::valueChanged, this, gridChanged);
}

// Each item is also recorded with its mode so that syncControls can tick the right one. A click
// toggles the tick by itself; the refresh that follows restores it when the current mode is chosen
// again.
QAction* ReportPreviewWindow::addZoomItem(QMenu* menu, const QString& name, const QString& text, ZoomMode mode)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, mode] { setMode(mode); });
    m_zoomItems.emplace_back(mode, action);
    return action;
}

void ReportPreviewWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    QAction* print = file->addAction(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("Print"));
    print->setStatusTip(QStringLiteral("Print the report"));
    connect(print, &QAction::triggered, this, [this] {
        m_returnValue = true;
        close();
    });
    QAction* pdf = file->addAction(QStringLiteral("Save as PDF…"));
    pdf->setObjectName(QStringLiteral("SaveAsPdf"));
    pdf->setStatusTip(QStringLiteral("Save the pages of the chosen range as a PDF file"));
    // Saving leaves the preview open and the print answer unchanged, unlike Print and Exit, which
    // both close the window.
    connect(pdf, &QAction::triggered, this, &ReportPreviewWindow::saveAsPdf);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("Exit"));
    exit->setStatusTip(QStringLiteral("Exit without printing the report"));
    exit->setShortcut(QKeySequence(Qt::Key_Escape)); // as a dialog closes
    connect(exit, &QAction::triggered, this, &QWidget::close);

    m_viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    m_viewMenu->setObjectName(QStringLiteral("ViewMenu"));
    m_next = m_viewMenu->addAction(QStringLiteral("&Next Page(s)"));
    m_next->setObjectName(QStringLiteral("Next"));
    m_next->setStatusTip(QStringLiteral("View the next page or pages of the report"));
    connect(m_next, &QAction::triggered, this, &ReportPreviewWindow::next);
    m_previous = m_viewMenu->addAction(QStringLiteral("&Previous Page(s)"));
    m_previous->setObjectName(QStringLiteral("Previous"));
    connect(m_previous, &QAction::triggered, this, &ReportPreviewWindow::previous);
    m_viewMenu->addSeparator();
    QAction* jumpItem = m_viewMenu->addAction(QStringLiteral("&Jump to a page"));
    jumpItem->setObjectName(QStringLiteral("Jump"));
    jumpItem->setStatusTip(QStringLiteral("Jump to a specific page of the report"));
    connect(jumpItem, &QAction::triggered, this, &ReportPreviewWindow::jump);
    m_viewMenu->addSeparator();
    QAction* change = m_viewMenu->addAction(QStringLiteral("&Change Display"));
    change->setObjectName(QStringLiteral("ChangeDisplay"));
    change->setStatusTip(QStringLiteral("Change the number of pages displayed"));
    connect(change, &QAction::triggered, this, &ReportPreviewWindow::selectDisplay);

    QMenu* zoom = menuBar()->addMenu(QStringLiteral("&Zoom"));
    zoom->setObjectName(QStringLiteral("ZoomMenu"));
    addZoomItem(zoom, "ZoomNoZoom", "No &Zoom", ZoomMode::NoZoom);
    zoom->addSeparator();
    addZoomItem(zoom, "ZoomPageWidth", "Page &Width", ZoomMode::PageWidth);
    zoom->addSeparator();
    addZoomItem(zoom, "Zoom50", "&50 Percent", ZoomMode::Zoom50);
    addZoomItem(zoom, "Zoom75", "&75 Percent", ZoomMode::Zoom75);
    addZoomItem(zoom, "Zoom100", "&100 Percent", ZoomMode::Zoom100);
    addZoomItem(zoom, "Zoom200", "&200 Percent", ZoomMode::Zoom200);
    addZoomItem(zoom, "Zoom300", "&300 Percent", ZoomMode::Zoom300);

    // The window alerts Page Up and Page Down wherever the focus is.
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    // The shortcuts trigger the menu actions instead of calling the methods, so a disabled action
    // ignores its key too.
    connect(pageUp, &QShortcut::activated, m_previous, &QAction::trigger);
    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pageDown, &QShortcut::activated, m_next, &QAction::trigger);
}

// Asks for a name, checks that it may be written, saves the page range held in the app's print
// settings and then reports how it went. If no name is chosen or writing over is refused, nothing
// is saved and no message is shown.
void ReportPreviewWindow::saveAsPdf()
{
    // The dialogs belong over the preview, not over the main window it blocks.
    QWidget* previous = m_app.desktop.parentWindow();
    // The desktop's parent window is shared state, so the previous one must be put back on every
    // way out, including the early return after a cancelled save.
    m_app.desktop.setParentWindow(this);
    const auto chosen = m_app.desktop.saveFile(
        { QStringLiteral("Save the Report as PDF"), QStringLiteral("PDF|*.pdf"), freshPdfPath() });
    const QString path = chosen ? withPdfSuffix(*chosen) : QString();
    // Both names are passed because the suffix can make the file that is written differ from the
    // one picked in the dialog.
    if (chosen && mayWriteOverExtended(m_app.desktop, *chosen, path, QStringLiteral("Save as PDF"))) {
        WorkWatch watch(m_app.desktop, m_app.durations.longWorkMs, printProgressWindow());
        // The callback hands the watch's result back to the writer. Its third argument is one more
        // than the pages done: with 2 done it passes 3.
        const PrintOutcome saved = savePagesAsPdf(m_files, m_app.print.printPropFrom, m_app.print.printPropTo, path,
            [&watch](int done, int total) { return watch(done, total, done + 1); });
        watch.finished();
        if (saved.cancelled) {
            m_app.desktop.setParentWindow(previous);
            return; // nothing written, and the user knows
        }
        MessageRequest box;
        box.caption = QStringLiteral("Save as PDF");
        // Failure is tested before the page count, so a failed save that wrote no page is not
        // mistaken for an empty range.
        if (!saved.status.ok()) {
            // Both values go into a single arg call, so a "%2" inside the path is left as it is
            // and not taken for a placeholder.
            box.text = QStringLiteral("The report could not be saved as %1: %2\nNothing was written there.")
                           .arg(QDir::toNativeSeparators(path), writeFailureText(saved.status));
        } else if (saved.pagesPrinted == 0) {
            box.text = QStringLiteral("Nothing was saved: the range chosen holds no page of the report's %1.")
                           .arg(m_files.size());
        } else {
            box.icon = MessageIcon::Information;
            box.text = QStringLiteral("%1 of the report saved as the PDF file\n%2")
                           .arg(saved.pagesPrinted == 1 ? QStringLiteral("1 page")
                                                        : QStringLiteral("%1 pages").arg(saved.pagesPrinted),
                               QDir::toNativeSeparators(path));
        }
        m_app.desktop.message(box);
    }
    m_app.desktop.setParentWindow(previous);
}

double ReportPreviewWindow::windowWidthUnits() const
{
    return m_units.fromPixelsX(m_window->width());
}

// This is the height of the whole pane, with the toolbar strip included, and positionThumbnails
// passes it on as such.
double ReportPreviewWindow::windowHeightUnits() const
{
    return m_units.fromPixelsY(m_window->height());
}

void ReportPreviewWindow::setMode(ZoomMode mode)
{
    m_paging.mode = mode;
    changeDisplay();
}

// The one place that brings the window in line with its state: paging, zooming, grid changes and
// resizing all end here. Thumbnails and the zoomed page never coexist; each branch removes the
// other's widgets first.
void ReportPreviewWindow::changeDisplay()
{
    const int toolbar = m_units.toPixelsY(PreviewToolbarHeight);
    m_area->setGeometry(0, toolbar, m_window->width(), std::max(0, m_window->height() - toolbar));
    if (m_paging.thumbnails()) {
        destroyZoomControl();
        // The widgets are rebuilt only when the grid has changed. Turning a page or resizing the
        // window reuses them and just places and fills them again.
        if (m_displayedAcross != m_pagesAcross || m_displayedDown != m_pagesDown) {
            destroyThumbnails();
            createThumbnails();
            m_displayedAcross = m_pagesAcross;
            m_displayedDown = m_pagesDown;
        }
        positionThumbnails();
        fillThumbnails();
        m_zoomStatus->setText(zoomText(ZoomMode::NoZoom));
    } else {
        destroyThumbnails();
        createZoomControl();
        fillZoomControl();
        // A grid is at least 1 by 1, so zeros never match it, and the next return to thumbnails is
        // sure to create them afresh.
        m_displayedAcross = m_displayedDown = 0;
    }
    syncControls();
}

void ReportPreviewWindow::syncControls()
{
    for (const auto& [mode, action] : m_zoomItems)
        action->setChecked(mode == m_paging.mode);
    // Without the blockers each setValue would re-enter changeDisplay. It would also lose data:
    // going from 2 by 2 to 3 by 3, setting the first spin would run gridChanged, which would read
    // the old 2 from the other spin and store it over the new 3.
    const QSignalBlocker blockPage(m_pageSpin), blockAcross(m_acrossSpin), blockDown(m_downSpin);
    m_pageSpin->setValue(m_paging.currentPage);
    m_acrossSpin->setValue(m_pagesAcross);
    m_downSpin->setValue(m_pagesDown);
}

// Adds to m_slots without clearing it, so destroyThumbnails must run first. A grid of 3 across and
// 2 down makes 6 views, hidden until fillThumbnails gives them a page.
void ReportPreviewWindow::createThumbnails()
{
    const int required = m_pagesAcross * m_pagesDown;
    for (int k = 1; k <= required; ++k) {
        auto* view = new PageView(m_cache, m_area);
        view->setObjectName(QStringLiteral("Thumbnail%1").arg(k));
        view->setAccessibleName(QStringLiteral("Page thumbnail %1").arg(k));
        view->hide();
        // The slot number is captured, counted from 1, and not a page number, since the page a
        // slot shows changes with paging.
        connect(view, &PageView::clicked, this, [this, k] { thumbnailClicked(k); });
        m_slots.push_back(view);
    }
    m_paging.slotCount = required;
}

// This can run inside a thumbnail's own click signal, by way of thumbnailClicked and setMode, so
// the views are deleted later and not at once. Hiding them takes them off the screen straight
// away.
void ReportPreviewWindow::destroyThumbnails()
{
    for (PageView* view : m_slots) {
        view->hide();
        view->deleteLater();
    }
    m_slots.clear();
    m_paging.slotCount = 0;
}

void ReportPreviewWindow::positionThumbnails()
{
    const ThumbnailLayout layout = layoutThumbnails(
        int(windowWidthUnits()), int(windowHeightUnits()), m_pagesAcross, m_pagesDown, m_imageAspectRatio);
    for (size_t k = 0; k < m_slots.size(); ++k) {
        // The index is unchecked: the layout must hold a position for each slot. That rests on
        // changeDisplay rebuilding the slots whenever the grid differs.
        const QPoint at = layout.positions[k];
        m_slots[k]->setGeometry(m_units.toPixelsX(at.x()), m_units.toPixelsY(at.y()), m_units.toPixelsX(layout.width),
            m_units.toPixelsY(layout.height));
    }
}

void ReportPreviewWindow::fillThumbnails()
{
    for (size_t k = 0; k < m_slots.size(); ++k) {
        // Slots show consecutive pages from the current one. With page 5 current, 4 slots and 7
        // pages, the first three show 5, 6 and 7 and the fourth is hidden.
        const int page = m_paging.currentPage + int(k);
        if (page > m_paging.imageCount) {
            m_slots[k]->hide();
            continue;
        }
        // Pages count from 1 and the list from 0. Using value rather than an index gives an empty
        // name, not an invalid access, when the list has no files.
        m_slots[k]->setPageFile(m_files.value(page - 1));
        m_slots[k]->show();
    }
    // With a single page both actions were disabled by the constructor and must stay so.
    if (m_paging.imageCount > 1) {
        m_previous->setEnabled(m_paging.canGoBack());
        m_next->setEnabled(m_paging.canGoOn());
    }
    m_pageStatus->setText(m_paging.pageText());
}

void ReportPreviewWindow::createZoomControl()
{
    // An existing control is kept, so paging or changing the factor while zoomed does not build a
    // new one.
    if (m_zoom)
        return;
    m_zoom = new QScrollArea(m_area);
    m_zoom->setObjectName(QStringLiteral("ZoomPicture"));
    m_zoom->setBackgroundRole(QPalette::Base);
    m_zoom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Created without a parent because setWidget below hands its ownership to the scroll area.
    m_zoomPage = new PageView(m_cache);
    m_zoomPage->setObjectName(QStringLiteral("ZoomedPage"));
    m_zoomPage->setAccessibleName(QStringLiteral("Zoomed page"));
    connect(m_zoomPage, &PageView::clicked, this, [this] { setMode(ZoomMode::NoZoom); });
    m_zoom->setWidget(m_zoomPage);
    m_zoom->setGeometry(m_area->rect());
    m_zoom->show();
}

void ReportPreviewWindow::destroyZoomControl()
{
    if (!m_zoom)
        return;
    m_zoom->hide();
    // A click on the zoomed page leads here through setMode, so deletion has to wait until that
    // signal is done. The page goes with the scroll area that owns it, and both pointers are
    // cleared because createZoomControl tests for null.
    m_zoom->deleteLater();
    m_zoom = nullptr;
    m_zoomPage = nullptr;
}

void ReportPreviewWindow::fillZoomControl()
{
    m_zoom->setGeometry(m_area->rect());
    // Page width fits the page inside the vertical scroll bar, which is always there.
    const int viewport
        = std::max(1, m_area->width() - m_zoom->verticalScrollBar()->sizeHint().width() - 2 * m_zoom->frameWidth());
    // The previous factor is passed in along with the mode, and the result replaces it.
    m_zoomModifier = panelry::zoomModifier(m_paging.mode, m_units.fromPixelsX(viewport), m_imageWidth, m_zoomModifier);
    m_zoom->setHorizontalScrollBarPolicy(
        zoomScrollsSideways(m_paging.mode) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_zoomStatus->setText(zoomText(m_paging.mode));
    m_zoomPage->setPageFile(m_files.value(m_paging.currentPage - 1));
    m_pageStatus->setText(QStringLiteral("Page %1 of %2").arg(m_paging.currentPage).arg(m_paging.imageCount));
    // The natural size is scaled in dialog units and cut to whole units before it becomes pixels:
    // 850 by 1100 at a factor of 0.5 gives 425 by 550.
    m_zoomPage->resize(
        m_units.toPixelsX(int(m_imageWidth * m_zoomModifier)), m_units.toPixelsY(int(m_imageHeight * m_zoomModifier)));
}

void ReportPreviewWindow::thumbnailClicked(int slot)
{
    // Slots count from 1, so with page 5 first, slot 3 opens page 7. The minimum keeps the result
    // within the report.
    m_paging.currentPage = std::min(m_paging.imageCount, m_paging.currentPage + slot - 1);
    setMode(ZoomMode::PageWidth);
}

void ReportPreviewWindow::zoomPopup()
{
    const int choice = m_app.desktop.popupMenu(zoomPopupItems(m_paging.mode), QCursor::pos());
    // Choices 1 to 7 map to mode values 0 to 6, so the popup's items must follow the order of
    // ZoomMode. Any other result leaves the mode alone.
    if (choice >= 1 && choice <= 7)
        setMode(ZoomMode(choice - 1));
}

void ReportPreviewWindow::jump()
{
    // The dialog's answer is clamped before it is stored, as the file lookup and the page text
    // take the current page as valid.
    m_paging.currentPage
        = std::clamp(JumpToPage(m_app, m_paging.currentPage, m_paging.imageCount), 1, m_paging.imageCount);
    changeDisplay();
}

// The dialog changes both counts in place, and they are then held to the same 1 to 10 as the
// spins. While zoomed, the new grid shows in the spins at once but in the pages only on return to
// thumbnails.
void ReportPreviewWindow::selectDisplay()
{
    SelectDisplay(m_app, m_pagesAcross, m_pagesDown);
    m_pagesAcross = std::clamp(m_pagesAcross, 1, 10);
    m_pagesDown = std::clamp(m_pagesDown, 1, 10);
    changeDisplay();
}

void ReportPreviewWindow::next()
{
    m_paging.next();
    changeDisplay();
}

void ReportPreviewWindow::previous()
{
    m_paging.previous();
    changeDisplay();
}

bool ReportPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and then passed on, so the pane still handles its own resize.
    if (watched == m_window && event->type() == QEvent::Resize)
        changeDisplay();
    return QMainWindow::eventFilter(watched, event);
}

// Every way of closing, whether Print, Exit, Escape or the title bar, comes through here and ends
// the loop in run. The pointer is null when no loop is running.
void ReportPreviewWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_loop)
        m_loop->quit();
}

// Blocks the caller in a local event loop until the window closes. The pointer is cleared right
// after, because the loop object dies with this call and a later close must not reach it.
bool ReportPreviewWindow::run()
{
    QEventLoop loop;
    m_loop = &loop;
    show();
    loop.exec();
    m_loop = nullptr;
    hide();
    return m_returnValue;
}

// The window lives only for this call. The answer is returned and also left in the shared print
// state, as 1 for print and 2 for leaving without printing.
bool ReportPreview(App& app, const QStringList& pageFiles)
{
    ReportPreviewWindow window(app, pageFiles, app.desktop.parentWindow());
    const bool print = window.run();
    app.print.globalResponse = print ? 1 : 2;
    return print;
}

} // namespace panelry
