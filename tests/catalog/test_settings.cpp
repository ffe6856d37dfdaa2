// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/app.h"
#include "catalog/settings.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

using namespace panelry;

namespace {

// These tests check where the settings file is looked for, what storing a catalogue path does to
// its text, and how a failed write reaches the user. The fixture points the App at a file in a
// subfolder of a fresh temporary folder without creating that subfolder. A test can then create
// it, leave that to the store, or make it unusable. Messages collect in the scripted desktop,
// where the tests read them back.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct SettingsTest : ::testing::Test {
    QTemporaryDir dir;
    test::ScriptedDesktop desktop;
    App app { desktop };
    void SetUp() override { app.settingsPath = dir.filePath("Panelry/Panelry.ini"); }
};

TEST_F(SettingsTest, TheFileLivesInTheConfigurationFolder)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(defaultSettingsPath(), dir.filePath("Panelry/Panelry.ini"));
    // An App whose settingsPath was never set falls back to the default path.
    App plain { desktop };
    EXPECT_EQ(settingsPathOf(plain), dir.filePath("Panelry/Panelry.ini"));
    // The path changes within the same process, which shows that the variable is read at each call
    // and not remembered.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(defaultSettingsPath(), QDir::home().filePath(".config/Panelry/Panelry.ini"));
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(SettingsTest, CatalogPathIsStoredAbsoluteAndWhole)
{
    // A hand-edited file keeps what it had around our entry.
    QDir().mkpath(dir.filePath("Panelry"));
    QFile f(app.settingsPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section and key are in lower case on purpose. Names match whatever their case, and the
    // comparison below shows that only the value is replaced while the spelling, the comment line
    // and the other section stay.
    f.write("; mine\n[field1]\nf1=Comic\n[currentfile]\nreelkeepfile=old.pnl\n");
    f.close();

    // The relative path alone has 12 + 150 + 9 = 171 characters. It must come back uncut and made
    // absolute against the current folder.
    const QString deep = QStringLiteral("collections/") + QString(150, QLatin1Char('d')) + QStringLiteral("/Mine.pnl");
    ASSERT_TRUE(storeCatalogPath(app, deep).ok());
    const QString expected = QDir::current().absoluteFilePath(deep);
    ASSERT_GT(expected.size(), 100);
    EXPECT_EQ(storedCatalogPath(app), expected);
    EXPECT_EQ(readAll(app.settingsPath),
        "; mine\n[field1]\nf1=Comic\n[currentfile]\nreelkeepfile=" + expected.toUtf8() + "\n");
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(SettingsTest, MissingFolderIsCreated)
{
    app.settingsPath = dir.filePath("new/deeper/Panelry.ini");
    ASSERT_TRUE(storeCatalogPath(app, "/data/Example.pnl").ok());
    EXPECT_EQ(readSetting(app.settingsPath, "CurrentFile", "ReelkeepFile"), QStringLiteral("/data/Example.pnl"));
    EXPECT_EQ(storedCatalogPath(App { desktop }), QString()) << "the default file is untouched";
}

TEST_F(SettingsTest, AFailedWriteIsReportedToTheUser)
{
    QFile blocker(dir.filePath("Panelry")); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Status s = storeCatalogPath(app, "/data/Example.pnl");
    EXPECT_FALSE(s.ok());
    ASSERT_EQ(desktop.messages.size(), 1u);
    const MessageRequest& m = desktop.messages.front();
    EXPECT_EQ(m.caption, QStringLiteral("Settings Not Saved"));
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    // The message has to name both the settings file and the catalogue path that could not be
    // stored.
    EXPECT_TRUE(m.text.contains(app.settingsPath)) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(QStringLiteral("/data/Example.pnl"))) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(QStringLiteral("File > Open")));
}

TEST_F(SettingsTest, AReadOnlyFolderIsReported)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString folder = dir.filePath("Panelry");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Without write permission the folder can be entered and listed, but no file can be created in
    // it.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const Status s = storeCatalogPath(app, "/data/Example.pnl");
    // Write permission returns before the checks, since a failing ASSERT leaves the test at once
    // and would leave the folder read-only for the cleanup.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(s.code, err::AccessDenied);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages.front().text.contains(QStringLiteral("Access Denied")));
}

} // namespace
