#include "webif/WebSessions.h"
#include "webif/WebRequest.h"

#include <gtest/gtest.h>

namespace {

// A session table on a clock the test moves.
class WebSessionsTest : public ::testing::Test {
protected:
    WebSessions table{[this] { return now; }};
    qint64 now = 1'000'000;

    WebSessions::Login login(const QString& password, const QString& client = "10.0.0.2",
                             bool secure = false) {
        return table.login("admin", password, "admin", "secret", client, secure);
    }
    static WebRequest withCookie(const QByteArray& setCookie) {
        // "Set-Cookie: VeltranoSession=<token>; Path=/; ..." → "Cookie: VeltranoSession=<token>"
        const QByteArray pair = setCookie.mid(12, setCookie.indexOf(';') - 12);
        return WebRequest::parse("GET /epg.html HTTP/1.1\r\nCookie: " + pair + "\r\n\r\n");
    }
};

TEST_F(WebSessionsTest, APassedLoginGivesAFreshTokenInAStrictCookie) {
    const auto plain = login("secret");
    ASSERT_EQ(plain.outcome, WebSessions::Outcome::Passed);
    EXPECT_TRUE(plain.setCookie.contains("; HttpOnly; SameSite=Strict"));
    EXPECT_FALSE(plain.setCookie.contains("Secure"));
    EXPECT_TRUE(table.belongs(withCookie(plain.setCookie), "10.0.0.2"));
    EXPECT_EQ(table.client(), "10.0.0.2");

    const auto tls = login("secret", "10.0.0.3", true);
    EXPECT_TRUE(tls.setCookie.endsWith("; Secure"));
    EXPECT_NE(tls.setCookie, plain.setCookie);
    // One session at a time: the second login ends the first.
    EXPECT_FALSE(table.belongs(withCookie(plain.setCookie), "10.0.0.2"));
    EXPECT_FALSE(table.belongs(withCookie(plain.setCookie), "10.0.0.3"));
    EXPECT_TRUE(table.belongs(withCookie(tls.setCookie), "10.0.0.3"));
    EXPECT_EQ(table.client(), "10.0.0.3");

    EXPECT_FALSE(table.belongs(WebRequest::parse("GET / HTTP/1.1\r\n\r\n"), "10.0.0.3"));
    EXPECT_FALSE(
        table.belongs(WebRequest::parse("GET / HTTP/1.1\r\nCookie: VeltranoSession=00\r\n\r\n"), "10.0.0.3"));
    table.end();
    EXPECT_FALSE(table.belongs(withCookie(tls.setCookie), "10.0.0.3"));
}

// The token is the login's, and so is the address: the cookie from anywhere else is nobody's.
TEST_F(WebSessionsTest, TheTokenBelongsToTheLoginsAddressOnly) {
    const auto ok = login("secret", "10.0.0.2");
    for (const char* other : {"10.0.0.3", "10.0.0.20", "::ffff:10.0.0.2", ""})
        EXPECT_FALSE(table.belongs(withCookie(ok.setCookie), other)) << other;
    EXPECT_TRUE(table.belongs(withCookie(ok.setCookie), "10.0.0.2"));
}

TEST_F(WebSessionsTest, WrongOrEmptyPasswordsFailAfterADelay) {
    const auto wrong = login("Secret");
    EXPECT_EQ(wrong.outcome, WebSessions::Outcome::Failed);
    EXPECT_EQ(wrong.delayMs, WebSessions::kFailureDelayMs);
    EXPECT_TRUE(wrong.setCookie.isEmpty());
    EXPECT_FALSE(table.active());
    // No password stored: nobody gets in, not even with empty values.
    EXPECT_EQ(table.login("", "", "", "", "10.0.0.2", false).outcome, WebSessions::Outcome::Failed);
}

TEST_F(WebSessionsTest, TimesOutAfterTheMinutesWithoutARequest) {
    table.setTimeOutMinutes(10);
    const auto ok = login("secret");
    // The login's reset leaves the countdown off until the session's next request.
    now += 60 * 60 * 1000;
    EXPECT_TRUE(table.belongs(withCookie(ok.setCookie), "10.0.0.2"));
    EXPECT_EQ(table.expireIfDue(), "");
    table.touch();
    now += 10 * 60 * 1000 - 1;
    EXPECT_TRUE(table.belongs(withCookie(ok.setCookie), "10.0.0.2"));
    table.touch(); // each request starts the count again
    now += 10 * 60 * 1000 - 1;
    EXPECT_EQ(table.expireIfDue(), "");
    now += 1;
    EXPECT_FALSE(table.belongs(withCookie(ok.setCookie), "10.0.0.2"));
    EXPECT_EQ(table.expireIfDue(), "10.0.0.2");
    EXPECT_FALSE(table.active());
    table.setTimeOutMinutes(0);
    EXPECT_EQ(table.timeOutMs(), 10 * 60 * 1000);
}

// Five failures lock an address out for a time that doubles with each further failure; other
// addresses and a later right password are not affected by another's lock.
TEST_F(WebSessionsTest, FailureLimitLocksTheAddressForAGrowingTime) {
    for (int i = 0; i < WebSessions::kFreeFailures - 1; ++i)
        EXPECT_EQ(login("guess").outcome, WebSessions::Outcome::Failed);
    EXPECT_FALSE(table.isLocked("10.0.0.2"));
    EXPECT_EQ(login("guess").outcome, WebSessions::Outcome::Failed);
    EXPECT_TRUE(table.isLocked("10.0.0.2"));
    // Locked: even the right password is refused, unchecked.
    EXPECT_EQ(login("secret").outcome, WebSessions::Outcome::Locked);
    EXPECT_EQ(login("secret", "10.0.0.9").outcome, WebSessions::Outcome::Passed);

    now += WebSessions::kFirstLockMs;
    EXPECT_FALSE(table.isLocked("10.0.0.2"));
    EXPECT_EQ(login("guess").outcome, WebSessions::Outcome::Failed);
    now += WebSessions::kFirstLockMs;
    EXPECT_TRUE(table.isLocked("10.0.0.2")); // twice as long now
    now += WebSessions::kFirstLockMs;
    EXPECT_EQ(login("secret").outcome, WebSessions::Outcome::Passed);
    // A pass clears the count.
    EXPECT_EQ(login("guess").outcome, WebSessions::Outcome::Failed);
    EXPECT_FALSE(table.isLocked("10.0.0.2"));
}

} // namespace
