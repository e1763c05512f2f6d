// Where a phone stands and the host it is sent to for its stream.
#include "webif/MobileNetwork.h"

#include <gtest/gtest.h>

namespace {

TEST(MobileNetworkTest, LocalMeansThisComputerOrItsSubnet) {
    struct Case {
        const char* client;
        const char* local;
        int prefix;
        bool isLocal;
    };
    const Case cases[] = {
        {"127.0.0.1", "192.168.1.5", 24, true},
        {"::1", "192.168.1.5", 24, true},
        {"192.168.1.5", "192.168.1.5", 24, true},
        {"192.168.1.20", "192.168.1.5", 24, true},
        // A text test would take these for local: the first field differs as a number.
        {"10.1.2.3", "110.1.2.5", 24, false},
        {"192.168.1.23", "192.168.10.5", 24, false},
        {"192.168.1.23", "192.168.10.5", 16, true},
        {"10.1.2.3", "192.168.1.5", 24, false},
        {"", "192.168.1.5", 24, false},
        {"not an address", "192.168.1.5", 24, false},
        // Without a local address only the computer itself is local.
        {"192.168.1.20", "", 24, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MobileNetwork::isLocal(c.client, c.local, c.prefix), c.isLocal)
            << c.client << " / " << c.local;
}

TEST(MobileNetworkTest, HostIsLocalInsideAndTheOutsideNameOutside) {
    EXPECT_EQ(MobileNetwork::hostFor("127.0.0.1", "192.168.1.5", 24, "home.example.org"), "192.168.1.5");
    EXPECT_EQ(MobileNetwork::hostFor("192.168.1.20", "192.168.1.5", 24, "home.example.org"), "192.168.1.5");
    EXPECT_EQ(MobileNetwork::hostFor("84.1.2.3", "192.168.1.5", 24, " home.example.org "),
              "home.example.org");
    // No outside name: the local address rather than an address without a host.
    EXPECT_EQ(MobileNetwork::hostFor("84.1.2.3", "192.168.1.5", 24, ""), "192.168.1.5");
}

TEST(MobileNetworkTest, SessionLoginsAreRandomAndEncodedInAddresses) {
    const MobileNetwork::Login a = MobileNetwork::randomLogin();
    const MobileNetwork::Login b = MobileNetwork::randomLogin();
    EXPECT_EQ(a.user, "mobile");
    EXPECT_GE(a.password.size(), 20);
    EXPECT_NE(a.password, b.password);
    EXPECT_EQ(MobileNetwork::Login({"me", "p@ss:w/rd"}).addressPart(), "me:p%40ss%3Aw%2Frd@");
    EXPECT_EQ(MobileNetwork::Login({"me", ""}).addressPart(), "");
}

} // namespace
