#include "receiver/Dreambox.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

class DreamboxStateTest : public ::testing::Test {
protected:
    void SetUp() override { Dreambox::reset(); }
    void TearDown() override { Dreambox::reset(); }
};

TEST_F(DreamboxStateTest, GenerationTestsIgnoreCaseAndRejectOtherTexts) {
    struct Case {
        const char* os;
        bool e1, e2;
    } cases[] = {{"enigma1", true, false},  {"ENIGMA1", true, false}, {"enigma2", false, true},
                 {"Enigma2", false, true},  {"", false, false},       {"enigma3", false, false},
                 {" enigma2", false, false}};
    for (const auto& c : cases) {
        Dreambox::state().BoxOS = c.os;
        EXPECT_EQ(Dreambox::isEnigma1(), c.e1) << c.os;
        EXPECT_EQ(Dreambox::isEnigma2(), c.e2) << c.os;
    }
}

TEST_F(DreamboxStateTest, TestedWebInterfaceByKindAndGeneration) {
    EXPECT_EQ(Dreambox::TestedWebInterface(1), "6.0.4-Expert");
    EXPECT_EQ(Dreambox::TestedWebInterface(2), "1.7.1");
    EXPECT_EQ(Dreambox::TestedWebInterface(0), "");
    Dreambox::state().BoxOS = "enigma1";
    EXPECT_EQ(Dreambox::TestedWebInterface(0), "6.0.4-Expert");
    Dreambox::state().BoxOS = "enigma2";
    EXPECT_EQ(Dreambox::TestedWebInterface(7), "1.7.1");
}

TEST_F(DreamboxStateTest, OpenWebifAndCableBox) {
    auto& s = Dreambox::state();
    s.BoxWebinterface = "OpenWebIF 1.4.2";
    EXPECT_FALSE(Dreambox::isOpenWebIF());
    s.BoxWebinterface = "open webif 1.4.2";
    EXPECT_TRUE(Dreambox::isOpenWebIF());

    s.CableBoxChecked = true;
    s.BoxOS = "enigma2";
    EXPECT_FALSE(Dreambox::isE1cableBox());
    s.BoxOS = "Enigma1";
    EXPECT_TRUE(Dreambox::isE1cableBox());
    s.CableBoxChecked = false;
    EXPECT_FALSE(Dreambox::isE1cableBox());
}

TEST_F(DreamboxStateTest, LoginPrefix) {
    auto& s = Dreambox::state();
    s.BoxUserName = "root";
    s.BoxPassword = "";
    EXPECT_EQ(Dreambox::DreamLogin(), "root:@");
    s.BoxPassword = "dream";
    EXPECT_EQ(Dreambox::DreamLogin(), "root:dream@");
    // A password cannot change which host an address names.
    s.BoxPassword = "p@ss:w/rd";
    EXPECT_EQ(Dreambox::DreamLogin(), "root:p%40ss%3Aw%2Frd@");
}

TEST_F(DreamboxStateTest, LocalReceiverIgnoresForwardedPorts) {
    auto& s = Dreambox::state();
    s.BoxIP = "192.0.2.7";
    s.BoxServerHttpPort = "8001";
    s.BoxServerFtpPort = "2121";
    s.BoxServerTelnetPort = "2323";
    s.BoxIsInternet = false;
    EXPECT_EQ(Dreambox::BoxIpHtml(), "192.0.2.7");
    EXPECT_EQ(Dreambox::BoxIpFTP(), "192.0.2.7");
    EXPECT_EQ(Dreambox::BoxIpTelnet(), "192.0.2.7");
    EXPECT_EQ(Dreambox::BoxTelnetPort(), 23);
}

TEST_F(DreamboxStateTest, InternetReceiverUsesForwardedPorts) {
    auto& s = Dreambox::state();
    s.BoxIP = "box.example.org";
    s.BoxServerHttpPort = "8001";
    s.BoxServerFtpPort = "2121";
    s.BoxServerTelnetPort = "2323";
    s.BoxIsInternet = true;
    EXPECT_EQ(Dreambox::BoxIpHtml(), "box.example.org:8001");
    EXPECT_EQ(Dreambox::BoxIpFTP(), "box.example.org 2121");
    EXPECT_EQ(Dreambox::BoxIpTelnet(), "box.example.org 2323");
    EXPECT_EQ(Dreambox::BoxTelnetPort(), 2323);
    s.BoxServerTelnetPort = "";
    EXPECT_EQ(Dreambox::BoxTelnetPort(), 0);
}

TEST_F(DreamboxStateTest, RemoveEverythingAfterTheLastColon) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1:0:1:445D:453:1:C00000:0:0:0:", "1:0:1:445D:453:1:C00000:0:0:0:"},
        {"1:0:1:445D:453:1:C00000:0:0:0:Das Erste", "1:0:1:445D:453:1:C00000:0:0:0:"},
        {"no colon at all", ""},
        {"", ""},
        // Only what stands behind the last colon goes, also where the same text stands before.
        {"1:0:1:0", "1:0:1:"},
        {"ab:X:AB", "ab:X:"},
        {"http://192.168.1.2:8001/1:0:19:2B66:3F3:1:C00000:0:0:0", "http://192.168.1.2:8001/1:0:19:2B66:3F3:1:C00000:0:0:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dreambox::RemoveEverythingAfterTheLastColon(c.in), c.out) << c.in;
}

TEST_F(DreamboxStateTest, SnapshotScopeIsPerThread) {
    Dreambox::state().BoxName = "program";
    Dreambox::State snap = Dreambox::state();
    snap.BoxName = "snapshot";
    QString seenInWorker, seenAfter;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        Dreambox::SnapshotScope scope(snap);
        seenInWorker = Dreambox::state().BoxName;
    }));
    worker->start();
    worker->wait();
    EXPECT_EQ(seenInWorker, "snapshot");
    EXPECT_EQ(Dreambox::state().BoxName, "program");
    {
        Dreambox::SnapshotScope scope(snap);
        EXPECT_EQ(Dreambox::state().BoxName, "snapshot");
    }
    EXPECT_EQ(Dreambox::state().BoxName, "program");
}

} // namespace
