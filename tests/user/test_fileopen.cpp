// SPDX-License-Identifier: GPL-3.0-or-later
// File > Open on a file that is not a catalogue it can open: the user stays in
// the catalogue they had, and the next start does not try the file again.
#include "startupfixture.h"

#include "support/filebytes.h"

using namespace panelry;
using namespace panelry::test;

namespace {

struct Unopenable {
    const char* what;
    const char* name;
    std::function<void(const QString&)> prepare;
    const char* reason; // as the message gives it
};

class FileOpen : public StartUpTest {
protected:
    static void pressOpen() { UserDriver::press(Qt::Key_O, Qt::ControlModifier); }
};

} // namespace

TEST_F(FileOpen, AFailedOpenLeavesTheUserInTheCatalogueTheyHad)
{
    const Unopenable cases[] = {
        { "an exported CSV chosen through ALL", "Export.CSV",
            [](const QString& p) {
                testfiles::writeBytes(p,
                    "\"Star Tales\",\"1\",0.00,\"\",\"\",\"Horror\",\"Lantern\"\r\n"
                    "\"Moon Tales\",\"2\",0.00,\"\",\"\",\"Horror\",\"Lantern\"\r\n");
            },
            "not a Panelry catalogue" },
        { "a catalogue another program is writing", "Busy.pnl",
            [](const QString& p) { writeCatalog(p, { { "Elsewhere", "", "" } }); }, "another program is using it" },
    };
    writeCatalog(path("Mine.pnl"), { { "Alpha", "Lantern", "Horror" }, { "Beta", "Lantern", "" } });
    ASSERT_TRUE(storeCatalogPath(app, path("Mine.pnl")).ok());
    startProgram();
    CatalogFile other; // holds Busy.pnl for writing while the user tries it
    for (const Unopenable& c : cases) {
        SCOPED_TRACE(c.what);
        const QString chosen = path(QString::fromLatin1(c.name));
        c.prepare(chosen);
        if (chosen.endsWith(QLatin1String(".pnl"))) {
            other.setName(chosen);
            ASSERT_TRUE(other.open().ok());
        }
        const QByteArray before = testfiles::contents(chosen);
        // The user was editing Beta: a save they may still want to undo.
        clickRow(1);
        UserDriver::clickWidget(control("Rating"));
        UserDriver::type(QStringLiteral("Fine"));
        UserDriver::clickWidget(control("Save"));
        ASSERT_TRUE(action("EntryUndo")->isEnabled());
        const QString edited = control<QLineEdit>("Rating")->text();
        desktop.messages.clear();
        desktop.fileAnswers.push_back(chosen);
        pressOpen();

        ASSERT_EQ(desktop.messages.size(), 1u);
        const QString said = desktop.messages[0].text;
        EXPECT_TRUE(said.contains(absolute(chosen))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.reason))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("\"%1\", stays open").arg(absolute(path("Mine.pnl"))))) << said.toStdString();
        EXPECT_EQ(shownLines(), (QStringList { "Alpha (Lantern)", "Beta (Lantern)" }));
        EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Horror" }));
        EXPECT_EQ(total(), "2");
        EXPECT_EQ(window->windowTitle(), "Panelry - Mine.pnl");
        EXPECT_EQ(window->windowFilePath(), path("Mine.pnl"));
        EXPECT_EQ(stored(), absolute(path("Mine.pnl")));
        EXPECT_EQ(testfiles::contents(chosen), before) << "the chosen file was changed";

        // Nothing of it was closed: the same entry is shown, the save can be undone.
        EXPECT_EQ(currentLine(), "Beta (Lantern)");
        EXPECT_EQ(control<QLineEdit>("Rating")->text(), edited);
        EXPECT_TRUE(action("EntryUndo")->isEnabled());
        clickRow(0);
        EXPECT_EQ(window->app().catalog.buffer().text(cf::Title), "Alpha");
        EXPECT_TRUE(window->app().catalog.isOpen());
        other.close();
    }

    // The next start opens the catalogue the user had, without a word.
    window->finish();
    window.reset();
    desktop.messages.clear();
    startProgram();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(shownLines(), (QStringList { "Alpha (Lantern)", "Beta (Lantern)" }));
}

TEST_F(FileOpen, AnOpenThatWorksIsRemembered)
{
    writeCatalog(path("Mine.pnl"), { { "Alpha", "", "" } });
    writeCatalog(path("Other.pnl"), { { "Other One", "", "" } });
    ASSERT_TRUE(storeCatalogPath(app, path("Mine.pnl")).ok());
    startProgram();
    // The catalogue already open, chosen again: opened again, not refused as locked.
    desktop.fileAnswers.push_back(path("Mine.pnl"));
    pressOpen();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(shownLines(), QStringList { "Alpha ()" });

    desktop.fileAnswers.push_back(path("Other.pnl"));
    pressOpen();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(shownLines(), QStringList { "Other One ()" });
    EXPECT_EQ(stored(), absolute(path("Other.pnl")));
}
