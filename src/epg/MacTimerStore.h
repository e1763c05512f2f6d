#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class MacTimerClass;

using MacTimerList = QList<std::shared_ptr<MacTimerClass>>;

// The stored form of the computer-side timers: the preference "MacTimers", one record per
// timer of NUL-terminated fields:
//   1 start, 2 end (whole seconds since 1 January 1904 on the local wall clock),
//   3 service reference, 4 channel name, 5 description, 6 receiver address, 7 receiver name,
//   8 firmware, 9 password (always written empty; older records held it),
//   10 web port, 11 user, 12 repeated, 13 zap first ("True"/"False"),
//   then the record folder with nothing after it (left out when there is none).
// A timer whose receiver is set for HTTPS, the internet or a forwarded port also gets
// 14 the folder (possibly empty) followed by a NUL, 15 HTTPS, 16 internet, 17 forwarded port:
// readers of the shorter form ignore what follows the folder, and short records read here.
namespace MacTimerStore {

inline constexpr const char* kPrefKey = "MacTimers";

// Local wall-clock seconds since 1904-01-01 00:00, and back. Wall-clock arithmetic, so that a
// timer keeps its hour across a daylight-saving change.
qint64 totalSeconds(const QDateTime& date);
QDateTime dateFromTotalSeconds(qint64 seconds);

QString record(const MacTimerClass& timer);

struct ReadRecord {
    std::shared_ptr<MacTimerClass> timer; // none for a record without both times or with a bad one
    QString passwordInRecord;             // the older form's field 9; empty in the current form
    // Why a record was refused: a time outside the years 1904 to 9999 (the record named by
    // its title and channel). Empty for a record read, or one without both times.
    QString error;
};
// The timer starts as a new MacTimerClass (a copy of the current receiver); the record's
// fields replace what it has, a short record leaves the rest.
ReadRecord read(const QString& record);

// The key of a timer's password in the credential store: receiver address, port and user.
QString credentialKey(const MacTimerClass& timer);

} // namespace MacTimerStore
