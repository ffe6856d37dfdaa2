// SPDX-License-Identifier: GPL-3.0-or-later
// `panelry FILE`, --help, --version and mistakes on the command line; the last
// tests run the program itself, from the build and from a temporary install
// prefix, with HOME and the XDG folders pointing at folders of the test's own.
#include "startupfixture.h"

#include "mainwin/commandline.h"
#include "support/filebytes.h"
#include "files/nativepath.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <sqlite3.h>

using namespace panelry;
using namespace panelry::test;

namespace {

// Checks how arguments become an opened catalogue, at three levels. The parsing functions are
// called directly with argument lists; the fixture starts the window inside the test process,
// where messages and shown lines can be inspected; and Program runs the executable as a child
// process. A child is judged from outside: by its exit code and output if it ends by itself,
// otherwise by polling the settings file or the catalogue until the expected change appears.
// Catalogues must therefore be on disk before the child starts, and a child still running at the
// end of its scope is killed.
class CommandLineStart : public StartUpTest { };

// The program as a process of its own in `home`, which holds its working
// folder (work/) and its configuration and data folders.
class Program {
public:
    // With `display` false the child has no display variable and no platform plugin chosen for it,
    // so it can only do what needs no window, unless its own arguments name a platform. With true
    // it draws offscreen. The inherited DISPLAY and WAYLAND_DISPLAY go in both cases, so the
    // desktop of whoever runs the tests is never used.
    Program(const QString& program, const QString& home, bool display = true)
    {
        QDir(home).mkpath(QStringLiteral("work"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        else
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(home + QStringLiteral("/work"));
        m_process.setProgram(program);
    }
    ~Program()
    {
        // Tests that open a catalogue leave the program running, so this is where it normally
        // ends. Waiting after the kill means the process is gone before the temporary folder,
        // declared earlier and so destroyed later, is removed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // Runs to the end; false when it did not end in time.
    bool run(const QStringList& arguments)
    {
        m_process.setArguments(arguments);
        m_process.start();
        // Also false when the program could not be started. After a timeout the process is still
        // alive and is left to the destructor.
        return m_process.waitForFinished(60000);
    }
    void start(const QStringList& arguments)
    {
        m_process.setArguments(arguments);
        m_process.start();
    }
    // False while the process is still starting as well as after it has ended.
    bool running() const { return m_process.state() == QProcess::Running; }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

QString settingsIn(const QString& home)
{
    // Lies under the XDG_CONFIG_HOME that Program sets; the two must change together.
    return home + QStringLiteral("/config/Panelry/Panelry.ini");
}

} // namespace

TEST(CommandLine, ReadsOneFileHelpAndVersion)
{
    using Action = CommandLine::Action;
    // An empty `file` means that no catalogue path may come back, which the error cases check too:
    // of One.pnl and Two.pnl neither is kept.
    struct Case {
        QStringList arguments;
        Action action;
        QString file; // relative to the working folder
    };
    const Case cases[] = {
        { { "panelry" }, Action::Run, {} },
        { { "panelry", "Big.pnl" }, Action::Run, "Big.pnl" },
        { { "panelry", "--", "--odd name.pnl" }, Action::Run, "--odd name.pnl" },
        { { "panelry", "--help" }, Action::Help, {} },
        { { "panelry", "-h" }, Action::Help, {} },
        { { "panelry", "--version" }, Action::Version, {} },
        { { "panelry", "-platform", "offscreen", "--help" }, Action::Help, {} }, // before Qt took its options
        { { "panelry", "--frobnicate" }, Action::Error, {} },
        { { "panelry", "One.pnl", "Two.pnl" }, Action::Error, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        // Relative names are resolved against the folder the test runs in: from /tmp, Big.pnl must
        // come back as /tmp/Big.pnl.
        EXPECT_EQ(line.catalogPath, c.file.isEmpty() ? QString() : QDir::current().absoluteFilePath(c.file));
    }
    EXPECT_TRUE(parseCommandLine({ "panelry", "--frobnicate" }).text.contains("frobnicate"));
    EXPECT_TRUE(parseCommandLine({ "panelry", "--help" }).text.contains("[FILE]"));
}

TEST_F(CommandLineStart, TheFileNamedIsOpenedAndRememberedAsFileOpenDoes)
{
    writeCatalog(path("Usual.pnl"), { { "Usual One", "", "" } });
    writeCatalog(path("Big.pnl"), { { "Big One", "", "" }, { "Big Two", "", "" } });
    // Another catalogue is remembered first, so the lines shown below prove that the named file
    // wins over it.
    ASSERT_TRUE(storeCatalogPath(app, path("Usual.pnl")).ok());
    startProgram(absolute(path("Big.pnl")));
    EXPECT_EQ(shownLines(), (QStringList { "Big One ()", "Big Two ()" }));
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(stored(), absolute(path("Big.pnl")));
}

TEST_F(CommandLineStart, AFileThatCannotBeOpenedIsNamedAndTheStartGoesOnWithoutIt)
{
    // This file exists and can be read, so it has to fail for its content and give another reason
    // than the missing one.
    testfiles::writeBytes(path("Export.CSV"), "\"Title\",\"1\"\r\n");
    const struct {
        const char* what;
        const char* file;
        const char* reason;
    } cases[] = {
        { "missing", "Missing.pnl", "does not exist" },
        { "not a catalogue", "Export.CSV", "not a Panelry catalogue" },
    };
    writeCatalog(path("Usual.pnl"), { { "Usual One", "", "" } });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString given = absolute(path(QString::fromLatin1(c.file)));
        // With a remembered catalogue: that one, still remembered.
        ASSERT_TRUE(storeCatalogPath(app, path("Usual.pnl")).ok());
        // The messages outlive a start, and the second start of the previous round may have added
        // some; without this the count of one would not hold.
        desktop.messages.clear();
        startProgram(given);
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_TRUE(desktop.messages[0].text.contains(given)) << desktop.messages[0].text.toStdString();
        EXPECT_TRUE(desktop.messages[0].text.contains(QString::fromLatin1(c.reason)));
        EXPECT_EQ(shownLines(), QStringList { "Usual One ()" });
        EXPECT_EQ(stored(), absolute(path("Usual.pnl")));
        // The first window is finished and destroyed before the settings file is deleted, so that
        // it is not in use when the next start looks for a remembered catalogue and finds none.
        window->finish();
        window.reset();

        // Without one: the example in the working folder, as any first start.
        QFile::remove(app.settingsPath);
        writeCatalog(path("Example.pnl"), { { "The Example", "", "" } });
        startProgram(given);
        EXPECT_EQ(shownLines(), QStringList { "The Example ()" });
        EXPECT_EQ(stored(), absolute(path("Example.pnl")));
        window->finish();
        window.reset();
        // Every round has to begin with the same files, so that the example is there only for the
        // start without a remembered catalogue.
        QFile::remove(path("Example.pnl"));
    }
    // Naming a missing file must not create it, even after two starts with that name.
    EXPECT_FALSE(QFileInfo::exists(path("Missing.pnl")));
}

TEST(ProgramCommandLine, HelpAndVersionPrintAndEndWithoutADisplay)
{
    QTemporaryDir home;
    for (const char* option : { "--help", "--version" }) {
        SCOPED_TRACE(option);
        Program program(QStringLiteral(PANELRY_PROGRAM), home.path(), false);
        ASSERT_TRUE(program.run({ QString::fromLatin1(option) }));
        EXPECT_EQ(program.process().exitCode(), 0);
        const QString out = QString::fromLocal8Bit(program.process().readAllStandardOutput());
        EXPECT_TRUE(out.contains(option == QLatin1String("--help") ? "Usage: panelry [options] [FILE]" : "Panelry 0."))
            << out.toStdString();
    }
    // Both runs share one home, so this single check shows that neither stored any settings.
    EXPECT_FALSE(QFileInfo::exists(settingsIn(home.path())));
}

TEST(ProgramCommandLine, AMistakeIsNamedOnTheErrorOutput)
{
    QTemporaryDir home;
    // The last two cases put Qt's options before the mistake. The message must still name
    // 'frobnicate' and not 'style', so Qt's options have to be dropped before the rest is judged.
    const struct {
        QStringList arguments;
        const char* named;
    } cases[] = {
        { { "--frobnicate" }, "Unknown option 'frobnicate'" },
        { { "One.pnl", "Two.pnl" }, "Only one catalogue file" },
        { { "-style", "Fusion", "--frobnicate" }, "Unknown option 'frobnicate'" },
        { { "-platform", "offscreen", "One.pnl", "Two.pnl" }, "Only one catalogue file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        Program program(QStringLiteral(PANELRY_PROGRAM), home.path(), false); // no display needed
        ASSERT_TRUE(program.run(c.arguments));
        EXPECT_EQ(program.process().exitCode(), CommandLineMistake);
        const QString err = QString::fromLocal8Bit(program.process().readAllStandardError());
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.named))) << err.toStdString();
        EXPECT_TRUE(err.contains("panelry --help")) << err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(settingsIn(home.path())));
}

TEST(ProgramCommandLine, TheFileNamedIsOpenedAndRemembered)
{
    QTemporaryDir home;
    // Program would make this folder too, but only in its constructor, and the catalogue has to be
    // written before that.
    QDir(home.path()).mkpath(QStringLiteral("work"));
    const QString big = home.filePath(QStringLiteral("work/Big.pnl"));
    writeCatalog(big, { { "Big One", "", "" } });
    Program program(QStringLiteral(PANELRY_PROGRAM), home.path());
    // The name is given relative to the working folder, while the settings must end up with the
    // full path in `big`.
    program.start({ QStringLiteral("Big.pnl") });
    // The catalogue is remembered once it has opened, after the splash window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readSetting(settingsIn(home.path()), "CurrentFile", "ReelkeepFile") == big; },
        30000));
    // The setting could have been written just before a crash; this shows that the program lived
    // on.
    EXPECT_TRUE(program.running());
}

namespace {

// Records flagged deleted in a catalogue, read by its name's own bytes; -1 when
// it cannot be read.
int flaggedIn(const QString& catalogue)
{
    sqlite3* db = nullptr;
    int count = -1;
    // Read-only mode keeps SQLite from creating a missing file, which would otherwise leave an
    // empty database behind.
    if (sqlite3_open_v2(nativePath(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // A failure here, such as a database locked by the running program, leaves the count at
        // -1. Callers that wait for 0 then simply poll again instead of taking it for a finished
        // purge.
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Catalog WHERE Deleted <> 0", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // SQLite can hand out a handle even when opening fails, so it is closed on both paths; closing
    // a null one does nothing.
    sqlite3_close(db);
    return count;
}

} // namespace

// A name whose bytes are not UTF-8 is opened as the system gives it, from the
// command line and again, remembered, from the settings file. QProcess takes
// only text, so the shell puts the bytes on the command line.
TEST(ProgramCommandLine, AFileNameInBytesThatAreNotUtf8IsOpenedAndRemembered)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("work"));
    // The bytes FF and FE never occur in UTF-8. The second escape ends at the 'n', which is not a
    // hexadecimal digit.
    const QByteArray bytes = "bad\xff\xfename.pnl";
    const QString name = pathFromNative(bytes);
    const QString catalogue = home.filePath(QStringLiteral("work/")) + name;
    // The name must survive the way to QString and back unchanged, or the rest would test some
    // other file.
    ASSERT_EQ(nativePath(catalogue), QFile::encodeName(home.filePath(QStringLiteral("work/"))) + bytes);
    writeCatalog(catalogue, { { "Odd One", "", "" }, { "Gone", "", "", 1 } });
    // Shows that the count can be read and starts at 1; otherwise a later 0 would not prove that
    // the program opened the file.
    ASSERT_EQ(flaggedIn(catalogue), 1);
    {
        // The inner scope ends this first process before the catalogue is written again for the
        // second.
        Program program(QStringLiteral("/bin/sh"), home.path());
        // The shell takes the first argument after the script as $0, here the program's path.
        // printf turns octal 377 and 376 into the bytes FF and FE. With exec the program replaces
        // the shell, so that state, error output and kill concern the program itself.
        program.start({ QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'bad\\377\\376name.pnl')\""),
            QStringLiteral(PANELRY_PROGRAM) });
        // Opened: the purge has removed the flagged record, and the name is remembered byte for byte.
        EXPECT_TRUE(QTest::qWaitFor([&] { return flaggedIn(catalogue) == 0; }, 30000))
            << program.process().readAllStandardError().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return readProfileFileName(settingsIn(home.path()), "CurrentFile", "ReelkeepFile") == catalogue; },
            30000));
        // Looks at the raw file, since reading through the settings functions alone would not show
        // an encoding that they undo themselves.
        EXPECT_TRUE(testfiles::contents(settingsIn(home.path())).contains(bytes));
        EXPECT_TRUE(program.running());
    }
    // The next start, with no name given, opens the remembered one.
    writeCatalog(catalogue, { { "Odd One", "", "" }, { "Gone Again", "", "", 1 } });
    // A newly flagged record is needed, because the first run had already brought the count to 0.
    ASSERT_EQ(flaggedIn(catalogue), 1);
    Program again(QStringLiteral(PANELRY_PROGRAM), home.path());
    again.start({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return flaggedIn(catalogue) == 0; }, 30000));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("work/Newfile.pnl"))));
}

TEST(ProgramCommandLine, TheWindowingSystemsOwnOptionsAreTakenWithACatalogue)
{
    // Between them the two lists cover one and two dashes, a value as the next argument or after
    // '=', and an option without a value.
    const QStringList qtOptions[] = {
        { "-platform", "offscreen", "-style", "Fusion" },
        { "--platform", "offscreen", "-style=Fusion", "-reverse" },
    };
    for (const QStringList& options : qtOptions) {
        SCOPED_TRACE(options.join(' ').toStdString());
        // A fresh home for each round, so that the setting stored in the first cannot satisfy the
        // wait in the second.
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("work"));
        const QString big = home.filePath(QStringLiteral("work/Big.pnl"));
        writeCatalog(big, { { "Big One", "", "" } });
        Program program(QStringLiteral(PANELRY_PROGRAM), home.path(), false); // the display is the option's
        // The catalogue comes after the options: if 'offscreen' or 'Fusion' were taken for a file,
        // there would be two names and the start would end as a mistake.
        program.start(QStringList(options) << QStringLiteral("Big.pnl"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return readSetting(settingsIn(home.path()), "CurrentFile", "ReelkeepFile") == big; }, 30000));
        EXPECT_TRUE(program.running()) << program.process().readAllStandardError().toStdString();
    }
}

TEST(CommandLine, TheWindowingSystemsOptionsAreLeftToIt)
{
    // In the first case -platform goes together with its value, leaving the program name and
    // A.pnl. An unknown option stays in the list for parseCommandLine to report, and a -style at
    // the very end, with no value to take, is dropped alone.
    const struct {
        QStringList in, out;
    } cases[] = {
        { { "panelry", "-platform", "offscreen", "A.pnl" }, { "panelry", "A.pnl" } },
        { { "panelry", "--style=Fusion", "-reverse", "--version" }, { "panelry", "--version" } },
        { { "panelry", "--", "-style", "x" }, { "panelry", "--", "-style", "x" } }, // files after --
        { { "panelry", "--frobnicate", "-style" }, { "panelry", "--frobnicate" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutWindowingOptions(c.in), c.out) << c.in.join(' ').toStdString();
}

TEST(ProgramCommandLine, TheInstalledProgramsFirstStartOpensACopyOfItsExample)
{
    // Two separate folders, so that what was installed cannot be confused with what the first
    // start writes to the user's home.
    QTemporaryDir prefix, home;
    QProcess install;
    install.start(QStringLiteral(PANELRY_CMAKE),
        { QStringLiteral("--install"), QStringLiteral(PANELRY_BUILD_DIR), QStringLiteral("--prefix"), prefix.path() });
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString installed = prefix.filePath(QStringLiteral("share/panelry/example"));
    // Checked before the start, so that a faulty installation is not mistaken for a failure to
    // copy.
    ASSERT_TRUE(QFileInfo(installed + QStringLiteral("/Example.pnl")).isFile());

    Program program(prefix.filePath(QStringLiteral("bin/panelry")), home.path());
    program.start({});
    // Lies under the XDG_DATA_HOME that Program sets; the remembered path must be this copy and
    // not the installed original.
    const QString copy = home.filePath(QStringLiteral("data/Panelry/Example.pnl"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return readSetting(settingsIn(home.path()), "CurrentFile", "ReelkeepFile") == copy; }, 30000));
    EXPECT_TRUE(program.running());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("work/Newfile.pnl"))));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Newfile.pnl"))));

    // Every cover the installed example has came along.
    const QStringList covers = QDir(installed + QStringLiteral("/covers")).entryList(QDir::Files);
    // Without this, two empty lists would compare equal below and the check on the covers would
    // prove nothing.
    EXPECT_FALSE(covers.isEmpty());
    // Compares file names only; entryList sorts by name by default, so the order is the same for
    // both folders.
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("data/Panelry/covers"))).entryList(QDir::Files), covers);
    EXPECT_GT(readCatalog(copy).size(), 1u);
}
