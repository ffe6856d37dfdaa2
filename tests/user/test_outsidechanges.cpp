// SPDX-License-Identifier: GPL-3.0-or-later
// What other programs do to the open catalogue, through the real window: a
// writer retrying as fast as it can never gets a write in and never makes a save
// fail; a file cut short, replaced or deleted under the window never brings it
// down, the user is told what happened, what is on screen stays, and nothing
// more is written into a file that is no longer the one that was opened.
#include "support/outsidewriter.h"
#include "userdriver.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace panelry;
using namespace panelry::test;

namespace {

std::vector<EntrySpec> someEntries(int count)
{
    std::vector<EntrySpec> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({ QStringLiteral("Title %1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Pub"),
            QStringLiteral("Cat") });
    return entries;
}

// Another program at the file: the shell's own tools, as a user would run them.
void runOutside(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    ASSERT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

int savesAsked()
{
    const int asked = qEnvironmentVariableIntValue("PANELRY_RACE_SAVES");
    return asked > 0 ? asked : 150;
}

} // namespace

// Every save of the window goes through while another program retries its
// writes in a tight loop, and not one of those writes commits.
TEST_F(UserTest, AnOutsideWriterInATightLoopNeitherCommitsNorFailsASave)
{
    user.writeCatalog(someEntries(3));
    user.start();
    OutsideWriter writer(user.catalogPath(), QStringLiteral("UPDATE Catalog SET Deleted = Deleted"));
    ASSERT_TRUE(writer.running()) << writer.said().toStdString();

    const int saves = savesAsked();
    for (int i = 0; i < saves; ++i) {
        user.clickRow(0);
        user.typeInto(QStringLiteral("Condition"), QStringLiteral("Save %1").arg(i));
        user.press(QKeySequence(QStringLiteral("Ctrl+S")));
        if (!user.desktop().messages.empty())
            break;
    }
    const OutsideWriter::Counts counts = writer.stop();
    ASSERT_TRUE(user.desktop().messages.empty()) << "a save failed: " << user.lastMessage()->text.toStdString();
    EXPECT_EQ(counts.commits, 0) << writer.said().toStdString();
    EXPECT_GT(counts.attempts, saves) << "the outside writer hardly ran: " << writer.said().toStdString();
    EXPECT_EQ(counts.other, 0) << writer.said().toStdString();
    const auto live = user.liveRecords();
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(user.field(QStringLiteral("Condition")), QStringLiteral("Save %1").arg(saves - 1));
    // Readers read all along.
    EXPECT_EQ(outsideRead(user.catalogPath(), QStringLiteral("SELECT count(*) FROM Catalog WHERE Deleted = 0")), "4");
}

// While the window is open another program's BEGIN IMMEDIATE is refused at
// once, whatever the window did last, and it may still read.
TEST_F(UserTest, AnOutsideBeginImmediateIsRefusedWhileTheCatalogueIsOpen)
{
    user.writeCatalog(someEntries(2));
    user.start();
    EXPECT_EQ(outsideBeginImmediate(user.catalogPath()).rc, 5);
    user.clickRow(1);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Renamed"));
    user.press(QKeySequence(QStringLiteral("Ctrl+S")));
    const OutsideBegin afterSave = outsideBeginImmediate(user.catalogPath());
    EXPECT_EQ(afterSave.rc, 5);
    EXPECT_LT(afterSave.ms, 500);
    EXPECT_EQ(outsideRead(user.catalogPath(), QStringLiteral("SELECT count(*) FROM Catalog WHERE Deleted = 0")), "3");
    user.close();
    EXPECT_EQ(outsideBeginImmediate(user.catalogPath()).rc, 0);
}

namespace {

// What another program does to the open file.
struct OutsideChange {
    const char* name;
    std::function<void(const QString& path)> make;
    const char* told; // in the message the user gets
    bool fileRemains; // something still has the name afterwards
    bool damaged; // nothing sound is left to copy
};

void PrintTo(const OutsideChange& change, std::ostream* out)
{
    *out << change.name;
}

const std::vector<OutsideChange>& outsideChanges()
{
    static const std::vector<OutsideChange> changes = {
        { "Truncated", [](const QString& p) { runOutside("truncate", { "-s", "0", p }); }, "the file is damaged",
            true, true },
        { "CutShort", [](const QString& p) { runOutside("truncate", { "-s", "8192", p }); }, "the file is damaged",
            true, true },
        { "Overwritten",
            [](const QString& p) {
                runOutside("dd", { "if=/dev/zero", "of=" + p, "bs=4096", "count=4", "conv=notrunc", "status=none" });
            },
            "the file is damaged", true, true },
        { "Replaced",
            [](const QString& p) {
                runOutside("cp", { p, p + ".new" });
                runOutside("mv", { p + ".new", p });
            },
            "was deleted or renamed by another program", true, false },
        { "Deleted", [](const QString& p) { runOutside("rm", { p }); }, "was deleted or renamed by another program",
            false, false },
        { "Renamed", [](const QString& p) { runOutside("mv", { p, p + ".moved" }); },
            "was deleted or renamed by another program", false, false },
    };
    return changes;
}

class ChangedOutside : public UserTest, public ::testing::WithParamInterface<OutsideChange> {
protected:
    // Enough entries that the end of the list lies on pages not yet read.
    void startOnMany()
    {
        user.writeCatalog(someEntries(400));
        user.start();
    }

    void expectToldAndNothingWritten(const QByteArray& leftByOthers)
    {
        ASSERT_FALSE(user.desktop().messages.empty()) << "the user was not told";
        const QString text = user.lastMessage()->text.toLower();
        EXPECT_TRUE(text.contains(QString::fromLatin1(GetParam().told))) << user.lastMessage()->text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("save panelry file as")) || text.contains(QLatin1String("open")))
            << "says nothing of what to do: " << user.lastMessage()->text.toStdString();
        EXPECT_EQ(bytesOf(user.catalogPath()), leftByOthers) << "the window wrote into a file it no longer has";
        EXPECT_FALSE(QFileInfo::exists(user.catalogPath() + QStringLiteral("-journal")));
    }
};

} // namespace

// Browse first: the user moves about the list after the change, then types
// and saves.
TEST_P(ChangedOutside, BrowsingThenSavingTellsAndKeepsTheScreen)
{
    startOnMany();
    user.clickRow(0);
    GetParam().make(user.catalogPath());
    const QByteArray left = bytesOf(user.catalogPath());

    user.click(QStringLiteral("EntryList"));
    user.press(Qt::Key_End);
    user.press(Qt::Key_Home);
    user.clickRow(0);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Typed after the change"));
    user.press(QKeySequence(QStringLiteral("Ctrl+S")));

    expectToldAndNothingWritten(left);
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Typed after the change");
    EXPECT_EQ(QFileInfo::exists(user.catalogPath()), GetParam().fileRemains);
}

// Type first: the entry is typed before the change and saved after it.
TEST_P(ChangedOutside, TypingThenSavingTellsAndKeepsTheTypedEntry)
{
    startOnMany();
    user.clickRow(2);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Typed before the change"));
    user.typeInto(QStringLiteral("Condition"), QStringLiteral("Fine"));
    GetParam().make(user.catalogPath());
    const QByteArray left = bytesOf(user.catalogPath());

    user.press(QKeySequence(QStringLiteral("Ctrl+S")));

    expectToldAndNothingWritten(left);
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Typed before the change");
    EXPECT_EQ(user.field(QStringLiteral("Condition")), "Fine");

    // Save As keeps the typed entry: in a copy of what the window still holds
    // open, or, with nothing sound left to copy, on screen.
    const QString elsewhere = user.path(QStringLiteral("elsewhere.pnl"));
    user.desktop().fileAnswers.push_back(elsewhere);
    user.chooseMenu(QStringLiteral("FileSaveAs"));
    EXPECT_EQ(bytesOf(user.catalogPath()), left);
    if (GetParam().damaged) {
        EXPECT_FALSE(QFileInfo::exists(elsewhere));
        EXPECT_EQ(user.field(QStringLiteral("Title")), "Typed before the change");
        EXPECT_TRUE(user.lastMessage()->text.contains(QLatin1String("damaged")));
        // Moving on in the list afterwards neither brings the window down nor writes.
        user.click(QStringLiteral("EntryList"));
        user.press(Qt::Key_End);
        EXPECT_EQ(bytesOf(user.catalogPath()), left);
        return;
    }
    EXPECT_EQ(outsideRead(elsewhere,
                  QStringLiteral("SELECT Condition FROM Catalog WHERE Title = 'Typed before the change' AND Deleted = 0")),
        "Fine");
    EXPECT_EQ(outsideRead(elsewhere, QStringLiteral("SELECT count(*) FROM Catalog WHERE Deleted = 0")), "401");
    EXPECT_TRUE(user.window().windowTitle().contains(QLatin1String("elsewhere.pnl")));
    // Saves go on in the copy.
    user.clickRow(0);
    user.typeInto(QStringLiteral("Condition"), QStringLiteral("Later"));
    user.press(QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(outsideRead(elsewhere, QStringLiteral("SELECT count(*) FROM Catalog WHERE Condition = 'Later' AND Deleted = 0")),
        "1");
}

INSTANTIATE_TEST_SUITE_P(EveryChange, ChangedOutside, ::testing::ValuesIn(outsideChanges()),
    [](const ::testing::TestParamInfo<OutsideChange>& info) { return std::string(info.param.name); });

namespace {

// The folder made read-only for everyone, the owner and root included, until
// the object goes; false when the file system has no such flag.
class ImmutableFolder {
public:
    explicit ImmutableFolder(QString folder) : m_folder(std::move(folder))
    {
        m_set = QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("+i"), m_folder }) == 0;
    }
    ~ImmutableFolder() { lift(); }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool set() const { return m_set; }
    void lift()
    {
        if (m_set)
            QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("-i"), m_folder });
        m_set = false;
    }

private:
    QString m_folder;
    bool m_set = false;
};

} // namespace

// The journal is written beside the file, so a folder made read-only stops the
// save; the user is told so, the typed entry stays, and once the folder takes
// writes again the same save goes through.
TEST_F(UserTest, AFolderMadeReadOnlyUnderTheWindowIsNamedAndTheEntryKept)
{
    user.writeCatalog(someEntries(3));
    user.start();
    user.clickRow(0);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Kept"));
    ImmutableFolder readOnly(QFileInfo(user.catalogPath()).absolutePath());
    if (!readOnly.set())
        GTEST_SKIP() << "the file system cannot make a folder read-only for root";
    const QByteArray before = bytesOf(user.catalogPath());

    user.press(QKeySequence(QStringLiteral("Ctrl+S")));
    ASSERT_NE(user.lastMessage(), nullptr);
    EXPECT_TRUE(user.lastMessage()->text.contains(QLatin1String("the folder of the file is read-only")))
        << user.lastMessage()->text.toStdString();
    EXPECT_TRUE(user.lastMessage()->text.contains(QLatin1String("Make the folder writable again")))
        << user.lastMessage()->text.toStdString();
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Kept");
    EXPECT_EQ(bytesOf(user.catalogPath()), before);

    readOnly.lift();
    user.press(QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(user.liveTitles().contains(QStringLiteral("Kept")));
}
