// SPDX-License-Identifier: GPL-3.0-or-later
// The report preview: the pages of a finished report as a grid of thumbnails
// (1 to 10 across and down) or one page zoomed, paged through from the menus,
// the toolbar and Page Up / Page Down. It ends with the user's choice to print
// or not; it never prints and never changes the list of pages.
#pragma once

#include "catalog/app.h"
#include "print/previewlayout.h"
#include "print/previewwidgets.h"
#include "widgets/windowdef.h"

#include <QMainWindow>
#include <QStringList>
#include <vector>

class QAction;
class QEventLoop;
class QLabel;
class QScrollArea;

namespace panelry {

// The toolbar's controls as a window table.
const WindowDef& previewToolbar();

class ReportPreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    // `pageFiles` holds at least one page image, in page order.
    ReportPreviewWindow(App& app, const QStringList& pageFiles, QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    // Runs the window modally until it closes; true when Print was chosen.
    bool run();
    bool printChosen() const { return m_returnValue; }

    const PreviewPaging& paging() const { return m_paging; }
    int pagesAcross() const { return m_pagesAcross; }
    int pagesDown() const { return m_pagesDown; }
    double zoomModifier() const { return m_zoomModifier; }
    int imageWidth() const { return m_imageWidth; } // dialog units
    int imageHeight() const { return m_imageHeight; }
    // The thumbnail slots that exist now (visible or hidden), slot k at k - 1.
    const std::vector<PageView*>& thumbnails() const { return m_slots; }
    PageView* zoomedPage() const { return m_zoomPage; }
    const PageCache& cache() const { return m_cache; }
    const BuiltWindow& toolbar() const { return m_toolbar; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar(QWidget* holder);
    QAction* addZoomItem(QMenu* menu, const QString& name, const QString& text, ZoomMode mode);

    void setMode(ZoomMode mode);
    void changeDisplay();
    void createThumbnails();
    void destroyThumbnails();
    void positionThumbnails();
    void fillThumbnails();
    void createZoomControl();
    void destroyZoomControl();
    void fillZoomControl();
    void syncControls();
    void thumbnailClicked(int slot);
    void zoomPopup();
    void jump();
    void selectDisplay();
    // Writes the pages of the chosen print range to a PDF file the user names.
    void saveAsPdf();
    void next();
    void previous();

    double windowWidthUnits() const;
    double windowHeightUnits() const;

    App& m_app;
    QStringList m_files;
    PageCache m_cache;
    DialogUnits m_units;

    PreviewPaging m_paging;
    int m_pagesAcross = 1, m_pagesDown = 1;
    int m_displayedAcross = 0, m_displayedDown = 0;
    int m_imageWidth = 0, m_imageHeight = 0;
    double m_imageAspectRatio = 1.0;
    double m_zoomModifier = 1.0;
    bool m_returnValue = false;

    QWidget* m_window = nullptr; // toolbar and page area: what the layout measures
    QWidget* m_area = nullptr;
    BuiltWindow m_toolbar;
    ClampingSpinBox* m_pageSpin = nullptr;
    ClampingSpinBox* m_acrossSpin = nullptr;
    ClampingSpinBox* m_downSpin = nullptr;
    QLabel* m_pageStatus = nullptr;
    QLabel* m_zoomStatus = nullptr;
    QAction* m_next = nullptr;
    QAction* m_previous = nullptr;
    QMenu* m_viewMenu = nullptr;
    std::vector<std::pair<ZoomMode, QAction*>> m_zoomItems;
    std::vector<PageView*> m_slots;
    QScrollArea* m_zoom = nullptr;
    PageView* m_zoomPage = nullptr;
    QEventLoop* m_loop = nullptr;
};

// Shows the pages and sets app.print.globalResponse: 1 when the user chose
// Print, 2 otherwise (the close box included). Returns whether Print was chosen.
bool ReportPreview(App& app, const QStringList& pageFiles);

} // namespace panelry
