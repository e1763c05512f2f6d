// The start as main() runs it, with a document, a receiver that answers or not, and panes that
// come after the window's first paint: what is asked, in which order, and what stays as the
// start made it. The receiver check pings through a real program that writes down whom it was
// asked about; the questions are the real ones, answered by keys.
#include "AppFixture.h"

#include "channels/ServiceModul.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/PreferencesPane.h"
#include "mainwindow/wMain.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"
#include "streaming/wStream.h"
#include "support/RestoreOnExit.h"
#include "support/TestScript.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"
#include "support/WrittenLines.h"
#include "tools/wPreferences.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace {

class StartOrder : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        pings = dir.filePath("pinged");
        watch();
    }
    void TearDown() override {
        watcher.stop();
        for (const QPointer<QMessageBox>& box : seen)
            if (box)
                box->close();
        AppFixture::TearDown();
        // The stored preferences were this test's own.
        QFile::remove(prefFile());
    }

    // The stored preferences of a user past the first start, with a ping that answers or not;
    // then a new run of the program, whose receiver calls are its own.
    void storedPreferences(bool receiverAnswers, const QList<QPair<QString, QVariant>>& values) {
        const QString ping = TestScript::write(
            dir.filePath("ping"), "for a; do last=$a; done\necho \"$last\" >> '" + pings.toUtf8() +
                                      "'\nexit " + (receiverAnswers ? "0" : "1") + "\n");
        QuarnPrefs::InitPrefFile("Veltrano3.pref", true);
        QuarnPrefs::SetPref("FirstStartOfVeltrano", false);
        QuarnPrefs::SetPref("ShowAbout", false);
        QuarnPrefs::SetPref("LastUsedVersion", App::AppVersion());
        QuarnPrefs::SetPref("cbCheckVersion", false);
        QuarnPrefs::SetPref("Path_ping", ping);
        for (const auto& [key, value] : values)
            QuarnPrefs::SetPref(key, value);
        ASSERT_TRUE(QuarnPrefs::WritePrefFile());
        restart();
        AppDeps::hooks().ping = nullptr;
        AppDeps::hooks().receiverCall = nullptr;
        // Every receiver check of the bouquet editor is noted as it begins.
        AppMainWindow::wMain();
        auto check = wMain::hooks().checkBoxAvailable;
        wMain::hooks().checkBoxAvailable = [this, check](std::function<void(bool)> done) {
            log << "check " + Dreambox::state().BoxName;
            check(std::move(done));
        };
    }

    // Notes every message as it comes up, and whether another one is up beside it, and answers
    // it by a key as the user gives it.
    void watch() {
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, &watcher, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || seen.contains(box))
                    continue;
                seen << box;
                const QString text = box->text();
                const bool replace = text.startsWith("Replace your receivers");
                const bool notResponding = text.contains("is not responding");
                QString entry = notResponding ? "not responding: " + text.section('"', 1, 1)
                                              : (replace ? "ask: " : "info: ") + text;
                for (const QPointer<QMessageBox>& other : seen)
                    if (other && other != box && other->isVisible())
                        entry += " (over another message)";
                log << entry;
                if (notResponding && keepNotRespondingUp && keepNotRespondingUp()) {
                    keptUp = box;
                    return;
                }
                answer(box, replace ? replaceKey : notResponding ? Qt::Key_Escape : Qt::Key_Return);
                return;
            }
            if (keptUp && !keepNotRespondingUp()) {
                answer(keptUp, Qt::Key_Escape);
                keptUp = nullptr;
            }
        });
        watcher.start();
    }
    // The key goes after this tick: a message that comes up while it is handled is the watcher's
    // to answer too (a timer does not fire again while its own tick runs).
    void answer(QMessageBox* box, QKeyCombination key) {
        QTimer::singleShot(0, box, [box, key] {
            QTest::keyClick(WindowMouse::windowOf(box), key.key(), key.keyboardModifiers());
        });
    }
    // While set and true, a "not responding" question stays up unanswered (the test does
    // something meanwhile); then it is answered as the others.
    std::function<bool()> keepNotRespondingUp;
    QPointer<QMessageBox> keptUp;

    // The start as main() makes it.
    void start(const QStringList& documents = {}) {
        app->openAtStart(documents);
        app->Event_Open();
        AppMainWindow::Open();
    }

    QString write(const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    QStringList pinged() const {
        return WrittenLines::textInFile(pings); // a ping may be writing its line
    }
    static wMain* window() { return wMain::instance(); }
    static bool allPanesBuilt() {
        for (int tab = 0; tab < 7; ++tab)
            if (!window()->builtPane(tab))
                return false;
        return true;
    }

    QTemporaryDir dir;
    QString pings;
    QStringList log;
    QTimer watcher;
    QList<QPointer<QMessageBox>> seen;
    QKeyCombination replaceKey = Qt::Key_Escape;
};

} // namespace

// A receiver document opened from the desktop starts the program: its question comes first and
// alone; then one check, of the receiver that the answer leaves chosen.
TEST_F(StartOrder, ADocumentsQuestionComesFirstAndTheCheckFollowsForTheReceiverItLeaves) {
    const struct {
        QKeyCombination answer;
        QString receiver, address;
    } cases[] = {{Qt::ALT | Qt::Key_R, "Attic", "10.0.0.7"}, // Replace
                 {Qt::Key_Return, "Old", "10.0.0.1"},        // Cancel, the default button
                 {Qt::Key_Escape, "Old", "10.0.0.1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.receiver.toStdString());
        storedPreferences(false, {{"BoxesPrefsString", QString("Old,10.0.0.1,80,root,")}});
        replaceKey = c.answer;
        log.clear();
        start({write("Box Profiles.vlt", "Attic,10.0.0.7,80,root,")});
        ASSERT_TRUE(waitUntil([&] { return log.filter("info: ").size() == 1; }))
            << log.join('\n').toStdString();
        EXPECT_EQ(log, (QStringList{"ask: Replace your receivers with the ones in \"Box Profiles.vlt\"?",
                                    "check " + c.receiver, "not responding: " + c.receiver,
                                    "info: Use Boxes menu to reconnect!"}));
        EXPECT_EQ(pinged(), QStringList{c.address});
        QFile::remove(pings);
    }
}

// On the second start of a user who has not added a receiver, the example row is checked as any
// receiver is, by the bouquet editor the start shows; the Boxes page still says how to add one.
TEST_F(StartOrder, TheUntouchedExampleIsCheckedAfterTheFirstStartAndTheBoxesPageSaysHowToAddOne) {
    storedPreferences(false, {});
    start();
    ASSERT_TRUE(waitUntil([&] { return log.filter("info: ").size() == 1; })) << log.join('\n').toStdString();
    EXPECT_EQ(log, (QStringList{"check Box 1", "not responding: Box 1", "info: Use Boxes menu to reconnect!"}));
    EXPECT_EQ(pinged(), QStringList{"192.168.1.10"});
    wPreferences* prefs = static_cast<PreferencesPane*>(window()->wPreferences1())->preferences();
    EXPECT_TRUE(prefs->stNoReceiverYet->isVisibleTo(prefs));
}

// "Load last settings" at start: the folder is loaded before the window's panes are built (the
// receiver answered at once), and the preferences pane built afterwards undoes nothing: the
// receiver stays Enigma2, as the folder made it, and the title names the folder.
TEST_F(StartOrder, APaneBuiltAfterTheStartActionKeepsWhatItLoaded) {
    const QString folder = dir.filePath("e2-3360");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fixture = FIXTURES_DIR "/settings/e2-3360";
    for (const QString& name : QDir(fixture).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixture + "/" + name, folder + "/" + name));
    storedPreferences(true, {{"BoxesPrefsString", QString("Attic,10.0.0.7,80,root,")},
                             {"rbAutoGetFromBox", false},
                             {"rbProgramStartBouquetDoNothing", false},
                             {"rbAutoLoadLastSettings", true},
                             {"DefaultSettingsFolder", folder}});
    app->Event_Open();
    ASSERT_TRUE(waitUntil([] { return !ServiceModul::state().myServices.isEmpty(); }))
        << log.join('\n').toStdString();
    ASSERT_EQ(window()->builtPane(wMain::Preferences), nullptr);
    EXPECT_EQ(Dreambox::state().BoxOS, "enigma2");
    EXPECT_TRUE(window()->windowTitle().contains("Attic (e2-3360)")) << window()->windowTitle().toStdString();

    AppMainWindow::Open();
    ASSERT_TRUE(waitUntil(allPanesBuilt));
    EXPECT_EQ(Dreambox::state().BoxOS, "enigma2");
    EXPECT_TRUE(window()->windowTitle().contains("Attic (e2-3360)")) << window()->windowTitle().toStdString();
    window()->refreshMenus();
    EXPECT_TRUE(MenuBar1::item(window()->menuBar(), "ToolsPlugins")->isEnabled());
    EXPECT_EQ(log, QStringList{"check Attic"});
}

// The receiver does not answer before the streaming pane is built: the check stops the refresh,
// and the pane built later starts with it stopped, as if it had been there.
TEST_F(StartOrder, ARefreshStoppedBeforeItsPaneIsBuiltStaysStopped) {
    storedPreferences(false, {{"BoxesPrefsString", QString("Attic,10.0.0.7,80,root,")}});
    app->Event_Open();
    ASSERT_TRUE(waitUntil([&] { return log.filter("info: ").size() == 1; })) << log.join('\n').toStdString();
    ASSERT_EQ(window()->builtPane(wMain::Streaming), nullptr);
    AppMainWindow::Open();
    ASSERT_TRUE(waitUntil(allPanesBuilt));
    auto* stream = dynamic_cast<wStream*>(window()->builtPane(wMain::Streaming));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->RefreshTimer->Mode(), Timer::ModeOff);
}

// A later start hands a receiver document over while the start-up's "not responding" question is
// up, whether the check is the bouquet editor's or the one after a new version's About page: the
// document waits, and its question comes once the start-up's question and the message it leaves
// are answered, never on top of them.
TEST_F(StartOrder, ADocumentHandedOverDuringTheStartUpsQuestionIsAskedAfterIt) {
    // A runtime folder of the test's own, as the user's is: private.
    const RestoreEnvOnExit restoreRuntime("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir(dir.path()).mkdir("run"));
    QFile::setPermissions(dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")));
    const QString second = write("second.vlt", "Loft,10.0.0.9,80,root,");

    const struct {
        const char* what;
        bool showAbout;
        QString checks; // what the bouquet editor's checks noted first
    } cases[] = {{"the bouquet editor's check", false, "check Attic\n"},
                 {"the About page's check", true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storedPreferences(
            false, {{"BoxesPrefsString", QString("Attic,10.0.0.7,80,root,")}, {"ShowAbout", c.showAbout}});
        ASSERT_FALSE(app->claimPreferences({}).has_value());
        log.clear();
        std::atomic<bool> handed = false;
        SingleInstance::Outcome outcome = SingleInstance::Outcome::Failed;
        std::thread later;
        const auto joinLater = qScopeGuard([&] {
            if (later.joinable())
                later.join();
        });
        // The later start runs while the question is up, which stays up until it has ended.
        keepNotRespondingUp = [&] {
            if (!later.joinable())
                later = std::thread([&] {
                    SingleInstance start(Paths::prefsFolder());
                    outcome = start.claim({second});
                    handed = true;
                });
            return !handed;
        };
        start();
        ASSERT_TRUE(waitUntil([&] { return log.filter("ask: ").size() == 1; }))
            << log.join('\n').toStdString();
        EXPECT_EQ(outcome, SingleInstance::Outcome::HandedOver);
        EXPECT_EQ(log.join('\n').toStdString(),
                  (c.checks + "not responding: Attic\n"
                              "info: Use Boxes menu to reconnect!\n"
                              "ask: Replace your receivers with the ones in \"second.vlt\"?")
                      .toStdString());
        EXPECT_EQ(Dreambox::state().BoxName, "Attic");
        keepNotRespondingUp = nullptr;
    }
}
