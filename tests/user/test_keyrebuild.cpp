// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue whose key index is missing is offered the rebuild of its keys
// (Yes/No) wherever a catalogue is opened: the remembered file at start, the file
// named on the command line, File > Open. Yes rebuilds them and opens it; No
// stops the program.
#include "support/outsidewriter.h"
#include "userdriver.h"

#include <QProcess>

using namespace panelry;
using namespace panelry::test;

namespace {

struct OpenWay {
    const char* name;
    // Opens `damaged` as the user does; `other` is a sound catalogue to start on.
    std::function<void(UserDriver&, const QString& damaged, const QString& other)> open;
};

void PrintTo(const OpenWay& way, std::ostream* out)
{
    *out << way.name;
}

const std::vector<OpenWay>& openWays()
{
    static const std::vector<OpenWay> ways = {
        { "RememberedAtStart", [](UserDriver& u, const QString&, const QString&) { u.start(); } },
        { "CommandLine",
            [](UserDriver& u, const QString& damaged, const QString& other) {
                u.setCatalogPath(other);
                u.startNaming(damaged);
            } },
        { "FileOpen",
            [](UserDriver& u, const QString& damaged, const QString& other) {
                u.setCatalogPath(other);
                u.start();
                u.desktop().fileAnswers.push_back(damaged);
                u.chooseMenu(QStringLiteral("FileOpen"));
            } },
    };
    return ways;
}

void dropTitleKey(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), { path, QStringLiteral("DROP INDEX TitleKeyKey") });
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

class KeysMissing : public UserTest, public ::testing::WithParamInterface<OpenWay> {
protected:
    void SetUp() override
    {
        user.writeCatalog({ { "Alpha", "Pub", "Cat" }, { "Beta", "Pub", "Cat" } });
        damaged = user.catalogPath();
        dropTitleKey(damaged);
        other = user.path(QStringLiteral("other.pnl"));
        user.setCatalogPath(other);
        user.writeCatalog({ { "Other", "Pub", "" } });
        user.setCatalogPath(damaged);
    }

    const MessageRequest* keyQuestion()
    {
        for (const MessageRequest& m : user.desktop().messages)
            if (m.caption == QLatin1String("Invalid Key"))
                return &m;
        return nullptr;
    }

    QString damaged, other;
};

} // namespace

TEST_P(KeysMissing, YesRebuildsTheKeysAndOpensTheFile)
{
    user.desktop().messageAnswers.push_back(button::Yes);
    GetParam().open(user, damaged, other);

    const MessageRequest* asked = keyQuestion();
    ASSERT_NE(asked, nullptr) << (user.lastMessage() ? user.lastMessage()->text.toStdString() : "nothing was asked");
    EXPECT_EQ(asked->text, QFileInfo(damaged).absoluteFilePath() + " key file is invalid.  Do you want to rebuild the key?");
    EXPECT_EQ(asked->buttons, button::Yes | button::No);
    EXPECT_EQ(asked->defaultButton, button::Yes);
    EXPECT_EQ(asked->icon, MessageIcon::Question);
    EXPECT_EQ(user.rows(), (QStringList { "Alpha (Pub)", "Beta (Pub)" }));
    EXPECT_TRUE(user.window().windowTitle().contains(QFileInfo(damaged).fileName()));
    // The key is back in the file.
    EXPECT_EQ(outsideRead(damaged, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'TitleKeyKey'")),
        "1");
    EXPECT_EQ(user.desktop().messages.size(), 1u) << user.lastMessage()->text.toStdString();
}

TEST_P(KeysMissing, NoStopsTheProgramAndLeavesTheFileAsItWas)
{
#if defined(__SANITIZE_ADDRESS__)
    // The test's halt throws; out of a menu command the throw crosses Qt's event
    // handlers, which free nothing on the way, and the leak checker rightly says
    // so. The plain pass runs this case; the real halt exits.
    if (std::string(GetParam().name) == "FileOpen")
        GTEST_SKIP() << "a throw through Qt's event handlers leaks under the leak checker";
#endif
    user.desktop().messageAnswers.push_back(button::No);
    EXPECT_THROW(GetParam().open(user, damaged, other), ProgramHalted);
    ASSERT_NE(keyQuestion(), nullptr);
    ASSERT_NE(user.lastMessage(), nullptr);
    EXPECT_EQ(user.lastMessage()->caption, "Halt");
    EXPECT_EQ(user.lastMessage()->text, "Invalid Key!");
    EXPECT_EQ(outsideRead(damaged, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'TitleKeyKey'")),
        "0");
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, KeysMissing, ::testing::ValuesIn(openWays()),
    [](const ::testing::TestParamInfo<OpenWay>& info) { return std::string(info.param.name); });
