// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files that are not what the program wrote: binary garbage, a line of
// almost a megabyte, sections missing or out of place, a file far too big, and a
// FIFO, a device, a folder or a socket in the file's place. Reading them gives the
// default captions (or the captions that are readable) and a sane catalogue path,
// says so when the file could not be read, and never changes the file.
#include "hostile/hostilefiles.h"

#include "catalog/app.h"
#include "catalog/captions.h"
#include "catalog/settings.h"
#include "support/scripteddesktop.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace panelry::test {
namespace {

// Long, but within what the settings file may hold.
const qsizetype HugeLine = Profile::MaxProfileBytes - 4096;

struct SettingsCase {
    const char* name;
    std::function<QByteArray()> bytes;
    QString caption1; // expected caption of slot 1 ("" = its default)
    QString catalogPath; // expected remembered catalogue
};

void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.name;
}

QByteArray garbage()
{
    std::mt19937 random(11);
    QByteArray bytes(256 * 1024, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

const std::vector<SettingsCase>& settingsCases()
{
    static const std::vector<SettingsCase> cases = {
        { "binary garbage", garbage, {}, {} },
        { "garbage around readable lines",
            [] {
                return garbage() + "\n[field1]\nf1=Issue\r\n" + garbage().left(5000).replace('\n', ' ')
                    + "\n[CurrentFile]\nReelkeepFile=/data/Comics.pnl\n";
            },
            QStringLiteral("Issue"), QStringLiteral("/data/Comics.pnl") },
        { "a caption of almost a megabyte",
            [] { return "[field1]\nf1=" + QByteArray(HugeLine, 'A') + "\n[CurrentFile]\nReelkeepFile=/data/C.pnl\n"; },
            QStringLiteral("AAAAAAAAA"), QStringLiteral("/data/C.pnl") },
        { "a line of almost a megabyte without an equals sign",
            [] { return QByteArray(HugeLine, 'x') + "\n[field1]\nf1=Comic Book\n"; }, QStringLiteral("Comic Boo"), {} },
        { "a section name of almost a megabyte", [] { return "[" + QByteArray(HugeLine, 's') + "]\nf1=Lost\n"; }, {}, {} },
        { "entries before any section", [] { return QByteArray("f1=Lost\nReelkeepFile=/lost.pnl\n"); }, {}, {} },
        { "no caption sections", [] { return QByteArray("[CurrentFile]\nReelkeepFile=/only.pnl\n"); }, {},
            QStringLiteral("/only.pnl") },
        { "a section without its closing bracket",
            [] { return QByteArray("[field1\nf1=Lost\n[CurrentFile]\nReelkeepFile=/ok.pnl\n"); }, {},
            QStringLiteral("/ok.pnl") },
        { "NUL bytes in a value", [] { return QByteArray("[field1]\nf1=Ab\0cd\n", 17); }, QStringLiteral("Ab"), {} },
        { "invalid UTF-8", [] { return QByteArray("[field1]\nf1=\xff\xfe\xc3(\n"); },
            QStringLiteral("\ufffd\ufffd\ufffd("), {} },
    };
    return cases;
}

class HostileSettings : public ::testing::TestWithParam<SettingsCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        app.settingsPath = config.filePath(QStringLiteral("Panelry.ini"));
    }
    QTemporaryDir config;
    ScriptedDesktop desktop;
    App app { desktop };
};

TEST_P(HostileSettings, GiveReadableCaptionsOrTheirDefaultsAndStayAsTheyWere)
{
    const SettingsCase& c = GetParam();
    {
        QFile file(app.settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = c.bytes();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    const PathSnapshot before = PathSnapshot::of(app.settingsPath);
    const qint64 memoryBefore = peakMemoryMb();

    LoadFieldCaptions(app);
    for (int slot = 1; slot <= CaptionSlots; ++slot) {
        const QString& caption = app.captions.field[size_t(slot)];
        EXPECT_LE(caption.size(), captionWidth(slot)) << "slot " << slot;
        EXPECT_FALSE(caption.trimmed().isEmpty()) << "slot " << slot;
        EXPECT_FALSE(caption.contains(u'\n') || caption.contains(QChar(0))) << "slot " << slot;
        if (slot > 1 || c.caption1.isEmpty()) {
            EXPECT_EQ(caption.toStdString(), defaultCaption(slot).toStdString()) << "slot " << slot;
        }
    }
    if (!c.caption1.isEmpty()) {
        EXPECT_EQ(app.captions.field[1].toStdString(), c.caption1.toStdString());
    }
    EXPECT_EQ(storedCatalogPath(app).toStdString(), c.catalogPath.toStdString());

    EXPECT_TRUE(PathSnapshot::of(app.settingsPath) == before) << "reading changed the file";
    // Reading a megabyte may hold a few copies of it (and the sanitizers' own
    // bookkeeping), never the hundreds of megabytes a file without a cap took.
    EXPECT_LT(peakMemoryMb() - memoryBefore, 256);
    EXPECT_TRUE(desktop.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, HostileSettings, ::testing::ValuesIn(settingsCases()),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return testNameOf(info.param.name); });

// What the start does with a settings file it cannot read: the default captions,
// no remembered catalogue, one message naming the file and the reason; the file
// stays as it was, and writing the settings later fails instead of replacing it.
void expectRefusedAtStart(App& app, ScriptedDesktop& desktop, const QString& reason)
{
    const PathSnapshot before = PathSnapshot::of(app.settingsPath);
    LoadFieldCaptions(app);
    for (int slot = 1; slot <= CaptionSlots; ++slot)
        EXPECT_EQ(app.captions.field[size_t(slot)].toStdString(), defaultCaption(slot).toStdString());
    ASSERT_EQ(desktop.messages.size(), 1u);
    const MessageRequest& told = desktop.messages.front();
    EXPECT_EQ(told.caption.toStdString(), "Settings Not Read");
    EXPECT_TRUE(told.text.contains(app.settingsPath)) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(reason)) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("default field names"))) << told.text.toStdString();

    EXPECT_TRUE(storedCatalogPath(app).isEmpty());
    EXPECT_FALSE(storeCatalogPath(app, QStringLiteral("Comics.pnl")).ok());
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_TRUE(desktop.messages.back().text.contains(QStringLiteral("Comics.pnl")))
        << desktop.messages.back().text.toStdString();
    EXPECT_FALSE(StoreFieldCaptions(app).ok());
    EXPECT_TRUE(PathSnapshot::of(app.settingsPath) == before) << "the settings file was changed";
}

// Measured before the cap: a 300 MB settings file took 1.48 GB at start.
TEST(HostileSettingsSize, AFileOverTheCapIsNotReadAndTheDefaultsAreUsed)
{
    QTemporaryDir config;
    ScriptedDesktop desktop;
    App app(desktop);
    app.settingsPath = config.filePath(QStringLiteral("Panelry.ini"));
    {
        QFile file(app.settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[field1]\nf1=Issue\n[CurrentFile]\nReelkeepFile=/data/Comics.pnl\n");
        ASSERT_TRUE(file.resize(300LL * 1024 * 1024)); // sparse: quick to make
    }
    {
        // Measured first: the snapshot below reads the file whole.
        ScriptedDesktop quiet;
        App first(quiet);
        first.settingsPath = app.settingsPath;
        const qint64 memoryBefore = peakMemoryMb();
        LoadFieldCaptions(first);
        EXPECT_TRUE(storedCatalogPath(first).isEmpty());
        EXPECT_LT(peakMemoryMb() - memoryBefore, 16);
    }
    expectRefusedAtStart(app, desktop, QStringLiteral("314,572,800 bytes"));
}

class SettingsNotAFile : public ::testing::TestWithParam<NotAFile> { };

TEST_P(SettingsNotAFile, IsNotOpenedForLongAndTheDefaultsAreUsed)
{
    QTemporaryDir config;
    ScriptedDesktop desktop;
    App app(desktop);
    app.settingsPath = config.filePath(QStringLiteral("Panelry.ini"));
    GetParam().make(app.settingsPath);
    if (::testing::Test::HasFatalFailure())
        return;
    const HangGuard guard;
    expectRefusedAtStart(app, desktop, QString::fromLatin1(GetParam().kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsNotAFile, ::testing::ValuesIn(notAFiles()),
    [](const ::testing::TestParamInfo<NotAFile>& info) { return testNameOf(info.param.name); });

} // namespace
} // namespace panelry::test
