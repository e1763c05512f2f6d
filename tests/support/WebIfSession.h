#pragma once
// A browser's session with the web interface's dispatcher, driven as the web server drives it:
// raw requests from one client, each with the headers given, and the session's cookie once the
// test has kept one.
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <memory>

#include "support/Wait.h"
#include "webif/WebIfModule.h"

class WebIfSession {
public:
    // headers: lines that each end in CRLF, sent after the Host line.
    explicit WebIfSession(const QString& client, const QByteArray& headers = "Sec-Fetch-Site: same-origin\r\n")
        : m_client(client), m_headers(headers) {}

    // The whole framed answer to the request, waited for (the event loop runs meanwhile).
    QByteArray ask(const QByteArray& method, const QByteArray& path, const QByteArray& body) {
        const QByteArray request = method + " " + path + " HTTP/1.1\r\nHost: x\r\n" + m_headers +
                                   (cookie.isEmpty() ? QByteArray() : "Cookie: " + cookie + "\r\n") +
                                   "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        auto answer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        WebIfModule::answerRawRequest(request, m_client, false, [answer, done](const QByteArray& a) {
            *answer = a;
            *done = true;
        });
        EXPECT_TRUE(waitUntil([done] { return *done; })) << path.constData();
        return *answer;
    }

    QByteArray cookie;

private:
    QString m_client;
    QByteArray m_headers;
};
