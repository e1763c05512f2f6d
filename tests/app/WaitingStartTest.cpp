// A start that waits for the folder's program while that program is busy: a holder of these
// preferences runs, blocked on its GUI thread, as the program is while it opens or saves a large
// set. The start shows that it waits, for whom and for what; its window's Cancel, and Ctrl+C or
// SIGTERM, end the start, naming what it did not open.
#include "AppFixture.h"

#include "platform/sys/Paths.h"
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

#include <csignal>
#include <optional>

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
// program of SingleInstanceTest (HolderProgram: it holds the folder, says "held", and on a 'b' says
// "busy" and blocks its GUI thread until its standard input closes). The program itself is never
// kept busy for good by a document: what would hold it (a FIFO) is not opened.
class BusyProgram {
public:
    explicit BusyProgram(const QString& folder) {
        QProcessEnvironment env = programEnvironment();
        env.insert("VELTRANO_HOLDER_FOLDER", Paths::prefsFolder());
        env.insert("VELTRANO_HOLDER_RUNTIME", folder + "/run");
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=SingleInstanceTest.HolderProgram"});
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
// shows why it ends (its holder was stopped meanwhile, as Ctrl+Z stops it) ends it as well.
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
    } cases[] = {
        {"SIGINT while it waits", SIGINT, false},
        {"SIGTERM while it waits", SIGTERM, false},
        {"SIGTERM while it says that the holder does not answer", SIGTERM, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.holderStopped) {
            ASSERT_EQ(::kill(pid_t(holder.pid()), SIGSTOP), 0);
        }
        const auto goOn = qScopeGuard([&] { ::kill(pid_t(holder.pid()), SIGCONT); });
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
        ASSERT_EQ(::kill(pid_t(start.processId()), c.signal), 0);
        ASSERT_TRUE(waitUntil([&] { return start.state() == QProcess::NotRunning; })) << "it goes on";
        output += start.readAllStandardError();
        EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(start.exitCode(), 1);
        EXPECT_TRUE(output.contains(said)) << output.toStdString();
    }
}
