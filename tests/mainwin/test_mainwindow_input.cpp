// SPDX-License-Identifier: GPL-3.0-or-later
// The main window fixture's input, through the user-level driver.
#include "mainwin/test_mainwindow_fixture.h"
#include "user/userdriver.h"

#include <QAbstractButton>
#include <QTabBar>

namespace panelry::test {

// Turns a row, tab, button or field name into a point on a widget and passes it to UserDriver, so
// that the tests' input goes through clicks and key presses rather than calls on the widgets.
void MainWindowTest::clickRow(int row)
{
    const QRect r = list()->visualRect(list()->model()->index(row, 0));
    UserDriver::clickWidget(list()->viewport(), r.center());
}

void MainWindowTest::clickTab(int index)
{
    QTabBar* bar = sheet()->tabBar();
    UserDriver::clickWidget(bar, bar->tabRect(index).center());
}

void MainWindowTest::click(const char* name)
{
    auto* button = control<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name;
    UserDriver::clickWidget(button);
}

void MainWindowTest::typeInto(const char* name, const QString& text)
{
    QWidget* field = control(name);
    ASSERT_NE(field, nullptr) << name;
    UserDriver::clickWidget(field);
    // Home, then Shift+End, selects the whole line and Backspace clears it, so an empty `text`
    // leaves the field empty. No Return follows.
    UserDriver::press(Qt::Key_Home);
    UserDriver::press(Qt::Key_End, Qt::ShiftModifier);
    UserDriver::press(Qt::Key_Backspace);
    if (!text.isEmpty())
        UserDriver::type(text);
}

} // namespace panelry::test
