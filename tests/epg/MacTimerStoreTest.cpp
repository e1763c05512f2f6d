// The stored form of the computer-side timers, the overlap rule and the missed-timer report.
#include "epg/MacTimerStore.h"
#include "ZoneScope.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "epg/MacTimerRules.h"
#include "receiver/Dreambox.h"
#include "receiver/MacTimerClass.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// The mark between the fields of a stored record. It is a QChar because a string literal holding a
// NUL would end right there when turned into a QString.
const QChar kNul(0);

// Gives nearly each field a value of its own, so that two fields swapped in the record show up in
// a comparison. The target folder and the HTTPS and internet settings stay as the constructor left
// them; tests that need them set them afterwards.
std::shared_ptr<MacTimerClass> storedTimer() {
    auto t = std::make_shared<MacTimerClass>();
    t->StartDate = QDateTime(QDate(2026, 7, 1), QTime(20, 15), Qt::LocalTime);
    t->EndDate = QDateTime(QDate(2026, 7, 1), QTime(21, 0), Qt::LocalTime);
    t->sRef = "1:0:19:283D:3FB:1:C00000:0:0:0:";
    t->ChannelName = "Das Erste HD";
    t->EventName = "Tagesschau";
    t->myBoxIP = "192.0.2.7";
    t->myBoxName = "Bedroom";
    t->myBoxOS = "enigma2";
    t->myBoxPassword = "secret";
    t->myBoxPort = "8080";
    t->myBoxUserName = "root";
    t->Repeated = false;
    t->SwitchBox = true;
    return t;
}

// Dreambox::state() is shared by the whole process, so the fixture resets it before and after each
// test. Otherwise a receiver set here would leak into timers that later tests create.
class MacTimerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        // The current receiver, which a short record's missing fields keep.
        auto& s = Dreambox::state();
        // These values differ from those in storedTimer(), so a test can tell whether a field came
        // out of the record or was taken over from the current receiver.
        s.BoxName = "Current";
        s.BoxIP = "198.51.100.1";
        s.BoxPort = "80";
        s.BoxUserName = "admin";
        s.BoxPassword = "current-pw";
        s.BoxOS = "enigma1";
    }
    void TearDown() override { Dreambox::reset(); }
};

TEST_F(MacTimerStoreTest, RecordHoldsThirteenNulsAndNoPassword) {
    // Berlin is on summer time in July. If the conversion went through UTC, the start would be off
    // by two hours from the value expected below.
    ZoneScope zone("Europe/Berlin");
    auto t = storedTimer();
    const QString plain = MacTimerStore::record(*t);
    // Each of the 13 fields is closed by a NUL, and an optional folder follows the last one.
    // Splitting therefore gives 14 parts, the last one empty when there is no folder.
    EXPECT_EQ(plain.count(kNul), 13);
    EXPECT_TRUE(plain.endsWith(QString("True") + kNul)); // no folder: the record ends after field 13
    EXPECT_FALSE(plain.contains("secret"));
    const QStringList f = plain.split(kNul);
    // 2026-07-01 20:15 local: days since 1904 on the wall clock, summer time or not.
    EXPECT_EQ(f[0],
              QString::number(QDate(1904, 1, 1).daysTo(QDate(2026, 7, 1)) * 86400LL + 20 * 3600 + 15 * 60));
    // Indexes 2 to 12. The empty text at index 8 is the place of the password: it stays in the
    // record so that port, user and flags keep their positions for the reader.
    EXPECT_EQ(f.mid(2, 11), QStringList({t->sRef, "Das Erste HD", "Tagesschau", "192.0.2.7", "Bedroom",
                                         "enigma2", "", "8080", "root", "False", "True"}));

    t->TargetFolder = "/tmp/recordings";
    const QString withFolder = MacTimerStore::record(*t);
    // The folder stands behind the thirteenth NUL and gets none of its own, so the count does not
    // change.
    EXPECT_EQ(withFolder.count(kNul), 13);
    EXPECT_TRUE(withFolder.endsWith(kNul + QString("/tmp/recordings")));

    // A receiver reached over HTTPS, the internet or a forwarded port carries its way in too.
    t->myBoxUsingHTTPS = true;
    t->myBoxServerHttpPort = "8443";
    const QString extended = MacTimerStore::record(*t);
    // section() from 13 on returns the folder and what follows it: the HTTPS flag, the internet
    // flag and the forwarded port, in that order.
    EXPECT_EQ(extended.section(kNul, 13),
              QString("/tmp/recordings") + kNul + "True" + kNul + "False" + kNul + "8443");
}

TEST_F(MacTimerStoreTest, RecordsReadBack) {
    auto t = storedTimer();
    t->TargetFolder = "/tmp/recordings";
    // Here the internet flag is set and HTTPS is not, the reverse of the test above, so reading
    // the two flags in the wrong order would fail.
    t->myBoxIsInternet = true;
    t->myBoxServerHttpPort = "18080";
    const MacTimerStore::ReadRecord back = MacTimerStore::read(MacTimerStore::record(*t));
    ASSERT_TRUE(back.timer);
    const MacTimerClass& r = *back.timer;
    EXPECT_EQ(r.StartDate, t->StartDate);
    EXPECT_EQ(r.EndDate, t->EndDate);
    EXPECT_EQ(r.sRef, t->sRef);
    EXPECT_EQ(r.ChannelName, t->ChannelName);
    EXPECT_EQ(r.EventName, t->EventName);
    // The timer's own receiver, not the current one.
    EXPECT_EQ(r.myBoxName, "Bedroom");
    EXPECT_EQ(r.myBoxIP, "192.0.2.7");
    EXPECT_EQ(r.myBoxPort, "8080");
    EXPECT_EQ(r.myBoxUserName, "root");
    EXPECT_EQ(r.myBoxOS, "enigma2");
    EXPECT_EQ(r.myBoxPassword, ""); // from the credential store, not the record
    EXPECT_TRUE(back.passwordInRecord.isEmpty());
    EXPECT_EQ(r.TargetFolder, "/tmp/recordings");
    EXPECT_FALSE(r.myBoxUsingHTTPS);
    EXPECT_TRUE(r.myBoxIsInternet);
    EXPECT_EQ(r.myBoxServerHttpPort, "18080");
}

TEST_F(MacTimerStoreTest, FieldsOfOlderAndShorterRecords) {
    // Adds no NUL at the end. Cases whose record closes field 13 append it themselves, and the
    // short ones simply stop.
    const auto record = [](QStringList fields) { return fields.join(kNul); };
    // 3900000000 seconds are 45138 days and 76800 seconds after the start of 1904, which is
    // 2027-08-01 21:20. The end is one hour later.
    const QStringList full{"3900000000", "3900003600", "1:0:1:", "ZDF",  "News",  "192.0.2.9", "Kitchen",
                           "enigma1",    "",           "80",     "root", "False", "True"};
    struct Case {
        const char* what;
        QString text;
        bool repeated;
        bool switchBox;
        QString folder;
        QString boxName;
        QString passwordInRecord;
    };
    // A flag counts as set when it reads "true" in any mix of cases. "yes" is therefore false,
    // even though a missing switch flag means true.
    QStringList flags = full;
    flags[11] = "tRuE";
    flags[12] = "yes";
    QStringList older = full;
    older[8] = "old-pw";
    // A missing field and an empty one are different things: without field 13 SwitchBox is true,
    // but with the field there and empty it is false. In the same way a record that stops after
    // the times takes the current receiver's name.
    const Case cases[] = {
        {"ends after field 11", record(full.mid(0, 11)), false, true, "", "Kitchen", ""},
        {"flags in any case", record(flags) + kNul, true, false, "", "Kitchen", ""},
        {"empty flags", record(full.mid(0, 11) + QStringList{"", ""}) + kNul, false, false, "", "Kitchen",
         ""},
        {"folder after field 13", record(full) + kNul + "/srv/tv", false, true, "/srv/tv", "Kitchen", ""},
        {"password of the older form", record(older) + kNul, false, true, "", "Kitchen", "old-pw"},
        {"only the times", record(full.mid(0, 2)), false, true, "", "Current", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MacTimerStore::ReadRecord r = MacTimerStore::read(c.text);
        ASSERT_TRUE(r.timer);
        EXPECT_EQ(r.timer->Repeated, c.repeated);
        EXPECT_EQ(r.timer->SwitchBox, c.switchBox);
        EXPECT_EQ(r.timer->TargetFolder, c.folder);
        EXPECT_EQ(r.timer->myBoxName, c.boxName);
        EXPECT_EQ(r.passwordInRecord, c.passwordInRecord);
        // A password found in the record is handed back beside the timer and also set on it. The
        // caller can move it to the credential store while the timer is already able to log in.
        if (!c.passwordInRecord.isEmpty()) {
            EXPECT_EQ(r.timer->myBoxPassword, c.passwordInRecord);
        }
    }
    // Without both times no timer comes of it; a time that is no number is 1904, long past.
    EXPECT_FALSE(MacTimerStore::read("3900000000").timer);
    EXPECT_FALSE(MacTimerStore::read("").timer);
    // "soon" has no leading digits and gives 0, while "12abc" gives its leading 12. The timer
    // therefore runs from midnight to 00:00:12 on 1 January 1904 and counts as over.
    const auto past = MacTimerStore::read(record({"soon", "12abc"})).timer;
    ASSERT_TRUE(past);
    EXPECT_EQ(past->StartDate, QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(past->EndDate, QDateTime(QDate(1904, 1, 1), QTime(0, 0, 12), Qt::LocalTime));
    EXPECT_EQ(past->Status(), 2);
}

// A time outside the years 1904 to 9999 is refused, the record named by its title and channel;
// the first and the last second of the range still read.
TEST_F(MacTimerStoreTest, TimesOutOfRangeAreRefusedNamingTheRecord) {
    // The last second of the year 9999: the whole days up to 1 January 10000, less one second.
    const qint64 last = QDate(1904, 1, 1).daysTo(QDate(10000, 1, 1)) * 86400 - 1;
    // Some values lie beyond what qint64 can hold, about 9.22e18 either way, and some are just one
    // second outside the range. Exponents have to be understood, since "1e19" cut to its leading 1
    // would pass as a time in 1904. When both times are bad, the message names the start.
    struct Case {
        QString start, end;
        bool read;
        const char* which;
    } cases[] = {
        {"0", "3900003600", true, ""},
        {"3900000000", QString::number(last), true, ""},
        {"9300000000000000000", "3900003600", false, "start time \"9300000000000000000\""},
        {"3900000000", "1e19", false, "end time \"1e19\""},
        {"-1", "3900003600", false, "start time \"-1\""},
        {"-9.3e18", "3900003600", false, "start time"},
        {"3900000000", QString::number(last + 1), false, "end time"},
        {"1.8e19", "1.8e19", false, "start time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toStdString() + " " + c.end.toStdString());
        // The record stops after the address, but it has to reach index 4, because the message
        // takes the channel from index 3 and the title from index 4.
        const QStringList fields{c.start, c.end, "1:0:1:", "ZDF", "Late News", "192.0.2.9"};
        const MacTimerStore::ReadRecord r = MacTimerStore::read(fields.join(kNul));
        EXPECT_EQ(bool(r.timer), c.read);
        if (c.read) {
            EXPECT_TRUE(r.error.isEmpty());
            continue;
        }
        EXPECT_TRUE(r.error.contains("\"Late News\" on ZDF")) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(c.which)) << r.error.toStdString();
    }
}

// totalSeconds() and dateFromTotalSeconds() also work outside the range that read() accepts:
// 1903-12-31 23:59:59 becomes -1 and comes back, whereas a record holding -1 is refused.
TEST_F(MacTimerStoreTest, WallClockSurvivesADaylightSavingChange) {
    // A summer evening set in winter, stored and read back: still 20:15 on the wall clock,
    // in a zone with summer time and in one without.
    for (const char* tz : {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "UTC"}) {
        SCOPED_TRACE(tz);
        // Set before any date is made, because a Qt::LocalTime date is interpreted in the zone in
        // force at that moment. The scope lasts for one pass of the loop.
        ZoneScope zone(tz);
        auto t = storedTimer();
        t->StartDate = QDateTime(QDate(2027, 7, 10), QTime(20, 15), Qt::LocalTime);
        t->EndDate = QDateTime(QDate(2027, 7, 10), QTime(21, 45), Qt::LocalTime);
        const qint64 seconds = MacTimerStore::totalSeconds(t->StartDate);
        // What remains after whole days is the time of day, 72900 for 20:15, with no trace of a
        // zone offset.
        EXPECT_EQ(seconds % 86400, 20 * 3600 + 15 * 60);
        const auto back = MacTimerStore::read(MacTimerStore::record(*t)).timer;
        EXPECT_EQ(back->StartDate.time(), QTime(20, 15));
        EXPECT_EQ(back->StartDate.date(), QDate(2027, 7, 10));
        EXPECT_EQ(back->EndDate.secsTo(back->EndDate), 0);
        // From 20:15 to 21:45 is 90 minutes; a start and end shifted by different amounts would
        // show here.
        EXPECT_EQ(back->StartDate.secsTo(back->EndDate), 90 * 60);
    }
    // Before 1904 and in the far future as well.
    for (const QDateTime& d : {QDateTime(QDate(1903, 12, 31), QTime(23, 59, 59), Qt::LocalTime),
                               QDateTime(QDate(2100, 2, 28), QTime(0, 0, 1), Qt::LocalTime)})
        EXPECT_EQ(MacTimerStore::dateFromTotalSeconds(MacTimerStore::totalSeconds(d)), d);
}

// ---- overlaps -------------------------------------------------------------------------------

std::shared_ptr<MacTimerClass> timerOf(const QString& box, const QString& os, const char* from,
                                       const char* to) {
    // Both times fall on one fixed day, so a window cannot run past midnight. The receiver copied
    // by the constructor is replaced in name and system, the two things that the overlap cases
    // vary.
    auto t = std::make_shared<MacTimerClass>();
    const QDate day(2026, 5, 4);
    t->StartDate = QDateTime(day, QTime::fromString(from, "hh:mm"), Qt::LocalTime);
    t->EndDate = QDateTime(day, QTime::fromString(to, "hh:mm"), Qt::LocalTime);
    t->myBoxName = box;
    t->myBoxOS = os;
    return t;
}

// Two windows collide when each starts before the other ends. 10:30 to 11:30 meets 10:00 to 11:00
// because 10:30 is before 11:00 and 10:00 before 11:30; 11:00 to 12:00 does not, since touching
// ends leave room for both.
TEST(MacTimerRulesTest, OverlapsOfOneTunerReceivers) {
    const MacTimerList timers{timerOf("Kitchen", "enigma1", "10:00", "11:00")};
    struct Case {
        const char* from;
        const char* to;
        bool valid;
    };
    const Case cases[] = {
        {"10:30", "11:30", false}, // starts inside
        {"09:30", "10:30", false}, // ends inside
        {"10:00", "10:30", false}, // ends inside, same start
        {"10:00", "11:00", false}, // the same recording
        {"11:00", "12:00", true},  // touches the end
        {"09:00", "10:00", true},  // touches the start
        {"09:00", "12:00", false}, // covers it
        {"10:00", "11:30", false}, // covers it, same start
        {"09:30", "11:00", false}, // covers it, same end
        {"10:15", "10:45", false}, // lies inside
        {"12:00", "13:00", true},
    };
    // An empty or unknown system is treated like Enigma1, as a receiver that can make one
    // recording at a time.
    for (const QString& os : {QString("enigma1"), QString(""), QString("neutrino")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(os.toStdString() + " " + c.from + "-" + c.to);
            // Spelled with a small k on purpose: receiver names are compared without regard to
            // case.
            EXPECT_EQ(MacTimerRules::CheckMacTimerIsValid(*timerOf("kitchen", os, c.from, c.to), timers),
                      c.valid);
            // Another receiver, and any Enigma2 receiver, records alongside.
            EXPECT_TRUE(
                MacTimerRules::CheckMacTimerIsValid(*timerOf("Living room", os, c.from, c.to), timers));
            // The listed timer is still marked enigma1, so the system of the timer under test
            // decides, again in any case.
            EXPECT_TRUE(
                MacTimerRules::CheckMacTimerIsValid(*timerOf("Kitchen", "Enigma2", c.from, c.to), timers));
        }
    }
    // A timer being edited is not held against itself.
    EXPECT_TRUE(MacTimerRules::CheckMacTimerIsValid(*timers[0], timers, timers[0].get()));
    EXPECT_TRUE(MacTimerRules::CheckMacTimerIsValid(*timerOf("Kitchen", "enigma1", "10:00", "11:00"), {}));
}

// A timer is missed when its window has ended by now and began too late for the last pass to have
// started it. A pass starts timers 15 seconds ahead: a start 10 seconds after the last pass was
// still caught, one 30 seconds after it was not.
TEST(MacTimerRulesTest, MissedWindowsAreReported) {
    const QDateTime base(QDate(2026, 5, 4), QTime(12, 0), Qt::LocalTime);
    // The last pass was at 12:00 and now is 15:00, so the gap under test is three hours long.
    const qint64 lastPass = base.toSecsSinceEpoch();
    const qint64 now = base.addSecs(3 * 3600).toSecsSinceEpoch();
    // Offsets are seconds from the last pass. The description doubles as the title, so a failed
    // comparison says which case it was.
    const auto at = [&](const char* what, qint64 from, qint64 to) {
        auto t = std::make_shared<MacTimerClass>();
        t->EventName = what;
        t->ChannelName = "ZDF";
        t->StartDate = base.addSecs(from);
        t->EndDate = base.addSecs(to);
        return t;
    };
    const MacTimerList timers{
        at("whole window in the gap", 3600, 7200),
        at("window began before the last pass", 10, 3600), // started then: not missed
        at("still open", 7200, 4 * 3600),                  // records now
        at("ended before the last pass", -7200, -3600),    // known before
        at("second in the gap", 2 * 3600, 2 * 3600 + 60),
        at("in the future", 5 * 3600, 6 * 3600),
        at("began 15 s after the last pass", 30, 60),
    };
    QStringList names;
    for (const auto& t : MacTimerRules::missed(timers, lastPass, now))
        names << t->EventName;
    // The result keeps the order of the timer list.
    EXPECT_EQ(names, QStringList(
                         {"whole window in the gap", "second in the gap", "began 15 s after the last pass"}));
    // With no gap between the passes nothing can have been missed.
    EXPECT_TRUE(MacTimerRules::missed(timers, now, now).isEmpty());

    // The heading comes first, and three missed timers make three line breaks in all. A timer is
    // written as channel, colon and title.
    const QString message = MacTimerRules::missedMessage(MacTimerRules::missed(timers, lastPass, now));
    EXPECT_TRUE(message.startsWith(LanguageConstants::kMacTimersMissed()));
    EXPECT_EQ(message.count('\n'), 3);
    EXPECT_TRUE(message.contains("ZDF: whole window in the gap"));
}

} // namespace
