// The stored computer timers (the preference's records of NUL-separated fields). A record is
// read, written and read again: the same timer comes back (the password is never written,
// a folder is written as an absolute path), also when two are stored in the preference's list,
// and when its names hold a NUL (which is left out). A record whose start or end lies outside
// the years 1904 to 9999 is refused with a message that names it; no time is cast from a number
// that does not fit. Input: one record.
#include "../FuzzTarget.h"

#include "core/QuarnPrefs.h"
#include "epg/MacTimerStore.h"
#include "receiver/Dreambox.h"
#include "receiver/MacTimerClass.h"

#include <QDir>

FUZZ_TARGET(mac_timers) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    Dreambox::reset();
    const MacTimerStore::ReadRecord r = MacTimerStore::read(text);
    const QStringList fields = text.split(QChar(0));
    if (fields.size() < 2) {
        FUZZ_CHECK(!r.timer && r.error.isEmpty());
        return 0;
    }
    const double last = double(QDate(1904, 1, 1).daysTo(QDate(10000, 1, 1)) * 86400 - 1);
    const auto inRange = [last](const QString& field) {
        const double v = QuarnPrefs::Val(field);
        return v >= 0 && v <= last;
    };
    const bool good = inRange(fields.at(0)) && inRange(fields.at(1));
    FUZZ_CHECK(bool(r.timer) == good && r.error.isEmpty() == good, r.error);
    if (!good) {
        const QString title = fields.value(4);
        FUZZ_CHECK(title.isEmpty() || r.error.contains(QLatin1Char('"') + title + QLatin1Char('"')), r.error);
        return 0;
    }
    const MacTimerClass& t = *r.timer;

    // The record read back from what was stored is t again.
    const auto checkBack = [&t, &text](const QString& stored) {
        const MacTimerStore::ReadRecord back = MacTimerStore::read(stored);
        FUZZ_CHECK(back.timer && back.error.isEmpty() && back.passwordInRecord.isEmpty(), back.error);
        const MacTimerClass& b = *back.timer;
        FUZZ_CHECK(b.StartDate == t.StartDate && b.EndDate == t.EndDate,
                   t.StartDate.toString(Qt::ISODate) + QLatin1Char(' ') + b.StartDate.toString(Qt::ISODate));
        FUZZ_CHECK(b.sRef == t.sRef && b.ChannelName == t.ChannelName && b.EventName == t.EventName, text);
        FUZZ_CHECK(b.myBoxIP == t.myBoxIP && b.myBoxName == t.myBoxName && b.myBoxOS == t.myBoxOS, text);
        FUZZ_CHECK(b.myBoxPort == t.myBoxPort && b.myBoxUserName == t.myBoxUserName, text);
        FUZZ_CHECK(b.Repeated == t.Repeated && b.SwitchBox == t.SwitchBox, text);
        FUZZ_CHECK(b.TargetFolder ==
                       (t.TargetFolder.isEmpty() ? QString() : QDir(t.TargetFolder).absolutePath()),
                   b.TargetFolder);
        FUZZ_CHECK(b.myBoxUsingHTTPS == t.myBoxUsingHTTPS && b.myBoxIsInternet == t.myBoxIsInternet &&
                       b.myBoxServerHttpPort == t.myBoxServerHttpPort,
                   text);
    };
    checkBack(MacTimerStore::record(t));

    QuarnPrefs::reset();
    const QString key = QString::fromLatin1(MacTimerStore::kPrefKey);
    QuarnPrefs::SetPref(key, QStringList{MacTimerStore::record(t), MacTimerStore::record(t)});
    const QStringList stored = QuarnPrefs::GetPref(key, QStringList());
    FUZZ_CHECK(stored.size() == 2, text);
    for (const QString& one : stored)
        checkBack(one);

    MacTimerClass withNul = t;
    withNul.ChannelName.prepend(QChar(0));
    withNul.EventName.append(QChar(0));
    checkBack(MacTimerStore::record(withNul));
    return 0;
}
