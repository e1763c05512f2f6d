#include "receiver/Dreambox.h"
#include "receiver/ReceiverCertificates.h"

#include "BoxEmulator.h"
#include "support/ChildProcess.h"
#include "support/QtPrinting.h"
#include "support/ReadFault.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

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
    // An earlier run in this process may have pinned another emulator on the same port.
    ReceiverCertificates::forget(profile);
    EXPECT_EQ(ReceiverCertificates::pin(profile), QByteArray());

    EXPECT_TRUE(Dreambox::getUrlTextFromBox("/web/about", kAnswerSec).contains("<e2about>"));
    const QByteArray pinned = ReceiverCertificates::pin(profile).value_or(QByteArray());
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

// A store of pins that cannot be read may hold this receiver's pin, and any key met could be an
// impostor's: nothing is sent to the receiver, the user is told why once, and the store is never
// written over (a first key met would replace every other pin). So for a damaged store, a FIFO
// under its name (never waited on: a watchdog ends a child that waits) and a read that fails.
TEST_F(DreamboxHttpsTest, AStoreThatCannotBeReadSendsNothingAndIsNeverWrittenOver) {
    FakeBox::Options o;
    o.https = true;
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    selectBox(box, "enigma2", true);
    const QString store = ReceiverCertificates::storeFile();
    const QString profile = ReceiverCertificates::profileKey("Emulated", "127.0.0.1", box.httpsPort());
    QStringList told;
    Dreambox::hooks().showMessage = [&told](const QString& text) { told << text; };
    const QString said = ReceiverCertificates::unreadableMessage();
    EXPECT_TRUE(said.contains("could not be read") && said.contains(store)) << said.toStdString();
    // What went otherwise than it should with a store that cannot be read, one bit each; 0: nothing.
    auto refused = [&]() -> int {
        told.clear();
        ReceiverCertificates::reset();
        int wrong = 0;
        if (ReceiverCertificates::pin(profile).has_value())
            wrong |= 1;
        for (int i = 0; i < 2; ++i) {
            if (!Dreambox::getUrlTextFromBox("/web/about", kAnswerSec).isEmpty())
                wrong |= 2;
        }
        if (!box.requests("https").isEmpty())
            wrong |= 4;
        ReceiverCertificates::trustOnFirstUse(profile, QByteArray(32, 'n').toBase64());
        ReceiverCertificates::forget(profile);
        if (told != QStringList{said}) {
            std::fprintf(stderr, "told: %s\n", qPrintable(told.join("; ")));
            wrong |= 8;
        }
        return wrong;
    };
    const QByteArray other = "{\"Other|10.0.0.2:443\": \"" + QByteArray(32, 'o').toBase64() + "\"}";
    const QByteArray damaged[] = {other.left(other.size() - 2), "[\"a list\"]",
                                  "{\"Other|10.0.0.2:443\": 42}", "\n"};
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        QFile::remove(store);
        {
            QFile f(store);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // A request a caller builds (a download, the relay) goes with the system's certificate
        // check: nothing says that no connection was made.
        told.clear();
        ReceiverCertificates::reset();
        HttpClient::Request own;
        own.url = QStringLiteral("https://127.0.0.1/movie/a.ts");
        Dreambox::SetDreamboxLogin(own);
        EXPECT_TRUE(own.verifyPeer);
        EXPECT_TRUE(own.pinnedPublicKey.isEmpty());
        EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join("; "));
        EXPECT_EQ(refused(), 0);
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }

    QFile::remove(store);
    const QByteArray fifo = QFile::encodeName(store);
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int waited = inChild([&] {
        ::alarm(60);
        return refused();
    });
    EXPECT_EQ(waited, 0) << (waited < 0 ? "the read waited on the FIFO" : "what was wrong is above");
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
    QFile::remove(store);

    SKIP_WITHOUT_READ_FAULTS();
    {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(other);
    }
    const int faulted = ReadFault::run(store, false, refused);
    QFile kept(store);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), other);
    QFile::remove(store);
    EXPECT_RAN_WITH_READ_FAULT(faulted);
}

TEST_F(DreamboxHttpsTest, WrongLoginGivesTheErrorBody) {
    FakeBox::Options o;
    o.https = true;
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma2", true);
    Dreambox::state().BoxName = "HTTPS wrong login";
    Dreambox::state().BoxPassword = "wrong";
    ReceiverCertificates::forget(ReceiverCertificates::profileKey("HTTPS wrong login", "127.0.0.1", box.httpsPort()));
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
