#pragma once
// Requests to the real web server on loopback, over real HTTP, while the whole main window shows
// with its panes; the phone pages installed as the program installs them.
#include "WebIfTestSupport.h"

#include "core/QuarnPrefs.h"
#include "mainwindow/wMain.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Dreambox.h"
#include "support/Focus.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebServer.h"

#include <QTcpSocket>

#include <functional>
#include <memory>

class MainWindowWebServerTest : public WebIfFixture {
protected:
    void SetUp() override {
        WebIfFixture::SetUp();
        QuarnPrefs::reset();
        Dreambox::reset();
        savedMobileHooks = WebIfMobileModule::hooks();
        WebIfMobileModule::reset();
        WebIfMobileModule::install();
    }
    void TearDown() override {
        WebIfMobileModule::reset();
        WebIfMobileModule::hooks() = savedMobileHooks;
        Dreambox::reset();
        QuarnPrefs::reset();
        WebIfFixture::TearDown();
    }

    // No main window, its hooks as new: no Option key held, no receiver reachable.
    static void resetMainWindow() {
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
        wMain::hooks().optionKey = [] { return false; };
        wMain::hooks().checkBoxAvailable = [](std::function<void(bool)> done) { done(false); };
    }
    // The main window in front, once the panes are installed: placeholders on the pane tabs, the
    // real preferences pane on the last.
    void openMainWindow() {
        main = wMain::instance();
        main->MainPanel->setValue(1);
        ASSERT_TRUE(activateWithFocus(main, nullptr));
        main->buildAllPanes();
    }
    static void closeMainWindow() {
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
    }
    // The web server listening on loopback, answering as the program does.
    void startServer() {
        // The preferences pane copied its (empty) login fields: the session's login again.
        WebIfModule::shared().WebIfUserName = "admin";
        WebIfModule::shared().WebIfPassword = "pa&ss=%";
        WebServer::answerer() = WebIfModule::answerRawRequest;
        server = std::make_unique<WebServer>();
        ASSERT_TRUE(server->listen(0, false));
    }
    void stopServer() {
        server.reset();
        WebServer::answerer() = {};
    }

    // What the server answers a request sent over the loopback, whole.
    QByteArray http(const QByteArray& request) {
        QTcpSocket client;
        client.connectToHost("127.0.0.1", server->serverPort());
        if (!client.waitForConnected(kEventWaitMs))
            return "not connected";
        client.write(request);
        QByteArray got;
        EXPECT_TRUE(waitUntil([&] {
            got += client.readAll();
            return client.state() == QAbstractSocket::UnconnectedState;
        }));
        return got + client.readAll();
    }
    QByteArray page(const QString& path) {
        return http("GET /" + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + cookieLine() + fromPage +
                    "\r\n");
    }
    // Logs in by the form and keeps the cookie for the next requests.
    QByteArray logIn() {
        const QByteArray form = "user=admin&password=pa%26ss%3D%25";
        const QByteArray a = http("POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fromPage +
                                  "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                  QByteArray::number(form.size()) + "\r\n\r\n" + form);
        cookie = cookieOf(a);
        return a;
    }

    wMain* main = nullptr;
    std::unique_ptr<WebServer> server;
    WebIfMobileModule::Hooks savedMobileHooks;
};
