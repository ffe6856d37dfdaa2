// SPDX-License-Identifier: GPL-3.0-or-later
// Comma-delimited files that are no files: a FIFO, a device, a folder or a socket
// as the source of Convert From .CSV, or where Convert To .CSV would write. The
// conversion says what the path is, at once, and leaves the catalogue or CSV it
// would have replaced as it was.
#include "hostile/hostilefiles.h"
#include "support/filebytes.h"

#include "catalog/app.h"
#include "convertwin/commands.h"
#include "exchange/csvconvert.h"
#include "support/scripteddesktop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace panelry::test {
namespace {

// FIFOs and sockets are "system" entries to QDir.
constexpr QDir::Filters Everything = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;

// Leaves a closed catalogue of two records at `path`, the first with an empty title and the second
// titled "Precious". A failed ASSERT here returns from this helper only, so the caller has to look
// for the failure itself.
void writeCatalogue(const QString& path)
{
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    for (const char* title : { "", "Precious" }) {
        // The buffer still holds the record added before, so it is emptied for each new one.
        file.buffer().clear();
        file.buffer().setText(cf::Title, QString::fromLatin1(title));
        ASSERT_TRUE(file.add().ok());
    }
    file.close();
}

class CsvNotAFile : public ::testing::TestWithParam<NotAFile> {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
    // Declared ahead of `app`, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    ScriptedDesktop desktop;
    App app { desktop };
};

TEST_P(CsvNotAFile, AsTheImportsSourceIsRefusedAndTheCatalogueKept)
{
    writeCatalogue(path("list.PNL"));
    GetParam().make(path("list.csv"));
    // Catches a fatal failure in either helper above, since the check covers the whole test so
    // far.
    if (::testing::Test::HasFatalFailure())
        return;
    const PathSnapshot catalogue = PathSnapshot::of(path("list.PNL"));
    const HangGuard guard;
    // Both answers are queued before the call, because the conversion asks for them while it runs.
    desktop.fileAnswers.push_back(path("list.csv"));
    desktop.messageAnswers.push_back(button::Yes); // replace list.PNL
    FromCSV(app);

    // The question about replacing list.PNL comes first, then the refusal. ASSERT stops the test
    // here, so `back()` is not reached on an empty list.
    ASSERT_EQ(desktop.messages.size(), 2u);
    const QString told = desktop.messages.back().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Error: "))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromLatin1(GetParam().kind))) << told.toStdString();
    EXPECT_TRUE(told.contains(path("list.PNL") + QStringLiteral(" is as it was"))) << told.toStdString();
    EXPECT_TRUE(PathSnapshot::of(path("list.PNL")) == catalogue) << "the catalogue was changed";
    // The trailing `*` would also match a half-built file left beside the catalogue, such as
    // list.PNL.panelry-tmp-123.
    EXPECT_EQ(QDir(folder.path()).entryList({ QStringLiteral("list.PNL*") }, Everything), QStringList { "list.PNL" });
}

TEST_P(CsvNotAFile, AsTheExportsTargetIsRefusedAndLeftInPlace)
{
    writeCatalogue(path("list.pnl"));
    GetParam().make(path("list.CSV"));
    if (::testing::Test::HasFatalFailure())
        return;
    const PathSnapshot target = PathSnapshot::of(path("list.CSV"));
    const HangGuard guard;
    desktop.fileAnswers.push_back(path("list.pnl"));
    ToCSV(app);

    // No answer to a question is queued here: the refusal must be the only message.
    ASSERT_EQ(desktop.messages.size(), 1u);
    const QString told = desktop.messages.back().text;
    EXPECT_TRUE(told.contains(QString::fromLatin1(GetParam().kind))) << told.toStdString();
    EXPECT_TRUE(PathSnapshot::of(path("list.CSV")) == target) << "what stood at the CSV's name was replaced";
    // Without the System filter a FIFO or socket would be missing from this list and the
    // comparison would fail.
    EXPECT_EQ(QDir(folder.path()).entryList({ QStringLiteral("list.CSV*") }, Everything), QStringList { "list.CSV" });
}

TEST_P(CsvNotAFile, AsTheExportsSourceIsRefused)
{
    GetParam().make(path("list.pnl"));
    if (::testing::Test::HasFatalFailure())
        return;
    const HangGuard guard;
    desktop.fileAnswers.push_back(path("list.pnl"));
    ToCSV(app);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages.back().text.contains(QString::fromLatin1(GetParam().kind)))
        << desktop.messages.back().text.toStdString();
    // A refused source must not leave even an empty CSV behind.
    EXPECT_FALSE(QFile::exists(path("list.CSV")));
}

// Runs each test above once for every entry of `notAFiles()`. GoogleTest needs the generated names
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, CsvNotAFile, ::testing::ValuesIn(notAFiles()),
    [](const ::testing::TestParamInfo<NotAFile>& info) { return testNameOf(info.param.name); });

} // namespace
} // namespace panelry::test
