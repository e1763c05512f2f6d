#include "AppFixture.h"

#include "bouquets/wBouquets.h"
#include "core/DontSleepTimer.h"
#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "mainwindow/wMain.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Scripts.h"
#include "platform/sys/Shell.h"
#include "platform/sys/SingleInstance.h"
#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "support/ChildProcess.h"
#include "support/OtherProgramLock.h"
#include "support/RestoreOnExit.h"
#include "support/TestScript.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class Documents : public AppFixture {
protected:
    void TearDown() override {
        runtime.reset();
        AppFixture::TearDown();
    }
    QString write(const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    // This test as the running program, its main window open: it holds the preferences folder,
    // with a runtime folder of the test's own, private as the user's is.
    void runAsTheProgram() {
        runtime.emplace("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")));
        QDir(dir.path()).mkdir("run");
        QFile::setPermissions(dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_FALSE(app->claimPreferences({}).has_value());
        app->Event_Open();
        AppMainWindow::Open();
    }
    QTemporaryDir dir;
    std::optional<RestoreEnvOnExit> runtime;
};

} // namespace

TEST_F(Documents, PresetFileAsksToAddOrReplace) {
    const QString file = write("My presets.VLTC", "preset text");
    threeWayAnswer = 1; // Cancel
    app->Event_OpenDocument(file);
    EXPECT_EQ(asked, QStringList{"Import Conversion Presets!"});
    EXPECT_TRUE(AppMainWindow::wMain()->isVisible());
    EXPECT_TRUE(messages.isEmpty());

    threeWayAnswer = 0; // Add
    app->Event_OpenDocument(file);
    EXPECT_EQ(messages, QStringList{"Presets successfully added!"});

    threeWayAnswer = 2; // Replace, then No
    answerYes = false;
    messages.clear();
    asked.clear();
    app->Event_OpenDocument(file);
    EXPECT_EQ(asked, (QStringList{"Import Conversion Presets!",
                                  "Do you really want to replace all conversion prestes?"}));
    EXPECT_TRUE(messages.isEmpty());

    answerYes = true;
    app->Event_OpenDocument(file);
    EXPECT_EQ(messages, QStringList{"Presets successfully replaced"});
}

// What is no regular file handed over as a document is never opened (a FIFO would hold the program
// for ever, a device's open may act on the device): the document cannot be opened, which the
// fatal-error report tells with why, and nothing is asked. (A watchdog ends a child that waits.)
TEST_F(Documents, WhatIsNoFileIsNeverOpenedAsADocument) {
    const QString fifo = dir.filePath("presets.vltc");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = dir.filePath("Box Profiles.vlt");
    ASSERT_TRUE(QFile::link("/dev/null", device));
    for (const QString& path : {fifo, device}) {
        SCOPED_TRACE(path.toStdString());
        const int result = inChild([&] {
            ::alarm(60);
            try {
                app->Event_OpenDocument(path);
            } catch (const std::runtime_error& e) {
                const QString what = QString::fromStdString(e.what());
                if (what != "Could not open the document " + path + ": not a regular file") {
                    std::fprintf(stderr, "%s\n", e.what());
                    return 1;
                }
                return asked.isEmpty() ? 0 : 2;
            }
            return 3;
        });
        EXPECT_EQ(result, 0) << (result < 0 ? "the open waited" : "what was wrong is above");
    }
}

namespace {

// Answers the next question once it shows, by a key sent to its window as the window system
// delivers it, and keeps what it said (its text and its explanation).
class Answerer {
public:
    void arm(QKeyCombination key) {
        said.clear();
        m_key = key;
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                m_timer.stop();
                said = QStringList{box->text(), box->informativeText()};
                QTest::keyClick(WindowMouse::windowOf(box), m_key.key(), m_key.keyboardModifiers());
                return;
            }
        });
        m_timer.start();
    }
    QStringList said;

private:
    QKeyCombination m_key = Qt::Key_Escape;
    QTimer m_timer;
};

} // namespace

// A profile file handed over (veltrano "Box Profiles.vlt") replaces every receiver, logins
// included, so it asks first; only Replace imports it as File > Import does, and the Boxes page
// shows the new list.
TEST_F(Documents, ProfileFileAsksBeforeItReplacesTheReceivers) {
    app->Event_Open();
    AppMainWindow::Open();
    ASSERT_EQ(AppMainWindow::boxCount(), 1);
    const QString file = write("Box Profiles.VLT", "Attic,10.0.0.7,8080,admin,pw\rCellar,10.0.0.8,80,root,");
    const QStringList question{"Replace your receivers with the ones in \"Box Profiles.VLT\"?",
                               "The file holds 2 receivers; your list holds 1 receiver. Every receiver "
                               "of your list will be replaced, with its login."};
    Answerer answer;

    // Escape, and Return on the default button, cancel.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        answer.arm(key);
        app->Event_OpenDocument(file);
        EXPECT_EQ(answer.said, question);
        EXPECT_TRUE(AppMainWindow::wMain()->isVisible());
        EXPECT_EQ(AppMainWindow::boxCount(), 1);
        EXPECT_EQ(Dreambox::state().BoxName, QString("Box 1"));
    }

    answer.arm(Qt::ALT | Qt::Key_R); // Replace
    app->Event_OpenDocument(file);
    EXPECT_EQ(answer.said, question);
    EXPECT_EQ(AppMainWindow::boxCount(), 2);
    EXPECT_EQ(AppMainWindow::selectedBox(), 0);
    EXPECT_EQ(Dreambox::state().BoxName, QString("Attic"));
    EXPECT_EQ(Dreambox::state().BoxPort, QString("8080"));
    EXPECT_EQ(AppMainWindow::mainPanelValue(), 1);
    EXPECT_EQ(AppMainWindow::toolsPanelValue(), 6);
    EXPECT_EQ(AppMainWindow::preferencesPage(), 0);

    // A second file is asked about against the list as it is now.
    answer.arm(Qt::Key_Escape);
    app->Event_OpenDocument(write("one.vlt", "Loft,10.0.0.9,80,root,"));
    EXPECT_EQ(answer.said.value(1), "The file holds 1 receiver; your list holds 2 receivers. Every receiver "
                                    "of your list will be replaced, with its login.");
    EXPECT_EQ(AppMainWindow::boxCount(), 2);
    EXPECT_TRUE(asked.isEmpty());
}

// The receivers it replaces go with what the bouquet editor holds unsaved (the panes start
// afresh for the new receiver): then the question says so, and only then.
TEST_F(Documents, TheProfileQuestionSaysThatUnsavedBouquetChangesAreLost) {
    app->Event_Open();
    AppMainWindow::Open();
    auto* bouquets = dynamic_cast<wBouquets*>(wMain::instance()->wBouquets1());
    ASSERT_NE(bouquets, nullptr);
    const QString file = write("Box Profiles.vlt", "Attic,10.0.0.7,8080,admin,pw");
    const QString details = "The file holds 1 receiver; your list holds 1 receiver. Every receiver of your "
                            "list will be replaced, with its login.";
    const QString lost = " Your unsaved changes in the bouquet editor will be lost.";
    Answerer answer;

    answer.arm(Qt::Key_Escape);
    app->Event_OpenDocument(file);
    EXPECT_EQ(answer.said.value(1), details);

    bouquets->SetHasChanged(true);
    answer.arm(Qt::Key_Escape);
    app->Event_OpenDocument(file);
    EXPECT_EQ(answer.said.value(1), details + lost);
    EXPECT_TRUE(bouquets->HasChanged) << "Cancel keeps them";

    answer.arm(Qt::ALT | Qt::Key_R); // Replace
    app->Event_OpenDocument(file);
    EXPECT_EQ(answer.said.value(1), details + lost);
    EXPECT_EQ(Dreambox::state().BoxName, QString("Attic"));
    EXPECT_FALSE(bouquets->HasChanged) << "what the question said would go";
}

// A profile file saved by an editor ends its rows with LF or CRLF, or after its last row too: the
// question counts its receivers, and Replace brings each with its own cells, no nameless one.
TEST_F(Documents, ProfileFilesWithAnyLineEndsReplaceWithTheirReceivers) {
    app->Event_Open();
    AppMainWindow::Open();
    const QByteArray attic = "Attic,10.0.0.7,8080,admin,pw", cellar = "Cellar,10.0.0.8,80,root,";
    QByteArray full = "Loft,10.0.0.9,80,root,";
    full += QByteArray(17, ',');
    const struct {
        const char* name;
        QByteArray text;
        QStringList receivers;
    } files[] = {
        {"cr-ended.vlt", attic + "\r" + cellar + "\r", {"Attic", "Cellar"}},
        {"lf.vlt", attic + "\n" + cellar + "\n" + full, {"Attic", "Cellar", "Loft"}},
        {"crlf.vlt", full + "\r\n" + attic + "\r\n\r\n", {"Loft", "Attic"}},
        {"one.vlt", cellar + "\n", {"Cellar"}},
    };
    Answerer answer;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        answer.arm(Qt::ALT | Qt::Key_R); // Replace
        app->Event_OpenDocument(write(f.name, f.text));
        EXPECT_EQ(answer.said.value(1).section(';', 0, 0), QStringLiteral("The file holds %1 receiver%2")
                                                               .arg(f.receivers.size())
                                                               .arg(f.receivers.size() == 1 ? "" : "s"));
        BoxesTable& boxes = BoxesTable::instance();
        QStringList names;
        for (int r = 0; r < boxes.ListCount(); ++r) {
            names << boxes.Cell(r, BoxesPrefs::Name);
            // The last cell of a row ends at its line end.
            EXPECT_FALSE(boxes.Cell(r, BoxesPrefs::Tuners).contains(QLatin1Char('\n')));
        }
        EXPECT_EQ(names, f.receivers);
        EXPECT_EQ(Dreambox::state().BoxName, f.receivers.value(0));
        if (f.receivers.contains("Attic")) {
            const int attic = int(f.receivers.indexOf("Attic"));
            EXPECT_EQ(boxes.Cell(attic, BoxesPrefs::Password), "pw");
            EXPECT_EQ(boxes.Cell(attic, BoxesPrefs::Port), "8080");
        }
    }
}

namespace {

// The program binary started beside this test, with this test's preference folder. From a
// terminal: with no runtime folder of a login session and a temp folder of its own.
void startProgram(QProcess& p, const QString& workingFolder, const QStringList& args,
                  bool fromATerminal = false) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (fromATerminal) {
        env.remove("XDG_RUNTIME_DIR");
        const QString tmp = workingFolder + "/terminal-tmp";
        QDir().mkpath(tmp);
        env.insert("TMPDIR", tmp);
    }
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTRANO_CONFIG_DIR", Paths::prefsFolder());
    env.insert("VELTRANO_BUNDLE_NAME", "Veltrano.app");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingFolder);
    p.start(VELTRANO_BINARY, args);
}

} // namespace

// With this test as the running program, a later start of the real program hands its documents
// over and ends; the running one comes to the front and opens them, asking as for any document.
TEST_F(Documents, ALaterStartHandsItsDocumentsToTheRunningProgram) {
    ASSERT_NO_FATAL_FAILURE(runAsTheProgram());
    QMainWindow* main = AppMainWindow::wMain();

    // No document: the running program only comes to the front.
    main->hide();
    QProcess plain;
    startProgram(plain, dir.path(), {});
    ASSERT_TRUE(waitUntil([&] { return plain.state() == QProcess::NotRunning && main->isVisible(); }))
        << plain.readAllStandardError().toStdString();
    EXPECT_EQ(plain.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(plain.exitCode(), 0);

    // A document named as the file manager's folder sees it; a name that starts with '-' comes
    // after "--". A start from a terminal, whose runtime and temp folders are others, finds this
    // program all the same.
    const struct {
        QStringList args;
        QString file;
        QByteArray receivers;
        int count;
        QString first;
        bool fromATerminal = false;
    } handed[] = {
        {{"Box Profiles.vlt"},
         "Box Profiles.vlt",
         "Attic,10.0.0.7,8080,admin,pw\rCellar,10.0.0.8,80,root,",
         2,
         "Attic"},
        {{"--", "-Loft.vlt"}, "-Loft.vlt", "Loft,10.0.0.9,80,root,", 1, "Loft"},
        {{"Cellar.vlt"},
         "Cellar.vlt",
         "Cellar,10.0.0.8,80,root,\rAttic,10.0.0.7,80,root,",
         2,
         "Cellar",
         true},
    };
    Answerer answer;
    for (const auto& h : handed) {
        SCOPED_TRACE(h.file.toStdString());
        write(h.file, h.receivers);
        answer.arm(Qt::ALT | Qt::Key_R); // Replace
        QProcess later;
        startProgram(later, dir.path(), h.args, h.fromATerminal);
        ASSERT_TRUE(waitUntil([&] {
            return later.state() == QProcess::NotRunning && AppMainWindow::boxCount() == h.count;
        })) << later.readAllStandardError().toStdString();
        EXPECT_EQ(later.exitCode(), 0);
        EXPECT_EQ(answer.said.value(0), "Replace your receivers with the ones in \"" + h.file + "\"?");
        EXPECT_EQ(Dreambox::state().BoxName, h.first);
    }
    // The later starts wrote no settings of their own.
    EXPECT_FALSE(QFile::exists(prefFile()));
}

// A document handed over while a box or sheet of the program is up (the user's own command asked
// something: File > Export Box Profiles' warning, as a sheet or application-modal, or a message
// that stays up until its Ok) waits until it has been answered, and is then asked about once,
// never over it. The Preferences are a pane of the main window, not a box: a document handed
// over while they show is asked about at once.
TEST_F(Documents, ADocumentHandedOverWhileABoxIsUpIsAskedAfterIt) {
    ASSERT_NO_FATAL_FAILURE(runAsTheProgram());
    QMainWindow* main = AppMainWindow::wMain();
    const QString file = write("prof.vlt", "Loft,10.0.0.9,80,root,");
    const QString warning = LanguageConstants::kExportBoxProfilesPasswords();

    enum class Up { Sheet, ApplicationModal, MessageUntilOk, PreferencesPane };
    // veltrano prof.vlt, from the file manager, on a thread of its own.
    std::atomic<bool> done = false;
    SingleInstance::Outcome outcome = SingleInstance::Outcome::Failed;
    std::thread later;
    const auto handOver = [&] {
        later = std::thread([&] {
            SingleInstance start(Paths::prefsFolder());
            outcome = start.claim({file});
            done = true;
        });
    };
    const auto joinLater = qScopeGuard([&] {
        if (later.joinable())
            later.join();
    });

    // Notes every message as it comes up, and whether another is up beside it. Once the warning
    // is up, the document is handed over; once what the hand-over set going has run (its call was
    // queued before the watcher's own) and every message it put up has been noted, the warning is
    // answered. The document's question is answered Cancel.
    QStringList log, beforeTheAnswer;
    QList<QPointer<QMessageBox>> seen;
    bool queued = false, answered = false;
    Up up = Up::Sheet;
    const auto everyBoxSeen = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && !seen.contains(box))
                return false;
        return true;
    };
    const auto warningUp = [&]() -> QMessageBox* {
        for (const QPointer<QMessageBox>& box : seen)
            if (box && box->isVisible() && box->text() == warning)
                return box;
        return nullptr;
    };
    const auto key = [](QMessageBox* box, Qt::Key k) {
        QTimer::singleShot(0, box, [box, k] { QTest::keyClick(WindowMouse::windowOf(box), k); });
    };
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || seen.contains(box))
                continue;
            QString entry = box->text().startsWith("Replace your receivers") ? "ask" : box->text();
            for (const QPointer<QMessageBox>& other : seen)
                if (other && other->isVisible())
                    entry += " (over another message)";
            seen << box;
            log << entry;
            if (entry.startsWith("ask"))
                key(box, Qt::Key_Escape);
        }
        QMessageBox* box = warningUp();
        if (!box || answered)
            return;
        if (!later.joinable()) {
            handOver();
        } else if (done && !queued) {
            QTimer::singleShot(0, main, [&] { queued = true; });
        } else if (queued && everyBoxSeen()) {
            beforeTheAnswer = log;
            answered = true;
            key(box, up == Up::MessageUntilOk ? Qt::Key_Return : Qt::Key_Escape);
        }
    });
    watcher.start();

    const struct {
        const char* what;
        Up up;
        QStringList said;
    } cases[] = {
        {"a sheet on the main window", Up::Sheet, {warning, "ask"}},
        {"an application-modal box", Up::ApplicationModal, {warning, "ask"}},
        {"a message that stays until its Ok", Up::MessageUntilOk, {warning, "ask"}},
        {"the Preferences pane", Up::PreferencesPane, {"ask"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        beforeTheAnswer.clear();
        seen.clear();
        queued = answered = done = false;
        if (later.joinable())
            later.join();
        up = c.up;
        AppMainWindow::setToolsPanelValue(c.up == Up::PreferencesPane ? 6 : 0);
        if (c.up == Up::Sheet || c.up == Up::ApplicationModal)
            QTimer::singleShot(0, main,
                               [&] { Globals::AskOkCancel(warning, up == Up::Sheet ? main : nullptr, {}); });
        else if (c.up == Up::MessageUntilOk)
            Globals::ShowInfo(warning, main, {});
        else
            handOver();
        ASSERT_TRUE(waitUntil([&] {
            return done && !log.filter("ask").isEmpty() && everyBoxSeen() && !warningUp();
        })) << log.join('\n').toStdString();
        EXPECT_EQ(outcome, SingleInstance::Outcome::HandedOver);
        if (c.up != Up::PreferencesPane) {
            EXPECT_EQ(beforeTheAnswer, QStringList{warning});
        }
        EXPECT_EQ(log, c.said);
        EXPECT_EQ(AppMainWindow::boxCount(), 1);
    }
}

// The home folder is shared with another computer, where the program runs with these settings:
// the lock is held there, and its socket is in that computer's runtime folder. A start here says
// where the program runs (once the record has stood a few seconds), and which of its documents it
// did not open; it opens nothing.
TEST_F(Documents, AStartHeldFromAnotherComputerSaysWhereAndWhatItDidNotOpen) {
    ASSERT_TRUE(QDir().mkpath(Paths::prefsFolder()));
    const QString lock = SingleInstance::lockPath(Paths::prefsFolder());
    const auto removeLock = qScopeGuard([&] { QFile::remove(lock); });
    {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("/run/user/1000/veltrano-0123456789abcdef.socket\nhost nfs-desk\npid 4242\nuser alice\n");
    }
    const OtherProgramLock there(lock, OtherProgramLock::On::Folder); // the lock file itself
    ASSERT_TRUE(there.holding());
    const QString profiles = write("Box Profiles.vlt", "Loft,10.0.0.9,80,root,");
    const int boxes = AppMainWindow::boxCount();
    EXPECT_EQ(app->claimPreferences({profiles}), std::optional<int>(1));
    EXPECT_EQ(messages.join("\n---\n").toStdString(),
              ("Veltrano is already running with these settings on the computer \"nfs-desk\" (process 4242 of "
               "the user alice). A start on this computer cannot hand it documents.\nNot opened:\n" +
               profiles)
                  .toStdString());
    EXPECT_EQ(AppMainWindow::boxCount(), boxes);
    EXPECT_FALSE(QFile::exists(prefFile()));
}

TEST_F(Documents, OtherFilesOnlyBringTheWindowUp) {
    app->Event_OpenDocument(write("notes.txt", "x"));
    EXPECT_TRUE(AppMainWindow::wMain()->isVisible());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(AppMainWindow::boxCount(), 0);
}

TEST_F(Documents, UnreadableDocumentRaises) {
    EXPECT_THROW(app->Event_OpenDocument(dir.filePath("missing.vltc")), std::runtime_error);
}

TEST_F(Documents, ActivationDoesNothingBeforeTheStart) {
    Globals::state().wFtpPicturePreviewIsOpen = true;
    AppMainWindow::setToolsPanelValue(5);
    app->Event_Activate(); // must not touch anything yet
    app->AppIsOpened = true;
    app->Event_Activate();
    app->Event_Deactivate();
    SUCCEED();
}

TEST(Ipk, UnpacksControlAndData) {
    QTemporaryDir dir;
    const QString package = dir.filePath("basesetup_0.1.4_all.ipk");
    ASSERT_TRUE(QFile::copy(
        QString(FAKEBOX_DIR) + "/data/opkg/enigma2-plugin-extensions-basesetup_0.1.4_all.ipk", package));
    std::optional<Scripts::IpkResult> result;
    QString folder;
    Scripts::extractIpk(package, nullptr, [&](Scripts::IpkResult r, const QString& f) {
        result = r;
        folder = f;
    });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, Scripts::IpkResult::Extracted);
    EXPECT_EQ(folder, dir.filePath("basesetup_0.1.4_all"));
    EXPECT_TRUE(QFileInfo(folder + "/control/control").isFile());
    EXPECT_TRUE(QFileInfo(folder + "/data").isDir());
}

TEST_F(Documents, ExtractSaysWhenAlreadyExtracted) {
    const QString package = write("pkg_1.0_all.ipk", "not really");
    QDir(dir.path()).mkdir("pkg_1.0_all");
    app->hooks.chooseIpk = [package] { return package; };
    app->_SpecialExtractIpk_Action();
    EXPECT_EQ(messages, QStringList{"This file has been extracted already!"});
}

namespace {

// A stand-in for the inhibit program that records how it was started and waits like it.
QString fakeInhibitor(const QTemporaryDir& dir) {
    const QString script = dir.filePath("inhibit.sh");
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    // Written aside and moved into place: the test reads the file as soon as it exists.
    f.write("#!/bin/sh\nd=\"$(dirname \"$0\")\"\necho \"$@\" > \"$d/args.part\"\nmv \"$d/args.part\" \"$d/args\"\nexec cat\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

bool alive(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

TEST_F(AppFixture, KeepAwakeHoldsAnInhibitionWhileItLives) {
    QTemporaryDir dir;
    QuarnPrefs::SetPref("SystemdInhibitPath", fakeInhibitor(dir));
    qint64 pid = 0;
    {
        DontSleepTimer timer;
        EXPECT_EQ(timer.interval(), 10000);
        EXPECT_TRUE(timer.isActive());
        EXPECT_FALSE(timer.isSingleShot());
        pid = timer.inhibitorPid();
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(ChildProcesses::running().contains(pid));
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir.filePath("args")); }));
        QFile args(dir.filePath("args"));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(args.readAll().trimmed(),
                  QByteArray("--what=idle:sleep --who=Veltrano --why=Satellite finder --mode=block cat"));
        timer.Event_Action(); // still running: nothing new is started
        EXPECT_EQ(timer.inhibitorPid(), pid);
    }
    // The inhibitor is told to end, not waited for.
    EXPECT_TRUE(waitUntil([&] { return !alive(pid) && !ChildProcesses::running().contains(pid); }));
}

// An inhibitor that was stopped (kill -STOP) when the keep-awake ends still ends: a request to end
// waits for a stopped process to go on, and until then it would keep the computer awake.
TEST_F(AppFixture, KeepAwakeEndsAStoppedInhibitor) {
    QTemporaryDir dir;
    QuarnPrefs::SetPref("SystemdInhibitPath", fakeInhibitor(dir));
    qint64 pid = 0;
    {
        DontSleepTimer timer;
        pid = timer.inhibitorPid();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir.filePath("args")); }));
        ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
        ASSERT_TRUE(waitUntil([&] {
            const char state = SingleInstance::processState(pid);
            return state == 'T' || state == 't';
        }));
    }
    const bool ended = waitUntil([&] { return !alive(pid) && !ChildProcesses::running().contains(pid); });
    if (!ended && alive(pid))
        ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(ended);
}

namespace {

// This process's standard error goes to a file while it lives (children started meanwhile
// inherit it).
class StandardErrorToFile {
public:
    StandardErrorToFile() {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StandardErrorToFile() {
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
    }
    QByteArray text() {
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

// Without a system bus the inhibitor says so and ends, at every renewal. It was printed on the
// console each time and nobody was told; now it goes to the debug log once and the owner hears
// of every failure. A program that is not there fails the same way.
TEST_F(AppFixture, KeepAwakeThatCannotHoldSaysSoOnceInTheDebugLog) {
    QTemporaryDir dir;
    const QString noBus = "Failed to connect to bus: No such file or directory";
    const struct {
        QString program;
        QString reason;
    } rows[] = {
        {TestScript::write(dir.filePath("inhibit.sh"), "echo '" + noBus.toUtf8() + "' >&2\nexit 1\n"), noBus},
        {dir.filePath("not-there"), dir.filePath("not-there") + " could not be started: "},
    };
    const QString savedLog = Globals::state().DebugLogFile;
    for (const auto& r : rows) {
        QuarnPrefs::SetPref("SystemdInhibitPath", r.program);
        const QString log = dir.filePath("debug.log");
        QFile::remove(log);
        QFile(log).open(QIODevice::WriteOnly); // logging runs
        Globals::state().DebugLogFile = log;
        QStringList reasons;
        StandardErrorToFile console;
        {
            DontSleepTimer timer(nullptr, "Computer timers");
            QObject::connect(&timer, &DontSleepTimer::failed, [&](const QString& why) { reasons << why; });
            ASSERT_TRUE(waitUntil([&] { return reasons.size() == 1; }));
            // The renewals of the next half minute.
            for (int i = 2; i <= 4; ++i) {
                timer.Event_Action();
                ASSERT_TRUE(waitUntil([&] { return reasons.size() == i; }));
            }
            EXPECT_EQ(timer.failure(), reasons.last());
        }
        EXPECT_TRUE(reasons.first().startsWith(r.reason)) << reasons.first().toStdString();
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()),
                  "This computer cannot be kept awake (Computer timers): " + reasons.first() + "\n");
        EXPECT_FALSE(console.text().contains("Failed to connect")) << console.text().toStdString();
    }
    Globals::state().DebugLogFile = savedLog;
}
