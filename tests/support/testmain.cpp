// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry: every test process gets its own working folder, configuration
// folder and data folder, so no test reads or writes the user's files or another test's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        return 2;
    QDir(sandbox.path()).mkpath("config");
    qputenv("XDG_CONFIG_HOME", QDir(sandbox.path()).filePath("config").toLocal8Bit());
    // A first start copies the example into the data folder: never the user's.
    qputenv("XDG_DATA_HOME", QDir(sandbox.path()).filePath("data").toLocal8Bit());
    // Thumbnails go to the sandbox's cache, never the user's.
    qputenv("XDG_CACHE_HOME", QDir(sandbox.path()).filePath("cache").toLocal8Bit());
    QDir::setCurrent(sandbox.path());

    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
