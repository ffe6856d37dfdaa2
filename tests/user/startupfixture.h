// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program as main() does, in a working folder, settings folder and
// data folder of the test's own, with the real notices; the user answers them
// with clicks. Input goes through the user-level driver's helpers. Readers report what the window shows and what the files hold.
#pragma once

#include "catalog/firststart.h"
#include "catalog/settings.h"
#include "userdriver.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <functional>

namespace panelry::test {

// While it lives, answers each modal window that opens with `answer`, which
// must close it; windows answered are counted and their titles kept.
class ModalAnswers {
public:
    explicit ModalAnswers(std::function<void(QDialog&)> answer)
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The splash window closes by itself.
            if (!modal || !modal->isVisible() || modal == m_last
                || modal->objectName() == QLatin1String("SplashWindow"))
                return;
            m_last = modal;
            titles << modal->windowTitle();
            m_answer(*modal);
        });
        m_timer.start(20);
    }
    QStringList titles;

private:
    std::function<void(QDialog&)> m_answer;
    QTimer m_timer;
    QPointer<QDialog> m_last;
};

// Every text the window's labels show, in child order.
inline QStringList labelTexts(const QWidget& window)
{
    QStringList texts;
    for (const auto* label : window.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

class StartUpTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toLocal8Bit());
        app.durations.splashMs = 1;
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        qputenv("XDG_DATA_HOME", previousDataHome);
    }

    // The program's start, as main() runs it: `programDir` is where the program
    // would be installed (its example is looked for from there).
    void startProgram(const QString& commandLineFile = {}, const QString& programDir = {})
    {
        if (!programDir.isEmpty())
            app.installedExample = findInstalledExample(installedExampleCandidate(programDir));
        window = std::make_unique<MainWindow>(app);
        StartOptions options;
        options.windowSize = QSize(900, 650);
        options.catalogPath = commandLineFile;
        window->start(options);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // How the user answers the program's own notices (the new-file notice); by
    // default with a click on OK. `notices.titles` lists those shown.
    std::function<void(QDialog&)> answerNotice = [](QDialog& notice) { UserDriver::clickButton(notice, QStringLiteral("OK")); };
    ModalAnswers notices { [this](QDialog& notice) { answerNotice(notice); } };

    QString total() const { return control<QLabel>("TotalEntries")->text(); }
    QString stored() const { return storedCatalogPath(app); }
    static QString absolute(const QString& p) { return QFileInfo(p).absoluteFilePath(); }

    QByteArray previousDataHome;
};

} // namespace panelry::test
