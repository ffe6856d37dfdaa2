// SPDX-License-Identifier: GPL-3.0-or-later
// A file built beside its name lasts a power cut only if its bytes reach the
// disk before the rename makes it count, and the rename itself lasts only once
// the folder is written. No kill test can see either, so this program records
// its own sync and rename calls (they are defined here, in front of the C
// library's) and every build-beside-and-rename is checked against that order.
#include "importers/importfixture.h"
#include "importers/tellicofiles.h"
#include "support/filebytes.h"

#include "catalog/catalogrecord.h"
#include "exchange/conversion.h"
#include "importers/tellicoreader.h"
#include "report/reportpage.h"
#include "report/reportprint.h"
#include "stats/statsexport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct FileCall {
    enum Kind { Sync, SyncDisk, Rename } kind;
    std::string path; // what was synced (by its name at the time), or renamed
    std::string to;
};

std::mutex callsGuard;
std::vector<FileCall> calls;

std::string pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

void note(FileCall call)
{
    const std::lock_guard lock(callsGuard);
    calls.push_back(std::move(call));
}

template <class Fn> Fn real(const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    note({ FileCall::Sync, pathOf(fd), {} });
    return next(fd);
}

int fdatasync(int fd)
{
    static const auto next = real<int (*)(int)>("fdatasync");
    note({ FileCall::Sync, pathOf(fd), {} });
    return next(fd);
}

int syncfs(int fd)
{
    static const auto next = real<int (*)(int)>("syncfs");
    note({ FileCall::SyncDisk, pathOf(fd), {} });
    return next(fd);
}

int rename(const char* from, const char* to)
{
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    const int rc = next(from, to);
    if (rc == 0)
        note({ FileCall::Rename, from, to });
    return rc;
}

} // extern "C"

namespace panelry::test {
namespace {

std::string absolute(const std::string& path)
{
    return QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath().toStdString();
}

std::string folderOf(const std::string& path)
{
    return QFileInfo(QFile::decodeName(path.c_str())).absolutePath().toStdString();
}

// Every rename of a file built under a temporary name of ours: the file (or, for
// a folder of copies, its disk) synced before it, its folder synced right after it.
// Returns how many such renames there were.
int checkOrder(const std::vector<FileCall>& seen, const char* what)
{
    int renames = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        const FileCall& r = seen[i];
        if (r.kind != FileCall::Rename || r.path.find(".panelry-tmp-") == std::string::npos)
            continue;
        ++renames;
        const std::string built = absolute(r.path);
        bool before = false;
        for (size_t j = 0; j < i; ++j)
            before = before || (seen[j].kind != FileCall::Rename && seen[j].path == built);
        // At once: a later sync of the folder by SQLite or another step proves nothing.
        const bool after
            = i + 1 < seen.size() && seen[i + 1].kind == FileCall::Sync && seen[i + 1].path == folderOf(absolute(r.to));
        EXPECT_TRUE(before) << what << ": " << built << " renamed before it was synced";
        EXPECT_TRUE(after) << what << ": the folder of " << r.to << " not synced after the rename";
    }
    return renames;
}

class SyncOrder : public ::testing::Test {
protected:
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromUtf8(name)); }

    // Runs `step` with the calls recorded; checks it renamed at least `renames`
    // files of ours into place, each in the order a power cut survives.
    void expectSyncedRenames(const char* what, int renames, const std::function<void()>& step)
    {
        {
            const std::lock_guard lock(callsGuard);
            calls.clear();
        }
        step();
        std::vector<FileCall> seen;
        {
            const std::lock_guard lock(callsGuard);
            seen.swap(calls);
        }
        EXPECT_GE(checkOrder(seen, what), renames) << what << ": nothing of ours was renamed into place";
    }

    void writeCatalogue(const QString& at) const
    {
        CatalogFile file;
        file.setName(at);
        ASSERT_TRUE(file.create().ok());
        ASSERT_TRUE(file.open().ok());
        file.buffer().clear();
        file.buffer().setText(cf::Title, QStringLiteral("Synced"));
        ASSERT_TRUE(file.add().ok());
        file.close();
    }

    QTemporaryDir dir;
    ConversionObserver quiet;
};

TEST_F(SyncOrder, EveryFileBuiltBesideItsNameIsSyncedBeforeItsRenameAndItsFolderAfter)
{
    const QString catalogue = path("Comics.pnl");
    expectSyncedRenames("a new catalogue", 1, [&] { writeCatalogue(catalogue); });
    expectSyncedRenames("a copy of a catalogue", 1, [&] {
        CatalogFile file;
        file.setName(catalogue);
        EXPECT_TRUE(file.copyTo(path("Copy.pnl")).ok());
    });
    expectSyncedRenames(
        "the CSV export", 1, [&] { EXPECT_TRUE(exportToCsv(catalogue, path("Comics.CSV"), quiet).ok()); });
    expectSyncedRenames(
        "the CSV import", 1, [&] { EXPECT_TRUE(importFromCsv(path("Comics.CSV"), path("Imported.pnl"), quiet).ok()); });
    expectSyncedRenames("a statistics table or chart", 1,
        [&] { EXPECT_TRUE(writeFileAtomically(path("table.csv"), "Category,Entries\r\n").ok()); });
    expectSyncedRenames("a report saved as PDF", 1, [&] {
        PageImage page;
        DrawOp text;
        text.rect = QRect(1000, 1000, 3000, 200);
        text.text = QStringLiteral("Synced page");
        page.ops.push_back(text);
        const QString pageFile = path("page1.img");
        ASSERT_TRUE(page.save(pageFile).ok());
        const PrintOutcome saved = savePagesAsPdf({ pageFile }, -1, -1, path("report.pdf"));
        EXPECT_TRUE(saved.status.ok()) << saved.status.describe().toStdString();
        EXPECT_EQ(saved.pagesPrinted, 1);
    });
    // The import's catalogue and the folder of its covers.
    expectSyncedRenames("an import with covers", 2, [&] {
        const QString source = path("Old.tc");
        testfiles::writeBytes(source,
            tellicoFile(tellicoXml("<entry id=\"1\"><title>Covered</title><cover>a.png</cover></entry>"),
                { { "images/a.png", pictureBytes("PNG") } }));
        TellicoReader reader;
        ASSERT_TRUE(reader.open(source).ok());
        ImportSummary summary;
        importAll(reader, path("Old.pnl"), summary);
        EXPECT_EQ(summary.covers, 1);
    });
}

} // namespace
} // namespace panelry::test
