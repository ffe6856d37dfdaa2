// SPDX-License-Identifier: GPL-3.0-or-later
// A ring the user can see around the tool button or tab that has the keyboard
// focus. The common styles draw a thin dotted frame there, which an icon that
// fills its button covers, or none at all.
#pragma once

#include <QProxyStyle>

class QWidget;

namespace panelry {

class FocusRingStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over a fresh copy of the application's style.
    FocusRingStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget) const override;
    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
};

// The focus has come from the keyboard to what `option` draws.
bool showsFocusRing(const QStyleOption& option);

// Gives `widget` (a tool button, a tab bar) the ring of `window`'s style, made
// on first use and owned by the window.
void showFocusRing(QWidget& widget, QWidget& window);

} // namespace panelry
