/*
 * Drives WebIfMobileModule with requests built by hand, without a browser or a socket, and
 * collects what it answers and logs. SetUp resets the shared state and replaces the session and
 * log hooks with functions that work on this object; TearDown puts the old hooks back. A test that
 * needs a receiver calls startBox and keeps the result, then login, and then ask, page or posted,
 * which wait for the answer. The session is nothing more than the client address in PassedIP, so a
 * request from another address counts as not logged in.
 */
#pragma once
// The phone web interface against the emulator: a receiver in the receiver list, a session
// for one client address, the web-interface log caught.
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/VLCRuns.h"
#include "support/FakeBox.h"
#include "support/Wait.h"
#include "ui/WebServerSocket.h"
#include "webif/WebIfMobileModule.h"

#include <gtest/gtest.h>

#include <memory>

namespace MobileTest {

inline constexpr const char* kPhone = "192.168.1.20";
// Has to differ from kPhone, so that a login from the phone does not cover requests from here.
inline constexpr const char* kStranger = "192.168.1.99";
inline constexpr const char* kIPhone =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148";

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        QuarnPrefs::reset();
        Globals::reset();
        Dreambox::reset();
        VLCRuns::reset();
        BoxesTable::reset();
        WebIfMobileModule::reset();
        // Both sets of hooks are copied before the first one is replaced, or TearDown would put
        // the test's own functions back.
        savedHooks = WebIfMobileModule::hooks();
        savedGlobals = Globals::hooks();
        // The check for an empty PassedIP matters: without it a request with an empty client
        // address would match the state before any login.
        WebIfMobileModule::hooks().hasSession = [this](const WebIfMobileModule::Request& r) {
            return !WebIfModule::shared().PassedIP.isEmpty() && r.client == WebIfModule::shared().PassedIP;
        };
        // The module's own login check, with the session kept here.
        WebIfMobileModule::hooks().endSession = [this](const WebIfMobileModule::Request&) {
            WebIfModule::shared().PassedIP.clear();
            return QByteArray("Set-Cookie: session=; Max-Age=0");
        };
        // Each line is the address, a space and the action, the form that logged relies on. The
        // function holds this object, so it must not stay installed after TearDown.
        Globals::hooks().webIFWriteLog = [this](const QString& address, const QString& action) {
            logLines << address + " " + action;
        };
        Globals::hooks().showWebIFLogWindow = [] {};
        WebIfModule::shared().PassedIP.clear();
        WebIfModule::shared().WebIfUserName = "phone";
        WebIfModule::shared().WebIfPassword = "s3cret";
        // This program ends at once with success, so starting it as the player plays nothing.
        Globals::state().VlcPath = "/bin/true";
    }
    void TearDown() override {
        // Comes first, so that work still queued for the receiver does not run into hooks and
        // state that are being reset.
        ReceiverQueue::waitForIdle();
        VLCRuns::reset();
        WebIfMobileModule::hooks() = savedHooks;
        Globals::hooks() = savedGlobals;
        WebIfMobileModule::reset();
        BoxesTable::reset();
        Dreambox::reset();
        Globals::reset();
        QuarnPrefs::reset();
    }

    // The caller owns the box and has to keep the pointer for the whole test; a dropped result
    // destroys the box at once. A failed start is only recorded, since ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<FakeBox> startBox(FakeBox::Options o = {}) {
        auto box = std::make_unique<FakeBox>(o);
        EXPECT_TRUE(box->started()) << box->errorString().toStdString();
        // The receiver list's one row, selected: the current receiver.
        QStringList cells(22);
        cells[0] = "Living room";
        cells[1] = "127.0.0.1";
        // The port is asked of the running box, so the box has to exist before its row is written.
        // Cells that are not set here stay empty.
        cells[2] = QString::number(box->httpPort());
        cells[3] = o.user;
        cells[4] = o.password;
        cells[6] = o.generation == FakeBox::Generation::Enigma1 ? "enigma1" : "enigma2";
        cells[7] = "0";
        BoxesTable::instance().AddRow(cells);
        BoxesTable::instance().setListIndex(0);
        Dreambox::state().OFFLINE = false;
        return box;
    }

    WebIfMobileModule::Answer ask(const QString& path, const QString& query = QString(),
                                  const QString& client = kPhone, const QString& method = "GET",
                                  const QString& userAgent = kIPhone) {
        WebIfMobileModule::Request r;
        r.method = method;
        r.path = path;
        r.query = query;
        r.client = client;
        // For a GET the query stands in the request line, for a POST it follows the blank line as
        // the body. r.query carries it in both cases.
        r.text = method + " /mobile/" + path +
                 (query.isEmpty() || method == "POST" ? QString() : "?" + query) +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " + userAgent + "\r\n\r\n" +
                 (method == "POST" ? query : QString());
        bool done = false;
        WebIfMobileModule::Answer got;
        // The answer may come before this call returns or later; waiting for done covers both, and
        // a second answer fails the test.
        WebIfMobileModule::GetWebIfAnswer(r, [&](const WebIfMobileModule::Answer& a) {
            EXPECT_FALSE(done) << "answered twice: " << path.toStdString();
            got = a;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; })) << path.toStdString();
        return got;
    }
    QString page(const QString& path, const QString& query = QString(), const QString& client = kPhone) {
        return QString::fromUtf8(ask(path, query, client).body);
    }
    // A form that posts (the commands that change the receiver's timers or settings).
    QString posted(const QString& path, const QString& fields = QString(), const QString& client = kPhone) {
        return QString::fromUtf8(ask(path, fields, client, "POST").body);
    }
    // Posts the user and password that SetUp stored and checks that the session now belongs to
    // client. A failure ends only this helper, not the calling test.
    void login(const QString& userAgent = kIPhone, const QString& client = kPhone) {
        const auto a = ask("loginMobile", "user=phone&password=s3cret", client, "POST", userAgent);
        ASSERT_EQ(WebIfModule::shared().PassedIP, client) << a.body.toStdString();
    }
    // Matches the end of a log line from a space on, so the caller can leave out the client
    // address in front.
    bool logged(const QString& line) const {
        for (const QString& l : logLines)
            if (l.endsWith(" " + line) || l == line)
                return true;
        return false;
    }

    QStringList logLines;
    WebIfMobileModule::Hooks savedHooks;
    Globals::Hooks savedGlobals;
};

} // namespace MobileTest
