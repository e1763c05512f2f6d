/*
 * Tests the update check from version comparison through to the sheet that offers the download.
 * The fixture swaps the ping, the sheet, the browser and the message box for hooks that record
 * their calls, while the version file and the history page come over real HTTP from a local
 * server. A check runs in a fixed order: address, ping, version file, comparison, then the history
 * page and the sheet, so each test breaks one step and asserts that the later ones left no trace.
 * The sheet itself is tested separately as a real widget, without the fixture.
 */
#include "AppFixture.h"

#include "app/wUpdateInfo.h"
#include "platform/sys/Paths.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

TEST(VersionCompare, FieldsCompareAsNumbers) {
    const struct {
        const char* running;
        const char* offered;
        bool newer;
    } cases[] = {
        {"2.0.0", "1.5.0", false},   {"1.5.3", "1.5.10", true}, {"2.01.6", "2.1.6", false},
        {"2.1.0", "2.1", false},     {"2.1.0", "2.2", true},    {"1.9.9", "2.0.0", true},
        {"1.0.0", "1.0.0.9", false}, {"1.0.0", "", false},      {"1.0.0", "abc", false},
        {"1.0", "1.0.1b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cAutoUpdate::NewVersionAvailable(c.running, c.offered), c.newer)
            << c.running << " " << c.offered;
}

// The text between the tags comes back untouched: surrounding spaces stay and &amp; is not
// decoded. A missing end tag, or an end tag that stands before its start tag, gives an empty
// string rather than a partial value.
TEST(VersionCompare, ParseKeyIgnoresCaseAndKeepsTheText) {
    EXPECT_EQ(cAutoUpdate::ParseKey("version", "<VERSION>2.1.6</Version>"), QString("2.1.6"));
    EXPECT_EQ(cAutoUpdate::ParseKey("macurl", "<x/><macurl> http://a/b?c=1&amp;d </macurl>"),
              QString(" http://a/b?c=1&amp;d "));
    EXPECT_EQ(cAutoUpdate::ParseKey("version", "<version>2.1.6"), QString());
    EXPECT_EQ(cAutoUpdate::ParseKey("version", "</version><version>"), QString());
}

namespace {

class VersionCheck : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The version all offers are measured against. It is set for the whole process, which is
        // why TearDown clears it again.
        QCoreApplication::setApplicationVersion("2.1.6");
        // The check calls this on its own thread. The plain list needs no lock because the tests
        // read it before a check starts or after it has ended.
        AppDeps::hooks().ping = [this](const QString& host, int seconds) {
            pinged << host;
            EXPECT_EQ(seconds, 5);
            return pingAnswers;
        };
        // Stands in for the modal sheet, so a check never stops to wait for a user; the value
        // returned is the button the test chose beforehand.
        cAutoUpdate::hooks().showSheet = [this](const QString& file, const QString& version) {
            sheetFile = file;
            sheetVersion = version;
            ++sheets;
            return pressed;
        };
        cAutoUpdate::hooks().openUrl = [this](const QString& url) { opened << url; };
        cAutoUpdate::hooks().showMessage = [this](const QString& m) { messages << m; };
        QuarnPrefs::SetPref("AutoUpdatePingHost", QString("127.0.0.1"));
    }
    void TearDown() override {
        QCoreApplication::setApplicationVersion(QString());
        AppFixture::TearDown();
    }
    // Call this before check(): the addresses are read from the preferences. The server has to
    // stay alive until the check has ended.
    void serve(TestHttpServer& server) {
        QuarnPrefs::SetPref("AutoUpdateVersionFile",
                            server.url("/apps/Veltrano/alpha/autoupdate/RecentVersion"));
        QuarnPrefs::SetPref("AutoUpdateVersionHistory",
                            server.url("/apps/Veltrano/alpha/autoupdate/VersionHistorie.html"));
    }
    // Runs one check and waits for its end with the event loop running (the GUI stays free).
    void check(bool verbose) {
        auto* c = new cAutoUpdate;
        // The spy is attached before the check starts. Its wait() counts only a signal that
        // arrives after the call, so finished must not be emitted inside CheckVersion, not even
        // when the check gives up early.
        QSignalSpy done(c, &cAutoUpdate::finished);
        c->CheckVersion(nullptr, verbose);
        // A failed ASSERT here leaves this helper only; the calling test goes on with its own
        // expectations.
        ASSERT_TRUE(done.wait(kEventWaitMs));
    }
    // Answers by the end of the path, so the folders in front of the file name don't matter. Any
    // other request gets a 404.
    static TestHttpServer::Reply files(const TestHttpServer::Request& r, const QByteArray& versionFile,
                                       const QByteArray& history) {
        TestHttpServer::Reply reply;
        if (r.target.endsWith("RecentVersion"))
            reply.body = versionFile;
        else if (r.target.endsWith("VersionHistorie.html"))
            reply.body = history;
        else
            reply.status = 404;
        return reply;
    }

    QStringList pinged;
    bool pingAnswers = true;
    int sheets = 0;
    // The answer showSheet gives: 1 is Download, 0 is Cancel, the same values the real sheet
    // stores in PressedButton.
    int pressed = 0;
    QString sheetFile, sheetVersion;
};

} // namespace

TEST_F(VersionCheck, NewerVersionShowsTheSheetAndDownloadOpensTheAddress) {
    // \xe4 is a single Latin-1 byte and not valid UTF-8 here, so decoding and re-encoding the page
    // on its way to the disk would show up in the comparison below.
    const QByteArray history = "<html><body><h1>2.2.0</h1>\xe4nderungen</body></html>";
    TestHttpServer server([&](const TestHttpServer::Request& r) {
        return files(r, "<version>2.2.0</version><macurl>https://maker.example/Veltrano.dmg</macurl>",
                     history);
    });
    serve(server);
    // An older history in the temp folder is replaced.
    const QString historyPath = Paths::tempFolder() + "/VersionHistorie.html";
    {
        // Longer than the new page on purpose: if the file were overwritten without being
        // truncated, the old tail would remain. The block closes it before the check writes to the
        // same path.
        QFile old(historyPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old history, much longer than the new one ..............................................");
    }
    pressed = 1;
    // A newer version brings up the sheet even in a check the user did not ask for; the flag
    // matters for the messages.
    check(false);
    EXPECT_EQ(pinged, QStringList{"127.0.0.1"});
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(sheetVersion, QString("2.2.0"));
    EXPECT_EQ(sheetFile, historyPath);
    QFile f(historyPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), history); // exactly as received
    EXPECT_EQ(opened, QStringList{"https://maker.example/Veltrano.dmg"});
    EXPECT_TRUE(messages.isEmpty());
    // The requests carry nothing of the program's own.
    for (const auto& r : server.requests())
        EXPECT_FALSE(r.target.contains('?'));
}

TEST_F(VersionCheck, CancelOpensNothingAndOnlyWebAddressesAreOpened) {
    // The handler holds this by reference, so the second check below is served the changed
    // address. It is changed only between checks, when no request is running.
    QByteArray url = "https://maker.example/x";
    TestHttpServer server([&](const TestHttpServer::Request& r) {
        return files(r, "<version>3.0</version><macurl>" + url + "</macurl>", "");
    });
    serve(server);
    pressed = 0;
    check(true);
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(sheetFile.isEmpty()); // an empty history gives no page
    EXPECT_TRUE(opened.isEmpty());

    pressed = 1;
    // Download is pressed this time, so only the address's scheme can keep it from being opened.
    url = "file:///usr/bin/xterm";
    check(true);
    EXPECT_EQ(sheets, 2);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(VersionCheck, SameVersionSaysNoUpdateOnlyWhenAsked) {
    TestHttpServer server(
        [&](const TestHttpServer::Request& r) { return files(r, "<version>2.1.6</version>", ""); });
    serve(server);
    check(false);
    EXPECT_TRUE(messages.isEmpty());
    check(true);
    EXPECT_EQ(messages, QStringList{"No update available!"});
    EXPECT_EQ(sheets, 0);
    // Only the version file was asked for.
    for (const auto& r : server.requests())
        EXPECT_TRUE(r.target.endsWith("RecentVersion"));
}

TEST_F(VersionCheck, AnyAnswerWithoutANewerVersionIsNoUpdate) {
    // With no version tag the parsed version is empty, and an empty offer is never newer, so the
    // check ends like one that found the same version.
    TestHttpServer server([&](const TestHttpServer::Request& r) { return files(r, "garbage", ""); });
    serve(server);
    check(true);
    EXPECT_EQ(messages, QStringList{"No update available!"});
}

TEST_F(VersionCheck, UnreachableHostSaysSoOnlyWhenAsked) {
    QString deadUrl;
    {
        // Taken down at the end of the block, which leaves an address whose port was just in use
        // but where nothing listens any more. The ping hook still answers yes, so the check gets
        // as far as the connection.
        TestHttpServer gone([](const TestHttpServer::Request&) { return TestHttpServer::Reply(); });
        deadUrl = gone.url("/RecentVersion");
    }
    QuarnPrefs::SetPref("AutoUpdateVersionFile", deadUrl);
    check(false);
    EXPECT_TRUE(messages.isEmpty());
    check(true);
    EXPECT_EQ(messages, QStringList{"Auto Update:\rCould not connect to server!"});
}

// Without a version file address there is nothing to ask: the check at start stays silent,
// one the user asked for says so. With only that address set, its host is the one pinged.
TEST_F(VersionCheck, WithoutAnAddressOnlyAnAskedCheckSaysSo) {
    check(false);
    EXPECT_TRUE(messages.isEmpty());
    check(true);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("\"AutoUpdateVersionFile\"")) << messages[0].toStdString();
    // The missing address is noticed before the ping.
    EXPECT_TRUE(pinged.isEmpty());

    TestHttpServer server(
        [&](const TestHttpServer::Request& r) { return files(r, "<version>2.1.6</version>", ""); });
    serve(server);
    QuarnPrefs::SetPref("AutoUpdatePingHost", QString());
    // The message from the first part would otherwise still be in the list compared below.
    messages.clear();
    check(true);
    EXPECT_EQ(pinged, QStringList{QUrl(server.url()).host()});
    EXPECT_EQ(messages, QStringList{"No update available!"});
}

TEST_F(VersionCheck, FailedPingEndsSilently) {
    TestHttpServer server(
        [&](const TestHttpServer::Request& r) { return files(r, "<version>9.0</version>", ""); });
    serve(server);
    pingAnswers = false;
    // Silent even though the user asked, unlike a version host that can't be reached. Version 9.0
    // would bring up the sheet if the check went past the ping.
    check(true);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(sheets, 0);
    EXPECT_TRUE(server.requests().isEmpty());

    // A receiver reached over the internet stands for a working connection.
    Dreambox::state().BoxIsInternet = true;
    pinged.clear();
    // pingAnswers is still false, so the sheet can appear only if the ping is skipped altogether.
    check(true);
    EXPECT_TRUE(pinged.isEmpty());
    EXPECT_EQ(sheets, 1);
}

TEST_F(VersionCheck, TheWindowStaysResponsiveWhileWaiting) {
    // The host answers once the window's timer has gone off a few times meanwhile.
    std::atomic<bool> answer = false;
    TestHttpServer server([&](const TestHttpServer::Request& r) {
        while (!answer)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return files(r, "<version>1.0</version>", "");
    });
    // Declared after the server and so destroyed before it: when an ASSERT leaves the test early,
    // the handler is released from its loop before the server goes down.
    const auto release = qScopeGuard([&] { answer = true; });
    serve(server);
    auto* c = new cAutoUpdate;
    QSignalSpy done(c, &cAutoUpdate::finished);
    c->CheckVersion(nullptr, true);
    EXPECT_EQ(done.count(), 0) << "CheckVersion must return before the answer";
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(50);
    // Six ticks of 50 ms mean about 300 ms of a running event loop. The wait also stops if the
    // check ends, and the next line tells the two cases apart.
    EXPECT_TRUE(waitUntil([&] { return ticks > 5 || done.count() > 0; }));
    EXPECT_EQ(done.count(), 0) << "the check ended before the host answered";
    answer = true;
    ASSERT_TRUE(done.wait(kEventWaitMs));
}

// A check that goes away while the version host keeps it waiting (the program quits) stops its
// request and ends its thread with it: nothing comes back afterwards.
TEST_F(VersionCheck, GoingAwayWhileTheHostStallsEndsTheCheck) {
    TestHttpServer server([&](const TestHttpServer::Request& r) {
        TestHttpServer::Reply reply = files(r, "<version>9.0</version>", "");
        // Ten minutes, so the check can't end by getting its answer while the test runs.
        reply.stallMs = 600000;
        return reply;
    });
    serve(server);
    std::atomic<pid_t> worker{0};
    // Replaces the fixture's hook to learn the kernel's id of the check's thread, the name under
    // which it is listed in /proc/self/task.
    AppDeps::hooks().ping = [&](const QString&, int) {
        worker = gettid();
        return true;
    };
    auto* c = new cAutoUpdate;
    bool finished = false;
    QObject::connect(c, &cAutoUpdate::finished, [&] { finished = true; });
    c->CheckVersion(nullptr, true);
    // Once the request has arrived the thread is really waiting for the host; deleting earlier
    // would test a different moment.
    ASSERT_TRUE(waitUntil([&] { return !server.requests().isEmpty(); }));
    delete c;
    ASSERT_NE(worker.load(), 0);
    // The thread's end is waited for; the system may take a moment to let it go.
    EXPECT_TRUE(waitUntil([&] { return !QDir(QString("/proc/self/task/%1").arg(worker.load())).exists(); }))
        << "the check's thread still runs";
    // Delivers whatever the thread may have queued for this one before it ended; without it a late
    // result would go unnoticed by the expectations below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    EXPECT_EQ(sheets, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST(UpdateSheet, LayoutAndAnswers) {
    // The pressed button is kept in state shared beyond the sheet, so a value left by an earlier
    // test has to go first.
    mAutoUpdate::reset();
    wUpdateInfo sheet;
    sheet.init(QString(), "2.1.6");
    EXPECT_EQ(sheet.stUpdateVersion->text(), QString("Veltrano 2.1.6"));
    EXPECT_EQ(sheet.stInfo->text(), QString("New version is available!"));
    EXPECT_EQ(sheet.pbUpdate->text(), QString("Download"));
    EXPECT_EQ(sheet.pBCancel->text(), QString("Cancel"));
    EXPECT_TRUE(sheet.HTMLViewer1->toPlainText().isEmpty());
    EXPECT_EQ(sheet.minimumSize(), QSize(520, 394));
    EXPECT_EQ(sheet.size(), QSize(666, 498));

    sheet.show();
    sheet.resize(400, 300); // held at the minimum
    EXPECT_EQ(sheet.size(), QSize(520, 394));
    sheet.resize(866, 598);
    QCoreApplication::processEvents();
    // The page grows with the window and the button follows the corner. At 866 wide both end at
    // 846 (20 + 826 and 714 + 132), leaving a margin of 20 on the right.
    EXPECT_EQ(sheet.HTMLViewer1->geometry(), QRect(20, 67, 826, 481));
    EXPECT_EQ(sheet.pbUpdate->geometry(), QRect(714, 566, 132, 20));

    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(mAutoUpdate::state().PressedButton, 1);
    EXPECT_FALSE(sheet.isVisible());

    // Return hid the sheet and left 1 in PressedButton, so the 0 expected next must come from
    // Escape.
    sheet.show();
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(mAutoUpdate::state().PressedButton, 0);
}

TEST(UpdateSheet, ShowsTheHistoryPage) {
    QTemporaryDir dir;
    QFile f(dir.filePath("VersionHistorie.html"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // \xdc is Ü in Latin-1, readable only if the page's own charset is honoured. The literal is
    // split because the b and e that follow are hex digits and would be taken into the escape.
    f.write("<html><head><meta charset=\"iso-8859-1\"></head><body><p>Neu: \xdc"
            "bersicht</p></body></html>");
    // Closing writes the buffered bytes to disk before the sheet opens the file by name.
    f.close();
    wUpdateInfo sheet;
    sheet.init(f.fileName(), "3.0");
    EXPECT_TRUE(sheet.HTMLViewer1->toPlainText().contains(QString::fromUtf8("Neu: Übersicht")));
}
