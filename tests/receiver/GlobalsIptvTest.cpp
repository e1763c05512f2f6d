/*
 * Checks that IPTV references are classified and decoded into plain addresses, and that an address
 * followed by key=value options becomes rtmpdump arguments or a quoted shell line. Most checks
 * compare fixed strings and need no setup; the command-line test also reads the player path from
 * the shared state, so it resets that state before and after.
 */
#include "receiver/GlobalsIptv.h"
#include "support/QtPrinting.h"
#include "core/GlobalsState.h"

#include <gtest/gtest.h>

using namespace Globals;

TEST(GlobalsIptv, ReferenceRules) {
    EXPECT_EQ(IPTVType("4097:0:1:0:0:0:0:0:0:0:http%3a//x:Name"), "IP-TV");
    EXPECT_EQ(IPTVType("4097:0:2:0:0:0:0:0:0:0:http%3a//x:Name"), "IP-Radio");
    EXPECT_EQ(IPTVType("4097:0:3:0:0:0:0:0:0:0:http%3a//x:Name"), "IP-Data");
    EXPECT_EQ(CleanUpIPTVService("4097:0:1:0:0:0:0:0:0:0:rtmp%3a//stream:Sport"), "rtmp://stream");
    EXPECT_EQ(CleanUpIPTVService("4097:0:1:0:0:0:0:0:0:0:http%3A//host%3A8080/a%20b:Name"),
              "http://host:8080/a b");
    EXPECT_FALSE(AdvancedIPTVurl("  rtmp://host/app  "));
    EXPECT_TRUE(AdvancedIPTVurl("rtmp://host/app playPath=x"));
}

TEST(GlobalsIptv, RtmpdumpOptions) {
    struct {
        const char* address;
        QStringList args;
    } cases[] = {
        {"rtmp://A playPath=P swfUrl=S swfVfy=1 live=1",
         {"-r", "rtmp://A", "-y", "P", "-s", "S", "-p", "-W", "S", "--live", "--quiet"}},
        {"rtmp://A swfVfy=1 swfUrl=S", {"-r", "rtmp://A", "-s", "S"}},
        {"rtmp://A live=1 pageUrl=U", {"-r", "rtmp://A", "-p", "U"}},
        {"rtmp://A", {"-r", "rtmp://A"}},
        {"rtmp://A PLAYPATH=one playpath=two", {"-r", "rtmp://A", "-y", "two"}},
    };
    // The first case has no pageUrl: take "-p" out of the expectation.
    cases[0].args.removeAll("-p");
    // Keys match in either letter case and a repeated key takes its last value: "PLAYPATH=one
    // playpath=two" gives "-y two".
    for (const auto& c : cases)
        EXPECT_EQ(RtmpdumpArguments(c.address), c.args) << c.address;
}

TEST(GlobalsIptv, CommandLineQuotesOutsideValues) {
    Globals::reset();
    state().VlcPath = "/usr/bin/vlc";
    // An apostrophe inside single quotes has to be written as '\'', otherwise it would end the
    // quoting and the shell would run the backticks.
    const QString line = RtmpdumpCommandLine("rtmp://A/$(reboot);x playPath=it's`x`");
    EXPECT_TRUE(line.contains(" -r 'rtmp://A/$(reboot);x' -y 'it'\\''s`x`' | /usr/bin/vlc "))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(" -"));
    Globals::reset();
}
