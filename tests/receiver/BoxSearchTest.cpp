#include "receiver/BoxSearch.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsState.h"
#include "platform/sys/Shell.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "BoxEmulator.h"
#include "FakeNmap.h"
#include "support/QtPrinting.h"
#include "support/Wait.h"

namespace {

QString fixture(const QString& name) {
    QFile f(QStringLiteral(TESTS_DIR "/receiver/data/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(BoxSearchParse, RealNmapReportOfTheLoopbackNetwork) {
    const QString out = fixture("nmap-sn-loopback.txt");
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(BoxSearch::ParseScanOutput(out, "127.0.0", "127.0.0.3"),
              QStringList({"127.0.0.1", "127.0.0.2"}));
    EXPECT_EQ(BoxSearch::ParseScanOutput(out, "127.0.0", "127.0.0.9"),
              QStringList({"127.0.0.1", "127.0.0.2", "127.0.0.3"}));
}

TEST(BoxSearchParse, OnlyLinesEndingInAnAddressOfThePrefixCount) {
    const QString out = "Starting Nmap 7.93 ( https://nmap.org ) at 2026-12-16 19:38 UTC\n"
                        "Nmap scan report for fritz.box (192.168.178.1)\n"
                        "Host is up (0.0021s latency).\n"
                        "MAC Address: 00:11:22:33:44:55 (AVM)\n"
                        "Nmap scan report for 192.168.178.20\n"
                        "Nmap scan report for 192.168.178.5.evil.example (192.168.178.5)\n"
                        "Nmap scan report for 192.168.178.20\n"
                        "Nmap scan report for box@192.168.178.7\n"
                        "Nmap scan report for 192.168.1780.7\n"
                        "Nmap scan report for 192.168.178.33\r\n"
                        "Nmap scan report for 192.168.178.44"; // no line end at the very end
    EXPECT_EQ(BoxSearch::ParseScanOutput(out, "192.168.178", "192.168.178.33"),
              QStringList({"192.168.178.1", "192.168.178.20", "192.168.178.5", "192.168.178.44"}));
    EXPECT_TRUE(BoxSearch::ParseScanOutput(out, "", "").isEmpty());
}

TEST(BoxSearchParse, SubnetOfTheLocalAddress) {
    EXPECT_EQ(BoxSearch::RemoveSuffix("192.168.1.20"), "192.168.1");
    EXPECT_EQ(BoxSearch::RemoveSuffix("nodots"), "nodots");
    EXPECT_EQ(BoxSearch::RemoveSuffix(""), "");
    EXPECT_EQ(BoxSearch::NmapArguments("10.1.2.3"), QStringList({"-sn", "10.1.2.*"}));
}

// Probes send no login: the emulators log the user of every request.
TEST(BoxSearchProbe, TellsTheFlavourWithoutSendingTheCurrentLogin) {
    Dreambox::reset();
    Dreambox::state().BoxIP = "127.0.0.50";
    Dreambox::state().BoxUserName = "root";
    Dreambox::state().BoxPassword = "dreambox";
    struct Case {
        FakeBox::Generation generation;
        bool noAuth;
        const char* result;
    };
    const Case cases[] = {
        {FakeBox::Generation::Enigma1, true, "DM7020|Ok|enigma1"},
        {FakeBox::Generation::OpenWebif, true, "DM7080|Ok|enigma2"},
        {FakeBox::Generation::Enigma1, false, "enigma1|failed"},
        {FakeBox::Generation::WebInterface, false, "enigma2|failed"},
    };
    for (const Case& c : cases) {
        FakeBox::Options o = boxOptions(c.generation);
        o.noAuth = c.noAuth;
        FakeBox box(o);
        ASSERT_TRUE(box.started());
        QString r = BoxSearch::CheckIfIPisABox("127.0.0.1", QString::number(box.httpPort()), false);
        r.replace(QChar(0), '|');
        EXPECT_EQ(r, c.result);
        for (const QJsonObject& e : box.requests("http"))
            EXPECT_NE(e.value("user").toString(), "root");
    }
    EXPECT_EQ(Dreambox::state().BoxIP, "127.0.0.50");
    // A host that is no receiver at all.
    EXPECT_TRUE(BoxSearch::CheckIfIPisABox("127.0.0.2", "9", false).isEmpty());
    const BoxSearch::Host h =
        BoxSearch::HostFromProbe("1.2.3.4", QStringLiteral("enigma2") + QChar(0) + "failed");
    EXPECT_EQ(h.type, "enigma2");
    EXPECT_EQ(h.login, "failed");
    EXPECT_EQ(h.os, "");
}

TEST(BoxSearchRun, FindsTheNewReceiverAndLeavesTheCurrentOneAlone) {
    FakeBox::Options o = boxOptions(FakeBox::Generation::OpenWebif);
    o.noAuth = true;
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    FakeNmap nmap("Starting Nmap 7.93 ( https://nmap.org )\n"
                  "Nmap scan report for localhost (127.0.0.1)\nHost is up.\n"
                  "Nmap scan report for 127.0.0.2\nHost is up.\n"
                  "Nmap scan report for 127.0.0.3\nHost is up.\n"
                  "Nmap scan report for 127.0.0.9\nHost is up.\n"
                  "Nmap done: 256 IP addresses (4 hosts up) scanned in 2.00 seconds");
    Dreambox::reset();
    Dreambox::state().BoxIP = "127.0.0.3";
    Dreambox::state().BoxUserName = "root";
    Dreambox::state().BoxPassword = "secret";

    BoxSearch search;
    search.localAddress = "127.0.0.9";
    search.knownAddresses = QStringList({"127.0.0.3"});
    search.port = QString::number(box.httpPort());
    QSignalSpy finished(&search, &BoxSearch::finished);
    QSignalSpy progress(&search, &BoxSearch::progress);
    search.start();
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(nmap.args(), QStringList({"-sn", "127.0.0.*"}));
    ASSERT_EQ(search.hosts().size(), 1);
    EXPECT_EQ(search.hosts()[0].ip, "127.0.0.1");
    EXPECT_EQ(search.hosts()[0].type, "DM7080");
    EXPECT_EQ(search.hosts()[0].login, "Ok");
    EXPECT_EQ(search.hosts()[0].os, "enigma2");
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), QList<QVariant>({2, 2})); // 127.0.0.1 and 127.0.0.2 probed
    EXPECT_EQ(box.httpPaths(), QStringList({"/xml/boxinfo", "/web/about"}));
    EXPECT_EQ(Dreambox::state().BoxIP, "127.0.0.3");
    EXPECT_EQ(Dreambox::state().BoxPassword, "secret");
}

TEST(BoxSearchRun, NothingNewMeansNoProbe) {
    FakeNmap nmap("Nmap scan report for 127.0.0.9\nNmap scan report for 127.0.0.4");
    BoxSearch search;
    search.localAddress = "127.0.0.9";
    search.knownAddresses = QStringList({"127.0.0.4"});
    QSignalSpy finished(&search, &BoxSearch::finished);
    QSignalSpy phases(&search, &BoxSearch::phaseChanged);
    search.start();
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_TRUE(search.hosts().isEmpty());
    for (const auto& p : phases)
        EXPECT_NE(p.first().value<BoxSearch::Phase>(), BoxSearch::Phase::Probing);
}

TEST(BoxSearchRun, CancelStopsTheScanAtOnce) {
    // The scan would outlast every wait here: only the cancel ends it.
    FakeNmap nmap("Nmap scan report for 127.0.0.1", 3600);
    BoxSearch search;
    search.localAddress = "127.0.0.9";
    QSignalSpy finished(&search, &BoxSearch::finished);
    search.start();
    const QPointer<Shell> scan = search.findChild<Shell*>();
    ASSERT_TRUE(scan);
    // The fake has written its arguments: it is in its long pause.
    ASSERT_TRUE(waitUntil([&] { return !nmap.args().isEmpty(); }));
    search.cancel();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_FALSE(search.isRunning());
    // The scan's own end, once it comes, tells nothing more.
    ASSERT_TRUE(waitUntil([&] { return !scan || !scan->isRunning(); })) << "the scan was not stopped";
    EXPECT_EQ(finished.count(), 1);
}

} // namespace
