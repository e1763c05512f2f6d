#pragma once
// A phone logged in to the web interface (its pages installed as the program installs them) that
// chooses the current receiver on its box page, "SelectBox.html?box=NAME". The choice switches at
// once; the page that follows lists the receivers through the work queue, so it is sent without
// waiting: a held receiver request keeps the queue, and the page, until it ends.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "core/GlobalsHooks.h"
#include "receiver/Dreambox.h"
#include "support/RestoreOnExit.h"
#include "support/Wait.h"
#include "support/WebIfSession.h"
#include "ui/MainPane.h"
#include "ui/WebServerSocket.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebIfModule.h"

// What a pane is set up with for the receiver now chosen (as the main window gives it on a switch).
inline ReceiverInfo chosenReceiverInfo() {
    ReceiverInfo info;
    info.enigma1 = Dreambox::isEnigma1();
    info.enigma2 = Dreambox::isEnigma2();
    info.name = Dreambox::state().BoxName;
    return info;
}

class PhoneReceiverChoice {
public:
    PhoneReceiverChoice() = default;
    // The pages' state goes; the hooks and login that installing them set are put back.
    ~PhoneReceiverChoice() {
        WebIfMobileModule::reset();
        WebIfModule::reset();
    }

    // Installs the pages and logs the phone in.
    void login() {
        WebIfModule::reset();
        WebIfMobileModule::reset();
        WebIfMobileModule::install();
        WebIfModule::shared().WebIfUserName = "phone";
        WebIfModule::shared().WebIfPassword = "s3cret";
        WebIfModule::hooks().killAllStreams = [] {};
        Globals::hooks().webIFWriteLog = [](const QString&, const QString&) {};
        Globals::hooks().showWebIFLogWindow = [] {};
        const QByteArray answer = m_phone.ask("POST", "/mobile/loginMobile", "user=phone&password=s3cret");
        const qsizetype at = answer.indexOf("Set-Cookie: ");
        ASSERT_GE(at, 0) << answer.constData();
        m_phone.cookie = answer.mid(at + 12, answer.indexOf(';', at + 12) - at - 12);
    }

    // The receiver named is chosen on the box page; its page comes later (see answered()).
    void choose(const QString& name) {
        *m_done = false;
        m_page->clear();
        const QByteArray request = "GET /mobile/SelectBox.html?box=" + QUrl::toPercentEncoding(name) +
                                   " HTTP/1.1\r\nHost: x\r\n" + kHeaders + "Cookie: " + m_phone.cookie +
                                   "\r\n\r\n";
        WebIfModule::answerRawRequest(request, kClient, false, [page = m_page, done = m_done](const QByteArray& a) {
            *page = a;
            *done = true;
        });
    }
    // Another page of the same phone, sent without waiting; reply gets its answer.
    void send(const QByteArray& path, std::function<void(const QByteArray&)> reply) {
        const QByteArray request =
            "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + kHeaders + "Cookie: " + m_phone.cookie + "\r\n\r\n";
        WebIfModule::answerRawRequest(request, kClient, false, std::move(reply));
    }
    // Waits for the box page that followed the choice.
    bool answered() const {
        return waitUntil([done = m_done] { return *done; });
    }
    QByteArray page() const { return *m_page; }

private:
    static constexpr const char* kClient = "192.168.1.20";
    static constexpr const char* kHeaders =
        "Sec-Fetch-Site: same-origin\r\nUser-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) "
        "AppleWebKit/605.1.15 Mobile/15E148\r\n";

    RestoreOnExit<Globals::Hooks> m_globals{Globals::hooks()};
    RestoreOnExit<WebIfMobileModule::Hooks> m_mobileHooks{WebIfMobileModule::hooks()};
    RestoreOnExit<WebIfModule::Shared> m_shared{WebIfModule::shared()};
    WebIfSession m_phone{QString::fromLatin1(kClient), QByteArray(kHeaders)};
    std::shared_ptr<QByteArray> m_page = std::make_shared<QByteArray>();
    std::shared_ptr<bool> m_done = std::make_shared<bool>(false);
};
