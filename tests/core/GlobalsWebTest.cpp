/*
 * Compares the complete search and mail addresses, because the two kinds encode their text
 * differently.
 */
#include "core/GlobalsWeb.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace Globals;

TEST(GlobalsWeb, SearchAddressesUseLatin1AndPlus) {
    EXPECT_EQ(FindInIMDBUrl("Das Boot"), "https://www.imdb.com/find?s=all&q=Das+Boot");
    // Latin-1 encodes the accented letter as the single byte E9; UTF-8 would give %C3%A9.
    EXPECT_EQ(FindInKinoDeUrl(QString::fromUtf8("Amélie")),
              "https://www.kino.de/suche/trefferliste?searchString=Am%E9lie");
    EXPECT_EQ(FindInTheTVDBUrl("Tom & Jerry"),
              "https://thetvdb.com/?string=Tom+%26+Jerry&searchseriesid=&tab=listseries&function=Search");
    for (const QString& u : {FindInIMDBUrl("a b c"), FindInKinoDeUrl("a b c"), FindInTheTVDBUrl("a b c")})
        EXPECT_FALSE(u.contains("%20")) << u.toStdString();
}

TEST(GlobalsWeb, MailKeepsLineEndsAndUtf8) {
    // Here blanks become %20, not a plus, and the line end survives as %0A.
    EXPECT_EQ(ShowMailUrl("someone@example.org", "Tip: Über", "Line 1\nLine 2"),
              "mailto:someone@example.org?subject=Tip%3A%20%C3%9Cber&body=Line%201%0ALine%202");
}
