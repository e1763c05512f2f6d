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
    // Seconds a request that is answered may go without data: far above what any run needs.
    static constexpr int kAnswerSec = 60;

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
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    selectBox(box, "enigma2", true);
    Dreambox::state().BoxName = "HTTPS box";
    const QString profile = ReceiverCertificates::profileKey("HTTPS box", "127.0.0.1", box.httpsPort());
    EXPECT_TRUE(ReceiverCertificates::pin(profile).isEmpty());

    EXPECT_TRUE(Dreambox::getUrlTextFromBox("/web/about", kAnswerSec).contains("<e2about>"));
    const QByteArray pinned = ReceiverCertificates::pin(profile);
    EXPECT_FALSE(pinned.isEmpty());
    EXPECT_TRUE(Dreambox::getUrlTextFromBox("/web/powerstate", kAnswerSec).contains("e2instandby"));
    EXPECT_EQ(box.requests("https").size(), 2);

    // The receiver at this address shows another key than the one pinned for it (the pin of
    // an earlier certificate).
    ReceiverCertificates::forget(profile);
    const QByteArray earlier = QByteArray(32, 'k').toBase64();
    ReceiverCertificates::trustOnFirstUse(profile, earlier);
    QStringList reported;
    QMutex mutex;
    ReceiverCertificates::setChangedKeyHandler([&](const QString& p, const QString& message) {
        QMutexLocker lock(&mutex);
        reported << p;
        EXPECT_TRUE(message.contains("certificate has changed"));
    });
    EXPECT_EQ(Dreambox::getUrlTextFromBox("/web/about", kAnswerSec), "");
    EXPECT_EQ(Dreambox::getUrlTextFromBox("/web/about", kAnswerSec), "");
    EXPECT_EQ(reported, QStringList({profile})); // told once
    EXPECT_EQ(box.requests("https").size(), 2);  // nothing was sent
    EXPECT_EQ(ReceiverCertificates::pin(profile), earlier);

    // The user accepts the new certificate.
    ReceiverCertificates::forget(profile);
    EXPECT_TRUE(Dreambox::getUrlTextFromBox("/web/about", kAnswerSec).contains("<e2about>"));
    EXPECT_EQ(ReceiverCertificates::pin(profile), pinned);
}

TEST_F(DreamboxHttpsTest, WrongLoginGivesTheErrorBody) {
    FakeBox::Options o;
    o.https = true;
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma2", true);
    Dreambox::state().BoxName = "HTTPS wrong login";
    Dreambox::state().BoxPassword = "wrong";
    const QString answer = Dreambox::getUrlTextFromBox("/web/about", kAnswerSec);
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
    EXPECT_GE(t.elapsed(), 1500);
    // Other requests are not held up.
    EXPECT_TRUE(Dreambox::getUrlTextFromBox("/web/about", kAnswerSec).contains("<e2about>"));
}

} // namespace
