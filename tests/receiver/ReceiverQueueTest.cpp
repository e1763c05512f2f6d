// The receiver work queue's thread at quit: the stop does not wait for a receiver that does
// not answer, and a job posted afterwards starts the queue again.
#include "receiver/ReceiverQueue.h"
#include "receiver/Dreambox.h"

#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

void pointAt(const TestHttpServer& server) {
    Dreambox::State& s = Dreambox::state();
    s.BoxName = "Test box";
    s.BoxIP = "127.0.0.1";
    s.BoxPort = QString::number(server.port());
    s.BoxOS = "enigma2";
}

TEST(ReceiverQueueTest, ShutdownEndsASilentRequestAndDropsWhatWaits) {
    Dreambox::reset();
    TestHttpServer silent([](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.body = "late";
        r.stallMs = 600000;
        return r;
    });
    pointAt(silent);
    QObject context;
    QStringList delivered;
    // The request may wait ten minutes for data; the job behind it waits for the first.
    ReceiverQueue::post(
        &context, [] { return Dreambox::getUrlTextFromBox("/web/about", 600); },
        [&](const QString& body) { delivered << "about:" + body; });
    ReceiverQueue::post(
        &context, [] { return QStringLiteral("second"); }, [&](const QString& body) { delivered << body; });
    ASSERT_TRUE(waitUntil([&] { return silent.requests().size() == 1; }));
    EXPECT_EQ(ReceiverQueue::pending(), 2);

    ReceiverQueue::shutdown();
    EXPECT_EQ(ReceiverQueue::pending(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered.isEmpty()) << delivered.join(", ").toStdString();

    ReceiverQueue::post(
        &context, [] { return QStringLiteral("after"); }, [&](const QString& body) { delivered << body; });
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    EXPECT_EQ(delivered, QStringList{"after"});
    Dreambox::reset();
}

} // namespace
