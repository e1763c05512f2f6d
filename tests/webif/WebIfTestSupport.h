#pragma once
// The web interface's dispatcher driven as the web server drives it: raw request bytes in,
// framed answer out, with the log lines it writes and the bundle's real web files.
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebIfModule.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

#include "support/Wait.h"

class WebIfFixture : public ::testing::Test {
protected:
    void SetUp() override {
        WebIfModule::reset();
        Globals::reset();
        savedHooks = Globals::hooks();
        // Tests that put the server's own phone login in place take it out again.
        savedMobileHooks = WebIfMobileModule::hooks();
        Globals::hooks().webIFWriteLog = [this](const QString& client, const QString& action) {
            logLines << client + " | " + action;
        };
        Globals::hooks().showWebIFLogWindow = [] {};
        Globals::hooks().prefsControl = [this](const QString& name) { return prefs.value(name); };
        WebIfModule::hooks().closeLogWindow = [this] { ++logWindowClosed; };
        WebIfModule::hooks().killAllStreams = [this] { ++streamsKilled; };
        WebIfModule::hooks().networkStreamURL = [] { return QStringLiteral("http://u:p@127.0.0.1:8181"); };
        WebIfModule::hooks().waitPercent = 0;
        WebIfModule::shared().WebIfUserName = "admin";
        WebIfModule::shared().WebIfPassword = "pa&ss=%";
        prefs["efWebInterfaceTimeOut"] = "10";
    }
    void TearDown() override {
        WebIfModule::reset();
        WebIfModule::shared() = {};
        Globals::hooks() = savedHooks;
        WebIfMobileModule::hooks() = savedMobileHooks;
        Globals::reset();
    }

    // The whole framed answer to raw from client.
    QByteArray ask(const QByteArray& raw, const QString& client = "10.0.0.2") {
        auto answer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        WebIfModule::answerRawRequest(raw, client, false, [answer, done](const QByteArray& a) {
            *answer = a;
            *done = true;
        });
        EXPECT_TRUE(waitUntil([done] { return *done; })) << raw.constData();
        return *answer;
    }
    QByteArray get(const QString& path, const QString& client = "10.0.0.2") {
        return ask("GET /" + path.toUtf8() + " HTTP/1.1\r\nHost: x\r\n" + cookieLine() + fromPage + "\r\n", client);
    }
    QByteArray post(const QString& path, const QByteArray& body, const QString& client = "10.0.0.2") {
        return ask("POST /" + path.toUtf8() + " HTTP/1.1\r\nHost: x\r\n" + cookieLine() + fromPage +
                       "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       QByteArray::number(body.size()) + "\r\n\r\n" + body,
                   client);
    }
    // Logs in by the form and keeps the cookie for the next requests.
    QByteArray login(const QString& client = "10.0.0.2") {
        const QByteArray a = post("login", "user=admin&password=pa%26ss%3D%25", client);
        cookie = cookieOf(a);
        return a;
    }
    static QByteArray cookieOf(const QByteArray& answer) {
        const qsizetype at = answer.indexOf("Set-Cookie: ");
        if (at < 0)
            return {};
        const qsizetype from = at + 12;
        return answer.mid(from, answer.indexOf(';', from) - from);
    }
    static QByteArray body(const QByteArray& answer) { return answer.mid(answer.indexOf("\r\n\r\n") + 4); }
    QByteArray cookieLine() const { return cookie.isEmpty() ? QByteArray() : "Cookie: " + cookie + "\r\n"; }

    QByteArray cookie;
    // Where the browser says the request comes from: the server's own pages.
    QByteArray fromPage = "Sec-Fetch-Site: same-origin\r\n";
    QStringList logLines;
    QHash<QString, QVariant> prefs;
    int logWindowClosed = 0;
    int streamsKilled = 0;
    Globals::Hooks savedHooks;
    WebIfMobileModule::Hooks savedMobileHooks;
};
