// SPDX-License-Identifier: GPL-3.0-or-later
// What killed conversions, imports and exports leave beside their targets: a
// half catalogue with its journal, a half CSV, a folder of covers. The next
// start removes what a Panelry made and no running Panelry holds, and the next
// conversion into a folder does the same there; nothing else is touched.
#include "hostile/hostilefiles.h"
#include "support/filebytes.h"
#include "user/userdriver.h"

#include "files/outsidefilewrite.h"

#include <QDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace panelry::test {
namespace {

// Another process that builds `paths` (files or folders, already made) and
// holds them as in use until the object goes.
class BusyBuilder {
public:
    explicit BusyBuilder(const QStringList& paths)
    {
        std::vector<QByteArray> native;
        for (const QString& p : paths)
            native.push_back(QFile::encodeName(p));
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            for (const QByteArray& p : native) {
                const int fd = ::open(p.constData(), O_RDONLY);
                if (fd < 0 || !markAsBuilding(fd))
                    ::_exit(1);
            }
            const char ok = 'k';
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char got = 0;
        m_ready = ::read(ready[0], &got, 1) == 1 && got == 'k';
        ::close(ready[0]);
    }
    ~BusyBuilder()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    BusyBuilder(const BusyBuilder&) = delete;
    BusyBuilder& operator=(const BusyBuilder&) = delete;
    bool ready() const { return m_ready; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};

// Names planted in a folder: what a killed Panelry left, what a running one
// builds, and what only looks like either.
struct Planted {
    QStringList stale; // go
    QStringList busy; // stay: a running builder holds them
    QStringList others; // stay: not ours

    // The busy ones are the builder's, made by startBusyBuilder().
    void plantIn(const QString& folder, pid_t busyPid)
    {
        const QDir dir(folder);
        const QString dead = QStringLiteral(".panelry-tmp-%1").arg(::getpid() + 7);
        const QString running = QStringLiteral(".panelry-tmp-%1").arg(busyPid);
        stale = { "Comics.CSV" + dead, "Big.pnl" + dead, "Big.pnl" + dead + "-journal", "Gone.pnl" + dead + "-journal",
            "Big covers" + dead };
        busy = { "Busy.CSV" + running, "Busy covers" + running };
        others = { "notes.tmp4242", "Comics.CSV.tmp4242", "x.panelry-tmp-12ab", "panelry-tmp-4242", "Link.CSV" + dead,
            "Photos" + dead, "victim.txt" };
        for (const QString& name : { "Comics.CSV" + dead, "Big.pnl" + dead, "Big.pnl" + dead + "-journal",
                 "Gone.pnl" + dead + "-journal", QStringLiteral("notes.tmp4242"), QStringLiteral("Comics.CSV.tmp4242"),
                 QStringLiteral("x.panelry-tmp-12ab"), QStringLiteral("panelry-tmp-4242"),
                 QStringLiteral("victim.txt") })
            testfiles::writeBytes(dir.filePath(name), QByteArray(1000, 'h'));
        ASSERT_TRUE(dir.mkdir("Big covers" + dead));
        for (int n = 0; n < 3; ++n)
            testfiles::writeBytes(dir.filePath("Big covers" + dead + QStringLiteral("/c%1.png").arg(n)), "picture");
        // A link under a name of ours, and a folder of the user's that holds folders.
        linkTo("victim.txt", dir.filePath("Link.CSV" + dead));
        ASSERT_TRUE(dir.mkpath("Photos" + dead + "/2026"));
        testfiles::writeBytes(dir.filePath("Photos" + dead + "/top.jpg"), "the user's");
    }

    void expectCleared(const QString& folder) const
    {
        const QDir dir(folder);
        for (const QString& name : stale)
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << "left: " << name.toStdString();
        for (const QString& name : busy)
            EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << "removed while in use: " << name.toStdString();
        for (const QString& name : others)
            EXPECT_TRUE(QFileInfo::exists(dir.filePath(name)) || QFileInfo(dir.filePath(name)).isSymLink())
                << "removed though not ours: " << name.toStdString();
        EXPECT_EQ(QDir(dir.filePath(busy[1])).entryList(QDir::Files).size(), 3);
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(others[5] + "/top.jpg")));
        EXPECT_EQ(testfiles::contents(dir.filePath("victim.txt")), QByteArray(1000, 'h'));
    }
};

// A half CSV and a folder of covers that another process is building in
// `folder`, under the names that process would give them.
std::unique_ptr<BusyBuilder> startBusyBuilder(const QString& folder)
{
    // The names carry the builder's number, and the builder opens the files:
    // made under other names first, renamed once the number is known.
    QDir dir(folder);
    testfiles::writeBytes(dir.filePath(QStringLiteral("Busy.CSV.pending")), QByteArray(1000, 'h'));
    EXPECT_TRUE(dir.mkdir(QStringLiteral("Busy covers.pending")));
    for (int n = 0; n < 3; ++n)
        testfiles::writeBytes(dir.filePath(QStringLiteral("Busy covers.pending/c%1.png").arg(n)), "picture");
    auto builder = std::make_unique<BusyBuilder>(QStringList {
        dir.filePath(QStringLiteral("Busy.CSV.pending")), dir.filePath(QStringLiteral("Busy covers.pending")) });
    EXPECT_TRUE(builder->ready());
    const QString running = QStringLiteral(".panelry-tmp-%1").arg(builder->pid());
    EXPECT_TRUE(dir.rename(QStringLiteral("Busy.CSV.pending"), "Busy.CSV" + running));
    EXPECT_TRUE(dir.rename(QStringLiteral("Busy covers.pending"), "Busy covers" + running));
    return builder;
}

class Temporaries : public UserTest { };

TEST_F(Temporaries, TheNextStartRemovesWhatKilledRunsLeftBesideTheCatalogueAndNothingElse)
{
    // The catalogue first: writing it would clear the folder itself.
    user.writeCatalog({ { "Alpha", "Pub", "" } });
    const QString folder = QFileInfo(user.catalogPath()).absolutePath();
    const std::unique_ptr<BusyBuilder> builder = startBusyBuilder(folder);
    Planted planted;
    planted.plantIn(folder, builder->pid());
    if (HasFailure())
        return;

    user.start();
    planted.expectCleared(folder);
    EXPECT_EQ(user.rows(), QStringList { QStringLiteral("Alpha (Pub)") });
}

TEST_F(Temporaries, TheNextConversionIntoAFolderRemovesWhatKilledRunsLeftThere)
{
    user.writeCatalog({ { "Alpha", "Pub", "" } });
    user.start();
    const QString folder = user.path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::unique_ptr<BusyBuilder> builder = startBusyBuilder(folder);
    Planted planted;
    planted.plantIn(folder, builder->pid());
    if (HasFailure())
        return;

    const QString source = QDir(folder).filePath(QStringLiteral("Comics.pnl"));
    ASSERT_TRUE(QFile::copy(user.catalogPath(), source));
    user.desktop().fileAnswers.push_back(source);
    user.chooseMenu(QStringLiteral("ConvertToCSV"));
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("Comics.CSV"))).isFile());
    planted.expectCleared(folder);
}

} // namespace
} // namespace panelry::test
