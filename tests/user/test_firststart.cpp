// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program's first start: a copy of the example installed beside
// the program, made in the user's data folder, opened and announced.
#include "startupfixture.h"

#include "support/filebytes.h"

#include <QDir>
#include <QImage>

using namespace panelry;
using namespace panelry::test;

namespace {

class FirstStart : public StartUpTest {
protected:
    // An install prefix as `cmake --install` lays it out: the program in bin/,
    // the example with its covers in share/panelry/example/.
    QString installPrefix()
    {
        const QString prefix = path(QStringLiteral("prefix"));
        const QString example = prefix + QStringLiteral("/share/panelry/example");
        EXPECT_TRUE(QDir().mkpath(example + QStringLiteral("/covers")));
        EXPECT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
        writeFilled(example + QStringLiteral("/Example.pnl"),
            { [](CatalogRecord& r) {
                 r.setText(cf::Title, QStringLiteral("Copper Heron"));
                 r.setText(cf::Artist, QStringLiteral("Lantern"));
                 r.setText(cf::GraphicFile, QStringLiteral("covers/heron.png"));
             },
                [](CatalogRecord& r) { r.setText(cf::Title, QStringLiteral("Glass Armada")); } });
        QImage cover(40, 60, QImage::Format_RGB32);
        cover.fill(Qt::darkGreen);
        EXPECT_TRUE(cover.save(example + QStringLiteral("/covers/heron.png")));
        return prefix;
    }
    QString copyFolder() const { return path(QStringLiteral("data/Panelry")); }
};

} // namespace

TEST_F(FirstStart, OpensACopyOfTheInstalledExampleWithItsCoversAndSaysWhereItIs)
{
    const QString prefix = installPrefix();
    const QString installed = prefix + QStringLiteral("/share/panelry/example/Example.pnl");
    const QByteArray installedBytes = testfiles::contents(installed);
    startProgram({}, prefix + QStringLiteral("/bin"));

    const QString copy = copyFolder() + QStringLiteral("/Example.pnl");
    EXPECT_EQ(shownLines(), (QStringList { "Copper Heron (Lantern)", "Glass Armada ()" }));
    EXPECT_EQ(window->state().catalogPath, copy);
    EXPECT_EQ(stored(), copy);
    EXPECT_FALSE(QFileInfo::exists(path("Newfile.pnl")));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].caption, "Example Collection");
    EXPECT_TRUE(desktop.messages[0].text.contains(copy)) << desktop.messages[0].text.toStdString();
    EXPECT_EQ(notices.titles, QStringList {});

    // The cover came along and is shown with its entry.
    EXPECT_EQ(QImage(copyFolder() + QStringLiteral("/covers/heron.png")).size(), QSize(40, 60));
    auto* image = control<QLabel>("Image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixmap().toImage().pixelColor(image->pixmap().rect().center()), QColor(Qt::darkGreen));

    // The user's changes go to the copy; the installed example stays as installed.
    clickRow(1);
    UserDriver::clickWidget(control("Title"));
    UserDriver::press(Qt::Key_End);
    UserDriver::type(QStringLiteral(" Returns"));
    UserDriver::press(Qt::Key_S, Qt::ControlModifier);
    window->finish();
    EXPECT_EQ(testfiles::contents(installed), installedBytes);
    bool saved = false;
    for (const StoredEntry& e : readCatalog(copy))
        saved = saved || (e.title == "Glass Armada Returns" && e.deleted == 0);
    EXPECT_TRUE(saved);
}

TEST_F(FirstStart, AnExistingCopyIsOpenedAsItIsAndNewfileComesFirst)
{
    const QString prefix = installPrefix();
    startProgram({}, prefix + QStringLiteral("/bin"));
    window->finish();
    window.reset();

    // The settings are lost; the copy, changed by the user meanwhile, is not.
    const QString copy = copyFolder() + QStringLiteral("/Example.pnl");
    writeCatalog(copy, { { "Only Mine", "", "" } });
    QFile::remove(app.settingsPath);
    desktop.messages.clear();
    startProgram({}, prefix + QStringLiteral("/bin"));
    EXPECT_EQ(shownLines(), QStringList { "Only Mine ()" });
    EXPECT_TRUE(desktop.messages.empty()) << "no notice for a copy made before";
    window->finish();
    window.reset();

    // A Newfile.pnl in the working folder is the user's: it is opened first.
    writeCatalog(path("Newfile.pnl"), { { "In Newfile", "", "" } });
    QFile::remove(app.settingsPath);
    startProgram({}, prefix + QStringLiteral("/bin"));
    EXPECT_EQ(shownLines(), QStringList { "In Newfile ()" });
}

TEST_F(FirstStart, WithoutAnInstalledExampleANewfileIsMadeAsFromTheSourceTree)
{
    QDir().mkpath(path("build/app"));
    startProgram({}, path("build/app"));
    EXPECT_EQ(window->state().catalogPath, "Newfile.pnl");
    EXPECT_EQ(notices.titles, QStringList { "New File Opened" });
    EXPECT_FALSE(QFileInfo::exists(copyFolder()));
}
