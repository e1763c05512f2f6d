/*
 * Keeps the values of the current receiver and derives its type, addresses and ports from them.
 * The helpers read through state(), which yields the calling thread's snapshot while a
 * SnapshotScope is open and the program-wide state otherwise, so the same helpers work for either.
 * sameReceiver compares the identity of two states, and adopt carries one group of values from a
 * given state into the current one.
 */
#include "receiver/Dreambox.h"

#include "receiver/BoxAddress.h"

#include <limits>

namespace Dreambox {

namespace {
State& programState() {
    static State s;
    return s;
}
// One pointer per thread: a scope opened on one thread does not change what state() returns on
// another. Null means the program-wide state.
thread_local State* snapshot = nullptr;
} // namespace

State& state() {
    return snapshot ? *snapshot : programState();
}

void reset() {
    // Clears the program-wide state even inside a SnapshotScope; the snapshot keeps its values.
    programState() = State();
}

// Remembering the previous pointer lets scopes nest. Only a pointer to s is kept, so s must
// outlive the scope, and scopes must end on their own thread in reverse order.
SnapshotScope::SnapshotScope(State& s) : previous_(snapshot) {
    snapshot = &s;
}
SnapshotScope::~SnapshotScope() {
    snapshot = previous_;
}

bool sameReceiver(const State& a, const State& b) {
    // Address and OS ignore case, so "Box.local" equals "box.local"; name, user and password must
    // match exactly.
    const auto eq = [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) == 0; };
    return a.BoxName == b.BoxName && eq(a.BoxIP, b.BoxIP) && a.BoxPort == b.BoxPort && eq(a.BoxOS, b.BoxOS) &&
           a.BoxIsInternet == b.BoxIsInternet && a.BoxServerHttpPort == b.BoxServerHttpPort &&
           a.BoxUsingHTTPS == b.BoxUsingHTTPS && a.BoxUserName == b.BoxUserName &&
           a.BoxPassword == b.BoxPassword;
}

void adopt(const State& from, Adopt part) {
    // The target is whatever state() yields here, so inside a SnapshotScope the values go into the
    // snapshot and not into the program-wide state.
    State& to = state();
    // Copying one group leaves the other fields of the target alone, including any changed since
    // from was taken.
    switch (part) {
    case Adopt::RunningService:
        to.CurrenteServiceReference = from.CurrenteServiceReference;
        to.CurrentServiceName = from.CurrentServiceName;
        to.CurrentEventName = from.CurrentEventName;
        to.CurrentEventDescription = from.CurrentEventDescription;
        to.CurrentEventDescriptionExtended = from.CurrentEventDescriptionExtended;
        to.CurrentEventStart = from.CurrentEventStart;
        to.CurrentEventStartDate = from.CurrentEventStartDate;
        to.CurrentEventEndDate = from.CurrentEventEndDate;
        to.CurrentEventDuration = from.CurrentEventDuration;
        to.CurrentEventRemaining = from.CurrentEventRemaining;
        to.NextEventName = from.NextEventName;
        to.NextEventDescription = from.NextEventDescription;
        to.NextEventDescriptionExtended = from.NextEventDescriptionExtended;
        to.NextEventStart = from.NextEventStart;
        to.NextEventStartDate = from.NextEventStartDate;
        to.NextEventEndDate = from.NextEventEndDate;
        to.NextEventDuration = from.NextEventDuration;
        break;
    case Adopt::UserBouquets:
        to.UserTvBouquet = from.UserTvBouquet;
        to.UserRadioBouquet = from.UserRadioBouquet;
        break;
    case Adopt::Parental:
        to.ParentalLockIsActiv = from.ParentalLockIsActiv;
        to.ParentalUseWhitelist = from.ParentalUseWhitelist;
        to.ParentalWhitelist = from.ParentalWhitelist;
        to.ParentalBlacklist = from.ParentalBlacklist;
        break;
    case Adopt::Volume:
        to.VolumeMute = from.VolumeMute;
        break;
    }
}

// Reads a number from the start of the text and ignores what follows: " -12abc" gives -12, while
// an empty text or "abc" gives 0.
qint32 leadingInt(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    qint64 value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i].unicode() - '0');
        // Capping after each digit keeps the next multiplication by ten within 64 bits however
        // long the text is. "99999999999" gives 2147483647, and with a minus sign -2147483647.
        if (value > std::numeric_limits<qint32>::max())
            value = std::numeric_limits<qint32>::max();
        ++i;
    }
    return static_cast<qint32>(negative ? -value : value);
}

bool isEnigma1() {
    return state().BoxOS.compare("enigma1", Qt::CaseInsensitive) == 0;
}
bool isEnigma2() {
    return state().BoxOS.compare("enigma2", Qt::CaseInsensitive) == 0;
}
bool isOpenWebIF() {
    return state().BoxWebinterface.contains("Open Webif", Qt::CaseInsensitive);
}
bool isE1cableBox() {
    return isEnigma1() && state().CableBoxChecked;
}

// Kinds 1 and 2 choose a version directly; any other kind goes by the current receiver's OS and
// calls back in once with 1 or 2. An unknown OS gives an empty text.
QString TestedWebInterface(qint32 kind) {
    if (kind == 1)
        return "6.0.4-Expert";
    if (kind == 2)
        return "1.7.1";
    if (isEnigma1())
        return TestedWebInterface(1);
    if (isEnigma2())
        return TestedWebInterface(2);
    return {};
}

QString DreamLogin() {
    return BoxAddress::loginPart(state().BoxUserName, state().BoxPassword);
}

QString BoxIpHtml() {
    const State& s = state();
    return s.BoxIsInternet ? s.BoxIP + ":" + s.BoxServerHttpPort : s.BoxIP;
}

QString BoxIpFTP() {
    const State& s = state();
    // Host and port are separated by a space here and for telnet, unlike the colon in BoxIpHtml.
    return s.BoxIsInternet ? s.BoxIP + " " + s.BoxServerFtpPort : s.BoxIP;
}

QString BoxIpTelnet() {
    const State& s = state();
    return s.BoxIsInternet ? s.BoxIP + " " + s.BoxServerTelnetPort : s.BoxIP;
}

qint32 BoxFtpPort() {
    const State& s = state();
    // 21 is the standard FTP port. For an internet receiver an empty port cell gives 0, not 21.
    return s.BoxIsInternet ? leadingInt(s.BoxServerFtpPort) : 21;
}

qint32 BoxTelnetPort() {
    return state().BoxIsInternet ? leadingInt(state().BoxServerTelnetPort) : 23;
}

// The colon itself stays: "a:b:c" gives "a:b:". Without a colon lastIndexOf returns -1, so the
// result is empty.
QString RemoveEverythingAfterTheLastColon(const QString& text) {
    // What stands behind the last colon goes, and only that: the same text earlier in the
    // address (a port holding the digit of a reference's last field) stays.
    return text.left(text.lastIndexOf(':') + 1);
}

} // namespace Dreambox
