#include "WebIfTestSupport.h"

#include "support/ShiftedClock.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

using ShiftedClockSession = WebIfFixture;

// The wall clock set forward or back by hours or days while a phone is logged in (a time server
// after a long standby, the user's own change): the session's minutes and an address's lock count
// real time, so neither ends early nor lasts as long as the clock went back.
TEST_F(ShiftedClockSession, AJumpOfTheWallClockEndsNoSessionAndNoLock) {
    RUN_UNDER_SHIFTED_CLOCK("ShiftedClockSession.AJumpOfTheWallClockEndsNoSessionAndNoLock");
    login();
    ASSERT_TRUE(body(get("WebMovies.html")).contains("<h1>Movies</h1>"));
    for (int i = 0; i < WebSessions::kFreeFailures; ++i)
        post("login", "user=admin&password=guess", "10.0.0.7");
    QElapsedTimer sinceLock;
    sinceLock.start();
    ASSERT_TRUE(WebIfModule::sessions().isLocked("10.0.0.7"));

    const qint64 timeOut = WebIfModule::sessions().timeOutMs();
    const struct {
        const char* offset;
        qint64 seconds;
    } jumps[] = {{"+6h", 6 * 3600}, {"-3d", -3 * 86400}, {"+30d", 30 * 86400}, {"+0", 0}};
    for (const auto& jump : jumps) {
        SCOPED_TRACE(jump.offset);
        ASSERT_TRUE(ShiftedClock::jump(jump.offset, jump.seconds));
        WebIfModule::checkSessionTimeOut();
        EXPECT_EQ(WebIfModule::shared().PassedIP, "10.0.0.2");
        const qint64 left = WebIfModule::sessions().msUntilTimeOut();
        EXPECT_GT(left, 0);
        EXPECT_LE(left, timeOut);
        const QByteArray page = get("WebMovies.html");
        EXPECT_TRUE(body(page).contains("<h1>Movies</h1>")) << page.left(2000).toStdString();

        // The lock's real minute is what the jump must not cut short (a slow machine may have
        // spent it).
        if (sinceLock.elapsed() < WebSessions::kFirstLockMs / 2) {
            EXPECT_TRUE(WebIfModule::sessions().isLocked("10.0.0.7"));
            const QByteArray refused = post("login", "user=admin&password=pa%26ss%3D%25", "10.0.0.7");
            EXPECT_FALSE(refused.contains("Set-Cookie"));
            EXPECT_TRUE(body(refused).contains("Too many failed logins"));
        }
    }
}

} // namespace
