// SPDX-License-Identifier: GPL-3.0-or-later
// Crash safety: a driver process edits a catalogue (or imports a comma-delimited
// file) and is killed with SIGKILL at random moments. After every kill the file
// must open, purge, pass SQLite's integrity check and hold every entry whose save
// had returned, with its last saved values. PANELRY_CRASH_KILLS sets the number
// of kills (25 by default), PANELRY_CRASH_SEED the random moments.
#include "crash/crashjournal.h"

#include "catalog/catalogrecord.h"
#include "catalog/lifecycle.h"
#include "exchange/conversion.h"
#include "importers/importfixture.h" // pictureBytes
#include "importers/tellicofiles.h"
#include "support/scripteddesktop.h"
#include "support/sqlitecheck.h"
#include "support/scanbound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sqlite3.h>

namespace panelry::crash {
namespace {

using test::integrityOf;
using test::ScanBound;

int envNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

int kills()
{
    return envNumber("PANELRY_CRASH_KILLS", 25);
}

quint32 seed()
{
    return quint32(envNumber("PANELRY_CRASH_SEED", int(std::random_device {}() & 0x7fffffff)));
}

EntryState stateOf(const CatalogRecord& record)
{
    if (record.number(cf::Deleted) != 0 || record.isBlank(cf::Title))
        return {};
    return { true, record.text(cf::Title), record.number(cf::Value), record.text(cf::Custom2) };
}

// What the main window would find on opening the file.
struct Inspection {
    Status open;
    QStringList reports; // steps of the purge that failed
    std::map<QString, std::vector<EntryState>> live; // by entry id
    int withoutId = 0; // live entries that are none of ours
    QString integrity;
};

Inspection inspect(const QString& path)
{
    Inspection result;
    CatalogFile file;
    file.setName(path);
    result.open = file.open();
    if (result.open) {
        const PurgeResult purge = purgeDeadRecords(file, [&](const Status& s, const QString& caption) {
            result.reports << caption + QStringLiteral(": ") + s.describe();
        });
        for (const LiveEntry& entry : purge.entries) {
            if (!file.get(entry.position)) {
                result.reports << QStringLiteral("live entry %1 cannot be read").arg(entry.position);
                continue;
            }
            const QString id = file.buffer().text(cf::Custom1);
            if (id.isEmpty())
                ++result.withoutId;
            else
                result.live[id].push_back(stateOf(file.buffer()));
        }
        file.close();
    }
    result.integrity = integrityOf(path);
    return result;
}

struct DriverRun {
    bool killed = false; // false: the driver ended by itself
    QString output;
};

// Starts the driver, lets it work for `ms` milliseconds and kills it with SIGKILL.
DriverRun runAndKill(const QStringList& args, int ms)
{
    QProcess driver;
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.start(QStringLiteral(PANELRY_CRASH_DRIVER), args);
    DriverRun run;
    if (!driver.waitForStarted(10'000)) {
        run.output = driver.errorString();
        return run;
    }
    if (!driver.waitForFinished(ms)) {
        driver.kill(); // SIGKILL on this platform
        driver.waitForFinished(10'000);
        run.killed = driver.exitStatus() == QProcess::CrashExit;
    }
    run.output = QString::fromLocal8Bit(driver.readAll());
    return run;
}

class CrashSafety : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString& name) const { return folder.filePath(name); }
    void editUnderKills(bool undoSaves);

    QTemporaryDir folder;
};

// A catalogue of `count` entries with the ids s1, s2, ... behind the placeholder.
std::map<QString, EntryState> writeSeedCatalogue(const QString& path, int count)
{
    std::map<QString, EntryState> model;
    CatalogFile file;
    file.setName(path);
    EXPECT_TRUE(file.create().ok());
    EXPECT_TRUE(file.open().ok());
    file.buffer().clear();
    EXPECT_TRUE(file.add().ok());
    for (int n = 1; n <= count; ++n) {
        const QString id = QStringLiteral("s%1").arg(n);
        const EntryState state { true, QStringLiteral("Seed %1").arg(n), n * 100, QStringLiteral("first") };
        CatalogRecord& r = file.buffer();
        r.clear();
        r.setText(cf::Title, state.title);
        r.setNumber(cf::Value, state.value);
        r.setText(cf::Custom2, state.note);
        r.setText(cf::Custom1, id);
        r.setText(cf::Category, n % 2 ? QStringLiteral("Horror") : QStringLiteral("Adventure"));
        BuildKeys(r);
        EXPECT_TRUE(file.add().ok());
        model[id] = state;
    }
    file.close();
    return model;
}

// A kill between the journal's creation and its first write leaves it empty (or
// with a zero first byte): SQLite rightly sees no hot journal there and leaves the
// file be, so only a journal with content counts as one that outlived the check.
bool hotJournalLeft(const QString& journal)
{
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char first = 0;
    return file.read(&first, 1) == 1 && first != 0;
}

// Kills the editing driver again and again and checks the file after each kill.
// `undoSaves` lets the driver undo saves as well as deletes and new entries.
void CrashSafety::editUnderKills(bool undoSaves)
{
    const QString catalogue = path(QStringLiteral("Crash.pnl"));
    const QString journal = path(QStringLiteral("journal.txt"));
    const QString settings = path(QStringLiteral("config/Panelry.ini"));
    std::map<QString, EntryState> model = writeSeedCatalogue(catalogue, 20);
    const quint32 firstSeed = seed();
    std::mt19937 random(firstSeed);
    SCOPED_TRACE(QStringLiteral("PANELRY_CRASH_SEED=%1").arg(firstSeed).toStdString());

    qint64 journalBytes = 0;
    int operations = 0, hotJournals = 0, inFlight = 0, inFlightDone = 0;
    const int total = kills();
    for (int kill = 1; kill <= total; ++kill) {
        ASSERT_FALSE(hotJournalLeft(catalogue + QStringLiteral("-journal"))) << "a rollback journal outlived the check";
        const int ms = std::uniform_int_distribution<int>(150, 900)(random);
        const DriverRun run = runAndKill(
            { QStringLiteral("edit"), catalogue, journal, settings, QString::number(random()), QString::number(kill),
                undoSaves ? QStringLiteral("all") : QStringLiteral("no-undo-save") },
            ms);
        ASSERT_TRUE(run.killed) << "kill " << kill << ": the driver ended by itself:\n" << run.output.toStdString();
        if (QFile::exists(catalogue + QStringLiteral("-journal")))
            ++hotJournals;

        const JournalRead read = readJournal(journal, journalBytes);
        ASSERT_FALSE(read.malformed) << "kill " << kill;
        ASSERT_TRUE(QFile::resize(journal, read.completeBytes)); // drop a line cut off by the kill
        journalBytes = read.completeBytes;
        std::optional<JournalLine> pending;
        for (const JournalLine& line : read.lines) {
            if (line.done) {
                model[line.id] = line.state;
                ++operations;
                pending.reset();
            } else {
                pending = line;
            }
        }

        const Inspection found = inspect(catalogue);
        ASSERT_TRUE(found.open.ok()) << "kill " << kill << ": " << found.open.describe().toStdString();
        ASSERT_TRUE(found.reports.isEmpty()) << "kill " << kill << ": " << found.reports.join(u'\n').toStdString();
        ASSERT_EQ(found.integrity, QStringLiteral("ok")) << "kill " << kill;
        EXPECT_EQ(found.withoutId, 0) << "kill " << kill << ": live entries that nobody saved";

        std::map<QString, EntryState> observed;
        for (const auto& [id, versions] : found.live) {
            ASSERT_EQ(versions.size(), 1u)
                << "kill " << kill << ": entry " << id.toStdString() << " is live " << versions.size() << " times";
            observed[id] = versions.front();
        }
        std::set<QString> ids;
        for (const auto& [id, state] : model)
            ids.insert(id);
        for (const auto& [id, state] : observed)
            ids.insert(id);
        // What the driver said about one entry in this run, for the failure message.
        const auto history = [&](const QString& id) {
            std::string text = "\n  the entry's journal lines of this run:";
            for (const JournalLine& line : read.lines)
                if (line.id == id)
                    text += std::string("\n    ") + (line.done ? "done   " : "intent ")
                        + line.state.describe().toStdString();
            return text;
        };
        for (const QString& id : ids) {
            const EntryState expected = model.count(id) ? model[id] : EntryState {};
            const EntryState actual = observed.count(id) ? observed[id] : EntryState {};
            if (pending && pending->id == id) {
                ++inFlight;
                inFlightDone += actual == pending->state && actual != expected;
                ASSERT_TRUE(actual == expected || actual == pending->state)
                    << "kill " << kill << ", entry " << id.toStdString() << " killed while changing from "
                    << expected.describe().toStdString() << " to " << pending->state.describe().toStdString()
                    << ": found " << actual.describe().toStdString() << history(id);
            } else {
                ASSERT_EQ(actual, expected) << "kill " << kill << ", entry " << id.toStdString() << ": expected "
                                            << expected.describe().toStdString() << ", found "
                                            << actual.describe().toStdString() << history(id);
            }
        }
        model = observed;
    }
    std::printf("[crash] %d kills, %d operations returned, %d kills inside a write (journal left), "
                "%d inside an operation (%d of them already written)\n",
        total, operations, hotJournals, inFlight, inFlightDone);
    EXPECT_GT(operations, total) << "the driver hardly worked between the kills";
}

TEST_F(CrashSafety, EditingKeepsEverySavedEntryAcrossKills)
{
    editUnderKills(false);
}

TEST_F(CrashSafety, UndoOfASaveKeepsTheEntryAcrossKills)
{
    editUnderKills(true);
}

// The titles of a catalogue's records in physical order.
QStringList titlesOf(CatalogFile& file)
{
    QStringList titles;
    Status s = file.setToStart();
    ScanBound bound("titlesOf", file.records());
    for (s = s ? file.next() : s; s && bound.more(); s = file.next())
        titles << file.buffer().text(cf::Title);
    return titles;
}

// A catalogue of `rows` entries "<prefix> 1", ... (history text to give it weight);
// returns their titles in physical order.
QStringList writeTitledCatalogue(const QString& path, const QString& prefix, int rows)
{
    QStringList titles;
    CatalogFile file;
    file.setName(path);
    EXPECT_TRUE(file.create().ok());
    EXPECT_TRUE(file.open().ok());
    EXPECT_TRUE(file.begin().ok());
    for (int n = 1; n <= rows; ++n) {
        CatalogRecord& r = file.buffer();
        r.clear();
        r.setText(cf::Title, QStringLiteral("%1 %2").arg(prefix).arg(n));
        r.setText(cf::Contents, QString(200, u'x'));
        BuildKeys(r);
        EXPECT_TRUE(file.add().ok());
        titles << r.text(cf::Title);
    }
    EXPECT_TRUE(file.commit().ok());
    file.close();
    return titles;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Starts the driver with `args` `total` times and kills it at a random moment of
// the first `spanMs`; after each kill `check` names what it found, and the
// outcomes are printed with `what`. A fatal failure in `check` ends the loop.
void killAtRandom(const QStringList& args, int spanMs, const char* what, const std::function<QString(int kill)>& check)
{
    const quint32 firstSeed = seed();
    std::mt19937 random(firstSeed);
    SCOPED_TRACE(QStringLiteral("PANELRY_CRASH_SEED=%1").arg(firstSeed).toStdString());
    std::map<QString, int> outcomes;
    const int total = (kills() + 1) / 2;
    for (int kill = 1; kill <= total; ++kill) {
        const int ms = std::uniform_int_distribution<int>(50, 200 + spanMs)(random);
        const DriverRun run = runAndKill(args, ms);
        ASSERT_TRUE(run.killed) << "kill " << kill << ": the driver ended by itself:\n" << run.output.toStdString();
        const QString outcome = check(kill);
        if (::testing::Test::HasFatalFailure())
            return;
        ++outcomes[outcome];
    }
    QStringList summary;
    for (const auto& [outcome, count] : outcomes)
        summary << QStringLiteral("%1: %2").arg(outcome).arg(count);
    std::printf("[crash] %s killed %d times: %s\n", what, total, qPrintable(summary.join(QStringLiteral(", "))));
}

// Killing an import that replaces a catalogue used to leave it with 0 entries
// (14 kills of 14). Now the catalogue is either the old one, byte for byte, or the
// whole new one; never anything between.
TEST_F(CrashSafety, ImportKilledMidwayLeavesTheReplacedCatalogueWholeOrTheNewOneComplete)
{
    const int rows = 3000;
    const QString source = path(QStringLiteral("Source.pnl"));
    const QString csv = path(QStringLiteral("Comics.CSV"));
    const QString target = path(QStringLiteral("Comics.PNL"));
    const QStringList titles = writeTitledCatalogue(source, QStringLiteral("Import"), rows);
    ConversionObserver quiet;
    ASSERT_TRUE(exportToCsv(source, csv, quiet).ok());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(importFromCsv(csv, path(QStringLiteral("Reference.pnl")), quiet).ok());
    const int importMs = int(clock.elapsed());
    writeTitledCatalogue(target, QStringLiteral("Old"), 40);
    const QByteArray old = bytesOf(target);

    const std::string what = QStringLiteral("import of %1 rows (%2 ms) over a catalogue").arg(rows).arg(importMs).toStdString();
    killAtRandom({ QStringLiteral("import"), csv, target }, 2 * importMs, what.c_str(), [&](int kill) {
        [&] { ASSERT_TRUE(QFile::exists(target)) << "kill " << kill << ": the replaced catalogue is gone"; }();
        if (bytesOf(target) == old)
            return QStringLiteral("the old catalogue untouched");
        CatalogFile file;
        file.setName(target);
        const Status opened = file.open();
        const QStringList stored = titlesOf(file);
        file.close();
        [&] {
            ASSERT_TRUE(opened.ok()) << "kill " << kill << ": " << opened.describe().toStdString();
            ASSERT_EQ(integrityOf(target), QStringLiteral("ok")) << "kill " << kill;
            ASSERT_EQ(stored, titles) << "kill " << kill << ": neither the old catalogue nor the whole new one";
            putBytes(target, old); // the next kill replaces the old one again
        }();
        return QStringLiteral("the new catalogue complete");
    });
    if (HasFatalFailure())
        return;
    // The half-made files of the killed imports go with the next import.
    ASSERT_TRUE(importFromCsv(csv, target, quiet).ok());
    const QStringList leftovers = QDir(folder.path()).entryList({ QStringLiteral("Comics.PNL.panelry-tmp-*") });
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u' ').toStdString();
}

// A killed export used to leave a cut CSV under the final name, in place of the
// complete one. Now the earlier CSV survives whole, or the new one is complete.
TEST_F(CrashSafety, ExportKilledMidwayLeavesTheEarlierCsvOrTheCompleteNewOne)
{
    const QString catalogue = path(QStringLiteral("Comics.pnl"));
    const QString csv = path(QStringLiteral("Comics.CSV"));
    writeTitledCatalogue(catalogue, QStringLiteral("Earlier"), 300);
    ConversionObserver quiet;
    ASSERT_TRUE(exportToCsv(catalogue, csv, quiet).ok());
    const QByteArray earlier = bytesOf(csv);
    ASSERT_TRUE(QFile::remove(catalogue));
    writeTitledCatalogue(catalogue, QStringLiteral("Newer"), 20000);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(exportToCsv(catalogue, path(QStringLiteral("Reference.CSV")), quiet).ok());
    const int exportMs = int(clock.elapsed());
    const QByteArray complete = bytesOf(path(QStringLiteral("Reference.CSV")));
    ASSERT_NE(complete, earlier);

    const std::string what = QStringLiteral("export of 20000 records (%1 ms) over a CSV").arg(exportMs).toStdString();
    killAtRandom({ QStringLiteral("export"), catalogue, csv }, 2 * exportMs, what.c_str(), [&](int kill) {
        const QByteArray found = bytesOf(csv);
        if (found == earlier)
            return QStringLiteral("the earlier CSV untouched");
        [&] {
            ASSERT_EQ(found.size(), complete.size()) << "kill " << kill << ": a cut CSV under the final name";
            ASSERT_TRUE(found == complete) << "kill " << kill;
            putBytes(csv, earlier);
        }();
        return QStringLiteral("the new CSV complete");
    });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(exportToCsv(catalogue, csv, quiet).ok());
    const QStringList leftovers = QDir(folder.path()).entryList({ QStringLiteral("Comics.CSV.panelry-tmp-*") });
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u' ').toStdString();
}

// A killed import of another program's collection file, covers and all: the
// catalogue it replaces stays as it was, or the new one is complete and every
// cover it names is in place beside it.
TEST_F(CrashSafety, ForeignImportKilledMidwayLeavesTheOldCatalogueOrTheNewOneWithItsCovers)
{
    const int entries = 8000, pictures = 20;
    std::vector<test::ZipPart> covers;
    for (int n = 0; n < pictures; ++n)
        covers.push_back({ "images/c" + QByteArray::number(n) + ".png",
            test::pictureBytes("PNG", QColor::fromHsv(n * 17, 200, 200), { 40, 60 }) });
    QByteArray xml;
    for (int n = 1; n <= entries; ++n)
        xml += "<entry id=\"" + QByteArray::number(n) + "\"><title>Moved " + QByteArray::number(n)
            + "</title><comments>" + QByteArray(200, 'h') + "</comments><cover>c" + QByteArray::number(n % pictures)
            + ".png</cover></entry>\n";
    const QString source = path(QStringLiteral("Comics.tc"));
    const QString target = path(QStringLiteral("Comics.pnl"));
    putBytes(source, test::tellicoFile(test::tellicoXml(xml), covers));

    // What a whole import makes, in a folder of its own.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("reference")));
    const QString reference = path(QStringLiteral("reference/Comics.pnl"));
    QElapsedTimer clock;
    clock.start();
    {
        QProcess whole;
        whole.start(QStringLiteral(PANELRY_CRASH_DRIVER), { QStringLiteral("tellico"), source, reference });
        ASSERT_TRUE(whole.waitForStarted());
        for (QFileInfo made(reference); !made.exists() && clock.elapsed() < 60000; made.refresh())
            QThread::msleep(5);
        whole.kill();
        whole.waitForFinished();
    }
    const int importMs = int(clock.elapsed());
    CatalogFile made;
    made.setName(reference);
    ASSERT_TRUE(made.open(Access::ReadOnly).ok());
    const QStringList titles = titlesOf(made);
    std::vector<QByteArray> coverBytes;
    for (Status s = made.setToStart(), n = s ? made.next() : s; n; n = made.next())
        coverBytes.push_back(bytesOf(QFileInfo(reference).dir().filePath(made.buffer().text(cf::GraphicFile))));
    made.close();
    ASSERT_EQ(titles.size(), entries + 1) << "the placeholder and every entry";

    writeTitledCatalogue(target, QStringLiteral("Old"), 40);
    const QByteArray old = bytesOf(target);
    const std::string what
        = QStringLiteral("import of a collection file of %1 entries (%2 ms) over a catalogue").arg(entries).arg(importMs).toStdString();
    killAtRandom({ QStringLiteral("tellico"), source, target }, 2 * importMs, what.c_str(), [&](int kill) {
        [&] { ASSERT_TRUE(QFile::exists(target)) << "kill " << kill << ": the replaced catalogue is gone"; }();
        if (bytesOf(target) == old)
            return QStringLiteral("the old catalogue untouched");
        CatalogFile file;
        file.setName(target);
        const Status opened = file.open(Access::ReadOnly);
        const QStringList stored = titlesOf(file);
        QStringList missing;
        size_t at = 0;
        for (Status s = file.setToStart(), n = s ? file.next() : s; n; n = file.next(), ++at) {
            const QString cover = file.buffer().text(cf::GraphicFile);
            if (at > 0 && (cover.isEmpty() || at >= coverBytes.size()
                              || bytesOf(QFileInfo(target).dir().filePath(cover)) != coverBytes[at]))
                missing << file.buffer().text(cf::Title) + QStringLiteral(": ") + cover;
        }
        file.close();
        [&] {
            ASSERT_TRUE(opened.ok()) << "kill " << kill << ": " << opened.describe().toStdString();
            ASSERT_EQ(integrityOf(target), QStringLiteral("ok")) << "kill " << kill;
            ASSERT_EQ(stored, titles) << "kill " << kill << ": neither the old catalogue nor the whole new one";
            ASSERT_TRUE(missing.isEmpty()) << "kill " << kill << ": covers missing or wrong: "
                                           << missing.mid(0, 5).join(QStringLiteral(", ")).toStdString();
            putBytes(target, old); // the next kill replaces the old one again
        }();
        return QStringLiteral("the new catalogue complete");
    });
}

} // namespace
} // namespace panelry::crash
