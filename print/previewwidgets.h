// SPDX-License-Identifier: GPL-3.0-or-later
// Widgets of the preview: a page drawn from its page image only when it is
// painted (so only visible pages cost anything), with a cache of drawn pages,
// and a spin box that brings a typed number back to the nearest bound.
#pragma once

#include <QCache>
#include <QPixmap>
#include <QSpinBox>
#include <QString>
#include <QWidget>

namespace panelry {

// Drawn pages by file and pixel size, shared by the thumbnails and the zoom of one preview.
class PageCache {
public:
    explicit PageCache(int maxPixels = 64 * 1024 * 1024)
        : m_pixmaps(maxPixels)
    {
    }
    // The page drawn at `size` device pixels; a blank page when the file cannot be read.
    QPixmap page(const QString& file, QSize size, qreal devicePixelRatio);
    int drawn() const { return m_drawn; } // pages actually replayed so far

private:
    QCache<QString, QPixmap> m_pixmaps;
    int m_drawn = 0;
};

class PageView : public QWidget {
    Q_OBJECT
public:
    PageView(PageCache& cache, QWidget* parent = nullptr);
    void setPageFile(const QString& file);
    const QString& pageFile() const { return m_file; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PageCache& m_cache;
    QString m_file;
};

// Typed numbers outside the range are accepted while typing and brought back to
// the nearest bound when the entry is completed (999 in 1 ... 12 gives 12).
class ClampingSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

class BuiltWindow;

// Puts a ClampingSpinBox in the place of the built spin `name` (same geometry,
// range, tip, accessible name and prompt), and returns it.
ClampingSpinBox* replaceWithClampingSpin(BuiltWindow& built, const QString& name);

} // namespace panelry
