// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/previewwidgets.h"

#include "report/reportpage.h"
#include "widgets/windowdef.h"

#include <QLabel>

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

namespace panelry {

// Draws report pages into pixmaps kept by file and pixel size, so repaints at an unchanged size
// need no second replay while the entry stays cached. A view holds just a file name and asks the
// shared cache for the page when it paints. It keeps a reference to that cache, which must outlive
// it. The spin box leaves out-of-range numbers alone during typing and corrects them afterwards; a
// helper swaps one into a built window.
QPixmap PageCache::page(const QString& file, QSize size, qreal devicePixelRatio)
{
    const QSize pixels = size * devicePixelRatio;
    const QString key = QStringLiteral("%1|%2x%3").arg(file).arg(pixels.width()).arg(pixels.height());
    if (const QPixmap* cached = m_pixmaps.object(key))
        return *cached;
    QPixmap pixmap(pixels);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::white);
    {
        QPainter painter(&pixmap);
        PageImage image;
        if (PageImage::load(file, image).ok())
            replayPage(painter, image, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    ++m_drawn;
    // The cache gets its own copy because QCache deletes an object at once when its cost exceeds
    // the limit.
    m_pixmaps.insert(key, new QPixmap(pixmap), std::max(1, pixels.width() * pixels.height()));
    return pixmap;
}

PageView::PageView(PageCache& cache, QWidget* parent)
    : QWidget(parent)
    , m_cache(cache)
{
    // Qt no longer erases the background, so both branches of paintEvent must cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void PageView::setPageFile(const QString& file)
{
    if (file == m_file)
        return;
    m_file = file;
    update();
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_file.isEmpty() || width() <= 0 || height() <= 0) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.drawPixmap(0, 0, m_cache.page(m_file, size(), devicePixelRatioF()));
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's width and height; without the
    // adjustment its right and bottom edges would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(event);
}

QValidator::State ClampingSpinBox::validate(QString& input, int& pos) const
{
    const QString digits = input.trimmed();
    if (digits.isEmpty())
        return QValidator::Intermediate;
    // Nine digits at most, so toInt cannot overflow.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?\\d{1,9}$"));
    if (!wholeNumber.match(digits).hasMatch())
        return QValidator::Invalid;
    const int value = digits.toInt();
    if (value >= minimum() && value <= maximum())
        return QSpinBox::validate(input, pos);
    return QValidator::Intermediate;
}

void ClampingSpinBox::fixup(QString& input) const
{
    bool ok = false;
    const int value = input.trimmed().toInt(&ok);
    // Text that is no number, such as an empty entry, falls back to the current value.
    input = QString::number(ok ? std::clamp(value, minimum(), maximum()) : this->value());
}

ClampingSpinBox* replaceWithClampingSpin(BuiltWindow& built, const QString& name)
{
    QSpinBox* old = built.get<QSpinBox>(name);
    if (!old)
        return nullptr;
    auto* spin = new ClampingSpinBox(old->parentWidget());
    spin->setObjectName(old->objectName());
    spin->setGeometry(old->geometry());
    spin->setRange(old->minimum(), old->maximum());
    spin->setToolTip(old->toolTip());
    spin->setAccessibleName(old->accessibleName());
    spin->setFont(old->font());
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // The new box follows the old one in the tab order and so inherits its place once that is
    // deleted.
    QWidget::setTabOrder(old, spin);
    for (QObject* child : old->parentWidget()->children())
        if (auto* label = qobject_cast<QLabel*>(child); label && label->buddy() == old)
            label->setBuddy(spin);
    // Later lookups by name must find the new box, not the deleted one.
    built.m_widgets.insert(name, spin);
    delete old;
    return spin;
}

} // namespace panelry
