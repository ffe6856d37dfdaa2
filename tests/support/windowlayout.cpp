// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/windowlayout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace panelry::test {

namespace {

// Compares the widgets of a built window with a table of wanted values, working in dialog units
// taken from the window's own font. The window is checked first, then each wanted control is
// looked up by object name, measured and compared. A mismatch is recorded and checking goes on; a
// missing control ends just its own check, so the ones after it are still examined.
void expectFont(const QWidget* w, const FontWant& want, const std::string& where)
{
    // QFont reports the family asked for, not the substitute the system may draw with, so this
    // holds on a machine without that font. A font sized in pixels gives a point size of -1 and
    // fails.
    const QFont font = w->font();
    EXPECT_EQ(font.family().toStdString(), want.family) << where << ": font";
    EXPECT_EQ(font.pointSize(), want.points) << where << ": font size (points)";
    EXPECT_EQ(font.bold(), want.bold) << where << ": bold";
    // The colour asked for; the one drawn may be its readable neighbour on a dark theme.
    const QVariant asked = w->property("panelryTextColour");
    // With no colour wanted, the property must not be set at all: setting it to the default colour
    // explicitly would fail too.
    if (want.colour.isValid()) {
        EXPECT_EQ(asked.value<QColor>().name().toStdString(), want.colour.name().toStdString())
            << where << ": text colour";
    } else {
        EXPECT_FALSE(asked.isValid()) << where << ": text colour " << asked.value<QColor>().name().toStdString();
    }
}

void expectNear(double found, std::optional<int> want, const std::string& where, const char* what)
{
    if (want) {
        EXPECT_NEAR(found, *want, UnitTolerance) << where << ": " << what << " (dialog units)";
    }
}

} // namespace

UnitRect unitRect(const QWidget* control, const QWidget* window, const DialogUnits& units)
{
    const QPoint topLeft = control->mapTo(window, QPoint(0, 0));
    const double x = units.fromPixelsX(topLeft.x());
    const double y = units.fromPixelsY(topLeft.y());
    // Sizes are the converted far edge less the converted near edge. A control from pixel 30 to
    // pixel 90 has the width fromPixelsX(90) - fromPixelsX(30), so x + width is its converted
    // right edge.
    return { x, y, units.fromPixelsX(topLeft.x() + control->width()) - x,
        units.fromPixelsY(topLeft.y() + control->height()) - y };
}

QString shownTextOf(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    // Other kinds of widget give a null string, which compares as empty text.
    return {};
}

void expectControl(const QWidget* window, const DialogUnits& units, const ControlWant& want, const std::string& where)
{
    const std::string at = where + " " + want.name;
    // The search covers nested children as well, which is why unitRect maps to the window instead
    // of using the position within the parent.
    const QWidget* w = window->findChild<QWidget*>(QString::fromLatin1(want.name));
    ASSERT_NE(w, nullptr) << at << ": no such control";
    const UnitRect r = unitRect(w, window, units);
    expectNear(r.x, want.x, at, "x");
    expectNear(r.y, want.y, at, "y");
    expectNear(r.width, want.width, at, "width");
    expectNear(r.height, want.height, at, "height");
    if (want.text) {
        EXPECT_EQ(shownTextOf(w).toStdString(), want.text) << at << ": text";
    }
    if (want.font)
        expectFont(w, *want.font, at);
    if (want.picture) {
        EXPECT_EQ(w->property("picture").toString().toStdString(), want.picture) << at << ": picture";
    }
    if (want.isDefault) {
        auto* button = qobject_cast<const QPushButton*>(w);
        // The cast comes first, so a control that is no QPushButton fails even when the table
        // wants false.
        EXPECT_TRUE(button && button->isDefault() == *want.isDefault) << at << ": default button";
    }
}

void expectWindowLayout(const QWidget* window, const WindowWant& want)
{
    ASSERT_NE(window, nullptr) << want.name << ": not shown";
    const DialogUnits units = DialogUnits::of(window->font());
    if (want.title) {
        EXPECT_EQ(window->windowTitle().toStdString(), want.title) << want.name << ": title";
    }
    // A dialog narrower than its title needs is widened to show it whole.
    std::optional<int> width = want.width;
    if (width && window->windowType() == Qt::Dialog) {
        const double titled = units.fromPixelsX(titleBarWidth(window->windowTitle()));
        if (titled > *width) {
            // If the table says 200 and the title needs 230, the window must be 230 wide within
            // the tolerance. Clearing the width then makes expectNear below skip the 200, which
            // could not match as well.
            EXPECT_NEAR(units.fromPixelsX(window->width()), titled, UnitTolerance)
                << want.name << ": window width, as its title needs";
            width.reset();
        }
    }
    expectNear(units.fromPixelsX(window->width()), width, want.name, "window width");
    expectNear(units.fromPixelsY(window->height()), want.height, want.name, "window height");
    if (want.font)
        expectFont(window, *want.font, want.name);
    for (const ControlWant& control : want.controls)
        expectControl(window, units, control, want.name);
}

} // namespace panelry::test
