// SPDX-License-Identifier: GPL-3.0-or-later
// Text from the user's data is shown as typed wherever it appears: tabs, list
// rows, captions, menu items made from captions, the window title. What is
// shown is read as Qt presents it to a screen reader, which follows the same
// mnemonic rules as the drawing.
#include "userdriver.h"

#include "catalog/settings.h"
#include "mainwin/mainwindowdef.h"

#include <QAccessible>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QWindow>

using namespace panelry;
using namespace panelry::test;

namespace {

QString spokenName(QObject* object)
{
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(object);
    return spoken ? spoken->text(QAccessible::Name) : QString();
}

QStringList shownTabs(MainWindow& window)
{
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.sheet()->tabBar());
    QStringList tabs;
    for (int i = 0; bar && i < bar->childCount(); ++i)
        if (QAccessibleInterface* tab = bar->child(i); tab && tab->role() == QAccessible::PageTab)
            tabs << tab->text(QAccessible::Name);
    return tabs;
}

QStringList shownRows(MainWindow& window)
{
    QStringList rows;
    auto* model = window.entryList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data(Qt::AccessibleTextRole).toString();
    return rows;
}

// The item of a menu bar menu as the menu shows it.
QString shownMenuItem(MainWindow& window, const QString& actionName)
{
    QAction* action = window.action(actionName);
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
        const int at = int(menu->actions().indexOf(action));
        if (at < 0)
            continue;
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(menu);
        return shown && shown->child(at) ? shown->child(at)->text(QAccessible::Name) : QString();
    }
    return {};
}

class LiteralText : public UserTest { };

} // namespace

TEST_F(LiteralText, CategoriesShowAsTabsAsTypedAndMakeNoShortcut)
{
    user.writeCatalog({ { "Conan", "Pulp & Co", "Sword & Sorcery" }, { "Chase", "Hanna&Barbera", "Tom&Jerry" },
        { "Plain", "", "" } });
    user.start();
    EXPECT_EQ(shownTabs(user.window()), (QStringList { "ALL", "Sword & Sorcery", "Tom&Jerry" }));
    EXPECT_EQ(shownRows(user.window()), (QStringList { "Chase (Hanna&Barbera)", "Conan (Pulp & Co)", "Plain ()" }));

    // Alt+J would have chosen "Tom&Jerry" by its underlined J.
    UserDriver::press(Qt::Key_J, Qt::AltModifier);
    EXPECT_EQ(user.currentTab(), 0);

    user.clickTab(QStringLiteral("Sword & Sorcery"));
    EXPECT_EQ(user.rows(), QStringList { "Conan (Pulp & Co)" });
    EXPECT_EQ(user.field(QStringLiteral("Category")), "Sword & Sorcery");
    user.clickTab(QStringLiteral("Tom&Jerry"));
    EXPECT_EQ(user.rows(), QStringList { "Chase (Hanna&Barbera)" });

    // A save in the tab keeps the user in it (the tab's text is compared with the category).
    user.typeInto(QStringLiteral("Rating"), QStringLiteral("Fine"));
    user.click(QStringLiteral("Save"));
    EXPECT_EQ(shownTabs(user.window()).value(user.currentTab()), "Tom&Jerry");
    EXPECT_EQ(user.rows(), QStringList { "Chase (Hanna&Barbera)" });
}

TEST_F(LiteralText, AFindForTextWithAnAmpersandShowsItInItsTab)
{
    user.writeCatalog({ { "Salt & Pepper", "", "" }, { "Other", "", "" } });
    user.start();
    UserDriver::answerFind(QStringLiteral("t & P"));
    user.click(QStringLiteral("Find"));
    const QStringList tabs = shownTabs(user.window());
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_TRUE(tabs[1].contains(QStringLiteral("t & P"))) << tabs[1].toStdString();
    EXPECT_EQ(user.rows().size(), 1);
}

TEST_F(LiteralText, RenamedCaptionsShowAsTypedInPromptsNamesAndMenus)
{
    user.writeCatalog({ { "Conan", "Pulp", "Sword" } });
    // Captions renamed in an earlier run, as Set Field Names stores them.
    ASSERT_TRUE(writeSetting(user.path(QStringLiteral("config/Panelry.ini")), QStringLiteral("field2"),
        QStringLiteral("f2"), QStringLiteral("Art & Ink"))
                    .ok());
    ASSERT_TRUE(writeSetting(user.path(QStringLiteral("config/Panelry.ini")), QStringLiteral("field1"),
        QStringLiteral("f1"), QStringLiteral("Tom&Jerry"))
                    .ok());
    user.start();
    MainWindow& window = user.window();
    EXPECT_EQ(spokenName(window.control(QStringLiteral("FC2"))), "Art & Ink:");
    EXPECT_EQ(spokenName(window.control(QStringLiteral("FC1"))), "Tom&Jerry:");
    EXPECT_EQ(spokenName(window.control(QStringLiteral("Category"))), "Art & Ink");
    EXPECT_EQ(spokenName(window.control(QStringLiteral("Title"))), "Tom&Jerry");
    EXPECT_EQ(shownMenuItem(window, QStringLiteral("JustCategoryReport")), "Print Sorted by Art & Ink - Short Report");
    EXPECT_EQ(shownMenuItem(window, QStringLiteral("PrintTitleList")), "Print Tom&Jerry List");

    // Alt+J would have jumped to the Title field through its prompt.
    user.click(QStringLiteral("Rating"));
    UserDriver::press(Qt::Key_J, Qt::AltModifier);
    EXPECT_EQ(user.focusedName(), "Rating");
}

TEST_F(LiteralText, TheWindowTitleShowsTheCataloguesPathAsItIs)
{
    QDir().mkpath(user.path(QStringLiteral("Tom & Jerry [*] box")));
    const QString odd = user.path(QStringLiteral("Tom & Jerry [*] box/Tom & Jerry [*].pnl"));
    writeCatalog(odd, { { "Chase", "", "" } });
    user.writeCatalog({ { "Start", "", "" } });
    user.start();
    user.desktop().fileAnswers.push_back(odd);
    UserDriver::press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(user.rows(), QStringList { "Chase ()" });
    ASSERT_NE(user.window().windowHandle(), nullptr);
    EXPECT_EQ(user.window().windowHandle()->title(), "Panelry - Tom & Jerry [*].pnl");
    EXPECT_EQ(user.window().windowFilePath(), odd);
}
