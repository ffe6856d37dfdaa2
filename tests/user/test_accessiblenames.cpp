// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told: names follow what is shown (the total, the
// report's progress text as it moves), and every field is named by its caption,
// never by the value in it.
#include "userdriver.h"

#include "mainwin/mainwindowdef.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

using namespace panelry;
using namespace panelry::test;

namespace {

QString spoken(QObject* object, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface* spoken = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    return spoken ? spoken->text(text) : QString();
}

// The default caption of each field, as its prompt shows it without the colon.
const std::map<QString, QString> DefaultCaptions = {
    { "Title", "Comic" }, { "Category", "Category" }, { "Artist", "Publisher" }, { "Location", "Series" },
    { "Media", "Group" }, { "Rating", "Edition" }, { "Length", "Issue #" }, { "Value", "Value" },
    { "Label", "Artist" }, { "CopyDate", "Issue Date" }, { "Engineer", "Writer" }, { "Producer", "Editor" },
    { "Condition", "Condition" }, { "BuyPrice", "Buy Price" }, { "LentTo", "Location" }, { "LendDate", "Buy Date" },
    { "Custom1", "Custom1" }, { "Custom2", "Custom2" },
};

QWidget* topLevel(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

class AccessibleNames : public UserTest { };

} // namespace

TEST_F(AccessibleNames, EveryFieldIsNamedByItsCaptionNotItsValue)
{
    user.writeCatalog({ { "Spider Tales", "Marvel", "Horror" } });
    user.start();
    MainWindow& window = user.window();
    ASSERT_EQ(editFields().size(), DefaultCaptions.size());
    for (const EditFieldDef& def : editFields()) {
        SCOPED_TRACE(def.name.toStdString());
        EXPECT_EQ(spoken(window.control(def.name)), DefaultCaptions.at(def.name));
    }
    // The boxes with a drop-down give their value as their value.
    EXPECT_EQ(spoken(window.control(QStringLiteral("Category")), QAccessible::Value), "Horror");
    EXPECT_EQ(spoken(window.control(QStringLiteral("Artist")), QAccessible::Value), "Marvel");

    // Typing into a box changes its value, not its name.
    user.typeInto(QStringLiteral("Category"), QStringLiteral("Crime"));
    EXPECT_EQ(spoken(window.control(QStringLiteral("Category"))), "Category");
    EXPECT_EQ(spoken(window.control(QStringLiteral("Category")), QAccessible::Value), "Crime");
}

TEST_F(AccessibleNames, TheTotalIsSpokenAsShown)
{
    user.writeCatalog({ { "Alpha", "", "" }, { "Beta", "", "" }, { "Gamma", "", "" } });
    user.start();
    QWidget* total = user.window().control(QStringLiteral("TotalEntries"));
    EXPECT_EQ(user.total(), "3");
    EXPECT_EQ(spoken(total), "3");
    user.clickRow(1);
    user.click(QStringLiteral("Delete"));
    EXPECT_EQ(user.total(), "2");
    EXPECT_EQ(spoken(total), "2");
}

TEST_F(AccessibleNames, TheEntryListIsAListOfItsLines)
{
    user.writeCatalog({ { "Alpha", "", "" }, { "Beta", "", "" }, { "Gamma", "", "" } });
    user.start();
    // What a reader hears of the list's lines, and which one it is on.
    auto heard = [&] {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(user.window().entryList());
        QStringList lines;
        if (!list)
            return lines;
        EXPECT_EQ(list->role(), QAccessible::List);
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* line = list->child(i);
            EXPECT_EQ(line->role(), QAccessible::ListItem);
            EXPECT_EQ(line->parent(), list);
            EXPECT_EQ(list->indexOfChild(line), i);
            EXPECT_EQ(list->child(i), line) << "a line keeps its interface";
            const QAccessible::State state = line->state();
            lines << (state.selected ? QStringLiteral("[%1]") : QStringLiteral("%1")).arg(line->text(QAccessible::Name));
            if (state.focused) {
                EXPECT_EQ(list->focusChild(), line);
            }
        }
        return lines;
    };
    auto shownWith = [&](int highlighted) {
        QStringList lines = user.rows();
        lines[highlighted] = "[" + lines[highlighted] + "]";
        return lines;
    };
    ASSERT_EQ(user.rows().size(), 3);
    EXPECT_TRUE(user.rows()[1].startsWith("Beta"));
    user.clickRow(1);
    EXPECT_EQ(heard(), shownWith(1));
    UserDriver::press(Qt::Key_Down);
    EXPECT_EQ(heard(), shownWith(2));
    // A line clicked at its place is the one the reader finds there.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(user.window().entryList());
    const QRect first = list->child(0)->rect();
    EXPECT_EQ(list->childAt(first.center().x(), first.center().y()), list->child(0));
    user.click(QStringLiteral("Delete"));
    EXPECT_EQ(list->childCount(), 2);
}

TEST_F(AccessibleNames, TheReportsProgressTextIsSpokenAsItMoves)
{
    std::vector<EntrySpec> entries;
    for (int n = 0; n < 120; ++n)
        entries.push_back({ QStringLiteral("Entry %1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("P"), {} });
    user.writeCatalog(entries);
    user.start();

    // While the report runs: what the progress text shows and what is spoken.
    QStringList shown, said;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        QLabel* text = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = w->findChild<QLabel*>(QStringLiteral("Progress:PctText")); found && found->isVisible())
                text = found;
        if (!text || (!shown.isEmpty() && shown.last() == text->text()))
            return;
        shown << text->text();
        said << spoken(text);
    });
    watch.start(1);
    // The preview at the end: File > Exit, by mouse.
    QTimer leavePreview;
    QObject::connect(&leavePreview, &QTimer::timeout, &leavePreview, [&] {
        auto* preview = qobject_cast<QMainWindow*>(topLevel("ReportPreview"));
        if (!preview)
            return;
        leavePreview.stop();
        QMenu* file = preview->findChild<QMenu*>(QStringLiteral("FileMenu"));
        QMenuBar* bar = preview->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        QAction* exit = preview->findChild<QAction*>(QStringLiteral("Exit"));
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(exit).center());
    });
    leavePreview.start(20);
    // The page range: all pages, by a click on Print.
    QTimer choosePages;
    QObject::connect(&choosePages, &QTimer::timeout, &choosePages, [&] {
        auto* pages = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pages || pages->objectName() != QLatin1String("PrintPage"))
            return;
        choosePages.stop();
        UserDriver::clickButton(*pages, QStringLiteral("Print"));
    });
    choosePages.start(5);
    user.chooseMenu(QStringLiteral("JustTitleReport"));

    EXPECT_GT(shown.size(), 1) << "the progress text never moved: " << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(said, shown);
    EXPECT_FALSE(topLevel("ReportPreview"));
}
