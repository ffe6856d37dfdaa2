// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one test of this test program in a child process whose offscreen
// platform has a single screen of the given size, for checks that depend on
// the screen the window opens on.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

namespace panelry::test {

struct ScreenChildRun {
    int exitCode = -1;
    QString output; // standard output and error together
};

// `folder` takes the screen's description; `environment` adds to (or, with an
// empty value, removes from) the child's environment.
inline ScreenChildRun runOnScreen(const QString& folder, int width, int height, const QString& testName,
    const QList<std::pair<QString, QString>>& environment)
{
    ScreenChildRun run;
    const QString config = QDir(folder).filePath(QStringLiteral("screen-%1x%2.json").arg(width).arg(height));
    QFile json(config);
    if (!json.open(QIODevice::WriteOnly)) {
        run.output = QStringLiteral("cannot write ") + config;
        return run;
    }
    json.write(QStringLiteral("{ \"screens\": [ { \"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                              "\"height\": %2, \"dpi\": 96, \"dpr\": 1 } ] }")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    json.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    for (const auto& [name, value] : environment) {
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + testName });
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        run.output = QStringLiteral("the child did not end within two minutes");
        return run;
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.output = QString::fromLocal8Bit(child.readAll());
    return run;
}

} // namespace panelry::test
