// The computer's zone named in TZ: the same local times, and a TZ the user set is kept.
#include "platform/sys/LocalTimeZone.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

namespace {

// Puts TZ back as it was when the test began.
class SavedTz {
public:
    SavedTz() : m_had(std::getenv("TZ") != nullptr), m_value(m_had ? std::getenv("TZ") : "") {}
    ~SavedTz() {
        if (m_had)
            ::setenv("TZ", m_value.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool m_had;
    std::string m_value;
};

TEST(LocalTimeZone, NamesTheComputersZoneOnlyWhenTzIsUnset) {
    SavedTz saved;
    const QDateTime summer(QDate(2024, 7, 1), QTime(12, 0));
    const QDateTime winter(QDate(2024, 1, 1), QTime(12, 0));
    ::unsetenv("TZ");
    ::tzset();
    const qint64 summerBefore = summer.toSecsSinceEpoch(), winterBefore = winter.toSecsSinceEpoch();
    LocalTimeZone::pinForProcess();
    if (std::getenv("TZ") == nullptr)
        GTEST_SKIP() << "no /etc/localtime here";
    EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
    ::tzset();
    EXPECT_EQ(QDateTime(summer.date(), summer.time()).toSecsSinceEpoch(), summerBefore);
    EXPECT_EQ(QDateTime(winter.date(), winter.time()).toSecsSinceEpoch(), winterBefore);

    ::setenv("TZ", "Europe/Berlin", 1);
    LocalTimeZone::pinForProcess();
    EXPECT_STREQ(std::getenv("TZ"), "Europe/Berlin");
}

} // namespace
