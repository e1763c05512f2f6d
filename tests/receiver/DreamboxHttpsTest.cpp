#include "receiver/Dreambox.h"
#include "receiver/ReceiverCertificates.h"

#include "BoxEmulator.h"
#include "support/QtPrinting.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class DreamboxHttpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        ReceiverCertificates::reset();
    }
    void TearDown() override {
        ReceiverCertificates::setChangedKeyHandler({});
        Dreambox::reset();
    }
};

// Receivers use self-signed certificates: the first key seen is trusted and pinned to the
// receiver; a receiver that later shows another key gets nothing, and the user is told.
TEST_F(DreamboxHttpsTest, TrustOnFirstUseThenRefuseAChangedKey) {
    FakeBox::Options o;
    o.https = true;
    auto first = std::make_unique<FakeBox>(o);
    ASSERT_TRUE(first->started()) << first->errorString().toStdString();
    const quint16 port = first->httpsPort();
    selectBox(*first, "enigma2", true);
    Dreambox::state().BoxName = "HTTPS box";
    const QString profile = ReceiverCertificates::profileKey("HTTPS box", "127.0.0.1", port);
    EXPECT_TRUE(ReceiverCertificates::pin(profile).isEmpty());

    EXPECT_TRUE(Dreambox::getUrlTextFromBox("/web/about", 10).contains("<e2about>"));
    const QByteArray pinned = ReceiverCertificates::pin(profile);
    EXPECT_FALSE(pinned.isEmpty());
    EXPECT_TRUE(Dreambox::getUrlTextFromBox("/web/powerstate", 10).contains("e2instandby"));
    EXPECT_EQ(first->requests("https").size(), 2);

    // Another receiver (another key) answers at the same address.
    first.reset();
    o.extraArgs = {"--https-port", QString::number(port)};
    // Tests running beside this one may take the freed port for a moment: try again.
    std::unique_ptr<FakeBox> started;
    for (int attempt = 0; attempt < 20 && !(started && started->started()); ++attempt) {
        if (attempt > 0)
            QThread::msleep(250);
        started = std::make_unique<FakeBox>(o);
    }
    FakeBox& second = *started;
    ASSERT_TRUE(second.started()) << second.errorString().toStdString();
    ASSERT_EQ(second.httpsPort(), port);

    QStringList reported;
    QMutex mutex;
    ReceiverCertificates::setChangedKeyHandler([&](const QString& p, const QString& message) {
        QMutexLocker lock(&mutex);
        reported << p;
        EXPECT_TRUE(message.contains("certificate has changed"));
    });
    EXPECT_EQ(Dreambox::getUrlTextFromBox("/web/about", 10), "");
    EXPECT_EQ(Dreambox::getUrlTextFromBox("/web/about", 10), "");
    EXPECT_EQ(reported, QStringList({profile})); // told once
    EXPECT_TRUE(second.requests("https").isEmpty());
    EXPECT_EQ(ReceiverCertificates::pin(profile), pinned);

    // The user accepts the new certificate.
    ReceiverCertificates::forget(profile);
    EXPECT_TRUE(Dreambox::getUrlTextFromBox("/web/about", 10).contains("<e2about>"));
    EXPECT_NE(ReceiverCertificates::pin(profile), pinned);
    EXPECT_FALSE(ReceiverCertificates::pin(profile).isEmpty());
}

TEST_F(DreamboxHttpsTest, WrongLoginGivesTheErrorBody) {
    FakeBox::Options o;
    o.https = true;
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma2", true);
    Dreambox::state().BoxName = "HTTPS wrong login";
    Dreambox::state().BoxPassword = "wrong";
    const QString answer = Dreambox::getUrlTextFromBox("/web/about", 10);
    EXPECT_FALSE(answer.contains("<e2about>"));
    const auto log = box.requests("https");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].value("auth").toString(), "rejected");
    EXPECT_EQ(log[0].value("status").toInt(), 401);
}

TEST_F(DreamboxHttpsTest, StallingReceiverEndsAtTheTimeout) {
    FakeBox::Options o;
    o.stall = true;
    o.stallPath = "/web/getcurrent";
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma2");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(Dreambox::getUrlTextFromBox("/web/getcurrent", 2), "");
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_GE(t.elapsed(), 1500);
    // Other requests are not held up.
    EXPECT_TRUE(Dreambox::getUrlTextFromBox("/web/about", 5).contains("<e2about>"));
}

} // namespace
