// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the program, timed from outside as a user meets it: from the process's
// start until its first window shows the catalogue's list, painted. The program
// (the Release build) is started with PANELRY_QUIT_WHEN_SHOWN, so its splash
// window closes at once, as a click on it closes it, and once the list is
// painted it says so on standard output and ends; each start is a process of its own, on the
// offscreen display, with a settings folder of its own.
//   FirstStart: no settings and no catalogue (a new, empty one is made), against
//     the least Qt Widgets program that shows a maximised window with a list;
//   OpenFromStart/N: the catalogue of N entries named on the command line,
//     against that least program reading what the first window shows of it (in
//     one read transaction on a fresh memory-mapped connection, the list's columns
//     from the covering list index in its order, and the shown entry).
// The file's pages are in the system's cache from an untimed first start.
#include "bench/benchsupport.h"
#include "bench/generator/catalogsynth.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace panelry;

namespace {

// Starts `program` with `arguments` in `folder` and waits for its "shown" line;
// false when it did not come. The process is then waited for (it ends at once).
bool startUntilShown(const std::string& program, const std::vector<std::string>& arguments, const QString& folder)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_CONFIG_HOME=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("XDG_CONFIG_HOME=" + QDir(folder).filePath(QStringLiteral("config")).toStdString());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("PANELRY_QUIT_WHEN_SHOWN=1");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args { program };
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // A new catalogue is made in the working folder.
    const std::string cwd = folder.toStdString();
    pid_t pid = 0;
    const std::string oldCwd = QDir::currentPath().toStdString();
    if (chdir(cwd.c_str()) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    (void)chdir(oldCwd.c_str());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string said;
    char buffer[256];
    ssize_t n = 0;
    while (said.find("shown\n") == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        said.append(buffer, size_t(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return said.find("shown\n") != std::string::npos;
}

const std::string Program = PANELRY_PROGRAM;
const std::string LeastWindow = PANELRY_LEAST_WINDOW;

// One start per iteration; with `fresh`, from an empty folder each time (untimed).
void timeStarts(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments,
    bool fresh)
{
    QTemporaryDir folder;
    const auto clear = [&] {
        if (fresh) {
            QDir(folder.path()).removeRecursively();
            QDir().mkpath(folder.path());
        }
    };
    clear();
    if (!startUntilShown(program, arguments, folder.path())) { // the pages cached, and a check it works
        state.SkipWithError("the program did not show its window");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        if (!startUntilShown(program, arguments, folder.path())) {
            state.SkipWithError("the program did not show its window");
            return;
        }
    }
}

void BM_FirstStart(benchmark::State& state)
{
    timeStarts(state, Program, {}, true);
}

void BM_LeastWindow(benchmark::State& state)
{
    timeStarts(state, LeastWindow, {}, true);
}

void BM_OpenFromStart(benchmark::State& state)
{
    const QString path = bench::standardCatalog(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("no catalogue");
        return;
    }
    // The settings stay from start to start, as for a user who opens the same
    // file again; the file is named on the command line.
    timeStarts(state, Program, { path.toStdString() }, false);
}

void BM_OpenFromStartFloor(benchmark::State& state)
{
    const QString path = bench::standardCatalog(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("no catalogue");
        return;
    }
    timeStarts(state, LeastWindow, { path.toStdString() }, false);
}

} // namespace

BENCHMARK(BM_FirstStart)->Name("FirstStart")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LeastWindow)->Name("FirstStart/baseline")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenFromStart)->Name("OpenFromStart")->Apply(bench::sized);
BENCHMARK(BM_OpenFromStartFloor)->Name("OpenFromStart/baseline")->Apply(bench::sized);

BENCHMARK_MAIN();
