#pragma once
// A receiver that answers from a table of canned pages (path without query -> body), for
// the parsers' edge cases: answers with a missing tag, cut off, or of a special shape.
#include "receiver/Dreambox.h"
#include "support/TestHttpServer.h"

#include <QMap>
#include <QMutex>
#include <memory>

class CannedBox {
public:
    CannedBox() {
        server_ = std::make_unique<TestHttpServer>([this](const TestHttpServer::Request& req) {
            TestHttpServer::Reply r;
            const QByteArray path = req.target.split('?').first();
            QMutexLocker lock(&mutex_);
            r.body = pages_.value(path);
            return r;
        });
    }
    void set(const QByteArray& path, const QByteArray& body) {
        QMutexLocker lock(&mutex_);
        pages_[path] = body;
    }
    void select(const QString& os) const {
        auto& s = Dreambox::state();
        s.BoxName = "Canned";
        s.BoxIP = "127.0.0.1";
        s.BoxPort = QString::number(server_->port());
        s.BoxUserName = "root";
        s.BoxPassword = "dreambox";
        s.BoxOS = os;
        s.OFFLINE = false;
    }
    QStringList targets() const {
        QStringList out;
        for (const auto& r : server_->requests())
            out << QString::fromUtf8(r.target);
        return out;
    }

private:
    QMutex mutex_;
    QMap<QByteArray, QByteArray> pages_;
    std::unique_ptr<TestHttpServer> server_;
};
