// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own file dialogs, as the user works them: choosing "ALL" lists
// every file of the folder, also those whose names have no dot.
#include "userdriver.h"

#include "catalog/settings.h"
#include "desktop/qtdesktop.h"
#include "support/filebytes.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>

using namespace panelry;
using namespace panelry::test;

namespace {

// The main window over the real desktop services, so that its dialogs are Qt's.
class FileDialogs : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        real.settingsPath = app.settingsPath;
        real.durations.splashMs = 1;
        writeCatalog(path(QStringLiteral("Mine.pnl")), { { "Alpha", "", "" } });
        ASSERT_TRUE(storeCatalogPath(real, path(QStringLiteral("Mine.pnl"))).ok());
        for (const char* name : { "README", "Notes.txt", "Export.CSV", "cover.png" })
            testfiles::writeBytes(path(QString::fromLatin1(name)), "x");
        window = std::make_unique<MainWindow>(real);
        window->start(StartOptions { QSize(900, 650) });
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QtDesktop qtDesktop;
    App real { qtDesktop };
};

// The names the dialog lists for its current folder.
QStringList listed(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (!view)
        return names;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

// In the open dialog: types the folder into the name box and presses Return,
// chooses the last filter with a click on the filter box, End and Return, and
// notes what is listed once it has settled; then Escape.
struct Seen {
    QString filter;
    QStringList files;
};
void lookWithTheLastFilter(const QString& folder, Seen& seen)
{
    UserDriver::whenDialogOpens([folder, &seen](QDialog& opened) {
        auto* dialog = qobject_cast<QFileDialog*>(&opened);
        auto* name = opened.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* filters = opened.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (!dialog || !name || !filters) {
            ADD_FAILURE() << "not a file dialog: " << opened.objectName().toStdString();
            opened.reject();
            return;
        }
        UserDriver::clickWidget(name);
        UserDriver::press(Qt::Key_A, Qt::ControlModifier);
        UserDriver::type(folder);
        UserDriver::press(Qt::Key_Return);
        UserDriver::clickWidget(filters); // opens its list
        UserDriver::press(Qt::Key_End);
        UserDriver::press(Qt::Key_Return);
        seen.filter = filters->currentText();
        const auto holds = [&] { return listed(*dialog).contains(QStringLiteral("README")); };
        (void)QTest::qWaitFor(holds, 3000); // what was listed by then is checked below
        seen.files = listed(*dialog);
        UserDriver::press(Qt::Key_Escape);
        if (opened.isVisible())
            opened.reject();
    });
}

} // namespace

TEST_F(FileDialogs, AllListsEveryFileAlsoThoseWithoutADot)
{
    const struct {
        const char* dialog;
        std::function<void(MainWindow&)> open;
    } ways[] = {
        { "Open", [](MainWindow&) { UserDriver::press(Qt::Key_O, Qt::ControlModifier); } },
        { "New", [](MainWindow&) { UserDriver::press(Qt::Key_B, Qt::ControlModifier); } },
        { "Save As", [](MainWindow& w) { UserDriver::chooseMenu(w, QStringLiteral("FileSaveAs")); } },
        { "Convert To .CSV", [](MainWindow& w) { UserDriver::chooseMenu(w, QStringLiteral("ConvertToCSV")); } },
        { "Convert From .CSV", [](MainWindow& w) { UserDriver::chooseMenu(w, QStringLiteral("ConvertFromCSV")); } },
        { "Add Graphic", [](MainWindow& w) { UserDriver::clickWidget(w.control(QStringLiteral("AddButton"))); } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.dialog);
        // The window manager gives the main window back its activation once a
        // dialog has gone; offscreen, that is ours to do.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Seen seen;
        lookWithTheLastFilter(folder.path(), seen);
        way.open(*window);
        EXPECT_TRUE(seen.filter.startsWith(QStringLiteral("ALL"))) << seen.filter.toStdString();
        for (const char* name : { "README", "Notes.txt", "Export.CSV", "cover.png", "Mine.pnl" })
            EXPECT_TRUE(seen.files.contains(QString::fromLatin1(name)))
                << name << " not in " << seen.files.join(QLatin1Char(',')).toStdString();
    }
}
