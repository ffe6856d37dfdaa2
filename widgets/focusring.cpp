// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/focusring.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace panelry {

namespace {

// Draws a ring in the palette's highlight colour over tool buttons and tabs that have the focus
// while focus changes by keyboard are being shown. FocusRingStyle lets its base style draw first
// and then adds the ring, so an icon cannot cover it. showFocusRing keeps one such style for each
// window and sets it on the widgets passed in.
constexpr int RingWidth = 2;

void drawRing(QPainter& painter, const QRect& area, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // For an area 20 wide the path runs from x = 1 to 19, so the ring covers 0 to 2 and 18 to 20.
    QPen pen(palette.color(QPalette::Highlight), RingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path: inset by half of it to stay inside.
    painter.drawRect(QRectF(area).adjusted(RingWidth / 2.0, RingWidth / 2.0, -RingWidth / 2.0, -RingWidth / 2.0));
    painter.restore();
}

QStyle* copyOfApplicationStyle()
{
    // QProxyStyle takes ownership of its base style, so it gets a new instance and not the one the
    // application is using.
    return QStyleFactory::create(QApplication::style()->name());
}

} // namespace

FocusRingStyle::FocusRingStyle()
    : QProxyStyle(copyOfApplicationStyle())
{
}

bool showsFocusRing(const QStyleOption& option)
{
    return option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_KeyboardFocusChange);
}

void FocusRingStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ToolButton && option && painter && showsFocusRing(*option))
        drawRing(*painter, option->rect, option->palette);
}

void FocusRingStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_TabBarTab && option && painter && showsFocusRing(*option))
        drawRing(*painter, option->rect, option->palette);
}

void showFocusRing(QWidget& widget, QWidget& window)
{
    auto* style = window.findChild<FocusRingStyle*>(QString(), Qt::FindDirectChildrenOnly);
    if (!style) {
        style = new FocusRingStyle;
        // QWidget::setStyle does not take ownership; the window as parent deletes the style, and
        // lets the search above find it next time.
        style->setParent(&window);
    }
    widget.setStyle(style);
}

} // namespace panelry
