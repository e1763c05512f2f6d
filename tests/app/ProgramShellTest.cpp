// The program as a whole: start offscreen with private folders, quit by signal, start again.
#include "core/GlobalsFiles.h"
#include "core/QuarnPrefs.h"
#include "platform/crypto/Cipher.h"
#include "support/PrefDamages.h"
#include "support/ProgramPort.h"
#include "support/TestScript.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct ProgramRun {
    QByteArray errors;
    int exitCode = -1;
};

QStringList runFolders(const QTemporaryDir& home) {
    return QDir(home.filePath("tmp")).entryList({"Veltrano_Temps-*"}, QDir::Dirs);
}

// The environment of a program with the private folders of home: its preference folder
// (config unless named), temp folder and runtime folder.
QProcessEnvironment environment(const QTemporaryDir& home, const QString& config = "config") {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTRANO_CONFIG_DIR", home.filePath(config));
    env.insert("VELTRANO_TEMP_ROOT", home.filePath("tmp"));
    env.insert("VELTRANO_BUNDLE_NAME", "Veltrano.app");
    QDir().mkpath(home.filePath("run"));
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    return env;
}

// Starts the program offscreen with the private folders of home; returns once it runs (its
// temp folder exists) and has settled.
void start(QProcess& p, const QTemporaryDir& home, const QStringList& args = {},
           const QString& config = "config") {
    p.setProcessEnvironment(environment(home, config));
    p.start(VELTRANO_BINARY, args);
    EXPECT_TRUE(p.waitForStarted());
    const QString mine = "Veltrano_Temps-" + QString::number(p.processId()) + "-*";
    EXPECT_TRUE(
        waitUntil([&] { return !QDir(home.filePath("tmp")).entryList({mine}, QDir::Dirs).isEmpty(); }));
    QThread::msleep(500);
    EXPECT_EQ(p.state(), QProcess::Running);
}

ProgramRun stop(QProcess& p) {
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(kEventWaitMs));
    return ProgramRun{p.readAllStandardError(), p.exitCode()};
}

ProgramRun runOnce(const QTemporaryDir& home, const QStringList& args = {}) {
    QProcess p;
    start(p, home, args);
    return stop(p);
}

// A receiver profile document "Box Profiles.vlt" in home with the rows given; its path, or
// empty when it could not be written.
QString profilesDocument(const QTemporaryDir& home, const QByteArray& rows) {
    QFile doc(home.filePath("Box Profiles.vlt"));
    if (!doc.open(QIODevice::WriteOnly) || doc.write(rows) != rows.size())
        return {};
    return doc.fileName();
}

QByteArray prefText(const QTemporaryDir& home) {
    QFile f(home.filePath("config/Veltrano3.pref"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Cipher c;
    c.init("Rw7eKz3P");
    return c.decode(f.readAll()).value_or(QByteArray());
}

} // namespace

TEST(ProgramShell, FirstStartWritesSettingsAndRemovesTheTempFolder) {
    QTemporaryDir home;
    const ProgramRun first = runOnce(home);
    EXPECT_EQ(first.exitCode, 0) << first.errors.toStdString();
    const QString pref = home.filePath("config/Veltrano3.pref");
    ASSERT_TRUE(QFile::exists(pref));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pref).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray text = prefText(home);
    EXPECT_TRUE(text.contains("<FirstStartOfVeltrano>False</FirstStartOfVeltrano>")) << text.toStdString();
    // The quit stores the receiver list as the list holds it: every cell of the row.
    EXPECT_TRUE(text.contains("<BoxesPrefsString>Box 1,192.168.1.10,80,root,")) << text.toStdString();
    EXPECT_TRUE(text.contains("<LastUsedBox>0</LastUsedBox>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<LastUsedVersion>" VELTRANO_VERSION "</LastUsedVersion>"));
    EXPECT_TRUE(text.contains("<wMain>"));
    EXPECT_TRUE(runFolders(home).isEmpty()) << runFolders(home).join(' ').toStdString();

    // The second start reads what the first one wrote.
    const ProgramRun second = runOnce(home);
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_TRUE(prefText(home).contains("<FirstStartOfVeltrano>False</FirstStartOfVeltrano>"));
}

TEST(ProgramShell, DocumentOnTheCommandLine) {
    QTemporaryDir home;
    const QString doc = profilesDocument(home, "Box 1,10.0.0.1,80,root,");
    ASSERT_FALSE(doc.isEmpty());
    const ProgramRun result = runOnce(home, {doc});
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
}

// Each program (each of its own preference folder) has a temp folder of its own: the first to
// quit leaves the other's in place.
TEST(ProgramShell, ASecondInstanceKeepsItsTempFolderWhenTheFirstQuits) {
    QTemporaryDir home;
    QProcess first, second;
    start(first, home);
    start(second, home, {}, "demo-config");
    const QStringList both = runFolders(home);
    ASSERT_EQ(both.size(), 2) << both.join(' ').toStdString();
    const QString secondsFolder =
        QDir(home.filePath("tmp"))
            .entryList({"Veltrano_Temps-" + QString::number(second.processId()) + "-*"}, QDir::Dirs)
            .value(0);
    ASSERT_FALSE(secondsFolder.isEmpty());
    EXPECT_EQ(stop(first).exitCode, 0);
    EXPECT_EQ(runFolders(home), QStringList{secondsFolder});
    EXPECT_EQ(stop(second).exitCode, 0);
    EXPECT_TRUE(runFolders(home).isEmpty());
}

// One program per preference folder. A later start hands its document to the running program
// and ends, writing no settings; a program of another folder (the demo's) runs beside it; a
// program that crashed leaves nothing that stops the next start.
TEST(ProgramShell, OneProgramForEachPreferenceFolder) {
    QTemporaryDir home;
    QProcess first;
    start(first, home);
    const QString doc = profilesDocument(home, "Other,10.0.0.2,80,root,");
    ASSERT_FALSE(doc.isEmpty());
    const QString pref = home.filePath("config/Veltrano3.pref");
    const bool prefBefore = QFile::exists(pref);

    QProcess later;
    later.setProcessEnvironment(environment(home));
    later.start(VELTRANO_BINARY, {doc});
    ASSERT_TRUE(waitUntil([&] { return later.state() == QProcess::NotRunning; }));
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(QFile::exists(pref), prefBefore);

    QProcess demo;
    start(demo, home, {}, "demo-config");
    EXPECT_EQ(stop(demo).exitCode, 0);

    // The first program asks about the document; quit meanwhile, it keeps its receivers.
    const ProgramRun firstRun = stop(first);
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.errors.toStdString();
    EXPECT_TRUE(prefText(home).contains("<BoxesPrefsString>Box 1,")) << prefText(home).toStdString();

    QProcess crashed;
    start(crashed, home);
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(kEventWaitMs));
    QProcess next;
    start(next, home);
    EXPECT_EQ(stop(next).exitCode, 0);
}

// One program per preference folder, whatever runtime and temp folders each start is given: a
// start from the desktop (its runtime folder), one from a terminal with another TMPDIR and no
// login session (no XDG_RUNTIME_DIR). The later start hands its document over and ends. A
// program killed with SIGKILL keeps no later start out, and that one is the folder's program
// in turn.
TEST(ProgramShell, OneProgramForEachPreferenceFolderWhateverItsStartsEnvironment) {
    QTemporaryDir home;
    const QString doc = profilesDocument(home, "Other,10.0.0.2,80,root,");
    ASSERT_FALSE(doc.isEmpty());
    // The desktop's environment, and a terminal's.
    const QProcessEnvironment desktop = environment(home);
    QProcessEnvironment terminal = environment(home);
    terminal.remove("XDG_RUNTIME_DIR");
    QDir().mkpath(home.filePath("terminal-tmp"));
    terminal.insert("TMPDIR", home.filePath("terminal-tmp"));
    auto running = [&home](const QProcess& p) {
        const QString mine = "Veltrano_Temps-" + QString::number(p.processId()) + "-*";
        return !QDir(home.filePath("tmp")).entryList({mine}, QDir::Dirs).isEmpty();
    };
    auto startIn = [&](QProcess& p, const QProcessEnvironment& env, const QStringList& args) {
        p.setProcessEnvironment(env);
        p.start(VELTRANO_BINARY, args);
        return p.waitForStarted();
    };
    // A later start with env: it hands the document to the folder's program and ends.
    auto handsOver = [&](const QProcessEnvironment& env) {
        QProcess later;
        if (!startIn(later, env, {doc}))
            return std::string("did not start");
        if (!waitUntil([&] { return later.state() == QProcess::NotRunning; }))
            return std::string("still runs beside the folder's program");
        if (later.exitStatus() != QProcess::NormalExit || later.exitCode() != 0)
            return "ended with " + std::to_string(later.exitCode()) + ": " +
                   later.readAllStandardError().toStdString();
        return std::string();
    };

    QProcess first;
    ASSERT_TRUE(startIn(first, desktop, {}));
    ASSERT_TRUE(waitUntil([&] { return running(first); }));
    EXPECT_EQ(handsOver(terminal), "");
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    ASSERT_TRUE(first.waitForFinished(kEventWaitMs));
    QProcess next;
    ASSERT_TRUE(startIn(next, terminal, {}));
    ASSERT_TRUE(waitUntil([&] { return running(next) || next.state() != QProcess::Running; }));
    ASSERT_EQ(next.state(), QProcess::Running) << next.readAllStandardError().toStdString();
    EXPECT_EQ(handsOver(desktop), "");
    EXPECT_EQ(next.state(), QProcess::Running);
    const ProgramRun nextRun = stop(next);
    EXPECT_EQ(nextRun.exitCode, 0) << nextRun.errors.toStdString();
}

namespace {

// Writes the preference file of home's configuration folder, as the program reads it.
void writePreferences(const QTemporaryDir& home, const QList<QPair<QString, QVariant>>& values) {
    const QByteArray saved = qgetenv("VELTRANO_CONFIG_DIR");
    qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(home.filePath("config")));
    QuarnPrefs::reset();
    QuarnPrefs::state().optionKeyHeld = [] { return false; };
    QuarnPrefs::InitPrefFile("Veltrano3.pref", true);
    for (const auto& [key, value] : values)
        QuarnPrefs::SetPref(key, value);
    EXPECT_TRUE(QuarnPrefs::WritePrefFile());
    QuarnPrefs::reset();
    qputenv("VELTRANO_CONFIG_DIR", saved);
}

} // namespace

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t fileMode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// A copy of the program's own files in home, for a user who may not enter the checkout (a
// folder of mode 0700, such as root's home or one made by mktemp -d).
QString copyOfTheBundle(const QTemporaryDir& home) {
    const QString bundle = home.filePath("bundle");
    if (QProcess::execute("cp", {"-R", VELTRANO_SOURCE_DIR "/resources", bundle}) != 0)
        return {};
    return bundle;
}

// Hands home to an unprivileged user, who will run the program with the program's files in
// bundle: root reads every file.
bool handToAnotherUser(QProcess& p, const QTemporaryDir& home, const QString& bundle) {
    if (QProcess::execute("chown", {"-R", "nobody:nogroup", home.path()}) != 0)
        return false;
    QProcessEnvironment env = environment(home);
    env.insert("HOME", home.path());
    env.insert("VELTRANO_RESOURCES", bundle);
    // The tests' font configuration is in their own private folder: that user reads the system's.
    env.remove("FONTCONFIG_FILE");
    p.setProcessEnvironment(env);
    p.setProgram("setpriv");
    // setpriv drops root's rights only as it runs the program, which is found also in a folder
    // that user may not enter.
    p.setArguments({"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", VELTRANO_BINARY});
    return true;
}

} // namespace

// A preference file that is there but cannot be used is moved aside, unchanged and private as
// it was, under a name that says so; the start names both files and goes on as a first start
// does, and the quit writes a new file beside the old one instead of over it.
TEST(ProgramShell, APreferenceFileThatCannotBeUsedIsSetAsideAndTheStartSaysSo) {
    for (const PrefDamage& c : prefDamages()) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        writePreferences(home, {{"BoxesPrefsString", QString("Mine,10.0.0.7,80,root,secret")},
                                {"FirstStartOfVeltrano", false}});
        const QString pref = home.filePath("config/Veltrano3.pref");
        const QByteArray damaged = c.damage(fileBytes(pref));
        QFile file(pref);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(damaged), damaged.size());
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(pref).constData(), c.mode), 0);

        QProcess p;
        p.setProcessEnvironment(environment(home));
        p.setProgram(VELTRANO_BINARY);
        if (c.mode == 0 && ::geteuid() == 0) {
            const QString bundle = copyOfTheBundle(home);
            ASSERT_FALSE(bundle.isEmpty());
            ASSERT_TRUE(handToAnotherUser(p, home, bundle));
        }
        p.start();
        ASSERT_TRUE(p.waitForStarted());
        const QDir config(home.filePath("config"));
        QStringList aside;
        ASSERT_TRUE(waitUntil([&] {
            aside = config.entryList({"Veltrano3.pref.unreadable-*"}, QDir::Files | QDir::System);
            return !aside.isEmpty() || p.state() != QProcess::Running;
        }));
        ASSERT_EQ(aside.size(), 1) << config.entryList(QDir::Files).join(' ').toStdString();
        const QString asidePath = config.filePath(aside.constFirst());
        // The start goes on; the quit is taken once it has.
        const ProgramRun run = stop(p);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();

        EXPECT_EQ(fileMode(asidePath), c.mode);
        ::chmod(QFile::encodeName(asidePath).constData(), 0600);
        EXPECT_EQ(fileBytes(asidePath), damaged);
        EXPECT_TRUE(run.errors.contains(QFile::encodeName(pref)) &&
                    run.errors.contains(QFile::encodeName(asidePath)))
            << run.errors.toStdString();
        // A first start's settings, in a new file of its own.
        const QByteArray text = prefText(home);
        EXPECT_TRUE(text.contains("<BoxesPrefsString>Box 1,192.168.1.10,80,root,")) << text.toStdString();
        EXPECT_EQ(fileMode(pref), 0600u);
        EXPECT_EQ(config.entryList({"Veltrano3.pref*"}, QDir::Files).size(), 2)
            << config.entryList(QDir::Files).join(' ').toStdString();
    }
}

// A start that cannot read the program's own files (its help pages missing, in a folder its user
// may not enter, or closed to that user themselves) says why, also on the terminal, naming the
// folder it looked for or the page it could not read, and ends as a failure. It got no further
// than the preference file: what the file holds stays as it is.
TEST(ProgramShell, AStartWithoutTheProgramsOwnFilesSaysSoAndKeepsThePreferences) {
    enum class Closed { Nothing, Bundle, DocsFolder, Page };
    // What the message says is wrong, and whether it names the page rather than the folder.
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    const struct {
        Closed closed;
        const char* what;
        QString says;
        bool namesThePage;
    } cases[] = {
        {Closed::Nothing, "missing", "\"Docs\" folder is missing!", false},
        {Closed::Bundle, "unreadable", "\"Docs\" folder cannot be read: " + denied, false},
        {Closed::DocsFolder, "help folder closed", "\"Docs\" folder cannot be read: " + denied, false},
        {Closed::Page, "help page closed", "A page of the \"Docs\" folder cannot be read: " + denied, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home, bundle;
        writePreferences(home, {{"BoxesPrefsString", QString("Mine,10.0.0.7,80,root,secret")},
                                {"FirstStartOfVeltrano", false}});
        const QString pref = home.filePath("config/Veltrano3.pref");
        const QByteArray before = fileBytes(pref);
        ASSERT_FALSE(before.isEmpty());
        const QString docsPath = bundle.filePath("Docs/docs_english");
        const QString pagePath = docsPath + "/Manual.pdf";
        if (c.closed != Closed::Nothing) {
            ASSERT_TRUE(QDir().mkpath(docsPath));
            QFile page(pagePath);
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        }
        const QByteArray folder = QFile::encodeName(bundle.path());
        // What is closed to the program's user when not root, and its mode to put back after.
        const QByteArray closed = c.closed == Closed::Bundle       ? folder
                                  : c.closed == Closed::DocsFolder ? QFile::encodeName(docsPath)
                                                                   : QFile::encodeName(pagePath);
        const mode_t openMode = c.closed == Closed::Page ? 0600 : 0700;
        QProcess p;
        if (c.closed != Closed::Nothing && ::geteuid() == 0) {
            // Root enters and reads everything: the program runs as a user who may not. The
            // bundle's other folders are open to that user.
            ASSERT_EQ(::chmod(folder.constData(), c.closed == Closed::Bundle ? 0700 : 0755), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(docsPath).constData(),
                              c.closed == Closed::DocsFolder ? 0700 : 0755),
                      0);
            ASSERT_EQ(::chmod(QFile::encodeName(bundle.filePath("Docs")).constData(), 0755), 0);
            ASSERT_EQ(
                ::chmod(QFile::encodeName(pagePath).constData(), c.closed == Closed::Page ? 0600 : 0644), 0);
            ASSERT_TRUE(handToAnotherUser(p, home, bundle.path()));
        } else {
            if (c.closed != Closed::Nothing) {
                ASSERT_EQ(::chmod(closed.constData(), 0), 0);
            }
            QProcessEnvironment env = environment(home);
            env.insert("VELTRANO_RESOURCES", bundle.path());
            p.setProcessEnvironment(env);
            p.setProgram(VELTRANO_BINARY);
        }
        p.start();
        ASSERT_TRUE(p.waitForStarted());
        QByteArray errors;
        const QByteArray docs = QFile::encodeName(docsPath);
        const bool said = waitUntil([&] {
            errors += p.readAllStandardError();
            return errors.contains(docs) || p.state() != QProcess::Running;
        });
        // Its message waits for an answer; the signal ends it.
        const ProgramRun run = stop(p);
        if (c.closed != Closed::Nothing)
            ::chmod(closed.constData(), openMode);
        ::chmod(folder.constData(), 0700);
        errors += run.errors;
        // The reason, then the folder or page it concerns, on a line of its own.
        const QByteArray named = QFile::encodeName(c.namesThePage ? pagePath : docsPath);
        EXPECT_TRUE(said && errors.contains(c.says.toUtf8() + "\n" + named + "\nVeltrano will now quit!\n"))
            << errors.toStdString();
        EXPECT_EQ(run.exitCode, 1) << errors.toStdString();
        EXPECT_EQ(fileBytes(pref), before);
        EXPECT_EQ(QDir(home.filePath("config")).entryList(QDir::Files), QStringList{"Veltrano3.pref"});
        EXPECT_TRUE(runFolders(home).isEmpty()) << runFolders(home).join(' ').toStdString();
    }
}

// The temp folder goes at quit with whatever the run put in it: names Qt cannot spell (a
// bouquet file an older PC tool named in Latin-1), a folder so named, a folder closed for
// writing. So does a crashed run's folder at the next start.
TEST(ProgramShell, TheTempFolderGoesWithNamesInBytes) {
    QTemporaryDir home;
    auto fillWithBytes = [](const QByteArray& folder) {
        for (const QByteArray& sub :
             {QByteArray("/VltUserSettings"), QByteArray("/M\xfcll"), QByteArray("/locked")})
            ASSERT_EQ(::mkdir((folder + sub).constData(), 0700), 0) << sub.constData();
        for (const QByteArray& file : {QByteArray("/VltUserSettings/userbouquet.caf\xe9.tv"),
                                       QByteArray("/M\xfcll/\xff\xfe.txt"), QByteArray("/locked/caf\xe9")}) {
            const int fd = ::open((folder + file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0) << file.constData();
            ::close(fd);
        }
        ASSERT_EQ(::chmod((folder + "/locked").constData(), 0500), 0);
    };
    // A run that crashed: its process is gone.
    QProcess ended;
    ended.start("/bin/true");
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    ASSERT_TRUE(QDir().mkpath(home.filePath("tmp")));
    const QByteArray crashed =
        QFile::encodeName(home.filePath("tmp/Veltrano_Temps-" + QString::number(endedPid) + "-ab12cd"));
    ASSERT_EQ(::mkdir(crashed.constData(), 0700), 0);
    fillWithBytes(crashed);

    QProcess p;
    start(p, home);
    const QStringList mine = runFolders(home);
    ASSERT_EQ(mine.size(), 1) << mine.join(' ').toStdString();
    fillWithBytes(QFile::encodeName(home.filePath("tmp/" + mine.first())));
    EXPECT_EQ(stop(p).exitCode, 0);
    EXPECT_TRUE(runFolders(home).isEmpty()) << runFolders(home).join(' ').toStdString();
    // Qt's own removal would leave what a failure left.
    Globals::DeleteDirectory(home.path());
}

// A write of the preference file cut off by a kill leaves its temporary file beside it. The
// next start removes that one and nothing else; a start that finds the folder's program
// running (whose write it may be) hands over and leaves it.
TEST(ProgramShell, TheNextStartRemovesWhatAKilledWriteLeftOnly) {
    QTemporaryDir home;
    QProcess first;
    start(first, home);
    const QDir config(home.filePath("config"));
    const QString partial = config.filePath("Veltrano3.pref.Ab3dE9");
    const QStringList others{"Veltrano3.pref.Ab3dE", "Veltrano3.pref.Ab3dE9x", "Veltrano3.pref.Ab-dE9",
                             "Veltrano3.pref.unreadable-2024-01-01-120000", "Other.pref.Ab3dE9"};
    for (const QString& name : QStringList{partial} + others) {
        QFile f(config.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<BoxesPrefsString>Box 1,192.168.1.10,80,root,secret");
    }

    QProcess later;
    later.setProcessEnvironment(environment(home));
    later.start(VELTRANO_BINARY, {});
    ASSERT_TRUE(waitUntil([&] { return later.state() == QProcess::NotRunning; }));
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(partial));

    first.kill();
    ASSERT_TRUE(first.waitForFinished(kEventWaitMs));
    QProcess next;
    start(next, home);
    EXPECT_EQ(stop(next).exitCode, 0);
    EXPECT_FALSE(QFile::exists(partial));
    for (const QString& name : others)
        EXPECT_TRUE(QFile::exists(config.filePath(name))) << name.toStdString();
}

// The end of the session (a log-out, a shutdown, systemctl stop; the terminal closing) with the
// web interface on: the program stops it without the question nobody could answer, writes its
// preferences and ends.
TEST(ProgramShell, TheSessionsEndWithTheWebInterfaceOnWritesThePreferencesAndAsksNothing) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir home;
        // The port is a setting of the program.
        const quint16 port = programPort();
        writePreferences(home, {{"BoxesPrefsString", QString("Mine,10.0.0.7,80,root,")},
                                {"FirstStartOfVeltrano", false},
                                {"ShowAbout", false},
                                {"cbStartWebIf", true},
                                {"efWebIfPassword", QString("pw")},
                                {"efWebIfPort", QString::number(port)}});
        QProcess p;
        start(p, home);
        ASSERT_TRUE(waitUntil([&] {
            QTcpSocket web;
            web.connectToHost(QHostAddress::LocalHost, port);
            return web.waitForConnected(1000) || p.state() != QProcess::Running;
        }));
        ASSERT_EQ(p.state(), QProcess::Running);
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(waitUntil([&] { return p.state() == QProcess::NotRunning; }))
            << "still running: it asks a question";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QByteArray text = prefText(home);
        EXPECT_TRUE(text.contains("<LastUsedVersion>" VELTRANO_VERSION "</LastUsedVersion>"))
            << text.toStdString();
        // Stopped for the quit, it starts again with the next start.
        EXPECT_TRUE(text.contains("<cbStartWebIf>True</cbStartWebIf>")) << text.toStdString();
    }
}

// The program started with the receiver choice, whose receivers never answer a ping, and ended
// at once by a signal (a logout, Ctrl+C), time after time: it ends cleanly, its pings with it.
TEST(ProgramShell, QuitWhileTheStartupChoicePingsSilentReceivers) {
    QTemporaryDir home;
    const QString pids = home.filePath("pids");
    const QString ping = TestScript::pidRecorder(home.filePath("ping"), pids);
    writePreferences(home, {{"cbShowBoxSelection", true},
                            {"BoxesPrefsString", QString("A,10.0.0.1,80,root,\rB,box.local,80,root,")},
                            {"Path_ping", ping}});
    const QProcessEnvironment env = environment(home);
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        QFile::remove(pids);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(VELTRANO_BINARY, {});
        ASSERT_TRUE(p.waitForStarted());
        QStringList started;
        ASSERT_TRUE(waitUntil([&] {
            started = TestScript::recordedPids(pids);
            return started.size() == 2 || p.state() != QProcess::Running;
        }));
        ASSERT_EQ(started.size(), 2) << p.readAllStandardError().toStdString();
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(kEventWaitMs));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        for (const QString& pid : started)
            EXPECT_TRUE(waitUntil([&] { return !TestScript::running(pid.toLongLong()); }))
                << pid.toStdString();
    }
}

// An option the program does not know ends the start at once, naming it and pointing to --help,
// with the status GNU programs give: before a display or a preference file is asked for. A file
// whose name starts with '-' is named after "--".
TEST(ProgramShell, AnUnknownOptionIsNamedAndEndsTheStart) {
    const QStringList refused[] = {{"--bogus"}, {"-x"}, {"--debug-loging"}, {"Box Profiles.vlt", "-odd.vlt"}};
    for (const QStringList& args : refused) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QTemporaryDir home;
        QProcessEnvironment env = environment(home);
        // Starting for real would need this display, which is not there.
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(VELTRANO_BINARY, args);
        ASSERT_TRUE(p.waitForFinished(kEventWaitMs));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_EQ(p.readAllStandardOutput(), QByteArray());
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
                  "veltrano: unknown option '" + args.last() +
                      "'\nTry 'veltrano --help' for more information.\n");
        EXPECT_FALSE(QFile::exists(home.filePath("config")));
    }

    // Qt's own options are taken, and after "--" every argument is a file: the program starts,
    // and the file "--version" is no question about the version.
    QTemporaryDir home;
    QFile file(home.filePath("--version"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QProcess p;
    p.setWorkingDirectory(home.path());
    start(p, home, {"-platform", "offscreen", "--", "--version"});
    const ProgramRun run = stop(p);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray());
}
