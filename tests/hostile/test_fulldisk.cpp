// SPDX-License-Identifier: GPL-3.0-or-later
// A real full disk and a real read-only one: a small tmpfs mounted for the test
// (as root; skipped otherwise). Save, add, delete, undo, import and export on
// it say what happened in the system's words and what to do, the list shows
// what the file holds, nothing of the file is lost, and once space is free again
// the same step succeeds.
#include "hostile/hostilefiles.h"
#include "support/filebytes.h"
#include "user/userdriver.h"

#include "exchange/conversion.h"
#include "importers/importfixture.h" // pictureBytes
#include "importers/tellicofiles.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace panelry::test {
namespace {

class FaultyDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString why = disk.mount(user.path(QStringLiteral("disk"))); !why.isEmpty())
            GTEST_SKIP() << "no real full disk to test on: " << why.toStdString();
        user.setCatalogPath(onDisk(QStringLiteral("Comics.pnl")));
        user.writeCatalog({ { "Alpha", "Pub", "" }, { "Beta", "Pub", "" } });
    }
    void TearDown() override
    {
        user.close();
        disk.unmount();
    }
    QString onDisk(const QString& name) const { return user.path(QStringLiteral("disk/") + name); }

    // The message of the step that failed: the system's reason and what to do.
    void expectToldDiskFull(const QString& caption = {})
    {
        const MessageRequest* told = user.lastMessage();
        ASSERT_NE(told, nullptr) << "nothing was said";
        if (qEnvironmentVariableIsSet("PANELRY_SHOW_MESSAGES"))
            std::printf("[%s] %s\n", qPrintable(told->caption), qPrintable(told->text));
        EXPECT_TRUE(told->text.contains(QStringLiteral("No space left on device"))) << told->text.toStdString();
        EXPECT_TRUE(told->text.contains(QStringLiteral("free some space"))) << told->text.toStdString();
        if (!caption.isEmpty()) {
            EXPECT_EQ(told->caption, caption);
        }
    }

    UserDriver user;
    SmallDisk disk;
};

TEST_F(FaultyDisk, SavingOnAFullDiskSaysSoKeepsTheEntryListedAndSavesOnceThereIsRoom)
{
    user.start();
    user.clickRow(0);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Aardvark"));
    disk.fill();
    user.click(QStringLiteral("Save"));
    expectToldDiskFull();
    // The file still holds Alpha, and so does the list; before, the entry left
    // the list until the catalogue was opened again.
    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Beta" }));
    EXPECT_EQ(user.rows(), (QStringList { "Alpha (Pub)", "Beta (Pub)" }));
    EXPECT_EQ(user.total(), "2");
    // What was typed is still there for the next try.
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Aardvark");

    disk.makeRoom();
    const size_t told = user.desktop().messages.size();
    user.click(QStringLiteral("Save"));
    EXPECT_EQ(user.desktop().messages.size(), told);
    EXPECT_EQ(user.liveTitles(), (QStringList { "Aardvark", "Beta" }));
    EXPECT_EQ(user.rows(), (QStringList { "Aardvark (Pub)", "Beta (Pub)" }));
}

TEST_F(FaultyDisk, AddingOnAFullDiskSaysSoAndListsNothingNew)
{
    user.start();
    disk.fill();
    user.click(QStringLiteral("New"));
    expectToldDiskFull(QStringLiteral("Can't Add Comic"));
    EXPECT_EQ(user.rows(), (QStringList { "Alpha (Pub)", "Beta (Pub)" }));
    EXPECT_EQ(user.total(), "2");
    EXPECT_EQ(user.fileRecords().size(), 3u); // the placeholder and two entries

    disk.makeRoom();
    user.click(QStringLiteral("New"));
    user.type(QStringLiteral("Gamma"));
    user.click(QStringLiteral("Save"));
    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Beta", "Gamma" }));
}

TEST_F(FaultyDisk, DeletingOnAFullDiskSaysSoAndKeepsTheEntry)
{
    user.start();
    user.clickRow(1);
    disk.fill();
    user.click(QStringLiteral("Delete"));
    expectToldDiskFull();
    EXPECT_EQ(user.rows(), (QStringList { "Alpha (Pub)", "Beta (Pub)" }));
    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Beta" }));

    disk.makeRoom();
    user.click(QStringLiteral("Delete"));
    EXPECT_EQ(user.liveTitles(), QStringList { "Alpha" });
    EXPECT_EQ(user.rows(), QStringList { "Alpha (Pub)" });
}

TEST_F(FaultyDisk, UndoOnAFullDiskSaysSoAndTriesAgainOnceThereIsRoom)
{
    user.start();
    user.clickRow(1);
    user.click(QStringLiteral("Delete"));
    ASSERT_EQ(user.liveTitles(), QStringList { "Alpha" });
    disk.fill();
    user.click(QStringLiteral("Undo"));
    expectToldDiskFull();
    EXPECT_EQ(user.rows(), QStringList { "Alpha (Pub)" });
    EXPECT_EQ(user.liveTitles(), QStringList { "Alpha" });
    EXPECT_TRUE(user.isEnabled(QStringLiteral("Undo")));

    disk.makeRoom();
    user.click(QStringLiteral("Undo"));
    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Beta" }));
    EXPECT_EQ(user.rows(), (QStringList { "Alpha (Pub)", "Beta (Pub)" }));
}

// An import onto a catalogue on a full disk used to put an empty file in its
// place before the first line was read.
TEST_F(FaultyDisk, ImportingOnAFullDiskSaysSoAndLeavesTheCatalogueItWouldReplace)
{
    const QString csv = onDisk(QStringLiteral("List.CSV"));
    const QString target = onDisk(QStringLiteral("List.PNL"));
    QByteArray lines;
    for (int n = 1; n <= 2000; ++n)
        lines += "\"Imported " + QByteArray::number(n) + "\",\"\",0.00\r\n";
    testfiles::writeBytes(csv, lines);
    writeCatalog(target, { { "Kept", "Pub", "" } });
    const QByteArray before = testfiles::contents(target);
    user.start();
    disk.fill();
    user.desktop().fileAnswers.push_back(csv);
    user.desktop().messageAnswers.push_back(button::Yes); // replace List.PNL
    user.chooseMenu(QStringLiteral("ConvertFromCSV"));
    expectToldDiskFull();
    EXPECT_TRUE(user.lastMessage()->text.contains(target + QStringLiteral(" is as it was")))
        << user.lastMessage()->text.toStdString();
    EXPECT_TRUE(testfiles::contents(target) == before);
    EXPECT_EQ(QDir(user.path(QStringLiteral("disk"))).entryList({ QStringLiteral("List.PNL*") }),
        QStringList { "List.PNL" });
}

// Another program's collection file with its covers, imported onto a full
// disk: neither a cover nor the catalogue can be written. The user is told why,
// the catalogue it would replace is as it was, and no covers folder or
// half-made file is left; with room again the same import succeeds.
TEST_F(FaultyDisk, ImportingACollectionFileOnAFullDiskLeavesNothingHalfMade)
{
    const QString source = onDisk(QStringLiteral("Old Program.tc"));
    const QString target = onDisk(QStringLiteral("Old Program.pnl"));
    std::vector<ZipPart> pictures;
    for (int n = 0; n < 5; ++n)
        pictures.push_back(
            { "images/c" + QByteArray::number(n) + ".png", pictureBytes("PNG", QColor::fromHsv(n * 60, 255, 255), { 30, 30 }) });
    QByteArray entries;
    for (int n = 1; n <= 300; ++n)
        entries += "<entry id=\"" + QByteArray::number(n) + "\"><title>Moved " + QByteArray::number(n)
            + "</title><comments>" + QByteArray(500, 'h') + "</comments><cover>c" + QByteArray::number(n % 5)
            + ".png</cover></entry>\n";
    testfiles::writeBytes(source, tellicoFile(tellicoXml(entries), pictures));
    writeCatalog(target, { { "Kept", "Pub", "" } });
    const QByteArray before = testfiles::contents(target);
    user.start();
    const QDir folder(user.path(QStringLiteral("disk")));
    // No room at all, and room for the covers but not for the catalogue.
    for (const qint64 room : { 0, 96 * 1024 }) {
        SCOPED_TRACE(room);
        disk.fill();
        disk.leave(room);
        const QStringList beside = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        user.desktop().fileAnswers.push_back(source);
        user.desktop().messageAnswers.push_back(button::Yes); // replace Old Program.pnl
        user.chooseMenu(QStringLiteral("ImportForeign"));
        expectToldDiskFull();
        EXPECT_TRUE(user.lastMessage()->text.contains(target + QStringLiteral(" is as it was before the import.")))
            << user.lastMessage()->text.toStdString();
        EXPECT_EQ(user.lastMessage()->caption, QStringLiteral("Import From Another Program"));
        EXPECT_TRUE(testfiles::contents(target) == before);
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beside);
        disk.makeRoom();
    }

    user.desktop().fileAnswers.push_back(source);
    user.desktop().messageAnswers.push_back(button::Yes);
    user.desktop().messageAnswers.push_back(button::No); // not opened at once
    user.chooseMenu(QStringLiteral("ImportForeign"));
    ASSERT_NE(user.lastMessage(), nullptr);
    EXPECT_EQ(user.lastMessage()->icon, MessageIcon::Question) << user.lastMessage()->text.toStdString();
    CatalogFile file;
    file.setName(target);
    ASSERT_TRUE(file.open(Access::ReadOnly).ok());
    EXPECT_EQ(file.records(), 301);
    file.close();
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Old Program covers"))).entryList(QDir::Files).size(), 5);
}

// An export on a full disk used to say "Error: Unknown error" and leave a cut
// file in place of the earlier one.
TEST_F(FaultyDisk, ExportingOnAFullDiskSaysSoAndKeepsTheEarlierCsv)
{
    const QString csv = onDisk(QStringLiteral("Comics.CSV"));
    testfiles::writeBytes(csv, "\"\"\r\n\"Earlier\"\r\n");
    user.start();
    disk.fill();
    user.desktop().fileAnswers.push_back(user.catalogPath());
    user.chooseMenu(QStringLiteral("ConvertToCSV"));
    expectToldDiskFull();
    EXPECT_EQ(testfiles::contents(csv), QByteArray("\"\"\r\n\"Earlier\"\r\n"));
    EXPECT_EQ(QDir(user.path(QStringLiteral("disk"))).entryList({ QStringLiteral("Comics.CSV*") }),
        QStringList { "Comics.CSV" });
}

// A disk that can only be read: the catalogue is not opened for writing, and the
// message says why; a conversion onto it says so and changes nothing.
TEST_F(FaultyDisk, OnAReadOnlyDiskTheCatalogueIsRefusedAndConversionsChangeNothing)
{
    const QString csv = onDisk(QStringLiteral("Comics.CSV"));
    testfiles::writeBytes(csv, "\"\"\r\n\"Earlier\"\r\n");
    const QByteArray catalogue = testfiles::contents(user.catalogPath());
    ASSERT_TRUE(disk.readOnly(true));
    user.start();
    const MessageRequest* told = user.lastMessage();
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->text.contains(QStringLiteral("can only be read"))) << told->text.toStdString();
    EXPECT_TRUE(told->text.contains(user.catalogPath())) << told->text.toStdString();
    EXPECT_TRUE(user.rows().isEmpty());

    for (const char* menu : { "ConvertToCSV", "ConvertFromCSV" }) {
        SCOPED_TRACE(menu);
        const bool toCsv = std::string(menu) == "ConvertToCSV";
        user.desktop().fileAnswers.push_back(toCsv ? user.catalogPath() : csv);
        user.desktop().messageAnswers.push_back(button::Yes); // replace Comics.PNL
        const size_t before = user.desktop().messages.size();
        user.chooseMenu(QString::fromLatin1(menu));
        ASSERT_GT(user.desktop().messages.size(), before);
        told = user.lastMessage();
        EXPECT_TRUE(told->text.contains(QStringLiteral("Read-only file system"))) << told->text.toStdString();
        EXPECT_TRUE(told->text.contains(QStringLiteral("can only be read"))) << told->text.toStdString();
    }
    EXPECT_EQ(testfiles::contents(csv), QByteArray("\"\"\r\n\"Earlier\"\r\n"));
    EXPECT_TRUE(testfiles::contents(user.catalogPath()) == catalogue);
}

} // namespace
} // namespace panelry::test
