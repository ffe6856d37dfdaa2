// SPDX-License-Identifier: GPL-3.0-or-later
// The import window of a long conversion: a bar and the estimated whole, and a
// Cancel (its button and its close box) that leaves the catalogue being replaced
// as it was, byte for byte, with nothing left beside it.
#include "support/filebytes.h"
#include "userdriver.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace panelry::test {
namespace {

constexpr int Lines = 60000;

QWidget* importWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FromCsvProgress") && w->isVisible())
            return w;
    return nullptr;
}

struct Seen {
    QString count, total;
    int bar = 0;
};

class ImportCancel : public UserTest {
protected:
    void SetUp() override
    {
        csv = user.path(QStringLiteral("Big.CSV"));
        target = user.path(QStringLiteral("Big.PNL"));
        QByteArray bytes;
        bytes.reserve(Lines * 120);
        for (int n = 1; n <= Lines; ++n)
            bytes += "\"Comic " + QByteArray::number(n) + "\",\"\",1.50,\"\",\"\",\"Horror\",\"Some Publisher\"\r\n";
        testfiles::writeBytes(csv, bytes);
        CatalogFile old;
        old.setName(target);
        ASSERT_TRUE(old.create().ok());
        ASSERT_TRUE(old.open().ok());
        for (const char* title : { "", "Precious", "Kept" }) {
            old.buffer().clear();
            old.buffer().setText(cf::Title, QString::fromLatin1(title));
            ASSERT_TRUE(old.add().ok());
        }
        old.close();
        before = testfiles::contents(target);
        user.writeCatalog({ { "Alpha", "Pub", "" } });
        user.start();
        beside = QDir(user.path({})).entryList(QDir::Files);
    }

    // Chooses Convert From .CSV onto the existing catalogue; `stop` is done by the
    // user once the window has counted some records.
    Seen importAndStop(const std::function<void(QWidget& window)>& stop)
    {
        user.desktop().fileAnswers.push_back(csv);
        user.desktop().messageAnswers.push_back(button::Yes); // replace Big.PNL
        Seen seen;
        bool stopped = false;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* window = importWindow();
            if (!window || stopped)
                return;
            const auto* count = window->findChild<QLabel*>(QStringLiteral("Count"));
            if (!count || count->text().toInt() < 2000)
                return;
            seen.count = count->text();
            seen.total = window->findChild<QLabel*>(QStringLiteral("Total"))->text();
            seen.bar = window->findChild<QProgressBar*>(QStringLiteral("Bar"))->value();
            stopped = true;
            stop(*window);
        });
        watch.start();
        user.chooseMenu(QStringLiteral("ConvertFromCSV"));
        watch.stop();
        EXPECT_TRUE(stopped) << "the import ended before the user could stop it";
        return seen;
    }

    void expectTargetAsItWas()
    {
        EXPECT_TRUE(testfiles::contents(target) == before) << "the catalogue being replaced was changed";
        EXPECT_EQ(QDir(user.path({})).entryList(QDir::Files), beside) << "files were left beside it";
        EXPECT_EQ(importWindow(), nullptr);
        // One question (replace?), and no error after the cancel.
        ASSERT_EQ(user.desktop().messages.size(), 1u);
        EXPECT_EQ(user.desktop().messages[0].icon, MessageIcon::Question);
    }

    QString csv, target;
    QByteArray before;
    QStringList beside;
};

TEST_F(ImportCancel, ClickingCancelStopsTheImportAndLeavesTheCatalogueAsItWas)
{
    const Seen seen = importAndStop([](QWidget& window) {
        auto* cancel = window.findChild<QPushButton*>(QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr);
        UserDriver::clickWidget(cancel); // QTest::mouseClick at its centre
    });
    expectTargetAsItWas();

    // The window said how far it was: a bar by bytes read, and the whole estimated
    // from them, near the real number of lines.
    EXPECT_GT(seen.bar, 0);
    EXPECT_LT(seen.bar, 1000);
    ASSERT_TRUE(seen.total.startsWith(QStringLiteral("of about "))) << seen.total.toStdString();
    const int estimate = seen.total.mid(9).toInt();
    EXPECT_GT(estimate, Lines * 9 / 10) << seen.total.toStdString();
    EXPECT_LT(estimate, Lines * 11 / 10) << seen.total.toStdString();
}

TEST_F(ImportCancel, TheCloseBoxCancelsLikeTheButton)
{
    importAndStop([](QWidget& window) {
        // The platform window's close: the way the window system passes on a
        // click on the close box.
        ASSERT_NE(window.windowHandle(), nullptr);
        window.windowHandle()->close();
    });
    expectTargetAsItWas();
}

TEST_F(ImportCancel, AnImportLeftToRunReplacesTheCatalogueWhole)
{
    user.desktop().fileAnswers.push_back(csv);
    user.desktop().messageAnswers.push_back(button::Yes);
    user.chooseMenu(QStringLiteral("ConvertFromCSV"));
    ASSERT_EQ(user.desktop().messages.size(), 1u);
    CatalogFile file;
    file.setName(target);
    ASSERT_TRUE(file.open(Access::ReadOnly).ok());
    EXPECT_EQ(file.records(), Lines);
    file.close();
    EXPECT_EQ(QDir(user.path({})).entryList(QDir::Files), beside) << "files were left beside it";
}

} // namespace
} // namespace panelry::test
