// A start that waits for the folder's program while that program is busy: a holder of these
// preferences runs, blocked on its GUI thread, as the program is while it opens or saves a large
// set. The start shows that it waits, for whom and for what; its window's Cancel, and Ctrl+C or
// SIGTERM, end the start, naming what it did not open.
#include "AppFixture.h"

#include "platform/sys/Paths.h"
#include "platform/sys/SingleInstance.h"
#include "support/RestoreOnExit.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString thisUser() {
    const passwd* account = ::getpwuid(::geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(::geteuid());
}

// The environment of the real program with this test's preferences and runtime folder.
QProcessEnvironment programEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTRANO_CONFIG_DIR", Paths::prefsFolder());
    return env;
}

// What holds this test's preference folder and is busy: this test binary again, as the folder's
// program of SingleInstanceTest (SingleInstanceHolder.Program: it holds the folder, says "held",
// and on a 'b' says "busy" and blocks its GUI thread until its standard input closes). The program itself is never
// kept busy for good by a document: what would hold it (a FIFO) is not opened.
class BusyProgram {
public:
    explicit BusyProgram(const QString& folder) {
        QProcessEnvironment env = programEnvironment();
        env.insert("VELTRANO_HOLDER_FOLDER", Paths::prefsFolder());
        env.insert("VELTRANO_HOLDER_RUNTIME", folder + "/run");
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Stopped below: in a session of its own, out of the tests' process group, which the kernel
        // sends SIGHUP and SIGCONT when a process ends and leaves the group orphaned while one of
        // its processes is stopped.
        m_process.setChildProcessModifier([] { ::setsid(); });
        m_process.start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=SingleInstanceHolder.Program"});
        m_busy = m_process.waitForStarted(kEventWaitMs) && said("held") && m_process.write("b") == 1 &&
                 said("busy");
    }
    ~BusyProgram() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(kEventWaitMs))
                m_process.kill();
            m_process.waitForFinished(kEventWaitMs);
        }
    }
    BusyProgram(const BusyProgram&) = delete;
    BusyProgram& operator=(const BusyProgram&) = delete;

    bool busy() const { return m_busy; }
    qint64 pid() const { return m_process.processId(); }
    // As a user ends it from outside (kill -9 also ends a stopped process): true once it has ended.
    bool kill() {
        if (m_process.state() == QProcess::NotRunning)
            return false;
        m_process.kill();
        return m_process.waitForFinished(-1);
    }
    // What a start says while it waits for this program.
    QString waitsFor() const {
        return QStringLiteral(
                   "Veltrano is already running with these settings on this computer (process %1 of "
                   "the user %2). It is busy (starting, or opening or saving a large set): this "
                   "start waits up to 30 seconds for it to take the documents.")
            .arg(pid())
            .arg(thisUser());
    }

private:
    // Whether it says line, as "holder: LINE" on its standard output.
    bool said(const QByteArray& line) {
        const QByteArray whole = "holder: " + line + "\n";
        return waitUntil([&] {
                   m_output += m_process.readAllStandardOutput();
                   return m_output.contains(whole) || m_process.state() == QProcess::NotRunning;
               }) &&
               m_output.contains(whole);
    }

    QProcess m_process;
    QByteArray m_output;
    bool m_busy = false;
};

const QString kCancelled = QStringLiteral(
    "The start was cancelled while it waited for Veltrano, which is already running with these settings.");

class WaitingStart : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // A runtime folder of the test's own, as the user's is: private.
        ASSERT_TRUE(QDir(dir.path()).mkdir("run"));
        ::chmod(QFile::encodeName(dir.filePath("run")).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")));
        ASSERT_TRUE(QDir().mkpath(Paths::prefsFolder()));
        profiles = dir.filePath("Box Profiles.vlt");
        QFile f(profiles);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Loft,10.0.0.9,80,root,");
    }
    void TearDown() override {
        AppFixture::TearDown();
        // What the program wrote as it ended.
        QFile::remove(prefFile());
    }

    QTemporaryDir dir;
    const RestoreEnvOnExit restoreRuntime{"XDG_RUNTIME_DIR"};
    QString profiles;
};

} // namespace

// The start's window names the program it waits for and the documents it is to open (none: it
// only brings that program to the front). However the window is closed, the start ends: with
// documents, a box names them as not opened; they are withdrawn.
TEST_F(WaitingStart, TheWindowSaysForWhomAndWhatItWaitsAndClosingItEndsTheStart) {
    BusyProgram holder(dir.path());
    ASSERT_TRUE(holder.busy());
    enum class Close { CancelButton, Escape, CloseBox };
    const struct {
        const char* what;
        Close close;
        bool withDocument;
    } cases[] = {
        {"its Cancel clicked", Close::CancelButton, true},
        {"Escape, with no document", Close::Escape, false},
        {"its close box", Close::CloseBox, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        QString text, informative;
        QPointer<QMessageBox> shown;
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
            if (shown)
                return;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || !box->text().startsWith("Veltrano is already running"))
                    continue;
                shown = box;
                text = box->text();
                informative = box->informativeText();
                if (c.close == Close::CancelButton)
                    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
                else if (c.close == Close::Escape)
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->close();
                return;
            }
        });
        watcher.start();
        const QStringList documents = c.withDocument ? QStringList{profiles} : QStringList{};
        EXPECT_EQ(app->claimPreferences(documents), std::optional<int>(1));
        watcher.stop();

        EXPECT_EQ(text.toStdString(), holder.waitsFor().toStdString());
        EXPECT_EQ(informative.toStdString(), c.withDocument ? ("To open:\n" + profiles).toStdString()
                                                            : "Once it answers, it comes to the front.");
        EXPECT_FALSE(shown && shown->isVisible());
        EXPECT_EQ(messages,
                  c.withDocument ? QStringList{kCancelled + "\nNot opened:\n" + profiles} : QStringList{});
    }
}

// Ctrl+C in the terminal, or SIGTERM, while the start waits: the real start ends as its Cancel ends
// it, and says on its error output which documents it did not open. One that comes while the start
// shows why it ends (its holder was stopped meanwhile, as Ctrl+Z stops it) ends it as well, also
// where that holder was ended before the signal.
TEST_F(WaitingStart, ASignalEndsTheWaitOrTheMessageAndTheStartNamesWhatItDidNotOpen) {
    BusyProgram holder(dir.path());
    ASSERT_TRUE(holder.busy());
    const QString stopped =
        QStringLiteral(
            "Veltrano is already running with these settings on this computer (process %1 of the "
            "user %2). It does not answer: it may have been stopped (as Ctrl+Z in its terminal stops "
            "it).")
            .arg(holder.pid())
            .arg(thisUser());
    const struct {
        const char* what;
        int signal;
        bool holderStopped;
        bool holderEnded; // before the signal (the last case: no holder after it)
    } cases[] = {
        {"SIGINT while it waits", SIGINT, false, false},
        {"SIGTERM while it waits", SIGTERM, false, false},
        {"SIGTERM while it says that the holder does not answer", SIGTERM, true, false},
        {"SIGTERM while it says so, the holder ended meanwhile", SIGTERM, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.holderStopped) {
            ASSERT_EQ(::kill(pid_t(holder.pid()), SIGSTOP), 0);
        }
        // Not once it has ended: a process id of 0 would be the whole group.
        const auto goOn = qScopeGuard([&] {
            if (holder.pid() > 0)
                ::kill(pid_t(holder.pid()), SIGCONT);
        });
        const QByteArray said =
            ((c.holderStopped ? stopped : kCancelled) + "\nNot opened:\n" + profiles + "\n").toUtf8();
        QProcess start;
        start.setProcessEnvironment(programEnvironment());
        start.start(VELTRANO_BINARY, {profiles});
        QByteArray output;
        const QByteArray before = c.holderStopped ? said : holder.waitsFor().toUtf8();
        ASSERT_TRUE(waitUntil([&] {
            output += start.readAllStandardError();
            return output.contains(before) || start.state() == QProcess::NotRunning;
        })) << output.toStdString();
        ASSERT_EQ(start.state(), QProcess::Running) << output.toStdString();
        if (c.holderEnded) {
            ASSERT_TRUE(holder.kill());
        }
        ASSERT_EQ(::kill(pid_t(start.processId()), c.signal), 0);
        ASSERT_TRUE(waitUntil([&] { return start.state() == QProcess::NotRunning; })) << "it goes on";
        output += start.readAllStandardError();
        EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(start.exitCode(), 1);
        EXPECT_TRUE(output.contains(said)) << output.toStdString();
    }
}

// A start that found the folder's program stopped says so; the user ends that program and then
// answers the message: the start runs as one that found none, and holds the folder (a later start
// hands its documents to it). Where the program is still there at the answer, the start ends.
TEST_F(WaitingStart, AStartWhoseStoppedHolderWasEndedBeforeItsOkRunsAfterAll) {
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "the holder ended before the OK" : "the holder still stopped at the OK");
        BusyProgram holder(dir.path());
        ASSERT_TRUE(holder.busy());
        ASSERT_EQ(::kill(pid_t(holder.pid()), SIGSTOP), 0);
        // Not once it has ended: a process id of 0 would be the whole group.
        const auto goOn = qScopeGuard([&] {
            if (holder.pid() > 0)
                ::kill(pid_t(holder.pid()), SIGCONT);
        });
        const QString stopped =
            QStringLiteral(
                "Veltrano is already running with these settings on this computer (process %1 of the "
                "user %2). It does not answer: it may have been stopped (as Ctrl+Z in its terminal stops "
                "it).\nNot opened:\n%3")
                .arg(holder.pid())
                .arg(thisUser(), profiles);
        messages.clear();
        AppDeps::hooks().showMessage = [&](const QString& m) {
            messages << m;
            if (ended && m == stopped) {
                EXPECT_TRUE(holder.kill());
            }
        };
        const std::optional<int> end = app->claimPreferences({profiles});
        EXPECT_EQ(messages, QStringList{stopped});
        if (!ended) {
            EXPECT_EQ(end, std::optional<int>(1));
            continue;
        }
        ASSERT_EQ(end, std::nullopt);
        SingleInstance later(Paths::prefsFolder());
        std::atomic<bool> done = false;
        SingleInstance::Outcome outcome = SingleInstance::Outcome::Failed;
        std::thread start([&] {
            outcome = later.take({dir.filePath("later.vlt")});
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done.load(); }));
        start.join();
        EXPECT_EQ(outcome, SingleInstance::Outcome::HandedOver) << later.error().toStdString();
    }
}
